/*
 * Walks a run of ID3v2 tags and reports each tag, frame and held frame to the visitor. Run checks
 * each tag header and hands it to Tag. Tag reads the syncsafe length, lets Frames walk the frames,
 * and returns where the next tag would start. Frames skips any extended header, then reads frame
 * headers until the tag's length runs out, a size is rejected or padding is met. Version4Size and
 * NextFrameAt choose between syncsafe and plain sizes in version 2.4.
 */
#include "platform/movie/remux/Id3Walk.h"

#include <algorithm>
#include <array>
#include <string>

namespace platform::movie {
namespace {

constexpr std::uint64_t kLargestFrame = 1 << 28;

// Joins the low seven bits of four bytes: 0x00000201 gives 1 + (2 << 7) = 257.
std::uint64_t SyncSafe(std::uint64_t raw) {
  return (raw & 0x7f) | (raw >> 8 & 0x7f) << 7 | (raw >> 16 & 0x7f) << 14 | (raw >> 24 & 0x7f) << 21;
}

bool TagHeader(std::string_view header) {
  const auto byte = [&](int i) { return static_cast<unsigned char>(header[i]); };
  // A header needs the "ID3" marker, version bytes other than 0xff, and four size bytes with the
  // top bit clear.
  if (header.size() < 10 || header.substr(0, 3) != "ID3" || byte(3) == 0xff || byte(4) == 0xff) return false;
  return !((byte(6) | byte(7) | byte(8) | byte(9)) & 0x80);
}

bool IdCharacters(std::string_view id) {
  for (char c : id)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// Version 2.2 ids are compared with the first three characters of the demuxer's names ("CHAP", "PRIV").
bool HeldId(std::string_view id, bool version34) {
  static constexpr std::array<std::string_view, 6> kVersion34{"COMM", "USLT", "GEOB", "APIC", "CHAP", "PRIV"};
  static constexpr std::array<std::string_view, 5> kVersion2{"COM", "GEO", "PIC", "CHA", "PRI"};
  if (id[0] == 'T') return true;
  return version34 ? std::find(kVersion34.begin(), kVersion34.end(), id) != kVersion34.end()
                   : std::find(kVersion2.begin(), kVersion2.end(), id) != kVersion2.end();
}

}  // namespace

std::uint64_t Id3Walk::Run(std::uint64_t at, std::uint64_t searchLimit) {
  // A limit below a header's 10 bytes leaves no room for any tag.
  if (searchLimit && searchLimit < 10) return at;
  for (const std::uint64_t start = at;;) {
    // A tag is read only if it starts less than searchLimit - 10 bytes past the first one.
    if (searchLimit && at - start >= searchLimit - 10) return at;
    if (!TagHeader(bytes_.At(at, 10))) return at;
    at = Tag(at);
  }
}

std::uint64_t Id3Walk::Tag(std::uint64_t at) {
  const int version = int(bytes_.BigEndian(at + 3, 1));
  const int flags = int(bytes_.BigEndian(at + 5, 1));
  const std::uint64_t length = SyncSafe(bytes_.BigEndian(at + 6, 4));
  // The 10-byte footer counts only when the frames were read, the version is 4 and flag 0x10 is
  // set.
  const bool footer = Frames(at, version, flags, std::int64_t(length)) && version == 4 && (flags & 0x10);
  visitor_.EndTag();
  return at + 10 + length + (footer ? 10 : 0);
}

// False where the demuxer gives up on the tag before its frames (and so skips a version 2.4 footer too).
bool Id3Walk::Frames(std::uint64_t at, int version, int flags, std::int64_t left) {
  // Versions outside 2 to 4, and version 2 with flag 0x40, are begun with no frames and skipped
  // whole.
  if (version < 2 || version > 4 || (version == 2 && (flags & 0x40))) {
    visitor_.BeginTag(version, 0);
    return false;
  }
  const bool version34 = version > 2;
  const std::int64_t headerSize = version34 ? 10 : 6;
  std::uint64_t frame = at + 10;
  if (version34 && (flags & 0x40)) {
    std::int64_t extended = std::int64_t(SyncSafe(bytes_.BigEndian(frame, 4)));
    // In version 2.4 the extended size includes its own four bytes, so only the stated size is
    // skipped.
    if (version == 4) extended -= 4;
    left -= extended + 4;
    if (extended < 0 || left < 0) {
      visitor_.BeginTag(version, 0);
      return false;
    }
    frame += 4 + extended;
  }
  // firstFrame is 0 when fewer bytes than one frame header remain.
  visitor_.BeginTag(version, left >= headerSize ? frame : 0);
  const bool unsynchronised = flags & 0x80;
  for (std::uint64_t next = 0; left >= headerSize; frame = next) {
    const std::string id(bytes_.At(frame, version34 ? 4 : 3));
    if (id.size() < (version34 ? 4u : 3u)) break;
    bool valid = true, checked = false;
    std::uint64_t size = version == 2 ? bytes_.BigEndian(frame + 3, 3) : bytes_.BigEndian(frame + 4, 4);
    if (version == 4) size = Version4Size(frame, size, left, valid, checked);
    const unsigned frameFlags = version34 ? unsigned(bytes_.BigEndian(frame + 8, 2)) : 0;
    // A rejected size, or one over 2^28 bytes, ends the frames.
    if (!valid || size > kLargestFrame) break;
    left -= headerSize + std::int64_t(size);
    // A frame whose header and data overrun the tag's remaining length ends the walk.
    if (left < 0) break;
    next = frame + headerSize + size;
    if (size == 0) {
      visitor_.Frame(frame, next, checked, false);
      continue;
    }
    HeldFrame held{
        frame, id, frame + headerSize, size, size, unsynchronised || (frameFlags & 2), bool(frameFlags & 8)};
    // Flag 1 puts a four-byte length ahead of the data. It becomes `inflated`, and the data starts
    // past it.
    if (frameFlags & 1) {
      if (size < 4) break;
      held.inflated = bytes_.BigEndian(held.data, 4);
      held.data += 4;
      held.size -= 4;
    }
    held.buffered = held.buffered || held.compressed;
    // Padding is a frame not flagged 4 whose id starts with a zero byte. It is reported, then the
    // walk stops.
    const bool padding = !(frameFlags & 4) && !HeldId(id, version34) && id[0] == '\0';
    // Frames flagged 4 are passed but never held.
    if (!(frameFlags & 4) && HeldId(id, version34)) visitor_.Held(held);
    visitor_.Frame(frame, next, checked, padding);
    if (padding) break;
  }
  return true;
}

// Some writers put plain sizes in version 2.4 tags: the demuxer takes the syncsafe reading, or else the
// plain one, whichever lands on a frame id or on zeros; when neither does, it stops.
std::uint64_t Id3Walk::Version4Size(std::uint64_t frame, std::uint64_t raw, std::int64_t left, bool& valid,
                                    bool& checked) {
  // Sizes up to 0x7f read the same either way.
  if (raw <= 0x7f) return raw;
  // A size not below the bytes left is taken as syncsafe without looking ahead.
  if (raw >= std::uint64_t(left)) return SyncSafe(raw);
  checked = true;
  // Example: raw 0x100 is 128 syncsafe. If the frame 10 + 128 bytes on starts with an id or zeros,
  // 128 wins; otherwise 256 is used only if its own target does.
  if (NextFrameAt(frame + 10 + SyncSafe(raw)) == 1) return SyncSafe(raw);
  valid = NextFrameAt(frame + 10 + raw) == 1;
  return raw;
}

// As check_tag: 1 for a frame id or zeros, 0 for anything else, -1 past the end of the file.
int Id3Walk::NextFrameAt(std::uint64_t at) {
  const std::string_view id = bytes_.At(at, 4);
  // Fewer than four bytes left gives -1, which neither size test accepts.
  if (id.size() < 4) return -1;
  return id == std::string_view("\0\0\0\0", 4) || IdCharacters(id) ? 1 : 0;
}

}  // namespace platform::movie
