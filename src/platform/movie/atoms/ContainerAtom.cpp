/*
 * Keeps a parsed atom's child atoms, owning them, and rebuilds its own size and header from them
 * each time it is asked. A child that grows when written, such as a promoted chunk offset table,
 * therefore enlarges every enclosing atom. ForEach visits this atom before its children, depth
 * first.
 */
#include "platform/movie/atoms/ContainerAtom.h"

namespace platform::movie {

ContainerAtom::ContainerAtom(const AtomBytes& atom, std::string_view prefix,
                             std::vector<std::unique_ptr<Atom>> children, std::string_view trailer)
    : Atom(atom.header.type, atom.fileOffset),
      largeHeader_(atom.header.headerSize == 16),
      prefix_(prefix),
      children_(std::move(children)),
      trailer_(trailer) {}

std::uint64_t ContainerAtom::PayloadSize() const {
  std::uint64_t size = prefix_.size() + trailer_.size();
  for (const auto& child : children_) size += child->Size();
  return size;
}

std::uint64_t ContainerAtom::Size() const {
  const std::uint64_t payload = PayloadSize();
  // Recomputed on each call, never cached, because a child's size can change after parsing.
  return HeaderSizeFor(payload, largeHeader_) + payload;
}

void ContainerAtom::Write(ByteSink& sink, const OffsetMap& offsets) const {
  WriteAtomHeader(sink, type(), PayloadSize(), largeHeader_);
  sink.Write(prefix_);
  for (const auto& child : children_) child->Write(sink, offsets);
  sink.Write(trailer_);
}

void ContainerAtom::ForEach(const std::function<void(Atom&)>& visit) {
  visit(*this);
  for (const auto& child : children_) child->ForEach(visit);
}

}  // namespace platform::movie
