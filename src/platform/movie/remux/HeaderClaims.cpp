#include "platform/movie/remux/HeaderClaims.h"

#include "platform/movie/remux/MovieClaims.h"
#include "platform/movie/remux/RiffClaims.h"

namespace platform::movie {

std::optional<std::string> ImpossibleClaim(const ByteSource& file) {
  if (std::optional<std::string> why = ImpossibleMovieClaim(file)) return why;
  return ImpossibleRiffClaim(file);
}

std::string TooManyTracks() {
  return "it has more than " + std::to_string(kMostTracks) +
         " tracks, the most that Kestrune puts in one movie";
}

}  // namespace platform::movie
