#pragma once
// The files whose media a reference movie uses, named as FFmpeg's demuxer will ask for them, or why
// Kestrune does not follow its references. The demuxer follows only some Mac aliases and reads every other
// track from the movie file itself, whatever its data reference says, so what it would do is worked out
// here, track by track, from the movie atom.
#include <string>
#include <vector>

#include "platform/movie/atoms/Atom.h"

namespace platform::movie {

struct MediaReferences {
  std::vector<std::string> names;  // relative to the movie's folder, each once
  std::string refusal;             // when not empty, a clause that follows the movie's name
};

MediaReferences FindMediaReferences(Atom& movie);

// The clause for media that resolves outside the movie's folder.
std::string OutsideFolder(const std::string& name);

}  // namespace platform::movie
