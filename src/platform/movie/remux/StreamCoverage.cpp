#include "platform/movie/remux/StreamCoverage.h"

#include <algorithm>

#include "platform/movie/remux/SaturatingTime.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace platform::movie {

void StreamCoverage::Add(const AVPacket& packet) {
  if (packet.pts == AV_NOPTS_VALUE) return;
  // Some demuxers (CAF) leave packet durations unset: the step from the previous packet stands in.
  if (previous_ != INT64_MIN) longest_ = std::max(longest_, SaturatingSubtract(packet.pts, previous_));
  previous_ = packet.pts;
  first_ = std::min(first_, packet.pts);
  end_ = std::max(end_, SaturatingAdd(packet.pts, packet.duration));
  longest_ = std::max(longest_, packet.duration);
}

bool StreamCoverage::Complete(const AVFormatContext& source, const AVStream& stream) const {
  // Durations guessed from the bit rate say nothing about the end of the file.
  if (source.duration_estimation_method != AVFMT_DURATION_FROM_STREAM || stream.duration <= 0) return true;
  if (end_ == INT64_MIN) return false;
  // The last packet may be partial: within one packet's length is complete.
  return SaturatingSubtract(end_, first_) >= stream.duration - std::max<std::int64_t>(longest_, 1);
}

}  // namespace platform::movie
