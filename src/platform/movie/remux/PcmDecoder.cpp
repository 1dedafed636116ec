/*
 * Decodes one audio stream with libavcodec and repacks each decoded frame into one interleaved
 * little-endian PCM packet, with the samples unchanged. Open runs StartDecoder, then DescribePcm,
 * which reads the opened decoder's format and records the PCM codec and sample size that Pack
 * checks every frame against. Decode feeds a packet, or null to drain, and hands each frame to
 * Pack. Pack timestamps the frame in samples and passes it to the sink.
 */
#include "platform/movie/remux/PcmDecoder.h"

#include <bit>
#include <cstring>

#include "platform/movie/remux/SaturatingTime.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace platform::movie {
namespace {

// Samples are copied byte for byte into little-endian PCM, and the 24-bit case takes bytes 1 to 3
// of an int32_t as its top bits; both hold only on a little-endian host.
static_assert(std::endian::native == std::endian::little, "PCM samples are written in host byte order");

struct PcmFormat {
  AVCodecID codec = AV_CODEC_ID_NONE;
  int bytes = 0;
};

// The narrowest little-endian PCM that holds every decoded sample as it is.
PcmFormat PcmFor(AVSampleFormat format, int bitsPerRawSample) {
  // Planar formats fold into packed ones, so both map alike. A 32-bit sample with 17 to 24 raw
  // bits becomes 3-byte S24LE, while 0 or 32 raw bits stay S32LE. Any other format yields NONE,
  // which DescribePcm refuses.
  switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
      return {AV_CODEC_ID_PCM_U8, 1};
    case AV_SAMPLE_FMT_S16:
      return {AV_CODEC_ID_PCM_S16LE, 2};
    case AV_SAMPLE_FMT_S32:
      if (bitsPerRawSample > 16 && bitsPerRawSample <= 24) return {AV_CODEC_ID_PCM_S24LE, 3};
      return {AV_CODEC_ID_PCM_S32LE, 4};
    case AV_SAMPLE_FMT_FLT:
      return {AV_CODEC_ID_PCM_F32LE, 4};
    case AV_SAMPLE_FMT_DBL:
      return {AV_CODEC_ID_PCM_F64LE, 8};
    default:
      return {};
  }
}

}  // namespace

Opened<PcmDecoder> PcmDecoder::Open(const AVStream& stream) {
  std::unique_ptr<PcmDecoder> decoder(new PcmDecoder);
  const std::string name = avcodec_get_name(stream.codecpar->codec_id);
  // Order matters, since DescribePcm reads the opened decoder. On failure the unique_ptr's
  // destructor releases whatever was allocated.
  if (!decoder->StartDecoder(stream)) return {nullptr, "its sound (" + name + ") cannot be decoded"};
  if (!decoder->DescribePcm(stream))
    return {nullptr, "its sound (" + name + ") decodes to samples that a QuickTime movie cannot hold"};
  return {std::move(decoder), ""};
}

bool PcmDecoder::StartDecoder(const AVStream& stream) {
  const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
  decoder_ = avcodec_alloc_context3(codec);
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (!codec || !decoder_ || !frame_ || !packet_ ||
      avcodec_parameters_to_context(decoder_, stream.codecpar) < 0)
    return false;
  decoder_->pkt_timebase = stream.time_base;
  return avcodec_open2(decoder_, codec, nullptr) >= 0;
}

bool PcmDecoder::DescribePcm(const AVStream& stream) {
  AVSampleFormat format = decoder_->sample_fmt;
  if (format == AV_SAMPLE_FMT_NONE) format = static_cast<AVSampleFormat>(stream.codecpar->format);
  const int rawBits =
      decoder_->bits_per_raw_sample ? decoder_->bits_per_raw_sample : stream.codecpar->bits_per_raw_sample;
  const PcmFormat pcm = PcmFor(format, rawBits);
  if (pcm.codec == AV_CODEC_ID_NONE || decoder_->sample_rate <= 0 || decoder_->ch_layout.nb_channels <= 0 ||
      !(parameters_ = avcodec_parameters_alloc()))
    return false;
  AVCodecParameters& out = *parameters_;
  out.codec_type = AVMEDIA_TYPE_AUDIO;
  out.codec_id = pcm.codec;
  out.format = av_get_packed_sample_fmt(format);
  out.sample_rate = decoder_->sample_rate;
  if (av_channel_layout_copy(&out.ch_layout, &decoder_->ch_layout) < 0) return false;
  out.bits_per_coded_sample = pcm.bytes * 8;
  out.bits_per_raw_sample = pcm.codec == AV_CODEC_ID_PCM_S24LE ? 24 : 0;
  // For 24-bit stereo at 48000 Hz: block_align is 6 and bit_rate is 6 × 8 × 48000 = 2304000.
  out.block_align = pcm.bytes * out.ch_layout.nb_channels;
  out.bit_rate = int64_t{out.block_align} * 8 * out.sample_rate;
  sampleFormat_ = format;
  bytesPerSample_ = pcm.bytes;
  return true;
}

