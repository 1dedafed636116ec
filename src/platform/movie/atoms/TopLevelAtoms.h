#pragma once
// The walk over a file's top-level atoms, reading only their headers.
#include <vector>

#include "platform/movie/atoms/AtomHeader.h"
#include "platform/movie/io/ByteSource.h"

namespace platform::movie {

struct TopLevelAtom {
  AtomHeader header;
  std::uint64_t offset = 0;
  std::uint64_t end() const { return offset + header.size; }
};

// The atoms from the start of the file to its end, or only the first `limit` ones (a file of a million
// tiny atoms must not cost gigabytes). Throws AtomError when one does not fit in the file.
std::vector<TopLevelAtom> ReadTopLevelAtoms(const ByteSource& source, std::size_t limit);

// True for the types that start QuickTime and ISO files: what tells such a file from any other.
bool IsTopLevelType(FourCC type);

}  // namespace platform::movie
