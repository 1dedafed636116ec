#pragma once
// Timestamp sums that saturate instead of overflowing: a damaged file's extreme timestamps keep their order
// rather than wrapping round, and never become INT64_MIN, which FFmpeg reads as "no timestamp".
#include <algorithm>
#include <cstdint>

namespace platform::movie {

inline constexpr std::int64_t kEarliestTime = INT64_MIN + 1;
inline constexpr std::int64_t kLatestTime = INT64_MAX;

inline std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? kLatestTime : kEarliestTime;
  return std::max(sum, kEarliestTime);
}

inline std::int64_t SaturatingSubtract(std::int64_t a, std::int64_t b) {
  std::int64_t difference = 0;
  if (__builtin_sub_overflow(a, b, &difference)) return b < 0 ? kLatestTime : kEarliestTime;
  return std::max(difference, kEarliestTime);
}

}  // namespace platform::movie
