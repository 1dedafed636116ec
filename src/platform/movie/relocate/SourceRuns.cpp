/*
 * Builds the runs in one pass over the top-level atoms, then answers where a source byte range
 * lies by a binary search over the run starts.
 */
#include "platform/movie/relocate/SourceRuns.h"

#include <algorithm>

namespace platform::movie {

SourceRuns::SourceRuns(const std::vector<TopLevelAtom>& atoms, std::size_t moov,
                       std::optional<std::size_t> ftyp) {
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const bool alone = i == moov || i == ftyp;
    // A new run starts at the movie atom, at the 'ftyp', or at the atom right after either; any
    // other atom extends the previous run. For example, ftyp, mdat, free, moov, udta gives four
    // runs: ftyp, mdat+free, moov, udta.
    if (alone || runs_.empty() || runs_.back().movie || runs_.back().leading) {
      runs_.push_back({atoms[i].offset, atoms[i].end(), i, i + 1, i == moov, ftyp && i == *ftyp});
    } else {
      runs_.back().end = atoms[i].end();
      runs_.back().endAtom = i + 1;
    }
  }
}

std::size_t SourceRuns::Find(std::uint64_t offset, std::uint64_t length) const {
  // The last run that starts at or before the offset.
  auto it = std::upper_bound(runs_.begin(), runs_.end(), offset,
                             [](std::uint64_t value, const Run& run) { return value < run.begin; });
  if (it == runs_.begin()) return runs_.size();
  std::size_t index = std::size_t(it - runs_.begin()) - 1;
  // An empty range at a run's end belongs to that run when the next one cannot take it.
  if (length == 0 && runs_[index].begin == offset && runs_[index].movie && index > 0) --index;
  return index;
}

SourceRuns::Fit SourceRuns::Check(std::uint64_t offset, std::uint64_t length) const {
  const std::uint64_t fileEnd = runs_.empty() ? 0 : runs_.back().end;
  // Comparing length with fileEnd - offset keeps a huge length from overflowing offset + length.
  if (offset > fileEnd || length > fileEnd - offset) return Fit::PastEnd;
  const std::size_t index = Find(offset, length);
  if (index == runs_.size()) return Fit::PastEnd;
  const Run& run = runs_[index];
  if (run.movie) return Fit::InMovie;
  if (offset + length > run.end) return Fit::Straddles;
  return Fit::Inside;
}

}  // namespace platform::movie
