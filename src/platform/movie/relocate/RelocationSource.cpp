/*
 * Parses the stored bytes with the atom's own header and source offset; an index that is not
 * stored throws std::out_of_range.
 */
#include "platform/movie/relocate/RelocationSource.h"

#include "platform/movie/atoms/AtomReader.h"

namespace platform::movie {

std::unique_ptr<Atom> RelocationSource::Parse(std::size_t index) const {
  const TopLevelAtom& atom = atoms[index];
  return AtomReader::Read({atom.header, rewritten.at(index), atom.offset});
}

}  // namespace platform::movie
