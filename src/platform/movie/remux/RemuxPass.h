#pragma once
// One run of the remux: every packet of the source through the plan (copy or decode to PCM) into the 'mov'
// muxer. Run once into a meter to learn the movie atom's size, then into the destination.
#include <cstdint>
#include <functional>

#include "platform/movie/FlattenResult.h"
#include "platform/movie/remux/RemuxInput.h"

struct AVIOContext;

namespace platform::movie {

struct RemuxPassResult {
  FlattenResult outcome;      // a failure's message is the reason only, without the file's name
  std::uint64_t packets = 0;  // packets written to the muxer
};

// Returns false to cancel; called with bytes read of the source's size.
using ReadProgress = std::function<bool(std::uint64_t read, std::uint64_t size)>;

RemuxPassResult RunRemuxPass(const RemuxInput& input, AVIOContext* output, std::int64_t movieAtomReserve,
                             const ReadProgress& progress);

}  // namespace platform::movie
