#pragma once
// The byte range of every chunk of a track, worked out from its sample tables, so that chunks can be checked
// against the file before anything moves.
#include <functional>

#include "platform/movie/atoms/ContainerAtom.h"

namespace platform::movie {

// Calls `visit(offset, length)` for each chunk of a sample table atom ('stbl'). The length counts only what
// the tables give for sure: 0 where the sizes are missing, or where a size of 1 counts audio frames rather
// than bytes (older QuickTime sound), so a chunk's real extent is never overstated.
void ForEachChunk(const ContainerAtom& sampleTable,
                  const std::function<void(std::uint64_t offset, std::uint64_t length)>& visit);

}  // namespace platform::movie
