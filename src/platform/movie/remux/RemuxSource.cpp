#include "platform/movie/remux/RemuxSource.h"

#include "platform/movie/remux/HeaderClaims.h"
#include "platform/movie/remux/RemuxText.h"
#include "platform/movie/remux/TagFrameShield.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace platform::movie {
namespace {

constexpr const char* kUnknownFormat = "its contents match no movie or audio format Kestrune knows";
constexpr int kWavePacketSize = 1 << 16;

}  // namespace

RemuxSource::~RemuxSource() { avformat_close_input(&context_); }

FlattenResult RemuxSource::Open(const FileSource& file) {
  size_ = file.Size();
  if (size_ == 0) return FlattenResult::Failed("the file is empty");
  if (std::optional<std::string> why = ImpossibleClaim(file)) return FlattenResult::Failed(*why);
  input_ = std::make_unique<AvioFile>(file.fd(), AvioFile::Mode::Read, ShieldLargeTagFrames(file));
  if (!(context_ = avformat_alloc_context())) return FlattenResult::Failed(AvErrorReason(AVERROR(ENOMEM)));
  context_->pb = input_->get();
  context_->flags |= AVFMT_FLAG_CUSTOM_IO;  // the input is ours to free, even before the demuxer opens it
  const std::string url = FileUrl(file.path());
  // The format is found apart from reading its headers, so that a known format with damaged headers is
  // not reported as an unknown one. A format found by the file's name alone is no more than a guess.
  const AVInputFormat* format = nullptr;
  const int score = av_probe_input_buffer2(context_->pb, &format, url.c_str(), nullptr, 0, 0);
  if (score < 0 || !format) return FlattenResult::Failed(kUnknownFormat);
  AVDictionary* options = nullptr;
  // A reference movie keeps its media in files beside it; the demuxer opens them only when asked to, and
  // still refuses absolute paths and paths that leave the movie's folder. The URL is only the base that
  // those names are resolved against: the movie itself is read through the descriptor.
  av_dict_set(&options, "enable_drefs", "1", 0);
  // The WAV demuxer cuts sound into packets of 4 KiB unless told otherwise, and each packet costs an index
  // entry that the muxer keeps to the end and a trip through both libraries.
  av_dict_set_int(&options, "max_size", kWavePacketSize, 0);
  int code = avformat_open_input(&context_, url.c_str(), format, &options);
  av_dict_free(&options);
  if (code == AVERROR_INVALIDDATA && score <= AVPROBE_SCORE_RETRY)
    return FlattenResult::Failed(kUnknownFormat);
  if (code < 0) return FlattenResult::Failed(AvErrorReason(code));
  if (context_->nb_streams > kMostTracks) return FlattenResult::Failed(TooManyTracks());
  code = avformat_find_stream_info(context_, nullptr);
  if (code < 0) return FlattenResult::Failed(AvErrorReason(code));
  for (unsigned i = 0; i < context_->nb_streams; ++i) {
    const AVStream* stream = context_->streams[i];
    const AVMediaType type = stream->codecpar->codec_type;
    if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) continue;
    if (type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_VIDEO) return FlattenResult::Done();
  }
  return FlattenResult::Failed("it holds no sound or pictures");
}

std::uint64_t RemuxSource::position() const {
  const int64_t at = context_ && context_->pb ? avio_tell(context_->pb) : 0;
  return at > 0 ? static_cast<std::uint64_t>(at) : 0;
}

}  // namespace platform::movie
