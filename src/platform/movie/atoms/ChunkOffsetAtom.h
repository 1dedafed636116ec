#pragma once
// 'stco' (32-bit) and 'co64' (64-bit) chunk offset tables: absolute file offsets, moved when written.
// One class for both, because a moved 'stco' whose offsets pass 4 GiB is written as a 'co64'.
#include "platform/movie/atoms/Atom.h"

namespace platform::movie {

class ChunkOffsetAtom : public Atom {
 public:
  explicit ChunkOffsetAtom(const AtomBytes& atom);

  bool wide() const { return wide_; }
  std::uint32_t Count() const { return count_; }
  std::uint64_t Offset(std::uint32_t index) const;
  void Promote() { wide_ = true; }
  // False when a moved offset no longer fits in 32 bits and the table must be promoted.
  bool Fits(const OffsetMap& offsets) const;

  std::uint64_t Size() const override;
  void Write(ByteSink& sink, const OffsetMap& offsets) const override;

 private:
  std::uint64_t PayloadSize() const;

  std::string_view versionAndFlags_;
  std::string_view table_;
  std::string_view tail_;  // bytes after the table, kept
  std::uint32_t count_ = 0;
  bool largeHeader_;
  bool sourceWide_;
  bool wide_;
};

}  // namespace platform::movie
