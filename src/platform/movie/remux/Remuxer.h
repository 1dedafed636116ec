#pragma once
// The remux path of the flatten engine: libavformat demuxes, the 'mov' muxer writes a fast-start movie.
#include <string>

#include "platform/movie/FlattenResult.h"
#include "platform/movie/io/ByteSource.h"
#include "platform/movie/io/ReferencedMedia.h"

namespace platform::movie {

// Done when libavformat can read the file and it has at least one audio or video stream. A reference
// movie's media is read only from the files in MEDIA.
FlattenResult RemuxProbe(const FileSource& source, const ReferencedMedia& media);

// Writes the movie into `destination`, an empty file open for writing; the caller removes it on failure or
// cancel. Both files are used only through their descriptors.
FlattenResult Remux(const FileSource& source, const ReferencedMedia& media, int destination,
                    const ProgressCallback& progress);

}  // namespace platform::movie
