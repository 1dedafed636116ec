#pragma once
// Reads and writes at an offset of a descriptor, never moving its file position, retried while a signal
// interrupts them.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::movie {

// One read: the bytes read (fewer than `count` at the end, 0 past it), or -1 with errno set.
ssize_t ReadSome(int fd, std::uint64_t offset, void* data, std::size_t count);

// Writes all of `bytes`: 0, or the errno of the write that failed (EIO when one wrote nothing).
int WriteAll(int fd, std::uint64_t offset, std::string_view bytes);

}  // namespace platform::movie
