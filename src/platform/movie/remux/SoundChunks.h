#pragma once
// The chunks of a WAV (RIFF, RIFX, RF64, BW64) or AIFF (FORM/AIFF, FORM/AIFC) file, walked exactly as far and
// in the steps that libavformat 5.1's wav and aiff demuxers read them, and the ranges they then read as
// sound.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/movie/remux/BufferedBytes.h"

namespace platform::movie {

struct SoundChunk {
  std::string id;          // four characters
  std::uint64_t data = 0;  // where its bytes start
  std::uint64_t size = 0;  // as the demuxer takes it (an RF64 'data' chunk's from 'ds64'); may overstate
};

struct ByteRange {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;  // past the file's end for a chunk that claims more than it holds
  bool Overlaps(std::uint64_t at, std::uint64_t count) const { return at < end && begin < at + count; }
};

enum class SoundContainer { None, Wave, Aiff };

// `readTo` starts at the chunk's end; a visitor that reads past it moves it there (the AIFF demuxer goes on
// from where its ID3 reader stopped). Returning false ends the walk.
using ChunkVisitor = std::function<bool(const SoundChunk& chunk, std::uint64_t& readTo)>;

class SoundChunks {
 public:
  // The container that starts at `start`, where the ID3 tags at the start of the file end.
  SoundChunks(BufferedBytes& bytes, std::uint64_t start);

  SoundContainer container() const { return container_; }
  // The header of the chunk at `at`, its size read in the byte order of the file's form.
  SoundChunk ChunkAt(std::uint64_t at);
  // Visits each chunk whose header the demuxer reads, in its order.
  void Walk(const ChunkVisitor& visit);
  // After the walk: what the demuxer reads as sound, including WAV 'data' chunks it finds while reading.
  std::vector<ByteRange> Sound();

 private:
  void WalkWave(const ChunkVisitor& visit);
  void WalkAiff(const ChunkVisitor& visit);
  std::uint64_t Size32(std::uint64_t at);

  BufferedBytes& bytes_;
  std::uint64_t start_;
  SoundContainer container_ = SoundContainer::None;
  std::string form_;
  bool found_ = false;     // a sound chunk was read
  ByteRange sound_;        // the last one the header walk met, where reading starts
  bool toTheEnd_ = false;  // a chunk the walk cannot follow stands before the end: all of it may be sound
};

}  // namespace platform::movie
