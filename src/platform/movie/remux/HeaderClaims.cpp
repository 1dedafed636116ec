#include "platform/movie/remux/HeaderClaims.h"

#include "platform/movie/remux/MovieClaims.h"
#include "platform/movie/remux/WaveClaims.h"

namespace platform::movie {

std::optional<std::string> ImpossibleClaim(const ByteSource& file) {
  if (std::optional<std::string> why = ImpossibleMovieClaim(file)) return why;
  return ImpossibleWaveClaim(file);
}

std::string TooManyTracks(std::uint64_t tracks) {
  return "it has " + std::to_string(tracks) + " tracks, more than the " + std::to_string(kMostTracks) +
         " a movie made by Kestrune can hold";
}

}  // namespace platform::movie
