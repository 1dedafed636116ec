#pragma once
// Opens a file by a relative name only where the name, symbolic links and ".." included, stays inside a
// folder or its subfolders: a name that climbs out, an absolute link or a link that leads out fails with
// EXDEV.
#include <string>

#include "platform/movie/io/UniqueFd.h"

namespace platform::movie {

// The kernel resolves the name (openat2 with RESOLVE_BENEATH) where it can, else OpenBeneathByHand does.
// `flags` are open(2)'s; on failure the result is empty and errno says why.
UniqueFd OpenBeneath(int folder, const std::string& name, int flags);

// The same, one name component at a time, for kernels without openat2.
UniqueFd OpenBeneathByHand(int folder, const std::string& name, int flags);

}  // namespace platform::movie
