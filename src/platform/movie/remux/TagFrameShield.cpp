#include "platform/movie/remux/TagFrameShield.h"

#include "platform/movie/atoms/ByteReader.h"
#include "platform/movie/remux/SoundChunks.h"

namespace platform::movie {
namespace {

std::uint64_t Number(const std::string& bytes, std::size_t at, std::size_t width) {
  return BigEndian(bytes.data() + at, width);
}

// ID3's "syncsafe" sizes keep 7 bits of each of their four bytes.
std::uint64_t SyncSafe(std::uint64_t raw) {
  return (raw & 0x7f) | (raw >> 8 & 0x7f) << 7 | (raw >> 16 & 0x7f) << 14 | (raw >> 24 & 0x7f) << 21;
}

bool FrameId(const std::string& id) {
  for (char c : id)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// As the demuxer decides whether a frame follows: an id, or zeros of padding.
bool FrameFollows(const ByteSource& file, std::uint64_t at) {
  const std::string id = file.Read(at, 4);
  return id.size() == 4 && (id == std::string(4, '\0') || FrameId(id));
}

// Version 4 sizes are syncsafe, but some writers put plain ones there; the demuxer takes whichever lands on
// a frame, and so does this walk. 0 when neither does.
std::uint64_t Version4FrameSize(const ByteSource& file, std::uint64_t frame, std::uint64_t raw) {
  const std::uint64_t syncsafe = SyncSafe(raw);
  if (raw <= 0x7f || FrameFollows(file, frame + 10 + syncsafe)) return syncsafe;
  return FrameFollows(file, frame + 10 + raw) ? raw : 0;
}

bool TagHeader(const std::string& header) {
  if (header.size() < 10 || header.compare(0, 3, "ID3") != 0) return false;
  if (static_cast<unsigned char>(header[3]) == 0xff || static_cast<unsigned char>(header[4]) == 0xff)
    return false;
  for (int i = 6; i < 10; ++i)
    if (static_cast<unsigned char>(header[i]) & 0x80) return false;
  return true;
}

// One tag at `at`; returns where it ends, or `at` when there is no tag there. The walk stops at anything it
// does not understand: it only ever renames a frame header it is sure of.
std::uint64_t ShieldTag(const ByteSource& file, std::uint64_t at, std::vector<BytePatch>& patches) {
  const std::string header = file.Read(at, 10);
  if (!TagHeader(header)) return at;
  const int version = static_cast<unsigned char>(header[3]);
  const int flags = static_cast<unsigned char>(header[5]);
  const std::uint64_t end = at + 10 + SyncSafe(Number(header, 6, 4)) + (flags & 0x10 ? 10 : 0);
  // A whole-tag unsynchronisation hides the frame headers behind escapes.
  if (version < 2 || version > 4 || (version < 4 && (flags & 0x80))) return end;
  const int idSize = version == 2 ? 3 : 4;
  const int headerSize = version == 2 ? 6 : 10;
  std::uint64_t frame = at + 10;
  if (version > 2 && (flags & 0x40)) {
    const std::string extended = file.Read(frame, 4);
    if (extended.size() < 4) return end;
    frame += version == 3 ? 4 + Number(extended, 0, 4) : SyncSafe(Number(extended, 0, 4));
  }
  while (frame + headerSize <= end) {
    const std::string bytes = file.Read(frame, headerSize);
    if (bytes.size() < std::size_t(headerSize) || !FrameId(bytes.substr(0, idSize))) break;
    const std::uint64_t size = version == 2   ? Number(bytes, 3, 3)
                               : version == 3 ? Number(bytes, 4, 4)
                                              : Version4FrameSize(file, frame, Number(bytes, 4, 4));
    if (version == 4 && size == 0 && Number(bytes, 4, 4) != 0) break;
    if (size > kLargestTagFrame) patches.push_back({frame, std::string(idSize, 'X')});
    frame += headerSize + size;
  }
  return end;
}

// The chunks of a WAV or AIFF file that hold ID3v2 tags.
void ShieldTagChunks(const ByteSource& file, std::vector<BytePatch>& patches) {
  WalkSoundChunks(file, [&](const SoundChunk& chunk) {
    if (chunk.id == "id3 " || chunk.id == "ID3 ") ShieldTag(file, chunk.data, patches);
    return true;
  });
}

}  // namespace

std::vector<BytePatch> ShieldLargeTagFrames(const ByteSource& file) {
  std::vector<BytePatch> patches;
  // libavformat reads any run of tags at the start, whatever the format.
  for (std::uint64_t at = 0, next; (next = ShieldTag(file, at, patches)) != at;) at = next;
  ShieldTagChunks(file, patches);
  return patches;
}

}  // namespace platform::movie
