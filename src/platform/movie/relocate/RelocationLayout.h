#pragma once
// Where everything goes in the flattened file: the leading 'ftyp', the movie atom, a 'free' pad when one
// lets the file system share blocks or speeds up a large copy, then the other runs of the source in order.
#include <vector>

#include "platform/movie/atoms/Atom.h"
#include "platform/movie/relocate/SourceRuns.h"

namespace platform::movie {

// Larger blocks are not aligned for: the pad would cost more than sharing is likely to save. Also the largest
// alignment used for copies.
inline constexpr std::uint32_t kLargestBlock = 65536;
inline constexpr std::uint64_t kLargestPad = kLargestBlock + 7;

class RelocationLayout : public OffsetMap {
 public:
  struct Placed {
    std::size_t run;  // index into the source's runs
    std::uint64_t destination;
  };

  explicit RelocationLayout(const SourceRuns& runs) : runs_(runs) {}

  // Lays out a movie atom of `movieSize` bytes. Pads so that the largest copied run keeps its offset modulo
  // the block size of a file system that can share blocks (0: none), since sharing works only on aligned
  // ranges, or modulo 64 KiB when the run is large enough for that to speed up the copy.
  void Place(std::uint64_t movieSize, std::uint32_t blockSize);
  // Places and promotes the movie's 'stco' tables whose moved offsets pass 4 GiB, until nothing changes:
  // a promotion grows the movie atom, which moves everything after it again.
  void Settle(Atom& movie, std::uint32_t blockSize);

  std::uint64_t Map(std::uint64_t sourceOffset) const override;
  // The runs in the order they are written, the movie atom's among them; the pad follows the movie atom.
  const std::vector<Placed>& order() const { return order_; }
  std::uint64_t movieSize() const { return movieSize_; }
  std::uint64_t padSize() const { return padSize_; }
  std::uint64_t outputSize() const { return outputSize_; }

 private:
  std::uint64_t PadFor(std::uint64_t position, std::uint32_t blockSize) const;

  const SourceRuns& runs_;
  std::vector<Placed> order_;
  std::vector<std::uint64_t> destinations_;  // per run
  std::uint64_t movieSize_ = 0, padSize_ = 0, outputSize_ = 0;
};

}  // namespace platform::movie
