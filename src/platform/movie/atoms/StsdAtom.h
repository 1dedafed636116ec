#pragma once
// 'stsd', a track's sample descriptions; the engine reads only which data reference each one uses.
#include <cstdint>
#include <vector>

#include "platform/movie/atoms/Atom.h"

namespace platform::movie {

class StsdAtom : public OpaqueAtom {
 public:
  explicit StsdAtom(const AtomBytes& atom);
  // 1-based indexes into the track's 'dref', one for each description that can be read.
  const std::vector<std::uint16_t>& dataReferences() const { return dataReferences_; }

 private:
  std::vector<std::uint16_t> dataReferences_;
};

}  // namespace platform::movie
