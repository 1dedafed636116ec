#pragma once
// The remux path of the flatten engine: libavformat demuxes, the 'mov' muxer writes a fast-start movie.
#include <string>

#include "platform/movie/FlattenResult.h"
#include "platform/movie/io/ByteSource.h"

namespace platform::movie {

// Done when libavformat can read the file and it has at least one audio or video stream.
FlattenResult RemuxProbe(const FileSource& source);

// Writes the movie into `destination`, an empty file open for writing; the caller removes it on failure or
// cancel. Both files are used only through their descriptors. A failed write throws SaveFailure.
FlattenResult Remux(const FileSource& source, int destination, const ProgressCallback& progress);

}  // namespace platform::movie
