#include "platform/movie/remux/RemuxSource.h"

#include <algorithm>
#include <map>

#include "platform/movie/UserText.h"
#include "platform/movie/remux/HeaderClaims.h"
#include "platform/movie/remux/RemuxText.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace platform::movie {
namespace {

constexpr const char* kUnknownFormat = "its contents match no movie or audio format Kestrune knows";
constexpr int kWavePacketSize = 1 << 16;

}  // namespace

RemuxSource::~RemuxSource() {
  avformat_close_input(&context_);
  references_.clear();
}

FlattenResult RemuxSource::Open(const RemuxInput& input, AvioFile::ReadCheck check) {
  const FileSource& file = input.file;
  const TagShield& shield = input.shield;
  if (file.Size() == 0) return FlattenResult::Failed("the file is empty");
  size_ = file.Size() + input.media.Size();
  if (!shield.refusal.empty()) return FlattenResult::Failed(shield.refusal);
  if (input.impossibleClaim) return FlattenResult::Failed(*input.impossibleClaim);
  input_ = std::make_unique<AvioFile>(file.fd(), AvioFile::Mode::Read, shield.view,
                                      [this, check = std::move(check)](std::uint64_t position) {
                                        return Check(check, position);
                                      });
  if (!(context_ = avformat_alloc_context())) return FlattenResult::Failed(AvErrorReason(AVERROR(ENOMEM)));
  context_->pb = input_->get();
  context_->flags |= AVFMT_FLAG_CUSTOM_IO;  // the input is ours to free, even before the demuxer opens it
  context_->opaque = this;
  context_->io_open = &RemuxSource::OpenReference;
  context_->io_close2 = &RemuxSource::CloseReference;
  media_ = &input.media;
  // The URL is only the base that a reference movie's names are composed on; the movie itself is read
  // through the descriptor, and each name through the file opened for it.
  const std::string url = FileUrl(file.path());
  folderUrl_ = url.substr(0, url.rfind('/') + 1);
  // The format is found apart from reading its headers, so that a known format with damaged headers is
  // not reported as an unknown one. A format found by the file's name alone is no more than a guess.
  const AVInputFormat* format = nullptr;
  const int score = av_probe_input_buffer2(context_->pb, &format, url.c_str(), nullptr, 0, 0);
  if (stopped_) return Stopped();
  if (score < 0 || !format) return FlattenResult::Failed(kUnknownFormat);
  AVDictionary* options = nullptr;
  av_dict_set(&options, "enable_drefs", "1", 0);
  // The WAV demuxer cuts sound into packets of 4 KiB unless told otherwise, and each packet costs an index
  // entry that the muxer keeps to the end and a trip through both libraries.
  av_dict_set_int(&options, "max_size", kWavePacketSize, 0);
  int code = avformat_open_input(&context_, url.c_str(), format, &options);
  av_dict_free(&options);
  if (stopped_) return Stopped();
  if (!refused_.empty())
    return FlattenResult::Failed("it refers to media in " + InQuotes(refused_) +
                                 ", which Kestrune does not follow");
  if (code == AVERROR_INVALIDDATA && score <= AVPROBE_SCORE_RETRY)
    return FlattenResult::Failed(kUnknownFormat);
  if (code < 0) return FlattenResult::Failed(AvErrorReason(code));
  if (context_->nb_streams > kMostTracks) return FlattenResult::Failed(TooManyTracks());
  if (shield.readInOrder && !ReadsInOrder(context_->iformat->name))
    return FlattenResult::Failed(
        "its ID3 tags are too large to read, and its format may keep media inside them");
  code = avformat_find_stream_info(context_, nullptr);
  if (stopped_) return Stopped();
  if (code < 0) return FlattenResult::Failed(AvErrorReason(code));
  for (unsigned i = 0; i < context_->nb_streams; ++i) {
    const AVStream* stream = context_->streams[i];
    const AVMediaType type = stream->codecpar->codec_type;
    if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) continue;
    if (type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_VIDEO) return FlattenResult::Done();
  }
  return FlattenResult::Failed("it holds no sound or pictures");
}

// Runs inside libavformat's reads, whose C frames must not be unwound: what the check throws waits until
// libavformat has returned, and Stopped() throws it then.
bool RemuxSource::Check(const AvioFile::ReadCheck& check, std::uint64_t position) noexcept {
  if (stopped_ || !check) return !stopped_;
  try {
    stopped_ = !check(position);
  } catch (...) {
    thrown_ = std::current_exception();
    stopped_ = true;
  }
  return !stopped_;
}

FlattenResult RemuxSource::Stopped() const {
  if (thrown_) std::rethrow_exception(thrown_);
  return FlattenResult::Cancelled();
}

int RemuxSource::OpenReference(AVFormatContext* context, AVIOContext** pb, const char* url, int flags,
                               AVDictionary**) {
  auto& self = *static_cast<RemuxSource*>(context->opaque);
  std::string name = url;
  if (name.rfind(self.folderUrl_, 0) == 0) name.erase(0, self.folderUrl_.size());
  const FileSource* file = (flags & AVIO_FLAG_WRITE) ? nullptr : self.media_->Find(name);
  if (!file) {
    if (self.refused_.empty()) self.refused_ = name;
    return AVERROR(EPERM);
  }
  try {
    self.references_.push_back({file, std::make_unique<AvioFile>(file->fd(), AvioFile::Mode::Read)});
  } catch (const std::bad_alloc&) {
    return AVERROR(ENOMEM);
  }
  *pb = self.references_.back().reader->get();
  return 0;
}

// The files stay open for the whole flatten; what reads them goes with this object.
int RemuxSource::CloseReference(AVFormatContext*, AVIOContext*) { return 0; }

namespace {

std::uint64_t Read(AVIOContext* io) {
  const int64_t at = io ? avio_tell(io) : 0;
  return at > 0 ? static_cast<std::uint64_t>(at) : 0;
}

}  // namespace

// The tracks of one referenced file read it side by side: the one furthest on tells how far it is read.
std::uint64_t RemuxSource::position() const {
  std::map<const FileSource*, std::uint64_t> furthest;
  for (const Reference& reference : references_)
    furthest[reference.file] = std::max(furthest[reference.file], Read(reference.reader->get()));
  std::uint64_t read = Read(context_ ? context_->pb : nullptr);
  for (const auto& [file, at] : furthest) read += at;
  return read;
}

}  // namespace platform::movie
