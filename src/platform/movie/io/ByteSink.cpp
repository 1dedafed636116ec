/*
 * Writes integers big-endian, most significant byte first, through the sink's own Write:
 * U32(0x01020304) gives the bytes 01 02 03 04.
 */
#include "platform/movie/io/ByteSink.h"

namespace platform::movie {
namespace {

template <typename T>
void WriteBigEndian(ByteSink& sink, T value) {
  char bytes[sizeof(T)];
  for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = char(value >> (8 * (sizeof(T) - 1 - i)));
  sink.Write({bytes, sizeof bytes});
}

}  // namespace

void ByteSink::U32(std::uint32_t value) { WriteBigEndian(*this, value); }
void ByteSink::U64(std::uint64_t value) { WriteBigEndian(*this, value); }

}  // namespace platform::movie
