#pragma once
// What relocation needs of a source, as the probe found it: its top-level atoms and the bytes of those that
// are rewritten.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/movie/atoms/Atom.h"
#include "platform/movie/atoms/TopLevelAtoms.h"

namespace platform::movie {

struct RelocationSource {
  std::uint64_t fileSize = 0;
  std::vector<TopLevelAtom> atoms;
  std::size_t moov = 0;
  std::optional<std::size_t> ftyp;               // the one written first
  std::map<std::size_t, std::string> rewritten;  // by atom index: the movie atom, 'meta' atoms with 'iloc'

  // A fresh tree of a rewritten atom; it points into this object's bytes.
  std::unique_ptr<Atom> Parse(std::size_t index) const;
};

}  // namespace platform::movie
