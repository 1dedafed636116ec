/*
 * Joins the movie and RIFF header checks into one answer.
 */
#include "platform/movie/remux/HeaderClaims.h"

#include "platform/movie/remux/MovieClaims.h"
#include "platform/movie/remux/RiffClaims.h"

namespace platform::movie {

std::optional<std::string> ImpossibleClaim(const ByteSource& file, std::uint64_t start) {
  // The RIFF check runs only when the movie check finds no reason.
  if (std::optional<std::string> why = ImpossibleMovieClaim(file, start)) return why;
  return ImpossibleRiffClaim(file, start);
}

std::string TooManyTracks() {
  return "it has more than " + std::to_string(kMostTracks) +
         " tracks, the most that Kestrune puts in one movie";
}

}  // namespace platform::movie
