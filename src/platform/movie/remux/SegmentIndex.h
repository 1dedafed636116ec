#pragma once
// A fragmented movie's segment index ('sidx') states the bytes and the length of each segment. The demuxer
// takes the streams' lengths from it, so a damaged index makes them anything and they prove nothing of what
// is missing; its byte counts still say where the segments end, and so whether the file is cut short.
#include "platform/movie/io/ByteSource.h"

namespace platform::movie {

struct SegmentIndex {
  bool present = false;   // the file has a top-level 'sidx'
  bool cutShort = false;  // its segments, or the atoms that hold them, run past the end of the file
};

SegmentIndex ReadSegmentIndex(const ByteSource& file);

}  // namespace platform::movie
