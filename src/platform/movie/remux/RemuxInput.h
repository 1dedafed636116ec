#pragma once
// What a remux reads: the source file, the files a reference movie keeps its media in, and how the file is
// shown to libavformat; RemuxProbe finds the shield and the verdict on the headers once, for both runs.
#include <optional>
#include <string>

#include "platform/movie/io/ByteSource.h"
#include "platform/movie/io/ReferencedMedia.h"
#include "platform/movie/remux/SegmentIndex.h"
#include "platform/movie/remux/TagFrameShield.h"

namespace platform::movie {

struct RemuxInput {
  explicit RemuxInput(const FileSource& source) : file(source) {}

  const FileSource& file;
  ReferencedMedia media;  // none unless the file is a reference movie
  TagShield shield;
  std::optional<std::string> impossibleClaim;  // why the headers cannot be true; none when they can
  // What the file's own headers say of its completeness, read once when it is opened.
  bool waveCutShort = false;  // a WAV file whose sound ends before its 'data' chunk says
  SegmentIndex segments;
};

}  // namespace platform::movie
