/*
 * Parses an 'iloc' and records, for each item, where its base offset and extent offsets sit within
 * the atom's bytes and what they hold. Write copies the atom's original bytes and overwrites only
 * those fields with moved values, so the atom's layout and size stay as read. Items not stored in
 * this file keep their bytes.
 */
#include "platform/movie/atoms/IlocAtom.h"

#include <string>

#include "platform/movie/atoms/ByteReader.h"

namespace platform::movie {
namespace {

// Big-endian, most significant byte first; a width of 0 stores nothing.
void Store(std::string& bytes, const IlocAtom::Field& field, std::uint64_t value) {
  for (std::size_t i = 0; i < field.width; ++i)
    bytes[field.position + i] = char(value >> (8 * (field.width - 1 - i)));
}

}  // namespace

bool IlocAtom::Item::Movable() const {
  // A base offset moves every extent at once. Without one, each extent needs an offset field of
  // its own, and an item with no extents has nothing to move.
  if (base.width != 0) return true;
  for (const Extent& extent : extents)
    if (extent.offset.width == 0) return false;
  return !extents.empty();
}

IlocAtom::IlocAtom(const AtomBytes& atom) : OpaqueAtom(atom), payloadStart_(atom.header.headerSize) {
  ByteReader reader(atom.payload(), type(), fileOffset());
  const int version = reader.U8();
  reader.Skip(3);
  if (version > 2) throw AtomError::BadField(type(), fileOffset(), "version " + std::to_string(version));
  const std::uint8_t sizes = reader.U8(), moreSizes = reader.U8();
  offsetSize_ = sizes >> 4;
  lengthSize_ = sizes & 0x0f;
  baseSize_ = moreSizes >> 4;
  // Version 0 has no index size; its nibble is not used.
  indexSize_ = version == 0 ? 0 : moreSizes & 0x0f;
  for (std::size_t size : {offsetSize_, lengthSize_, baseSize_, indexSize_})
    if (size != 0 && size != 4 && size != 8)
      throw AtomError::BadField(type(), fileOffset(), "a field size of " + std::to_string(size) + " bytes");
  const std::uint32_t count = version < 2 ? reader.U16() : reader.U32();
  for (std::uint32_t i = 0; i < count; ++i) ReadItem(reader, version);
}

IlocAtom::Field IlocAtom::ReadField(ByteReader& reader, std::size_t width) const {
  // Position counts from the atom's first byte, header included, so it indexes the same bytes
  // Write copies.
  Field field{payloadStart_ + reader.position(), width, 0};
  field.value = reader.Read(width);
  return field;
}

void IlocAtom::ReadItem(ByteReader& reader, int version) {
  Item item;
  reader.Skip(version < 2 ? 2 : 4);  // item ID
  // Only versions 1 and 2 carry a construction method, in the low four bits.
  const std::uint32_t method = version == 0 ? 0 : reader.U16() & 0x0f;
  const std::uint16_t dataReference = reader.U16();
  item.inThisFile = method == 0 && dataReference == 0;
  item.base = ReadField(reader, baseSize_);
  const std::uint16_t extentCount = reader.U16();
  const std::size_t extentWidth = indexSize_ + offsetSize_ + lengthSize_;
  // Extents of no bytes at all would let a few bytes claim millions of entries.
  if (extentWidth == 0 && extentCount > 1)
    throw AtomError::BadField(type(), fileOffset(), "extents that take no bytes");
  reader.Require(extentCount, extentWidth);
  for (std::uint16_t e = 0; e < extentCount; ++e) {
    reader.Skip(indexSize_);
    Extent extent;
    extent.offset = ReadField(reader, offsetSize_);
    extent.length = reader.Read(lengthSize_);
    item.extents.push_back(extent);
  }
  items_.push_back(std::move(item));
}

void IlocAtom::Write(ByteSink& sink, const OffsetMap& offsets) const {
  std::string bytes(atom().bytes);
  for (const Item& item : items_) {
    if (!item.inThisFile) continue;
    if (item.base.width != 0) {
      const std::uint64_t anchor = item.Anchor(), moved = offsets.Map(anchor);
      // The new base is the moved anchor less the first extent's offset, which must not go below 0.
      if (anchor - item.base.value > moved)
        throw AtomError::BadField(type(), fileOffset(), "an item that cannot be moved");
      // Example: base 1000 and first extent offset 24 give anchor 1024; moved to 5024, the base
      // becomes 5000 and every extent shifts by 4000.
      Store(bytes, item.base, item.base.value + moved - anchor);
    } else {
      for (const Extent& extent : item.extents) Store(bytes, extent.offset, offsets.Map(extent.offset.value));
    }
  }
  sink.Write(bytes);
}

}  // namespace platform::movie
