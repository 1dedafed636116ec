// Timestamps from damaged files reach the remux's own arithmetic: at the ends of the 64-bit range the
// coverage check and the gapless shift saturate instead of wrapping round, and never turn a timestamp into
// "none".
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/movie/remux/GaplessTrim.h"
#include "platform/movie/remux/StreamCoverage.h"
#include "support/TestName.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
#include <libavutil/intreadwrite.h>
}

using platform::movie::GaplessTrim;
using platform::movie::StreamCoverage;

namespace {

constexpr std::int64_t kMax = INT64_MAX;
constexpr std::int64_t kLowest = INT64_MIN + 1;  // INT64_MIN is FFmpeg's "no timestamp"

// One audio stream in a 1/44100 time base whose header gives it `duration`.
struct Source {
  explicit Source(std::int64_t duration) {
    // No file is read. The context and its one stream are filled in by hand, with the estimation
    // method set as if the duration came from the stream's header.
    context->duration_estimation_method = AVFMT_DURATION_FROM_STREAM;
    stream = avformat_new_stream(context.get(), nullptr);
    stream->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
    stream->codecpar->sample_rate = 44100;
    stream->time_base = {1, 44100};
    stream->duration = duration;
  }
  struct Free {
    void operator()(AVFormatContext* context) const { avformat_free_context(context); }
  };
  // The members are initialised before the constructor body runs, so the context already exists
  // when the stream is added to it. Freeing the context also frees that stream.
  std::unique_ptr<AVFormatContext, Free> context{avformat_alloc_context()};
  AVStream* stream = nullptr;
};

struct Packet {
  Packet(std::int64_t pts, std::int64_t duration) {
    // pts and dts are set alike so that the trim test can check both shifted values.
    packet->pts = packet->dts = pts;
    packet->duration = duration;
  }
  struct Free {
    // av_packet_free takes the address of a pointer and clears it, so the deleter passes the
    // address of its own copy.
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
  };
  std::unique_ptr<AVPacket, Free> packet{av_packet_alloc()};
};

struct CoverageCase {
  std::string name;
  std::vector<std::pair<std::int64_t, std::int64_t>> packets;  // pts and duration
  std::int64_t streamDuration;
  // The value StreamCoverage::Complete is expected to return for these packets and this stream
  // duration.
  bool complete;
};

class Coverage : public ::testing::TestWithParam<CoverageCase> {};

TEST_P(Coverage, SaturatesAtTheEndsOfTheRange) {
  const Source source(GetParam().streamDuration);
  StreamCoverage coverage;
  for (const auto& [pts, duration] : GetParam().packets) coverage.Add(*Packet(pts, duration).packet);
  EXPECT_EQ(GetParam().complete, coverage.Complete(*source.context, *source.stream));
}

// Ordinary cases: packets at 0 and 1024, each 1024 long, cover a stream of 2048 but not one of
// 100000. In the extreme cases, end minus start, or kMax - 1024 + 4096, would overflow int64. Each
// is expected to be treated as reaching the largest time, so the stream counts as covered.
INSTANTIATE_TEST_SUITE_P(
    Extremes, Coverage,
    ::testing::Values(
        CoverageCase{"ordinary whole stream", {{0, 1024}, {1024, 1024}}, 2048, true},
        CoverageCase{"ordinary stream cut short", {{0, 1024}, {1024, 1024}}, 100000, false},
        CoverageCase{"packets spanning the whole range", {{kLowest, 1}, {kMax - 1, 1}}, 1000, true},
        CoverageCase{"last packet running past the largest time",
                     {{kMax - 2048, 1024}, {kMax - 1024, 4096}},
                     6000,
                     true},
        CoverageCase{"largest time and a negative duration", {{kMax, 1}, {kLowest, -5}}, 1000, true}),
    [](const auto& info) { return testsupport::TestName(info.param.name); });

// A packet carrying the skip-samples side data that MP3's LAME header gives: `delay` samples at the start.
void AddSkipSamples(AVPacket& packet, std::uint32_t delay, std::uint32_t padding) {
  // AV_PKT_DATA_SKIP_SAMPLES holds 10 bytes: a little-endian 32-bit count of samples to skip at
  // the start, another for the end, and two reason bytes, which are set to zero here.
  std::uint8_t* side = av_packet_new_side_data(&packet, AV_PKT_DATA_SKIP_SAMPLES, 10);
  AV_WL32(side, delay);
  AV_WL32(side + 4, padding);
  side[8] = side[9] = 0;
}

struct TrimCase {
  std::string name;
  std::int64_t pts;
  std::optional<std::int64_t> shifted;  // none: the packet stays without a timestamp
};

class Trim : public ::testing::TestWithParam<TrimCase> {};

TEST_P(Trim, ShiftSaturatesAtTheLowestTimestamp) {
  const Source source(0);
  GaplessTrim trim(*source.stream);
  Packet first(0, 1152);
  // The 1105 skipped samples shift the first packet from 0 to -1105. The assertion confirms this
  // shift is in force before the case's own packet is trimmed.
  AddSkipSamples(*first.packet, 1105, 0);
  trim.Apply(*first.packet);
  ASSERT_EQ(-1105, first.packet->pts);

  Packet later(GetParam().pts, 1152);
  trim.Apply(*later.packet);
  // For "ordinary", 1152 - 1105 gives 47. For "just above the lowest", kLowest + 1104 - 1105 would
  // equal INT64_MIN, which is AV_NOPTS_VALUE, so the shift must stop at kLowest. A packet with no
  // timestamp must keep AV_NOPTS_VALUE.
  EXPECT_EQ(GetParam().shifted.value_or(AV_NOPTS_VALUE), later.packet->pts);
  EXPECT_EQ(GetParam().shifted.value_or(AV_NOPTS_VALUE), later.packet->dts);
}

INSTANTIATE_TEST_SUITE_P(Extremes, Trim,
                         ::testing::Values(TrimCase{"ordinary", 1152, 47},
                                           TrimCase{"largest", kMax, kMax - 1105},
                                           TrimCase{"just above the lowest", kLowest + 1104, kLowest},
                                           TrimCase{"lowest", kLowest, kLowest},
                                           TrimCase{"no timestamp", AV_NOPTS_VALUE, std::nullopt}),
                         [](const auto& info) { return testsupport::TestName(info.param.name); });

}  // namespace
