/*
 * With no callback it only counts; every call, even one for 0 bytes, reports the new total.
 */
#include "platform/movie/relocate/ProgressMeter.h"

namespace platform::movie {

void ProgressMeter::Advance(std::uint64_t bytes) {
  done_ += bytes;
  if (callback_ && !callback_(done_, total_)) throw Cancelled();
}

}  // namespace platform::movie
