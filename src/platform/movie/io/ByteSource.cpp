#include "platform/movie/io/ByteSource.h"

#include <algorithm>
#include <cerrno>

#include "platform/movie/UserText.h"
#include "platform/movie/io/FileIo.h"

namespace platform::movie {

std::string MemorySource::Read(std::uint64_t offset, std::size_t count) const {
  return offset >= bytes_.size() ? std::string() : std::string(bytes_.substr(offset, count));
}

std::string FileSource::Read(std::uint64_t offset, std::size_t count) const {
  // A count taken from a header may claim more than the file has: only what is there is allocated.
  count = std::size_t(std::min<std::uint64_t>(count, offset < size_ ? size_ - offset : 0));
  std::string bytes(count, '\0');
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ReadSome(fd_.get(), offset + done, bytes.data() + done, count - done);
    if (n < 0) throw IoError("Could not read " + Quoted(path_) + ": " + SystemText(errno) + ".");
    if (n == 0) break;
    done += std::size_t(n);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace platform::movie
