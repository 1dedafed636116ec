/*
 * Reads the constant size and the count. Only when the constant is 0 is a per-sample table kept,
 * from payload byte 12, four bytes a sample.
 */
#include "platform/movie/atoms/StszAtom.h"

#include "platform/movie/atoms/ByteReader.h"

namespace platform::movie {

StszAtom::StszAtom(const AtomBytes& atom) : SampleSizeAtom(atom) {
  ByteReader reader(atom.payload(), type(), fileOffset());
  reader.Skip(4);
  constant_ = reader.U32();
  count_ = reader.U32();
  if (constant_ == 0) {
    reader.Require(count_, 4);
    table_ = atom.payload().substr(12, std::size_t(count_) * 4);
  }
}

std::uint32_t StszAtom::SizeOf(std::uint32_t sample) const {
  // A nonzero constant answers every sample.
  return constant_ != 0 ? constant_ : std::uint32_t(BigEndian(table_.data() + std::size_t(sample) * 4, 4));
}

}  // namespace platform::movie
