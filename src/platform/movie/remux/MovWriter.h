#pragma once
// The writing side of a remux: the 'mov' muxer over an output, with the source's metadata and chapters.
#include <cstdint>
#include <vector>

struct AVCodecParameters;
struct AVFormatContext;
struct AVIOContext;
struct AVPacket;
struct AVRational;
struct AVStream;

namespace platform::movie {

class MovWriter {
 public:
  // The output stays the caller's; nothing is written to it before Begin.
  explicit MovWriter(AVIOContext* output);
  ~MovWriter();
  MovWriter(const MovWriter&) = delete;
  MovWriter& operator=(const MovWriter&) = delete;

  // Adds a track like the source stream with the given codec parameters, for packets timed in the given
  // time base; returns the track's index or an error.
  int AddStream(const AVStream& source, const AVCodecParameters& parameters, const AVRational& packetTimeBase);
  // Takes the source's metadata (title, artist, ...) and chapter list.
  int TakeMetadataAndChapters(const AVFormatContext& source);

  // Writes the header; with a reserve, the movie atom goes into that many bytes after 'ftyp' at the end.
  int Begin(std::int64_t movieAtomReserve);
  // Writes one packet for a track, taking its data.
  int Write(AVPacket* packet, int track);
  // Writes the trailer and flushes; any error means the output is not a valid movie.
  int Finish();

 private:
  AVFormatContext* context_ = nullptr;
  std::vector<AVRational> packetTimeBases_;
};

}  // namespace platform::movie
