/*
 * Runs one remux. RemuxSource opens the source, and each stream gets a Track as its StreamPlan
 * says: left out, copied, or decoded to PCM. MovWriter is started, every demuxed packet goes
 * through its track to the writer, and the result is checked for lost media before the movie is
 * finished. Run chains Prepare, Begin, Transfer, CheckComplete and Finish, stops at the first that
 * is not ok, and returns the packet count even on failure. The per-track counts and coverage
 * gathered in Transfer are what CheckComplete judges.
 */
#include "platform/movie/remux/RemuxPass.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/movie/remux/EditedPackets.h"
#include "platform/movie/remux/GaplessTrim.h"
#include "platform/movie/remux/MovWriter.h"
#include "platform/movie/remux/PcmDecoder.h"
#include "platform/movie/remux/RemuxSource.h"
#include "platform/movie/remux/RemuxText.h"
#include "platform/movie/remux/SegmentIndex.h"
#include "platform/movie/remux/StreamCoverage.h"
#include "platform/movie/remux/StreamPlan.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace platform::movie {
namespace {

using Action = StreamPlan::Action;

// This text is used for a WAV file cut short, for a segment index cut short, and for a stream
// whose coverage is incomplete.
constexpr const char* kIncomplete =
    "some of its media is missing (the file is cut short, or it refers to media files that are not there)";

constexpr const char* kNothingRead = "no sound or pictures could be read from it (its data may be damaged)";

// There is one Track per source stream, so a packet's stream_index picks its Track directly. A
// dropped stream keeps output -1.
struct Track {
  int output = -1;  // the movie's track, or -1 when the stream is left out
  std::unique_ptr<PcmDecoder> decoder;
  std::unique_ptr<GaplessTrim> trim;
  EditedPackets edits;
  StreamCoverage coverage;
  std::uint64_t read = 0;     // source packets
  std::uint64_t written = 0;  // packets the muxer stores: it drops empty ones without a word
};

// The packets a QuickTime or ISO file's tables list within its edits, as the demuxer's index holds them once
// it applied the edit lists; the demuxer skips those it cannot read without a word. Sound in samples of one
// size is read in chunks, so its count says nothing of packets; other demuxers count sound frames here, or
// nothing.
std::uint64_t ListedPackets(const AVFormatContext& source, const AVStream& stream, const Track& track) {
  const AVCodecParameters& codec = *stream.codecpar;
  // Only the demuxer whose name list starts with "mov," lists packets. For any other demuxer the
  // result is 0, which leaves the read count to decide in CheckComplete.
  if (std::string(source.iformat->name).rfind("mov,", 0) != 0 || stream.nb_frames <= 0) return 0;
  if (codec.codec_type == AVMEDIA_TYPE_AUDIO && (track.decoder || av_get_bits_per_sample(codec.codec_id) > 0))
    return 0;
  return std::uint64_t(std::max(0, avformat_index_get_entries_count(&stream)));
}

std::string KindOf(const AVStream& stream) {
  switch (stream.codecpar->codec_type) {
    case AVMEDIA_TYPE_VIDEO:
      return "video";
    case AVMEDIA_TYPE_AUDIO:
      return "sound";
    default:
      return "subtitle";
  }
}

class Pass {
 public:
  // progress_ is held by reference, so the caller's callback must outlive the Pass.
  Pass(AVIOContext* output, const ReadProgress& progress) : writer_(output), progress_(progress) {}
  ~Pass() { av_packet_free(&packet_); }

  RemuxPassResult Run(const RemuxInput& input, std::int64_t movieAtomReserve) {
    FlattenResult outcome = Prepare(input);
    if (outcome.ok()) outcome = Begin(movieAtomReserve);
    if (outcome.ok()) outcome = Transfer();
    if (outcome.ok()) outcome = CheckComplete();
    if (outcome.ok()) outcome = Finish();
    return {outcome, written_};
  }

 private:
  static FlattenResult Failed(const std::string& reason, int code) {
    // For example, AVERROR(ENOMEM) with "the movie could not be started" reads "the movie could
    // not be started (there is not enough memory)".
    return FlattenResult::Failed(reason + " (" + AvErrorReason(code) + ")");
  }

