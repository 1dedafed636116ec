#pragma once
// How much of a stream's timeline the packets read cover: a demuxer that meets the end of a cut-off file may
// stop without an error, so a stream that ends before its header said it would marks the file incomplete.
#include <cstdint>

struct AVFormatContext;
struct AVPacket;
struct AVStream;

namespace platform::movie {

class StreamCoverage {
 public:
  void Add(const AVPacket& packet);
  // False when the source's headers give the stream a duration that the packets read fall short of.
  bool Complete(const AVFormatContext& source, const AVStream& stream) const;

 private:
  std::int64_t first_ = INT64_MAX;
  std::int64_t end_ = INT64_MIN;
  std::int64_t previous_ = INT64_MIN;
  std::int64_t longest_ = 0;  // the longest packet, by duration or by the step between packets
};

}  // namespace platform::movie
