/*
 * Decides the block size worth aligning for: fstatfs must succeed on both descriptors, both must
 * have the same file system type, that type must be in the list below, and the destination's block
 * size must be usable; otherwise the result is 0.
 */
#include "platform/movie/relocate/BlockSharing.h"

#include <sys/vfs.h>

#include <algorithm>
#include <array>

#include "platform/movie/relocate/RelocationLayout.h"

namespace platform::movie {
namespace {

constexpr std::array<unsigned long, 3> kSharingFileSystems{
    0x58465342,  // XFS
    0x9123683e,  // Btrfs
    0xca451a4e,  // bcachefs
};

}  // namespace

std::uint32_t SharedBlockSize(int sourceFd, int destinationFd) {
  struct statfs source {
  }, destination{};
  if (::fstatfs(sourceFd, &source) != 0 || ::fstatfs(destinationFd, &destination) != 0) return 0;
  const auto type = static_cast<unsigned long>(destination.f_type);
  if (static_cast<unsigned long>(source.f_type) != type ||
      std::find(kSharingFileSystems.begin(), kSharingFileSystems.end(), type) == kSharingFileSystems.end())
    return 0;
  const auto block = static_cast<std::uint64_t>(destination.f_bsize);
  // For example, 4096 & 4095 is 0, so 4096 passes; 0 and 3000 fail, and 131072 fails the next
  // line's kLargestBlock limit.
  const bool powerOfTwo = block != 0 && (block & (block - 1)) == 0;
  return powerOfTwo && block <= kLargestBlock ? std::uint32_t(block) : 0;
}

}  // namespace platform::movie
