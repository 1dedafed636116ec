#include "platform/movie/remux/GaplessTrim.h"

#include <algorithm>

#include "platform/movie/remux/SaturatingTime.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
#include <libavutil/intreadwrite.h>
}

namespace platform::movie {
namespace {

std::int64_t InStream(const AVStream& stream, std::uint32_t samples) {
  // av_rescale_q gives INT64_MIN when the result does not fit: no trim then.
  return std::max<std::int64_t>(0,
                                av_rescale_q(samples, {1, stream.codecpar->sample_rate}, stream.time_base));
}

// How far the packet starts before zero.
std::int64_t Before(const AVPacket& packet) {
  return packet.pts != AV_NOPTS_VALUE && packet.pts < 0 ? SaturatingSubtract(0, packet.pts) : 0;
}

}  // namespace

GaplessTrim::GaplessTrim(const AVStream& stream) : stream_(stream) {}

void GaplessTrim::Apply(AVPacket& packet) {
  size_t size = 0;
  const uint8_t* skip = av_packet_get_side_data(&packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
  if (stream_.codecpar->sample_rate > 0 && skip && size >= 8) {
    // A demuxer that applied an edit list has already placed the packets so that the delay comes before
    // zero, where the muxer's edit list cuts it away; only the rest is moved.
    if (!started_) shift_ = std::max<std::int64_t>(0, InStream(stream_, AV_RL32(skip)) - Before(packet));
    const std::int64_t padding = InStream(stream_, AV_RL32(skip + 4));
    if (padding > 0 && padding < packet.duration) packet.duration -= padding;
  }
  started_ = true;
  if (packet.pts != AV_NOPTS_VALUE) packet.pts = SaturatingSubtract(packet.pts, shift_);
  if (packet.dts != AV_NOPTS_VALUE) packet.dts = SaturatingSubtract(packet.dts, shift_);
}

}  // namespace platform::movie