PcmDecoder::~PcmDecoder() {
  avcodec_free_context(&decoder_);
  avcodec_parameters_free(&parameters_);
  av_frame_free(&frame_);
  av_packet_free(&packet_);
}

int PcmDecoder::Decode(const AVPacket* packet, const Sink& sink) {
  int code = avcodec_send_packet(decoder_, packet);
  if (code < 0) return code;
  // One packet can yield several frames. EAGAIN (needs more input) and EOF (drained) end the loop
  // as success. The frame is unreferenced before any error return so that frame_ stays reusable.
  while ((code = avcodec_receive_frame(decoder_, frame_)) >= 0) {
    code = Pack(*frame_, sink);
    av_frame_unref(frame_);
    if (code < 0) return code;
  }
  return code == AVERROR(EAGAIN) || code == AVERROR_EOF ? 0 : code;
}

int PcmDecoder::Pack(const AVFrame& frame, const Sink& sink) {
  const int channels = parameters_->ch_layout.nb_channels;
  if (frame.format != sampleFormat_ || frame.sample_rate != parameters_->sample_rate ||
      frame.ch_layout.nb_channels != channels)
    return AVERROR_INPUT_CHANGED;  // the sound changes form midway; one PCM track cannot follow it
  // INT64_MIN means no frame has come yet. The first timestamp, rescaled to samples, seeds the
  // count: 9000 in 1/90000 at 48000 Hz gives 4800. The timestamps of later frames are ignored.
  if (nextPts_ == INT64_MIN) {
    const int64_t start = frame.best_effort_timestamp;
    nextPts_ =
        start == AV_NOPTS_VALUE ? 0 : av_rescale_q(start, decoder_->pkt_timebase, {1, frame.sample_rate});
  }
  const int in = av_get_bytes_per_sample(static_cast<AVSampleFormat>(frame.format));
  const bool planar = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame.format));
  int code = av_new_packet(packet_, frame.nb_samples * channels * bytesPerSample_);
  if (code < 0) return code;
  uint8_t* to = packet_->data;
  for (int i = 0; i < frame.nb_samples; ++i) {
    for (int c = 0; c < channels; ++c, to += bytesPerSample_) {
      // Interleaved input is read from plane 0 at (i × channels + c) × in; for stereo 16-bit with
      // i 3 and c 1 that is byte 14.
      const uint8_t* from =
          planar ? frame.extended_data[c] + i * in : frame.extended_data[0] + (i * channels + c) * in;
      if (bytesPerSample_ == in) {
        std::memcpy(to, from, in);
        continue;
      }
      int32_t sample;  // 24 significant bits at the top of 32
      std::memcpy(&sample, from, sizeof sample);
      // A nonzero low byte means the sample has more than 24 significant bits, which three bytes
      // would lose. The frame is refused and the half-filled packet released.
      if (sample & 0xff) {
        av_packet_unref(packet_);
        return AVERROR_PATCHWELCOME;
      }
      // On little-endian, 0x12345600 is stored as bytes 00 56 34 12, and 56 34 12 are written.
      std::memcpy(to, reinterpret_cast<const uint8_t*>(&sample) + 1, 3);
    }
  }
  packet_->pts = packet_->dts = nextPts_;
  packet_->duration = frame.nb_samples;
  nextPts_ = SaturatingAdd(nextPts_, frame.nb_samples);
  code = sink(packet_);
  // The packet is released whatever the sink returned, so the next av_new_packet starts empty.
  av_packet_unref(packet_);
  return code;
}

}  // namespace platform::movie
