#pragma once
// ID3v2 tags walked exactly as libavformat 5.1 reads them (id3v2.c): every tag of a run, the frame sizes it
// picks (a version 2.4 size that is not syncsafe included), where it stops, and the footer counted only in
// version 2.4. Frame headers are read as they stand, as the demuxer reads them even in an unsynchronised tag.
#include <cstdint>
#include <string_view>

#include "platform/movie/remux/BufferedBytes.h"

namespace platform::movie {

// A frame that the demuxer reads into memory: text, comments, lyrics, pictures, objects, private data and
// chapters.
struct HeldFrame {
  std::uint64_t header = 0;  // where its id stands
  std::string_view id;       // three characters in version 2.2, else four
  std::uint64_t data = 0;    // its bytes, past any data length field
  std::uint64_t size = 0;
  std::uint64_t inflated = 0;  // what a compressed frame claims to inflate to
  bool buffered = false;       // read whole into a buffer first: unsynchronised or compressed
  bool compressed = false;
};

class TagVisitor {
 public:
  virtual ~TagVisitor() = default;
  // A tag of `version` whose frames start at `firstFrame` (0 when the demuxer reads none).
  virtual void BeginTag(int version, std::uint64_t firstFrame) = 0;
  // Every frame the demuxer passes, after Held for one it holds: its header, its end, whether the demuxer
  // looked at what follows it to pick its size (version 2.4), and whether the demuxer stops there (padding).
  virtual void Frame(std::uint64_t header, std::uint64_t end, bool checked, bool stops) = 0;
  virtual void Held(const HeldFrame& frame) = 0;
  virtual void EndTag() = 0;
};

class Id3Walk {
 public:
  Id3Walk(BufferedBytes& bytes, TagVisitor& visitor) : bytes_(bytes), visitor_(visitor) {}

  // Reads the run of tags at `at`, each starting within `searchLimit` bytes of it (0: no limit); returns
  // where the demuxer stands after it.
  std::uint64_t Run(std::uint64_t at, std::uint64_t searchLimit);

 private:
  std::uint64_t Tag(std::uint64_t at);
  bool Frames(std::uint64_t at, int version, int flags, std::int64_t length);
  std::uint64_t Version4Size(std::uint64_t frame, std::uint64_t raw, std::int64_t left, bool& valid,
                             bool& checked);
  int NextFrameAt(std::uint64_t at);

  BufferedBytes& bytes_;
  TagVisitor& visitor_;
};

}  // namespace platform::movie
