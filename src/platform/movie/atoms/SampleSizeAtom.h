#pragma once
// What 'stsz' and 'stz2' have in common: the byte size of every sample of a track. Read, never changed.
#include "platform/movie/atoms/Atom.h"

namespace platform::movie {

class SampleSizeAtom : public OpaqueAtom {
 public:
  using OpaqueAtom::OpaqueAtom;
  virtual std::uint32_t SampleCount() const = 0;
  // The size shared by every sample, or 0 when each has its own.
  virtual std::uint32_t ConstantSize() const = 0;
  virtual std::uint32_t SizeOf(std::uint32_t sample) const = 0;
};

}  // namespace platform::movie
