#pragma once
// A copied track's packets as a movie can hold them when the source's edit lists cut its media. The demuxer
// marks the packets outside the edits it still hands over (AV_PKT_FLAG_DISCARD): those ahead of a packet
// inside the edits may be what it is decoded from and are kept, those after the last one only lengthen the
// movie and are left out. Sound needs none past the first edit's start, where the muxer's own edit list
// cuts them away. Where one edit joins the next, decoding times are kept strictly increasing, as the muxer
// requires.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

struct AVPacket;

namespace platform::movie {

class EditedPackets {
 public:
  using Sink = std::function<int(AVPacket* packet)>;  // returns a negative FFmpeg error to stop

  explicit EditedPackets(bool sound = false) : sound_(sound) {}

  // Takes the packet's data; hands it, and any held packets it needs, to the sink now or never.
  int Add(AVPacket* packet, const Sink& sink);
  std::uint64_t left() const { return left_; }  // packets left out, held ones included

 private:
  struct Free {
    void operator()(AVPacket* packet) const;
  };
  int Pass(AVPacket* packet, const Sink& sink);

  std::deque<std::unique_ptr<AVPacket, Free>> held_;
  bool sound_;
  bool started_ = false;  // a packet inside the edits has been passed
  std::int64_t lastDts_ = INT64_MIN;
  std::uint64_t left_ = 0;
};

}  // namespace platform::movie
