/*
 * Walks the top-level atoms. For each 'sidx' it adds up the segment sizes listed to learn whether
 * they end past the file.
 */
#include "platform/movie/remux/SegmentIndex.h"

#include <cstdint>

#include "platform/movie/atoms/AtomHeader.h"
#include "platform/movie/atoms/ByteReader.h"
#include "platform/movie/atoms/FourCC.h"

namespace platform::movie {
namespace {

constexpr int kMostAtoms = 1 << 20;
constexpr std::size_t kReferenceSize = 12;

// Where the segments that the index at `payload` lists end: counted from the end of the index itself.
std::uint64_t SegmentsEnd(const ByteSource& file, std::uint64_t payload, std::uint64_t indexEnd) {
  const std::string head = file.Read(payload, 32);
  // In version 0 (first byte 0), the times and offset take 4 bytes, else 8, so the reference count
  // stands at 22 or 30.
  const std::size_t width = !head.empty() && head[0] == 0 ? 4 : 8;
  const std::size_t count = 12 + 2 * width + 2;  // after the times, the offset and 16 reserved bits
  if (head.size() < count + 2) return indexEnd;
  const std::uint64_t references = BigEndian(head.data() + count, 2);
  const std::uint64_t firstOffset = BigEndian(head.data() + 12 + width, width);
  if (firstOffset > file.Size()) return UINT64_MAX;
  // Segments start firstOffset past the index. Each 12-byte reference adds the low 31 bits of its
  // first word, the top bit being its type. For example, an index ending at 500 with offset 0 and
  // sizes 1000 and 2000 ends at 3500.
  std::uint64_t end = indexEnd + firstOffset;
  const std::string table = file.Read(payload + count + 2, references * kReferenceSize);
  for (std::size_t at = 0; at + kReferenceSize <= table.size(); at += kReferenceSize)
    end += BigEndian(table.data() + at, 4) & 0x7fffffff;
  return end;
}

}  // namespace

SegmentIndex ReadSegmentIndex(const ByteSource& file) {
  SegmentIndex index;
  std::uint64_t at = 0;
  // `at < Size` is tested first so that `Size - at` cannot wrap; an overstated atom moves `at`
  // past the end and stops the walk.
  for (int atoms = 0; atoms < kMostAtoms && at < file.Size() && file.Size() - at >= 8; ++atoms) {
    const std::optional<AtomHeader> header = AtomHeader::Claimed(file.Read(at, 16), file.Size() - at);
    if (!header) return index;
    if (header->toEnd) break;
    index.cutShort |= header->size > file.Size() - at;
    if (header->type == fourcc::sidx) {
      index.present = true;
      index.cutShort |= SegmentsEnd(file, at + header->headerSize, at + header->size) > file.Size();
    }
    at += header->size;
  }
  return index;
}

}  // namespace platform::movie
