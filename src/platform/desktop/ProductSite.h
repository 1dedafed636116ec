#pragma once
// The product site's address (scheme and host, no trailing slash): the build's setting, unless a test points
// the program at a server of its own.
#include <string>

namespace platform {

const std::string& ProductSite();
void OverrideProductSite(std::string site);

}  // namespace platform