  // Reads while the demuxer opens the file (a large tag takes a while) are reported as they come.
  bool Report(std::uint64_t position) {
    // The max keeps the reported position from going back when the demuxer seeks backward. A false
    // from the callback cancels the run.
    reported_ = std::max(reported_, position);
    return !progress_ || progress_(reported_, source_.size());
  }

  FlattenResult Prepare(const RemuxInput& input) {
    FlattenResult opened = source_.Open(input, [this](std::uint64_t position) { return Report(position); });
    if (!opened.ok()) return opened;
    const AVFormatContext& in = *source_.context();
    // This is checked after Open, so the open's own refusals are reported ahead of it.
    if (input.waveCutShort) return FlattenResult::Failed(kIncomplete);
    index_ = input.segments;
    tracks_.resize(in.nb_streams);
    for (unsigned i = 0; i < in.nb_streams; ++i) {
      if (FlattenResult added = AddTrack(*in.streams[i], tracks_[i]); !added.ok()) return added;
    }
    if (int code = writer_.TakeMetadataAndChapters(in); code < 0)
      return Failed("its metadata could not be copied", code);
    packet_ = av_packet_alloc();
    return packet_ ? FlattenResult::Done() : Failed("the movie could not be started", AVERROR(ENOMEM));
  }

  FlattenResult AddTrack(const AVStream& stream, Track& track) {
    const StreamPlan plan = PlanFor(stream);
    if (plan.action == Action::Refuse) return FlattenResult::Failed(plan.refusal);
    if (plan.action == Action::Drop) return FlattenResult::Done();
    const AVCodecParameters* parameters = stream.codecpar;
    AVRational timeBase = stream.time_base;
    // The decoder's PCM parameters describe the output track, and a time base of one sample
    // matches the sample-counted timestamps that Pack writes.
    if (plan.action == Action::DecodeToPcm) {
      Opened<PcmDecoder> decoder = PcmDecoder::Open(stream);
      if (!decoder.value) return FlattenResult::Failed(decoder.error);
      track.decoder = std::move(decoder.value);
      parameters = &track.decoder->parameters();
      timeBase = {1, parameters->sample_rate};
    }
    // Only copied sound gets a GaplessTrim and an EditedPackets built with true; other copied
    // streams keep the default EditedPackets.
    if (plan.action == Action::Copy && parameters->codec_type == AVMEDIA_TYPE_AUDIO) {
      track.trim = std::make_unique<GaplessTrim>(stream);
      track.edits = EditedPackets(true);
    }
    track.output = writer_.AddStream(stream, *parameters, timeBase);
    return track.output >= 0 ? FlattenResult::Done() : Failed("the movie could not be started", track.output);
  }

  FlattenResult Begin(std::int64_t movieAtomReserve) {
    const int code = writer_.Begin(movieAtomReserve);
    return code >= 0 ? FlattenResult::Done() : Failed("the movie could not be started", code);
  }

  FlattenResult Transfer() {
    int code = 0;
    while ((code = av_read_frame(source_.context(), packet_)) >= 0) {
      const FlattenResult routed = Route();
      av_packet_unref(packet_);
      if (!routed.ok()) return routed;
      if (!Report(source_.position())) return FlattenResult::Cancelled();
    }
    // A stopped read check also ends av_read_frame with an error. stopped() is tested first, so
    // the run reports the cancellation, or rethrows what the check threw, instead of a read
    // failure.
    if (source_.stopped()) return source_.Stopped();
    if (code != AVERROR_EOF) return Failed("reading it failed", code);
    // Once every packet is read, each decoder is drained with a null packet so that its buffered
    // samples reach the muxer.
    for (Track& track : tracks_) {
      if (!track.decoder) continue;
      if ((code = track.decoder->Decode(nullptr, Sink(track))) < 0)
        return Failed("its sound could not be decoded", code);
    }
    return FlattenResult::Done();
  }

