/*
 * Reads the field width and sample count after four bytes of version and flags and three reserved
 * bytes, and keeps a view of the packed table from payload byte 12.
 */
#include "platform/movie/atoms/Stz2Atom.h"

#include "platform/movie/atoms/ByteReader.h"

namespace platform::movie {

Stz2Atom::Stz2Atom(const AtomBytes& atom) : SampleSizeAtom(atom) {
  ByteReader reader(atom.payload(), type(), fileOffset());
  reader.Skip(7);
  fieldBits_ = reader.U8();
  count_ = reader.U32();
  if (fieldBits_ != 4 && fieldBits_ != 8 && fieldBits_ != 16)
    throw AtomError::BadField(type(), fileOffset(),
                              "a field size of " + std::to_string(fieldBits_) + " bits");
  // Rounded up to whole bytes: 5 samples of 4 bits take (20 + 7) / 8 = 3 bytes.
  const std::uint64_t bytes = (std::uint64_t(count_) * fieldBits_ + 7) / 8;
  reader.Require(1, bytes);
  table_ = atom.payload().substr(12, bytes);
}

std::uint32_t Stz2Atom::SizeOf(std::uint32_t sample) const {
  if (fieldBits_ == 4) {
    const std::uint8_t pair = std::uint8_t(table_[sample / 2]);
    // The even sample is the high nibble.
    return sample % 2 == 0 ? pair >> 4 : pair & 0x0f;
  }
  const std::size_t width = fieldBits_ / 8;
  return std::uint32_t(BigEndian(table_.data() + std::size_t(sample) * width, width));
}

}  // namespace platform::movie
