#include "platform/movie/remux/TagFrameShield.h"

namespace platform::movie {
namespace {

std::uint32_t BigEndian(const std::string& bytes, std::size_t at, int count, int bitsPerByte = 8) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = value << bitsPerByte | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::uint32_t LittleEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

constexpr int kMostChunks = 1 << 16;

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
std::uint64_t Version4FrameSize(const ByteSource& file, std::uint64_t frame, std::uint32_t raw) {
  const std::uint64_t syncsafe =
      (raw & 0x7f) | (raw >> 8 & 0x7f) << 7 | (raw >> 16 & 0x7f) << 14 | (raw >> 24 & 0x7f) << 21;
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
  const std::uint64_t end = at + 10 + BigEndian(header, 6, 4, 7) + (flags & 0x10 ? 10 : 0);
  // A whole-tag unsynchronisation hides the frame headers behind escapes.
  if (version < 2 || version > 4 || (version < 4 && (flags & 0x80))) return end;
  const int idSize = version == 2 ? 3 : 4;
  const int headerSize = version == 2 ? 6 : 10;
  std::uint64_t frame = at + 10;
  if (version > 2 && (flags & 0x40)) {
    const std::string extended = file.Read(frame, 4);
    if (extended.size() < 4) return end;
    frame += version == 3 ? 4 + BigEndian(extended, 0, 4) : BigEndian(extended, 0, 4, 7);
  }
  while (frame + headerSize <= end) {
    const std::string bytes = file.Read(frame, headerSize);
    if (bytes.size() < std::size_t(headerSize) || !FrameId(bytes.substr(0, idSize))) break;
    const std::uint64_t size = version == 2   ? BigEndian(bytes, 3, 3)
                               : version == 3 ? BigEndian(bytes, 4, 4)
                                              : Version4FrameSize(file, frame, BigEndian(bytes, 4, 4));
    if (version == 4 && size == 0 && BigEndian(bytes, 4, 4) != 0) break;
    if (size > kLargestTagFrame) patches.push_back({frame, std::string(idSize, 'X')});
    frame += headerSize + size;
  }
  return end;
}

// The chunks of a RIFF/WAVE or FORM/AIFF file that hold ID3v2 tags.
void ShieldTagChunks(const ByteSource& file, std::vector<BytePatch>& patches) {
  const std::string header = file.Read(0, 12);
  if (header.size() < 12) return;
  const bool riff = header.compare(0, 4, "RIFF") == 0 && header.compare(8, 4, "WAVE") == 0;
  const bool form = header.compare(0, 4, "FORM") == 0 && header.compare(8, 3, "AIF") == 0;
  if (!riff && !form) return;
  std::uint64_t at = 12;
  for (int chunks = 0; chunks < kMostChunks && at + 8 <= file.Size(); ++chunks) {
    const std::string chunk = file.Read(at, 8);
    if (chunk.size() < 8) return;
    const std::uint64_t size = riff ? LittleEndian(chunk, 4) : BigEndian(chunk, 4, 4);
    if (chunk.compare(0, 4, "id3 ") == 0 || chunk.compare(0, 4, "ID3 ") == 0)
      ShieldTag(file, at + 8, patches);
    at += 8 + size + (size & 1);
  }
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
