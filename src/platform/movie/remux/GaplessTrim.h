#pragma once
// Carries a copied audio stream's encoder delay and padding (the demuxer's skip-samples side data, as MP3's
// LAME header gives them) into the packets' timing, so that the muxer writes them as an edit list.
#include <cstdint>

struct AVPacket;
struct AVStream;

namespace platform::movie {

class GaplessTrim {
 public:
  explicit GaplessTrim(const AVStream& stream);
  // Moves the packet back by the delay and shortens a final packet by the padding.
  void Apply(AVPacket& packet);

 private:
  const AVStream& stream_;
  bool started_ = false;
  std::int64_t shift_ = 0;  // the encoder delay in the stream's time base
};

}  // namespace platform::movie
