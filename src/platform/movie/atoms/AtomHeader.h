#pragma once
// An atom's header: its type, how many bytes the header takes (8, or 16 with a 64-bit size) and the size.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/movie/atoms/FourCC.h"
#include "platform/movie/io/ByteSink.h"

namespace platform::movie {

struct AtomHeader {
  FourCC type = 0;
  std::uint32_t headerSize = 8;
  std::uint64_t size = 0;  // the whole atom; for a size-0 atom, all the room it was given
  bool toEnd = false;      // stored with size 0: it runs to the end of the file or parent

  // Reads the header at the start of `head` (at least 16 bytes, or all there are), an atom that may
  // take up to `room` bytes. Throws AtomError when the header does not fit or the size is impossible.
  static AtomHeader Parse(std::string_view head, std::uint64_t room, std::uint64_t fileOffset, FourCC parent);
  // The header as it stands, for walks that weigh what a header claims: a size past `room` is kept. None
  // when the header is cut short or its size is smaller than the header.
  static std::optional<AtomHeader> Claimed(std::string_view head, std::uint64_t room);
};

// The header size that an atom of `payload` bytes needs; `large` keeps a 64-bit size that the source had.
std::uint32_t HeaderSizeFor(std::uint64_t payload, bool large);
void WriteAtomHeader(ByteSink& sink, FourCC type, std::uint64_t payload, bool large);

}  // namespace platform::movie
