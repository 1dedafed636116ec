/*
 * Keeps a view of the sample-to-chunk entries, which start at payload byte 8 and take 12 bytes
 * each. At reads the first two fields of an entry, and its index must be below Count.
 */
#include "platform/movie/atoms/StscAtom.h"

#include "platform/movie/atoms/ByteReader.h"

namespace platform::movie {

StscAtom::StscAtom(const AtomBytes& atom) : OpaqueAtom(atom) {
  ByteReader reader(atom.payload(), type(), fileOffset());
  reader.Skip(4);
  count_ = reader.U32();
  reader.Require(count_, 12);
  table_ = atom.payload().substr(8, std::size_t(count_) * 12);
}

StscAtom::Entry StscAtom::At(std::uint32_t index) const {
  const char* entry = table_.data() + std::size_t(index) * 12;
  return {std::uint32_t(BigEndian(entry, 4)), std::uint32_t(BigEndian(entry + 4, 4))};
}

}  // namespace platform::movie
