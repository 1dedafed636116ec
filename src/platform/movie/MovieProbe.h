#pragma once
// Looks at a source and picks the path: relocation for complete, non-fragmented, uncompressed,
// self-contained QuickTime and ISO files whose every offset can be moved; remux for the rest; refusal,
// with the reason, for damaged QuickTime and ISO files.
#include <cstdint>
#include <string>

#include "platform/movie/io/ByteSource.h"
#include "platform/movie/relocate/RelocationSource.h"

namespace platform::movie {

// The largest movie atom or file-level 'meta' atom read into memory: far above any real movie's (tens of
// megabytes for hours of many tracks), so a larger claim comes from a damaged header.
inline constexpr std::uint64_t kLargestAtomRead = 256 << 20;

struct ProbeResult {
  enum class Path { Relocate, Remux, Refuse };
  Path path = Path::Refuse;
  std::string reason;  // why not relocation; for Refuse a clause for the user
  RelocationSource source;
};

// Never throws AtomError (that is a Refuse); throws IoError when the source cannot be read.
ProbeResult ProbeMovie(const ByteSource& source);

}  // namespace platform::movie
