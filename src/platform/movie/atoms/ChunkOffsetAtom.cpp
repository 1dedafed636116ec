/*
 * Holds an 'stco' or 'co64' chunk offset table as a view into the source bytes, and writes it with
 * every offset passed through the OffsetMap. The table is read at the source's width. wide_
 * decides the width written, and Fits tells whether a 32-bit table can still hold every moved
 * offset.
 */
#include "platform/movie/atoms/ChunkOffsetAtom.h"

#include "platform/movie/atoms/ByteReader.h"

namespace platform::movie {

ChunkOffsetAtom::ChunkOffsetAtom(const AtomBytes& atom)
    : Atom(atom.header.type, atom.fileOffset),
      largeHeader_(atom.header.headerSize == 16),
      sourceWide_(atom.header.type == fourcc::co64),
      wide_(sourceWide_) {
  const std::string_view payload = atom.payload();
  ByteReader reader(payload, type(), fileOffset());
  reader.Skip(4);
  count_ = reader.U32();
  const std::size_t width = sourceWide_ ? 8 : 4;
  reader.Require(count_, width);
  versionAndFlags_ = payload.substr(0, 4);
  // A 3-entry stco has a 12-byte table at payload bytes 8 to 20; any bytes after it become the
  // tail.
  table_ = payload.substr(8, std::size_t(count_) * width);
  tail_ = payload.substr(8 + table_.size());
}

std::uint64_t ChunkOffsetAtom::Offset(std::uint32_t index) const {
  const std::size_t width = sourceWide_ ? 8 : 4;
  return BigEndian(table_.data() + std::size_t(index) * width, width);
}

bool ChunkOffsetAtom::Fits(const OffsetMap& offsets) const {
  if (wide_) return true;
  for (std::uint32_t i = 0; i < count_; ++i)
    if (offsets.Map(Offset(i)) > UINT32_MAX) return false;
  return true;
}

std::uint64_t ChunkOffsetAtom::PayloadSize() const {
  return 8 + std::uint64_t(count_) * (wide_ ? 8 : 4) + tail_.size();
}

std::uint64_t ChunkOffsetAtom::Size() const {
  return HeaderSizeFor(PayloadSize(), largeHeader_) + PayloadSize();
}

void ChunkOffsetAtom::Write(ByteSink& sink, const OffsetMap& offsets) const {
  WriteAtomHeader(sink, wide_ ? fourcc::co64 : fourcc::stco, PayloadSize(), largeHeader_);
  sink.Write(versionAndFlags_);
  sink.U32(count_);
  StringSink batch;
  for (std::uint32_t i = 0; i < count_; ++i) {
    const std::uint64_t moved = offsets.Map(Offset(i));
    wide_ ? batch.U64(moved) : batch.U32(std::uint32_t(moved));
    // Offsets go out in batches of about 64 KiB rather than in one sink write per entry.
    if (batch.bytes().size() >= 65536 || i + 1 == count_) {
      sink.Write(batch.bytes());
      batch.Clear();
    }
  }
  sink.Write(tail_);
}

}  // namespace platform::movie
