/*
 * Serves small reads from one cached window and refills it when a request falls outside. A refill
 * that starts inside the current window or just past it reads a full window, so a forward walk
 * needs few reads. A refill anywhere else reads only a glance, or the requested count if that is
 * larger. Each refill reports the furthest byte reached.
 */
#include "platform/movie/remux/BufferedBytes.h"

#include <algorithm>

#include "platform/movie/relocate/ProgressMeter.h"

namespace platform::movie {
namespace {

constexpr std::size_t kWindow = 256 << 10;
// A read away from the window (a frame's size checked, a chunk passed over) is small: a walk may make many.
constexpr std::size_t kGlance = 4 << 10;

}  // namespace

BufferedBytes::BufferedBytes(const ByteSource& file, ProgressCallback progress)
    : file_(file), progress_(std::move(progress)), size_(file.Size()) {}

std::string_view BufferedBytes::At(std::uint64_t offset, std::size_t count) {
  if (offset >= size_) return {};
  // Clamps the count to one window and to the end of the file; for example, 10 bytes at size_ - 4
  // give 4.
  count = std::size_t(std::min<std::uint64_t>(std::min(count, kWindow), size_ - offset));
  if (offset < start_ || offset + count > start_ + window_.size()) Fill(offset, count);
  return std::string_view(window_).substr(offset - start_, count);
}

void BufferedBytes::Fill(std::uint64_t offset, std::size_t count) {
  const bool onward = offset >= start_ && offset <= start_ + window_.size();
  window_ = file_.Read(offset, onward ? kWindow : std::max(kGlance, count));
  start_ = offset;
  reached_ = std::max(reached_, offset + window_.size());
  if (progress_ && !progress_(reached_, size_)) throw Cancelled();
}

std::uint64_t BufferedBytes::BigEndian(std::uint64_t offset, std::size_t width) {
  const std::string_view bytes = At(offset, width);
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i)
    value = value << 8 | (i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0);
  return value;
}

std::uint64_t BufferedBytes::LittleEndian(std::uint64_t offset, std::size_t width) {
  const std::string_view bytes = At(offset, width);
  std::uint64_t value = 0;
  for (std::size_t i = width; i-- > 0;)
    value = value << 8 | (i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0);
  return value;
}

}  // namespace platform::movie
