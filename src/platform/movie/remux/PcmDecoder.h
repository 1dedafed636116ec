#pragma once
// Decodes an audio stream that a QuickTime movie cannot hold as it is into PCM packets carrying the decoded
// samples exactly: the PCM format is chosen from the decoder's own sample format, never a narrower one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/movie/FlattenResult.h"

struct AVCodecContext;
struct AVCodecParameters;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace platform::movie {

class PcmDecoder {
 public:
  using Sink = std::function<int(AVPacket* pcm)>;  // returns a negative FFmpeg error to stop

  // Without a decoder, the reason, when the stream cannot be decoded to PCM.
  static Opened<PcmDecoder> Open(const AVStream& stream);
  ~PcmDecoder();

  // The PCM stream's parameters for the muxer; its time base is one sample.
  const AVCodecParameters& parameters() const { return *parameters_; }

  // Decodes one source packet (null: the end) and hands each PCM packet to the sink.
  int Decode(const AVPacket* packet, const Sink& sink);

 private:
  PcmDecoder() = default;
  bool StartDecoder(const AVStream& stream);
  bool DescribePcm(const AVStream& stream);  // chooses the PCM format from what the decoder gives
  int Pack(const AVFrame& frame, const Sink& sink);

  AVCodecContext* decoder_ = nullptr;
  AVCodecParameters* parameters_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  int sampleFormat_ = -1;   // the decoder's format; a frame in another one is an error
  int bytesPerSample_ = 0;  // in the PCM output
  int64_t nextPts_ = INT64_MIN;
};

}  // namespace platform::movie
