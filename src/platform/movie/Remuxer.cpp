/*
 * Copies the audio and video streams of any file libavformat can open into a QuickTime movie,
 * without re-encoding. OpenInput opens the source and checks that it has an audio or video stream.
 * RemuxProbe stops there. Remux goes on: it creates an output stream for each kept input stream,
 * writes the header with fast start, copies the packets in order and writes the trailer. Input and
 * Output release their FFmpeg contexts when they leave scope, so every early return frees them.
 */
#include "platform/movie/Remuxer.h"

#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

namespace platform::movie {
namespace {

std::string Quoted(const std::filesystem::path& path) {
  return "\u201c" + path.filename().string() + "\u201d";
}

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

struct Input {
  AVFormatContext* context = nullptr;
  ~Input() { avformat_close_input(&context); }
};

struct Output {
  AVFormatContext* context = nullptr;
  ~Output() {
    if (context && context->pb) avio_closep(&context->pb);
    avformat_free_context(context);
  }
};

// Returns "" once the source opens, its stream info is found and some stream is audio or video;
// otherwise FFmpeg's message or the no-media clause.
std::string OpenInput(const std::filesystem::path& source, Input& input) {
  int code = avformat_open_input(&input.context, source.c_str(), nullptr, nullptr);
  if (code < 0) return AvError(code);
  code = avformat_find_stream_info(input.context, nullptr);
  if (code < 0) return AvError(code);
  for (unsigned i = 0; i < input.context->nb_streams; ++i) {
    AVMediaType type = input.context->streams[i]->codecpar->codec_type;
    if (type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_VIDEO) return "";
  }
  return "it has no audio or video";
}

}  // namespace

std::string RemuxProbe(const std::filesystem::path& source) {
  Input input;
  std::string why = OpenInput(source, input);
  return why.empty() ? "" : Quoted(source) + " is not a movie or audio file Kestrune can read: " + why + ".";
}

FlattenResult Remux(const std::filesystem::path& source, const std::filesystem::path& destination,
                    const ProgressCallback& progress) {
  auto fail = [&](const std::string& why) {
    return FlattenResult::Failed(Quoted(source) + ": " + why + ".");
  };
  Input input;
  if (std::string why = OpenInput(source, input); !why.empty()) return fail(why);
  Output output;
  avformat_alloc_output_context2(&output.context, nullptr, "mov", destination.c_str());
  if (!output.context) return fail("the movie writer is not available");
  // map[i] is the output stream index for input stream i, or -1 for any stream that is neither
  // audio nor video; the loop below drops packets of those streams.
  std::vector<int> map(input.context->nb_streams, -1);
  for (unsigned i = 0; i < input.context->nb_streams; ++i) {
    AVStream* in = input.context->streams[i];
    if (in->codecpar->codec_type != AVMEDIA_TYPE_AUDIO && in->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
      continue;
    AVStream* out = avformat_new_stream(output.context, nullptr);
    avcodec_parameters_copy(out->codecpar, in->codecpar);
    // Clearing the tag lets the mov muxer pick a tag it accepts for the codec, instead of carrying
    // over the source container's.
    out->codecpar->codec_tag = 0;
    out->time_base = in->time_base;
    map[i] = out->index;
  }
  av_dict_copy(&output.context->metadata, input.context->metadata, 0);
  int code = avio_open(&output.context->pb, destination.c_str(), AVIO_FLAG_WRITE);
  if (code < 0) return fail("cannot write the destination (" + AvError(code) + ")");
  AVDictionary* options = nullptr;
  // faststart has the muxer move the movie atom ahead of the media data when the trailer is
  // written.
  av_dict_set(&options, "movflags", "faststart", 0);
  code = avformat_write_header(output.context, &options);
  av_dict_free(&options);
  if (code < 0) return fail("cannot write the movie (" + AvError(code) + ")");
  AVPacket* packet = av_packet_alloc();
  const int64_t total = avio_size(input.context->pb);
  while ((code = av_read_frame(input.context, packet)) >= 0) {
    int target = map[packet->stream_index];
    if (target >= 0) {
      av_packet_rescale_ts(packet, input.context->streams[packet->stream_index]->time_base,
                           output.context->streams[target]->time_base);
      packet->stream_index = target;
      packet->pos = -1;
      code = av_interleaved_write_frame(output.context, packet);
    }
    av_packet_unref(packet);
    // code here is the write's result, or av_read_frame's non-negative result for a dropped
    // packet, so only a failed write ends the loop early.
    if (code < 0) break;
    if (progress && !progress(avio_tell(input.context->pb), total)) {
      av_packet_free(&packet);
      return FlattenResult::Cancelled();
    }
  }
  av_packet_free(&packet);
  // AVERROR_EOF is the normal end of the input; any other negative code is a read or write
  // failure.
  if (code < 0 && code != AVERROR_EOF) return fail("reading failed (" + AvError(code) + ")");
  code = av_write_trailer(output.context);
  if (code < 0) return fail("cannot finish the movie (" + AvError(code) + ")");
  return FlattenResult::Done();
}

}  // namespace platform::movie
