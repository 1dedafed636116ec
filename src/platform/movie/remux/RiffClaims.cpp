#include "platform/movie/remux/RiffClaims.h"

#include <algorithm>
#include <cstdint>

#include "platform/movie/atoms/ByteReader.h"
#include "platform/movie/remux/BufferedBytes.h"
#include "platform/movie/remux/SoundChunks.h"

namespace platform::movie {
namespace {

// More than any real file has; a damaged one of tiny chunks is not walked to its end.
constexpr int kMostChunks = 1 << 16;

// "'LIST'", with unprintable bytes shown as '?'.
std::string Named(const std::string& id) { return TypeName(FourCC(BigEndian(id.data(), 4))); }

bool List(const SoundChunk& chunk) { return chunk.id == "LIST" || chunk.id == "list"; }

std::uint64_t End(const SoundChunk& chunk) { return chunk.data + chunk.size; }

// WAV files are walked as the wav demuxer walks them; AVI files as the avi demuxer does, inside its lists.
class RiffClaims {
 public:
  RiffClaims(const ByteSource& file, std::uint64_t start)
      : bytes_(file, {}), start_(start), chunks_(bytes_, start) {}

  std::optional<std::string> Run() {
    if (chunks_.container() == SoundContainer::Wave) {
      int chunks = 0;
      chunks_.Walk([&](const SoundChunk& chunk, std::uint64_t&) {
        Check(chunk);
        return !why_ && ++chunks < kMostChunks;
      });
    } else if (bytes_.At(start_, 4) == "RIFF" && bytes_.At(start_ + 8, 4) == "AVI ") {
      video_ = true;
      WalkVideo(start_ + 12);
    }
    return std::move(why_);
  }

 private:
  // The AVI demuxer reads on inside every list but the media's.
  void WalkVideo(std::uint64_t at) {
    for (int chunks = 0; !why_ && chunks < kMostChunks && at + 8 <= bytes_.Size(); ++chunks) {
      const SoundChunk chunk = chunks_.ChunkAt(at);
      Check(chunk);
      if (List(chunk) && bytes_.At(chunk.data, 4) != "movi")
        at = chunk.data + 4;
      else
        at = chunk.size == 0 ? bytes_.Size() : End(chunk) + (chunk.size & 1);
    }
  }

  // Past the end of the sound, only what the demuxer reads into memory matters.
  void Check(const SoundChunk& chunk) {
    if (chunk.id == "data") {
      afterSound_ = true;
      return;
    }
    const bool list = List(chunk);
    if (list && bytes_.At(chunk.data, 4) == "INFO") CheckItems(chunk);
    if (!why_ && !video_ && (list || !afterSound_) && End(chunk) > bytes_.Size())
      why_ = PastTheEnd("its " + Named(chunk.id) + " chunk", chunk);
  }

  void CheckItems(const SoundChunk& list) {
    const std::uint64_t end = std::min(End(list), bytes_.Size());
    for (std::uint64_t at = list.data + 4; !why_ && at + 8 <= end;) {
      const SoundChunk item = chunks_.ChunkAt(at);
      if (End(item) > bytes_.Size())
        why_ = PastTheEnd("the " + Named(item.id) + " item of its 'LIST' chunk", item);
      at = End(item) + (item.size & 1);
    }
  }

  std::string PastTheEnd(const std::string& what, const SoundChunk& chunk) {
    return what + " claims " + std::to_string(chunk.size) + " bytes, more than the " +
           std::to_string(bytes_.Size() - chunk.data) + " left in the file";
  }

  BufferedBytes bytes_;
  std::uint64_t start_;  // where the demuxer starts reading: past the ID3 tags at the file's start
  SoundChunks chunks_;  // also AVI's: a RIFF file's chunks are read alike
  bool video_ = false;  // AVI; else WAV
  bool afterSound_ = false;
  std::optional<std::string> why_;
};

}  // namespace

std::optional<std::string> ImpossibleRiffClaim(const ByteSource& file, std::uint64_t start) {
  return RiffClaims(file, start).Run();
}

}  // namespace platform::movie
