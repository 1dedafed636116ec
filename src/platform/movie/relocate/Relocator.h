#pragma once
// Writes the relocated movie: the leading 'ftyp', the movie atom with every offset moved, a 'free' pad when
// it aligns the media for block sharing, then every other top-level atom of the source in its order.
#include <filesystem>

#include "platform/movie/FlattenResult.h"
#include "platform/movie/io/ByteSource.h"
#include "platform/movie/relocate/RelocationSource.h"

namespace platform::movie {

class Relocator {
 public:
  Relocator(const FileSource& source, const RelocationSource& atoms) : source_(source), atoms_(atoms) {}

  // Writes into the empty file `fd`. Throws IoError, or Cancelled when `progress` says stop.
  void WriteTo(int fd, const std::filesystem::path& destination, std::uint32_t blockSize,
               const ProgressCallback& progress) const;

 private:
  const FileSource& source_;
  const RelocationSource& atoms_;
};

}  // namespace platform::movie
