#include "platform/movie/remux/SoundChunks.h"

#include <limits>

namespace platform::movie {
namespace {

constexpr std::uint64_t kUnbounded = std::numeric_limits<std::int64_t>::max();

bool OneOf(std::string_view id, std::initializer_list<std::string_view> ids) {
  for (std::string_view candidate : ids)
    if (id == candidate) return true;
  return false;
}

}  // namespace

SoundChunks::SoundChunks(BufferedBytes& bytes, std::uint64_t start) : bytes_(bytes), start_(start) {
  form_ = std::string(bytes_.At(start, 4));
  const std::string_view kind = bytes_.At(start + 8, 4);
  if (OneOf(form_, {"RIFF", "RIFX", "RF64", "BW64"}) && kind == "WAVE") container_ = SoundContainer::Wave;
  if (form_ == "FORM" && (kind == "AIFF" || kind == "AIFC")) container_ = SoundContainer::Aiff;
}

void SoundChunks::Walk(const ChunkVisitor& visit) {
  if (container_ == SoundContainer::Wave) WalkWave(visit);
  if (container_ == SoundContainer::Aiff) WalkAiff(visit);
}

SoundChunk SoundChunks::ChunkAt(std::uint64_t at) {
  return {std::string(bytes_.At(at, 4)), at + 8, Size32(at + 4)};
}

std::uint64_t SoundChunks::Size32(std::uint64_t at) {
  return form_ == "RIFX" || form_ == "FORM" ? bytes_.BigEndian(at, 4) : bytes_.LittleEndian(at, 4);
}

// As wav_read_header: RF64 and BW64 take the sound's size from 'ds64'; a 'data' chunk of size 0 (and in BW64
// and RIFF only) ends the walk, its sound running to the end of the file; odd sizes are padded from where
// the RIFF header stands.
void SoundChunks::WalkWave(const ChunkVisitor& visit) {
  const bool large = form_ == "RF64" || form_ == "BW64";
  const std::uint64_t unaligned = start_ & 1;
  std::uint64_t at = start_ + 12, dataSize = 0;
  if (large) {
    const std::uint64_t size = bytes_.LittleEndian(at + 4, 4);
    dataSize = bytes_.LittleEndian(at + 16, 8);
    if (bytes_.At(at, 4) != "ds64" || size < 24 || dataSize > kUnbounded) return;
    std::uint64_t readTo = at + 8 + size;
    if (!visit({"ds64", at + 8, size}, readTo)) return;
    at += 8 + size;
  }
  while (at + 8 <= bytes_.Size()) {
    SoundChunk chunk = ChunkAt(at);
    std::uint64_t next = chunk.data + chunk.size;
    bool last = false;
    if (chunk.id == "data") {
      const std::uint64_t stated = chunk.size;
      if (large) chunk.size = dataSize;
      next = large                                 ? std::min(kUnbounded, chunk.data + dataSize)
             : stated == 0 || stated == UINT32_MAX ? kUnbounded
                                                   : next;
      found_ = true;
      sound_ = {chunk.data, next};
      last = form_ != "RF64" && stated == 0;
    }
    // Video blocks whose places the demuxer works out from fields of their own.
    if (chunk.id == "SMV0") toTheEnd_ = last = true;
    std::uint64_t readTo = next;
    if (!visit(chunk, readTo) || last || next >= bytes_.Size()) return;
    at = next + ((next + unaligned) & 1);
  }
}

// As aiff_read_header: as far as the FORM chunk's size says; the sound is the last 'SSND' chunk's from its
// offset field on, and a 'COMM' chunk after it, or an 'APCM' chunk, ends the walk.
void SoundChunks::WalkAiff(const ChunkVisitor& visit) {
  std::int64_t left = std::int64_t(Size32(start_ + 4)) - 4;
  std::uint64_t at = start_ + 12;
  bool common = false;
  while (left > 0 && at + 8 <= bytes_.Size()) {
    SoundChunk chunk = ChunkAt(at);
    left -= std::int64_t(chunk.size) + 8;
    bool last = false;
    if (chunk.id == "SSND") {
      if (chunk.size < 8) return;
      found_ = true;
      sound_ = {chunk.data + 8 + Size32(chunk.data), chunk.data + chunk.size};
    } else if (chunk.id == "APCM") {
      found_ = last = true;
      sound_ = {chunk.data + 8, chunk.data + chunk.size};
    } else if (chunk.id == "COMM") {
      last = found_;
      common = true;
    } else if (chunk.id == std::string(4, '\0')) {
      last = found_ && common;
    }
    std::uint64_t readTo = chunk.data + chunk.size;
    if (!visit(chunk, readTo) || last) return;
    at = std::max(readTo, chunk.data + chunk.size);
    if (chunk.size & 1) {
      --left;
      ++at;
    }
  }
}

std::vector<ByteRange> SoundChunks::Sound() {
  if (!found_) return {};
  if (toTheEnd_) return {{sound_.begin, kUnbounded}};
  std::vector<ByteRange> sound{sound_};
  if (container_ != SoundContainer::Wave) return sound;
  // Past the sound, the wav demuxer looks for another 'data' chunk to read on from, unpadded after sound.
  const std::uint64_t unaligned = start_ & 1;
  for (std::uint64_t at = sound_.end; at + 8 <= bytes_.Size();) {
    const std::uint64_t end = at + 8 + Size32(at + 4);
    if (bytes_.At(at, 4) == "data") {
      sound.push_back({at + 8, end});
      at = end;
    } else {
      at = end + ((end + unaligned) & 1);
    }
  }
  return sound;
}

}  // namespace platform::movie
