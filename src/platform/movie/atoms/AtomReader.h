#pragma once
// Turns an atom's bytes into a tree: a class for each type the engine understands, opaque bytes for the
// rest. Parse errors are AtomErrors; containers nested deeper than kMaxDepth are refused.
#include <memory>

#include "platform/movie/atoms/Atom.h"

namespace platform::movie {

class AtomReader {
 public:
  static constexpr int kMaxDepth = 10;

  // `atom.bytes` is the whole atom; `depth` is 0 for a top-level atom.
  static std::unique_ptr<Atom> Read(const AtomBytes& atom, int depth = 0);

 private:
  static std::unique_ptr<Atom> ReadContainer(const AtomBytes& atom, std::size_t prefixSize, int depth);
  static std::size_t MetaPrefixSize(const AtomBytes& atom);
};

}  // namespace platform::movie
