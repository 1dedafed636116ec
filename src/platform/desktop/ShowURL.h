#pragma once
// Hands a web address to the user's web browser, without waiting for it.
#include <string>

namespace platform {

void ShowURL(const std::string& address);

}  // namespace platform
