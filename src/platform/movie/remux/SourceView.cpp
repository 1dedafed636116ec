/*
 * Shows the source with patches laid over file offsets and one range cut out. Read maps view
 * offsets past the cut to file offsets, and ReadFile lays the patches over what was read.
 */
#include "platform/movie/remux/SourceView.h"

#include <algorithm>
#include <cstring>

#include "platform/movie/io/WindowedReader.h"

namespace platform::movie {

void SourceView::Cut(std::uint64_t at, std::uint64_t length) {
  cutAt_ = at;
  cutLength_ = length;
}

std::uint64_t SourceView::Size(std::uint64_t fileSize) const {
  // Only the part of the cut inside the file counts: a file of 100 cut at 90 for 20 has size 90.
  return fileSize - std::min(fileSize - std::min(fileSize, cutAt_), cutLength_);
}

ssize_t SourceView::Read(WindowedReader& file, std::uint8_t* data, std::size_t size, std::uint64_t at) const {
  if (!cutLength_ || at >= cutAt_) return ReadFile(file, data, size, at + cutLength_);
  // Up to the cut here, the rest of the request on the next read.
  return ReadFile(file, data, std::size_t(std::min<std::uint64_t>(size, cutAt_ - at)), at);
}

ssize_t SourceView::ReadFile(WindowedReader& file, std::uint8_t* data, std::size_t size,
                             std::uint64_t at) const {
  const ssize_t n = file.Read(at, data, size);
  // Errors and the end of the file come back unpatched.
  if (n <= 0) return n;
  const std::uint64_t end = at + std::uint64_t(n);
  for (const BytePatch& patch : patches_) {
    const std::uint64_t from = std::max(at, patch.offset);
    const std::uint64_t to = std::min(end, patch.offset + patch.bytes.size());
    if (from < to) std::memcpy(data + (from - at), patch.bytes.data() + (from - patch.offset), to - from);
  }
  return n;
}

}  // namespace platform::movie
