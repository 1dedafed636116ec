/*
 * Add holds packets flagged for discard, and at the next packet inside the edits passes the held
 * ones that decode before it, then that packet. Pass keeps decoding times strictly increasing.
 */
#include "platform/movie/remux/EditedPackets.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/avutil.h>
#include <libavutil/error.h>
}

namespace platform::movie {

void EditedPackets::Free::operator()(AVPacket* packet) const { av_packet_free(&packet); }

int EditedPackets::Add(AVPacket* packet, const Sink& sink) {
  if (packet->flags & AV_PKT_FLAG_DISCARD) {
    // A flagged packet's data moves into a new packet, counted in left() until passed.
    std::unique_ptr<AVPacket, Free> held(av_packet_alloc());
    if (!held) return AVERROR(ENOMEM);
    av_packet_move_ref(held.get(), packet);
    held_.push_back(std::move(held));
    ++left_;
    return 0;
  }
  // Held packets decoded before this one may be its references; those timed at or after it ran past the
  // end of the edit before.
  int code = 0;
  for (auto& held : held_) {
    const bool before =
        held->dts == AV_NOPTS_VALUE || packet->dts == AV_NOPTS_VALUE || held->dts < packet->dts;
    // For sound, once a packet inside the edits has passed, held packets are dropped but stay
    // counted as left out.
    if (sound_ && started_) continue;
    if (before && code >= 0) {
      code = Pass(held.get(), sink);
      --left_;
    }
  }
  held_.clear();
  started_ = true;
  return code < 0 ? code : Pass(packet, sink);
}

int EditedPackets::Pass(AVPacket* packet, const Sink& sink) {
  if (packet->dts != AV_NOPTS_VALUE) {
    // Example: last dts 100, this dts 100: it becomes 101, and a pts of 100 becomes 101.
    if (lastDts_ != INT64_MIN && packet->dts <= lastDts_) packet->dts = lastDts_ + 1;
    if (packet->pts != AV_NOPTS_VALUE && packet->pts < packet->dts) packet->pts = packet->dts;
    lastDts_ = packet->dts;
  }
  return sink(packet);
}

}  // namespace platform::movie
