/*
 * Reads and writes atom headers. Parse checks a header strictly against the room it may take and
 * throws an AtomError. Claimed reads the same fields leniently, for callers that judge sizes
 * themselves. The writing side picks an 8- or 16-byte header to fit the payload.
 */
#include "platform/movie/atoms/AtomHeader.h"

#include "platform/movie/atoms/AtomError.h"
#include "platform/movie/atoms/ByteReader.h"

namespace platform::movie {

AtomHeader AtomHeader::Parse(std::string_view head, std::uint64_t room, std::uint64_t fileOffset,
                             FourCC parent) {
  if (room < 8 || head.size() < 8) throw AtomError::HeaderCut(fileOffset, parent);
  AtomHeader header;
  header.type = FourCC(BigEndian(head.data() + 4, 4));
  header.size = BigEndian(head.data(), 4);
  // Size 1 means a 64-bit size follows the type, which makes the header 16 bytes.
  if (header.size == 1) {
    if (room < 16 || head.size() < 16) throw AtomError::HeaderCut(fileOffset, parent);
    header.headerSize = 16;
    header.size = BigEndian(head.data() + 8, 8);
  } else if (header.size == 0) {
    header.toEnd = true;
    header.size = room;
  }
  if (header.size < header.headerSize) throw AtomError::SizeTooSmall(header.type, fileOffset, header.size);
  if (header.size > room) throw AtomError::PastEnd(header.type, fileOffset, parent);
  return header;
}

std::optional<AtomHeader> AtomHeader::Claimed(std::string_view head, std::uint64_t room) {
  if (room < 8 || head.size() < 8) return std::nullopt;
  AtomHeader header;
  header.type = FourCC(BigEndian(head.data() + 4, 4));
  header.size = BigEndian(head.data(), 4);
  // Without 16 bytes to read, a size-1 header keeps headerSize 8 and size 1, and the check below
  // then turns it into none.
  if (header.size == 1 && room >= 16 && head.size() >= 16) {
    header.headerSize = 16;
    header.size = BigEndian(head.data() + 8, 8);
  } else if (header.size == 0) {
    header.toEnd = true;
    header.size = room;
  }
  if (header.size < header.headerSize) return std::nullopt;
  return header;
}

std::uint32_t HeaderSizeFor(std::uint64_t payload, bool large) {
  // A payload of 4294967288 bytes with an 8-byte header comes to 4294967296, which is past 32
  // bits, so the header is 16 bytes.
  return large || payload + 8 > UINT32_MAX ? 16 : 8;
}

void WriteAtomHeader(ByteSink& sink, FourCC type, std::uint64_t payload, bool large) {
  const std::uint32_t headerSize = HeaderSizeFor(payload, large);
  sink.U32(headerSize == 16 ? 1 : std::uint32_t(payload + 8));
  sink.U32(type);
  if (headerSize == 16) sink.U64(payload + 16);
}

}  // namespace platform::movie
