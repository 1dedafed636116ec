/*
 * Builds the atom tree for relocation. Container types are split into their children recursively.
 * The types whose contents the engine reads or rewrites get their own classes, and all others are
 * kept as opaque bytes. Each child's header is checked against the room left in its parent, so a
 * bad size surfaces as an AtomError while the tree is read.
 */
#include "platform/movie/atoms/AtomReader.h"

#include <vector>

#include "platform/movie/atoms/AtomError.h"
#include "platform/movie/atoms/ByteReader.h"
#include "platform/movie/atoms/ChunkOffsetAtom.h"
#include "platform/movie/atoms/ContainerAtom.h"
#include "platform/movie/atoms/DrefAtom.h"
#include "platform/movie/atoms/IlocAtom.h"
#include "platform/movie/atoms/StscAtom.h"
#include "platform/movie/atoms/StsdAtom.h"
#include "platform/movie/atoms/StszAtom.h"
#include "platform/movie/atoms/Stz2Atom.h"

namespace platform::movie {

std::unique_ptr<Atom> AtomReader::Read(const AtomBytes& atom, int depth) {
  using namespace fourcc;
  switch (atom.header.type) {
    case moov:
    case trak:
    case mdia:
    case minf:
    case dinf:
    case stbl:
      return ReadContainer(atom, 0, depth);
    case meta:
      return ReadContainer(atom, MetaPrefixSize(atom), depth);
    case stco:
    case co64:
      return std::make_unique<ChunkOffsetAtom>(atom);
    case stsc:
      return std::make_unique<StscAtom>(atom);
    case stsz:
      return std::make_unique<StszAtom>(atom);
    case stz2:
      return std::make_unique<Stz2Atom>(atom);
    case dref:
      return std::make_unique<DrefAtom>(atom);
    case stsd:
      return std::make_unique<StsdAtom>(atom);
    case iloc:
      return std::make_unique<IlocAtom>(atom);
    default:
      return std::make_unique<OpaqueAtom>(atom);
  }
}

// ISO 'meta' is a full box (version and flags ahead of its children); QuickTime's starts with 'hdlr'.
std::size_t AtomReader::MetaPrefixSize(const AtomBytes& atom) {
  const std::string_view payload = atom.payload();
  // In QuickTime the first child is 'hdlr', whose type sits at payload bytes 4 to 8; in an ISO
  // 'meta' those bytes hold the first child's size.
  if (payload.size() >= 8 && FourCC(BigEndian(payload.data() + 4, 4)) == fourcc::hdlr) return 0;
  if (payload.size() < 4) throw AtomError::ShortTable(atom.header.type, atom.fileOffset);
  return 4;
}

std::unique_ptr<Atom> AtomReader::ReadContainer(const AtomBytes& atom, std::size_t prefixSize, int depth) {
  // A top-level atom has depth 0, so a container at depth 11 is refused.
  if (depth > kMaxDepth) throw AtomError::TooDeep(atom.header.type, atom.fileOffset, kMaxDepth);
  const std::string_view payload = atom.payload();
  std::vector<std::unique_ptr<Atom>> children;
  std::size_t position = prefixSize;
  // Fewer than 8 bytes cannot hold a header. Such leftover bytes go to ContainerAtom as the tail
  // after the children.
  while (payload.size() - position >= 8) {
    const std::string_view rest = payload.substr(position);
    const std::uint64_t offset = atom.fileOffset + atom.header.headerSize + position;
    // At most 16 bytes are passed as the head. The room is everything left in the parent, so a
    // child larger than that is PastEnd.
    const AtomHeader header = AtomHeader::Parse(rest.substr(0, 16), rest.size(), offset, atom.header.type);
    if (header.toEnd) throw AtomError::ZeroSizedChild(header.type, offset, atom.header.type);
    children.push_back(Read({header, rest.substr(0, header.size), offset}, depth + 1));
    position += header.size;
  }
  return std::make_unique<ContainerAtom>(atom, payload.substr(0, prefixSize), std::move(children),
                                         payload.substr(position));
}

}  // namespace platform::movie
