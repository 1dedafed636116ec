#pragma once
// The source's top-level atoms grouped into runs: neighbours that stay neighbours when the movie atom moves
// ahead, so a byte range inside one run moves as a whole. The movie atom and the leading 'ftyp' stand alone.
#include <optional>
#include <vector>

#include "platform/movie/atoms/TopLevelAtoms.h"

namespace platform::movie {

class SourceRuns {
 public:
  struct Run {
    std::uint64_t begin = 0, end = 0;
    std::size_t firstAtom = 0, endAtom = 0;  // the top-level atoms it holds, by index
    bool movie = false;                      // the movie atom, which is rewritten
    bool leading = false;                    // the 'ftyp' that is written first
    std::uint64_t size() const { return end - begin; }
  };
  enum class Fit { Inside, PastEnd, InMovie, Straddles };

  SourceRuns(const std::vector<TopLevelAtom>& atoms, std::size_t moov, std::optional<std::size_t> ftyp);

  const std::vector<Run>& runs() const { return runs_; }
  // Where a byte range of the source lies. A range of length 0 may also sit at the very end of a run.
  Fit Check(std::uint64_t offset, std::uint64_t length) const;
  // The index of the run that holds the range when Check says Inside.
  std::size_t Find(std::uint64_t offset, std::uint64_t length) const;

 private:
  std::vector<Run> runs_;
};

}  // namespace platform::movie
