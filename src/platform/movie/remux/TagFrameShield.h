#pragma once
// ID3v2 tags: libavformat reads each frame it knows whole into memory, however large it claims to be, and a
// QuickTime movie drops pictures, objects and private frames in the end. The shield walks the tags exactly as
// the demuxer does and, past one budget for all the frames a file's tags hold, shows it frames under an id it
// does not know, so that it skips them unread; a tag it cannot treat so, it shows as ending before its first
// frame. It never shows the demuxer a changed byte of what it reads as sound.
#include <cstdint>
#include <string>

#include "platform/movie/FlattenResult.h"
#include "platform/movie/io/ByteSource.h"
#include "platform/movie/remux/SourceView.h"

namespace platform::movie {

struct TagShield {
  SourceView view;
  // The view changes bytes at the start of the file or cuts its end, which is safe for demuxers that read
  // their media in order after the tags at its start.
  bool readInOrder = false;
  std::string refusal;  // why the file cannot be shown safely; empty when it can
  std::uint64_t mediaStart = 0;  // where the tags at the file's start end: the demuxer reads on from there
};

// Reads the tags' headers once; throws Cancelled when `progress` asks to stop.
TagShield ShieldTags(const ByteSource& file, const ProgressCallback& progress);

// The demuxers that read their media after the tags at the file's start and up to its end, never inside them.
bool ReadsInOrder(const std::string& formatName);

}  // namespace platform::movie
