#include "platform/movie/remux/SegmentIndex.h"

#include <cstdint>

#include "platform/movie/atoms/ByteReader.h"
#include "platform/movie/atoms/FourCC.h"

namespace platform::movie {
namespace {

constexpr int kMostAtoms = 1 << 20;
constexpr std::size_t kReferenceSize = 12;

// Where the segments that the index at `payload` lists end: counted from the end of the index itself.
std::uint64_t SegmentsEnd(const ByteSource& file, std::uint64_t payload, std::uint64_t indexEnd) {
  const std::string head = file.Read(payload, 32);
  const std::size_t width = !head.empty() && head[0] == 0 ? 4 : 8;
  const std::size_t count = 12 + 2 * width + 2;  // after the times, the offset and 16 reserved bits
  if (head.size() < count + 2) return indexEnd;
  const std::uint64_t references = BigEndian(head.data() + count, 2);
  const std::uint64_t firstOffset = BigEndian(head.data() + 12 + width, width);
  if (firstOffset > file.Size()) return UINT64_MAX;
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
  for (int atoms = 0; atoms < kMostAtoms && at < file.Size() && file.Size() - at >= 8; ++atoms) {
    const std::string head = file.Read(at, 16);
    std::uint64_t size = BigEndian(head.data(), 4), header = 8;
    if (size == 1 && head.size() == 16) {
      size = BigEndian(head.data() + 8, 8);
      header = 16;
    }
    if (size == 0) break;  // to the end of the file
    if (size < header) return index;
    index.cutShort |= size > file.Size() - at;
    if (FourCC(BigEndian(head.data() + 4, 4)) == fourcc::sidx) {
      index.present = true;
      index.cutShort |= SegmentsEnd(file, at + header, at + size) > file.Size();
    }
    at += size;
  }
  return index;
}

}  // namespace platform::movie
