/*
 * Steps through the file header by header, each atom's size giving the next offset, without
 * reading payloads. IsTopLevelType checks a type against a fixed list.
 */
#include "platform/movie/atoms/TopLevelAtoms.h"

#include <algorithm>
#include <array>

namespace platform::movie {

std::vector<TopLevelAtom> ReadTopLevelAtoms(const ByteSource& source, std::size_t limit) {
  std::vector<TopLevelAtom> atoms;
  for (std::uint64_t offset = 0; offset < source.Size() && atoms.size() < limit;) {
    const std::uint64_t room = source.Size() - offset;
    // Parent 0 marks the top level; room is what is left of the file from this atom on.
    const AtomHeader header = AtomHeader::Parse(source.Read(offset, 16), room, offset, 0);
    atoms.push_back({header, offset});
    offset += header.size;
  }
  return atoms;
}

bool IsTopLevelType(FourCC type) {
  using namespace fourcc;
  static constexpr std::array kTypes{ftyp, moov, mdat, free, skip, wide, pnot, PICT,
                                     uuid, meta, moof, mfra, styp, sidx, pdin, junk};
  return std::find(kTypes.begin(), kTypes.end(), type) != kTypes.end();
}

}  // namespace platform::movie
