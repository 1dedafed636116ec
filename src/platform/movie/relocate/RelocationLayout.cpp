#include "platform/movie/relocate/RelocationLayout.h"

#include <algorithm>
#include <stdexcept>

#include "platform/movie/atoms/ChunkOffsetAtom.h"

namespace platform::movie {
namespace {

constexpr std::uint64_t kSmallestPad = 8;  // a 'free' atom's header
// In-kernel copies through the page cache run a third faster, and the data reaches the disk sooner, when
// source and destination offsets agree modulo 64 KiB (measured on ext4 with Linux 6). Worth a pad of up to
// 64 KiB only for a large copy.
constexpr std::uint32_t kCopyAlignment = 65536;
constexpr std::uint64_t kLargeCopy = 64 << 20;

}  // namespace

std::uint64_t RelocationLayout::PadFor(std::uint64_t position, std::uint32_t blockSize) const {
  const std::vector<SourceRuns::Run>& runs = runs_.runs();
  std::size_t largest = runs.size();
  std::uint64_t before = 0, largestBefore = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (runs[i].movie || runs[i].leading) continue;
    if (largest == runs.size() || runs[i].size() > runs[largest].size()) {
      largest = i;
      largestBefore = before;
    }
    before += runs[i].size();
  }
  if (largest == runs.size()) return 0;
  std::uint64_t alignment = blockSize <= kLargestBlock ? blockSize : 0;
  if (runs[largest].size() >= kLargeCopy) alignment = std::max<std::uint64_t>(alignment, kCopyAlignment);
  // Less than two blocks cannot hold an aligned block to share.
  if (alignment == 0 || runs[largest].size() < 2 * alignment) return 0;
  const std::uint64_t have = (position + largestBefore) % alignment;
  std::uint64_t pad = (runs[largest].begin % alignment + alignment - have) % alignment;
  if (pad != 0 && pad < kSmallestPad) pad += alignment;
  return pad;
}

void RelocationLayout::Place(std::uint64_t movieSize, std::uint32_t blockSize) {
  const std::vector<SourceRuns::Run>& runs = runs_.runs();
  order_.clear();
  destinations_.assign(runs.size(), 0);
  std::uint64_t position = 0;
  auto place = [&](std::size_t run, std::uint64_t size) {
    order_.push_back({run, position});
    destinations_[run] = position;
    position += size;
  };
  for (std::size_t i = 0; i < runs.size(); ++i)
    if (runs[i].leading) place(i, runs[i].size());
  for (std::size_t i = 0; i < runs.size(); ++i)
    if (runs[i].movie) place(i, movieSize);
  movieSize_ = movieSize;
  padSize_ = PadFor(position, blockSize);
  position += padSize_;
  for (std::size_t i = 0; i < runs.size(); ++i)
    if (!runs[i].movie && !runs[i].leading) place(i, runs[i].size());
  outputSize_ = position;
}

void RelocationLayout::Settle(Atom& movie, std::uint32_t blockSize) {
  std::vector<ChunkOffsetAtom*> tables;
  movie.ForEach([&](Atom& atom) {
    if (auto* table = dynamic_cast<ChunkOffsetAtom*>(&atom)) tables.push_back(table);
  });
  for (bool promoted = true; promoted;) {
    Place(movie.Size(), blockSize);
    promoted = false;
    for (ChunkOffsetAtom* table : tables) {
      if (table->Fits(*this)) continue;
      table->Promote();
      promoted = true;
    }
  }
}

std::uint64_t RelocationLayout::Map(std::uint64_t sourceOffset) const {
  const std::size_t run = runs_.Find(sourceOffset, 0);
  if (run == runs_.runs().size() || runs_.runs()[run].movie)
    throw std::logic_error("an offset outside the relocated runs");
  return destinations_[run] + (sourceOffset - runs_.runs()[run].begin);
}

}  // namespace platform::movie
