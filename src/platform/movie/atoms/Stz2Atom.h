#pragma once
// 'stz2', the compact sample size table: 4, 8 or 16 bits per sample.
#include "platform/movie/atoms/SampleSizeAtom.h"

namespace platform::movie {

class Stz2Atom : public SampleSizeAtom {
 public:
  explicit Stz2Atom(const AtomBytes& atom);
  std::uint32_t SampleCount() const override { return count_; }
  std::uint32_t ConstantSize() const override { return 0; }
  std::uint32_t SizeOf(std::uint32_t sample) const override;

 private:
  std::uint32_t fieldBits_ = 0;
  std::uint32_t count_ = 0;
  std::string_view table_;
};

}  // namespace platform::movie
