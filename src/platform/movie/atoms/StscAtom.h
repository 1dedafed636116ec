#pragma once
// 'stsc', the sample-to-chunk table: how many samples each run of chunks holds. Read, never changed.
#include "platform/movie/atoms/Atom.h"

namespace platform::movie {

class StscAtom : public OpaqueAtom {
 public:
  struct Entry {
    std::uint32_t firstChunk;  // 1-based
    std::uint32_t samplesPerChunk;
  };

  explicit StscAtom(const AtomBytes& atom);
  std::uint32_t Count() const { return count_; }
  Entry At(std::uint32_t index) const;

 private:
  std::string_view table_;
  std::uint32_t count_ = 0;
};

}  // namespace platform::movie
