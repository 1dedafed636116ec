#pragma once
// Whether copy_file_range between two files can share blocks rather than copy them, and at what block size.
#include <cstdint>

namespace platform::movie {

// The destination file system's block size when both files lie on file systems of a kind that shares
// blocks (XFS, Btrfs, bcachefs); 0 otherwise, and then aligning for it would only waste bytes.
std::uint32_t SharedBlockSize(int sourceFd, int destinationFd);

}  // namespace platform::movie
