/*
 * Runs the remux in two steps over one RemuxInput. RemuxProbe fills the input in (tag shield,
 * verdict on header claims, WAV cut, segment index) and opens the source. Remux then makes a dry
 * pass into a MovieAtomMeter to size the room kept for the movie atom, and a second pass that
 * writes the file.
 */
#include "platform/movie/remux/Remuxer.h"

#include <cstdint>

#include "platform/movie/UserText.h"
#include "platform/movie/io/SaveFailure.h"
#include "platform/movie/relocate/ProgressMeter.h"
#include "platform/movie/remux/AvioFile.h"
#include "platform/movie/remux/HeaderClaims.h"
#include "platform/movie/remux/MovieAtomMeter.h"
#include "platform/movie/remux/RemuxPass.h"
#include "platform/movie/remux/RemuxSource.h"
#include "platform/movie/remux/RemuxText.h"
#include "platform/movie/remux/WaveHeader.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace platform::movie {
namespace {

// Every failure reaches the user as a result; FFmpeg's own lines on stderr would only repeat it.
void SilenceFFmpeg() {
  // A function-local static runs its initializer only once, so the log level is set on the first
  // call alone.
  static const bool silenced = [] {
    av_log_set_level(AV_LOG_QUIET);
    return true;
  }();
  (void)silenced;
}

FlattenResult Named(const FileSource& source, const FlattenResult& outcome) {
  if (outcome.status != FlattenResult::Status::Failed) return outcome;
  return FlattenResult::Failed(NotFlattened(source.path(), outcome.message));
}

// The dry run reads the source once and the real run again: each is half of the progress.
ReadProgress Half(const ProgressCallback& progress, int half) {
  // The callback holds `progress` by reference, so it must not outlive it. With a size of 100, a
  // read of 40 in half 1 reports 140 of 200.
  return [&progress, half](std::uint64_t read, std::uint64_t size) {
    return !progress || progress(half * size + read, 2 * size);
  };
}

FlattenResult WriteMovie(const RemuxInput& input, int destination, std::int64_t reserve,
                         const ProgressCallback& progress) {
  // The muxer's trailer flushes the output and reports its write errors.
  const AvioFile output(destination, AvioFile::Mode::Write);
  FlattenResult outcome = RunRemuxPass(input, output.get(), reserve, Half(progress, 1)).outcome;
  // A write that failed is the save folder's trouble, not the source's.
  if (output.get()->error < 0) throw SaveFailure(AVUNERROR(output.get()->error));
  return outcome;
}

}  // namespace

FlattenResult RemuxProbe(RemuxInput& input, const ProgressCallback& progress) {
  SilenceFFmpeg();
  const FileSource& source = input.file;
  try {
    // The shield must come first, because ImpossibleClaim reads its mediaStart.
    input.shield = ShieldTags(source, progress);
  } catch (const Cancelled&) {
    return FlattenResult::Cancelled();
  }
  input.impossibleClaim = ImpossibleClaim(source, input.shield.mediaStart);
  RemuxSource opened;
  const FlattenResult readable = opened.Open(
      input, [&](std::uint64_t position) { return !progress || progress(position, source.Size()); });
  if (readable.status == FlattenResult::Status::Failed)
    return FlattenResult::Failed(NotReadable(source.path(), readable.message));
  // Only a source that opened is examined further; a cancelled open is returned as it stands.
  if (readable.ok()) {
    const std::string format = opened.context()->iformat->name;
    input.waveCutShort = format == "wav" && WaveDataCutShort(source);
    // A find from position 0 is a prefix test, since the 'mov' demuxer's name begins with "mov,"
    // and lists further formats.
    if (format.rfind("mov,", 0) == 0) input.segments = ReadSegmentIndex(source);
  }
  return readable;
}

FlattenResult Remux(const RemuxInput& input, int destination, const ProgressCallback& progress) {
  SilenceFFmpeg();
  MovieAtomMeter meter;
  // The dry run writes nothing: the meter only counts, with nothing reserved, and the packets it
  // saw size the reserve.
  const RemuxPassResult measured = RunRemuxPass(input, meter.io(), 0, Half(progress, 0));
  if (!measured.outcome.ok()) return Named(input.file, measured.outcome);
  const std::int64_t reserve = meter.Reserve(measured.packets);
  if (reserve < 0)
    return Named(input.file, FlattenResult::Failed("its movie atom cannot be placed ahead of its media"));
  return Named(input.file, WriteMovie(input, destination, reserve, progress));
}

}  // namespace platform::movie
