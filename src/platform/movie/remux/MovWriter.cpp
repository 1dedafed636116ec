/*
 * Wraps the 'mov' muxer over a caller's output. AddStream copies each source stream's parameters,
 * timing, metadata and side data into a new track, and records the time base its packets arrive
 * in. TakeMetadataAndChapters copies the file's dictionary and chapters. Begin writes the header,
 * optionally with a movie atom reserve. Write rescales each packet from its recorded time base to
 * the one the muxer settled on. Finish writes the trailer and reports any output error. Tracks are
 * added before Begin, since the header is written from them.
 */
#include "platform/movie/remux/MovWriter.h"

#include <cstring>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

namespace platform::movie {
namespace {

// A source fourcc the 'mov' muxer knows for the same codec is kept (ProRes flavour, 'hvc1' or 'hev1', ...);
// any other (a WAV format tag, a Matroska id) would make the muxer refuse the stream, so it picks its own.
unsigned TagFor(const AVOutputFormat& format, const AVCodecParameters& parameters) {
  // A stream without a source tag leaves the choice to the muxer.
  if (!parameters.codec_tag) return 0;
  // A tag that the muxer's table maps back to the stream's own codec is kept; one mapping to
  // another codec, or to none, gives 0.
  return av_codec_get_id(format.codec_tag, parameters.codec_tag) == parameters.codec_id ? parameters.codec_tag
                                                                                        : 0;
}

int CopySideData(const AVStream& from, AVStream& to) {
  for (int i = 0; i < from.nb_side_data; ++i) {
    const AVPacketSideData& data = from.side_data[i];
    // The first failed allocation returns ENOMEM and leaves the entries copied before it in place.
    uint8_t* copy = av_stream_new_side_data(&to, data.type, data.size);
    if (!copy) return AVERROR(ENOMEM);
    std::memcpy(copy, data.data, data.size);
  }
  return 0;
}

int AddChapter(AVFormatContext& to, const AVChapter& from) {
  auto* chapter = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
  // The array grows only once the chapter exists. On either failure the chapter is freed and the
  // array stays as it was.
  void* grown = chapter ? av_realloc_array(to.chapters, to.nb_chapters + 1, sizeof(AVChapter*)) : nullptr;
  if (!grown) {
    av_free(chapter);
    return AVERROR(ENOMEM);
  }
  to.chapters = static_cast<AVChapter**>(grown);
  to.chapters[to.nb_chapters++] = chapter;
  chapter->id = from.id;
  chapter->time_base = from.time_base;
  chapter->start = from.start;
  chapter->end = from.end;
  return av_dict_copy(&chapter->metadata, from.metadata, 0);
}

}  // namespace

MovWriter::MovWriter(AVIOContext* output) {
  // On failure context_ stays null, and AddStream, TakeMetadataAndChapters and Begin then return
  // ENOMEM.
  if (avformat_alloc_output_context2(&context_, nullptr, "mov", nullptr) < 0) return;
  context_->pb = output;
  // By default the output is flushed after every packet, one system call each; its buffer alone decides.
  context_->flush_packets = 0;
}

MovWriter::~MovWriter() {
  if (context_) context_->pb = nullptr;  // the caller's
  avformat_free_context(context_);
}

int MovWriter::AddStream(const AVStream& source, const AVCodecParameters& parameters,
                         const AVRational& packetTimeBase) {
  if (!context_) return AVERROR(ENOMEM);
  AVStream* stream = avformat_new_stream(context_, nullptr);
  if (!stream) return AVERROR(ENOMEM);
  int code = avcodec_parameters_copy(stream->codecpar, &parameters);
  if (code < 0) return code;
  stream->codecpar->codec_tag = TagFor(*context_->oformat, parameters);
  // This is only a request: avformat_write_header may pick another time base, which is why Write
  // rescales from the recorded one.
  stream->time_base = packetTimeBase;
  stream->avg_frame_rate = source.avg_frame_rate;
  stream->r_frame_rate = source.r_frame_rate;
  stream->sample_aspect_ratio = source.sample_aspect_ratio;
  stream->disposition = source.disposition;
  if ((code = av_dict_copy(&stream->metadata, source.metadata, 0)) < 0) return code;
  if ((code = CopySideData(source, *stream)) < 0) return code;
  // Indexed by track, in the same order in which the streams are created.
  packetTimeBases_.push_back(packetTimeBase);
  return stream->index;
}

int MovWriter::TakeMetadataAndChapters(const AVFormatContext& source) {
  if (!context_) return AVERROR(ENOMEM);
  int code = av_dict_copy(&context_->metadata, source.metadata, 0);
  // Stops at the first error; the chapters added before it stay.
  for (unsigned i = 0; i < source.nb_chapters && code >= 0; ++i)
    code = AddChapter(*context_, *source.chapters[i]);
  return code;
}

int MovWriter::Begin(std::int64_t movieAtomReserve) {
  if (!context_ || !context_->pb) return AVERROR(ENOMEM);
  AVDictionary* options = nullptr;
  // A reserve of 0 or less leaves the option unset, and the movie atom then follows the media.
  if (movieAtomReserve > 0) av_dict_set_int(&options, "moov_size", movieAtomReserve, 0);
  const int code = avformat_write_header(context_, &options);
  av_dict_free(&options);
  return code;
}

int MovWriter::Write(AVPacket* packet, int track) {
  // Example: pts 40 in 1/1000 on a track the muxer set to 1/90000 becomes 3600.
  av_packet_rescale_ts(packet, packetTimeBases_[track], context_->streams[track]->time_base);
  packet->stream_index = track;
  // -1 marks the byte position as unknown, since the source's position means nothing in this
  // output.
  packet->pos = -1;
  return av_interleaved_write_frame(context_, packet);
}

int MovWriter::Finish() {
  int code = av_write_trailer(context_);
  // Flushing pushes out the buffered trailer, so that a failed write shows in pb->error. That
  // error is returned only when the trailer itself succeeded.
  avio_flush(context_->pb);
  if (code >= 0 && context_->pb->error < 0) code = context_->pb->error;
  return code;
}

}  // namespace platform::movie
