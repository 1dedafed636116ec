#include "platform/movie/atoms/DrefAtom.h"

#include "platform/movie/atoms/ByteReader.h"

namespace platform::movie {
namespace {

// Flag bit 0 of an entry ('url ', 'alis', 'rsrc', ...): the data is in the same file as the movie.
constexpr std::uint32_t kSelfReference = 1;

}  // namespace

DrefAtom::DrefAtom(const AtomBytes& atom) : OpaqueAtom(atom) {
  const std::string_view payload = atom.payload();
  ByteReader reader(payload, type(), fileOffset());
  reader.Skip(4);
  const std::uint32_t count = reader.U32();
  std::size_t position = reader.position();
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t entryOffset = fileOffset() + atom.header.headerSize + position;
    const std::string_view rest = payload.substr(position);
    const AtomHeader entry = AtomHeader::Parse(rest.substr(0, 16), rest.size(), entryOffset, type());
    if (entry.size < entry.headerSize + 4) throw AtomError::ShortTable(entry.type, entryOffset);
    const std::uint32_t flags = std::uint32_t(BigEndian(rest.data() + entry.headerSize + 1, 3));
    if ((flags & kSelfReference) == 0) selfContained_ = false;
    position += entry.size;
  }
}

}  // namespace platform::movie
