#pragma once
// The remux path of the flatten engine: libavformat demuxes, the 'mov' muxer writes a fast-start movie.
#include <string>

#include "platform/movie/FlattenResult.h"
#include "platform/movie/remux/RemuxInput.h"

namespace platform::movie {

// Done when libavformat can read the file and it has at least one audio or video stream; the input's shield
// and its verdict on the header claims then serve both runs of the remux. A reference movie's media is read
// only from the input's media. Cancelled when `progress` asks to stop.
FlattenResult RemuxProbe(RemuxInput& input, const ProgressCallback& progress = {});

// Writes the movie into `destination`, an empty file open for writing; the caller removes it on failure or
// cancel. Both files are used only through their descriptors. A failed write throws SaveFailure.
FlattenResult Remux(const RemuxInput& input, int destination, const ProgressCallback& progress);

}  // namespace platform::movie