  FlattenResult Route() {
    if (packet_->stream_index < 0 || static_cast<size_t>(packet_->stream_index) >= tracks_.size())
      return FlattenResult::Done();  // a stream that appeared after the header: not in the plan
    Track& track = tracks_[packet_->stream_index];
    // Packets of a dropped stream are neither counted nor covered.
    if (track.output < 0) return FlattenResult::Done();
    ++track.read;
    track.coverage.Add(*packet_);
    if (track.decoder) {
      const int code = track.decoder->Decode(packet_, Sink(track));
      return code >= 0 ? FlattenResult::Done() : Failed("its sound could not be decoded", code);
    }
    // The trim changes the packet before EditedPackets sees it.
    if (track.trim) track.trim->Apply(*packet_);
    const int code =
        track.edits.Add(packet_, [this, &track](AVPacket* packet) { return Written(packet, track); });
    return code >= 0 ? FlattenResult::Done() : Failed("writing the movie failed", code);
  }

  PcmDecoder::Sink Sink(Track& track) {
    return [this, &track](AVPacket* pcm) { return Written(pcm, track); };
  }

  int Written(AVPacket* packet, Track& track) {
    // The size is taken before Write, so the count does not depend on what Write leaves in the
    // packet.
    const bool stored = packet->size > 0;
    const int code = writer_.Write(packet, track.output);
    // written_ counts every accepted packet, empty ones included.
    if (code >= 0) ++written_;
    if (code >= 0 && stored) ++track.written;
    return code;
  }

  // A damaged source can hold packets that the demuxer skips or the muxer drops, or none at all; the movie
  // would then pass for complete while it lacks media or even every track.
  FlattenResult CheckComplete() const {
    const AVFormatContext& in = *source_.context();
    // A segment index that is cut short fails the run whatever the tracks hold.
    if (index_.cutShort) return FlattenResult::Failed(kIncomplete);
    for (unsigned i = 0; i < in.nb_streams; ++i) {
      const Track& track = tracks_[i];
      const AVStream& stream = *in.streams[i];
      if (track.output < 0) continue;
      // The lengths of indexed streams are the index's claim, which may be anything.
      if (!index_.present && !track.coverage.Complete(in, stream)) return FlattenResult::Failed(kIncomplete);
      // Only a subtitle track may end with no stored packet.
      if (track.written == 0 && stream.codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE)
        return FlattenResult::Failed(kNothingRead);
      // listed is the larger of what was read and what the tables list. kept is the read count for
      // a decoded track, whose PCM packets do not match source packets one to one; otherwise it is
      // stored plus held-back packets. For example, 120 listed, 118 read, 115 written and 2 held
      // give kept 117, which is less than 120, so the message reads "only 117 of the 120 packets
      // of its video could be read (its data is damaged)".
      const std::uint64_t listed = std::max<std::uint64_t>(track.read, ListedPackets(in, stream, track));
      const std::uint64_t kept = track.decoder ? track.read : track.written + track.edits.left();
      if (kept < listed)
        return FlattenResult::Failed("only " + std::to_string(kept) + " of the " + std::to_string(listed) +
                                     " packets of its " + KindOf(stream) +
                                     " could be read (its data is damaged)");
    }
    return FlattenResult::Done();
  }

  FlattenResult Finish() {
    const int code = writer_.Finish();
    return code >= 0 ? FlattenResult::Done() : Failed("the movie could not be finished", code);
  }

  RemuxSource source_;
  MovWriter writer_;
  const ReadProgress& progress_;
  std::vector<Track> tracks_;
  SegmentIndex index_;
  AVPacket* packet_ = nullptr;
  std::uint64_t written_ = 0;
  std::uint64_t reported_ = 0;
};

}  // namespace

RemuxPassResult RunRemuxPass(const RemuxInput& input, AVIOContext* output, std::int64_t movieAtomReserve,
                             const ReadProgress& progress) {
  // A fresh Pass is made for each call, so no state carries over from one run into the next.
  return Pass(output, progress).Run(input, movieAtomReserve);
}

}  // namespace platform::movie
