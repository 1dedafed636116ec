#pragma once
// Looks at a source and picks the path: relocation for complete, non-fragmented, uncompressed,
// self-contained QuickTime and ISO files whose every offset can be moved; remux for the rest; refusal,
// with the reason, for damaged QuickTime and ISO files.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/movie/atoms/Atom.h"
#include "platform/movie/atoms/TopLevelAtoms.h"
#include "platform/movie/io/ByteSource.h"

namespace platform::movie {

// What relocation needs of a source: its top-level atoms and the bytes of those that are rewritten.
struct RelocationSource {
  std::uint64_t fileSize = 0;
  std::vector<TopLevelAtom> atoms;
  std::size_t moov = 0;
  std::optional<std::size_t> ftyp;               // the one written first
  std::map<std::size_t, std::string> rewritten;  // by atom index: the movie atom, 'meta' atoms with 'iloc'

  // A fresh tree of a rewritten atom; it points into this object's bytes.
  std::unique_ptr<Atom> Parse(std::size_t index) const;
};

struct ProbeResult {
  enum class Path { Relocate, Remux, Refuse };
  Path path = Path::Refuse;
  std::string reason;  // why not relocation; for Refuse a clause for the user
  RelocationSource source;
};

// Never throws AtomError (that is a Refuse); throws IoError when the source cannot be read.
ProbeResult ProbeMovie(const ByteSource& source);

}  // namespace platform::movie
