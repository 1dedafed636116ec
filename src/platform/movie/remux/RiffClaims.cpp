#include "platform/movie/remux/RiffClaims.h"

#include <algorithm>
#include <cstdint>

#include "platform/movie/atoms/ByteReader.h"

namespace platform::movie {
namespace {

// More than any real file has; a damaged one of tiny chunks is not walked to its end.
constexpr int kMostChunks = 1 << 16;

// "'LIST'", with unprintable bytes shown as '?'.
std::string Named(const std::string& id) { return TypeName(FourCC(BigEndian(id.data(), 4))); }

struct Chunk {
  std::string id;
  std::uint64_t data = 0;  // where its bytes start
  std::uint64_t size = 0;  // as its header claims
  std::uint64_t end() const { return data + size; }
};

class RiffWalk {
 public:
  explicit RiffWalk(const ByteSource& file) : file_(file) {}

  std::optional<std::string> Run() {
    const std::string head = file_.Read(0, 12);
    if (head.size() < 12) return std::nullopt;
    const std::string form = head.substr(0, 4), type = head.substr(8, 4);
    video_ = form == "RIFF" && type == "AVI ";
    if (!video_ && (type != "WAVE" || (form != "RIFF" && form != "RIFX" && form != "RF64" && form != "BW64")))
      return std::nullopt;
    bigEndian_ = form == "RIFX";
    large_ = form == "RF64" || form == "BW64";
    std::uint64_t at = 12;
    for (int chunks = 0; !why_ && chunks < kMostChunks && at < file_.Size() && file_.Size() - at >= 8;
         ++chunks) {
      const Chunk chunk = At(at);
      Check(chunk);
      at = Next(chunk);
    }
    return std::move(why_);
  }

 private:
  std::uint64_t Number(const std::string& bytes, std::size_t at, std::size_t width) const {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width && at + i < bytes.size(); ++i) {
      const std::size_t index = bigEndian_ ? at + i : at + width - 1 - i;
      value = value << 8 | static_cast<unsigned char>(bytes[index]);
    }
    return value;
  }

  Chunk At(std::uint64_t at) const {
    const std::string header = file_.Read(at, 8);
    return {header.substr(0, 4), at + 8, Number(header, 4, 4)};
  }

  static bool List(const Chunk& chunk) { return chunk.id == "LIST" || chunk.id == "list"; }

  std::uint64_t Next(const Chunk& chunk) {
    // The AVI demuxer reads on inside every list but the media's.
    if (video_ && List(chunk) && file_.Read(chunk.data, 4) != "movi") return chunk.data + 4;
    if (video_) return chunk.size == 0 ? file_.Size() : chunk.end() + (chunk.size & 1);
    if (chunk.id == "ds64") dataSize_ = Number(file_.Read(chunk.data + 8, 8), 0, 8);
    if (chunk.id != "data") return chunk.end() + (chunk.size & 1);
    afterSound_ = true;
    // RF64 keeps the sound's size in 'ds64'; 0 and 0xFFFFFFFF mean the sound runs to the end of the file.
    if (large_) return chunk.data + std::min(dataSize_, file_.Size());
    return chunk.size == 0 || chunk.size == UINT32_MAX ? file_.Size() : chunk.end() + (chunk.size & 1);
  }

  // Past the end of the sound, only what the demuxer reads into memory matters.
  void Check(const Chunk& chunk) {
    if (chunk.id == "data") return;
    const bool list = List(chunk);
    if (list && file_.Read(chunk.data, 4) == "INFO") CheckItems(chunk);
    if (!why_ && !video_ && (list || !afterSound_) && chunk.end() > file_.Size())
      why_ = "its " + Named(chunk.id) + " chunk claims " + std::to_string(chunk.size) +
             " bytes, more than the " + std::to_string(file_.Size() - chunk.data) + " left in the file";
  }

  void CheckItems(const Chunk& list) {
    const std::uint64_t end = std::min(list.end(), file_.Size());
    for (std::uint64_t at = list.data + 4; !why_ && at + 8 <= end;) {
      const Chunk item = At(at);
      if (item.end() > file_.Size())
        why_ = "the " + Named(item.id) + " item of its 'LIST' chunk claims " + std::to_string(item.size) +
               " bytes, more than the " + std::to_string(file_.Size() - item.data) + " left in the file";
      at = item.end() + (item.size & 1);
    }
  }

  const ByteSource& file_;
  bool video_ = false;  // AVI; else WAV
  bool bigEndian_ = false;
  bool large_ = false;
  bool afterSound_ = false;
  std::uint64_t dataSize_ = 0;
  std::optional<std::string> why_;
};

}  // namespace

std::optional<std::string> ImpossibleRiffClaim(const ByteSource& file) { return RiffWalk(file).Run(); }

}  // namespace platform::movie
