#pragma once
// 'stsz': one size for all samples, or a 32-bit size per sample.
#include "platform/movie/atoms/SampleSizeAtom.h"

namespace platform::movie {

class StszAtom : public SampleSizeAtom {
 public:
  explicit StszAtom(const AtomBytes& atom);
  std::uint32_t SampleCount() const override { return count_; }
  std::uint32_t ConstantSize() const override { return constant_; }
  std::uint32_t SizeOf(std::uint32_t sample) const override;

 private:
  std::uint32_t constant_ = 0;
  std::uint32_t count_ = 0;
  std::string_view table_;
};

}  // namespace platform::movie
