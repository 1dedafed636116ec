#pragma once
// Tells whether an address that came from the network may go to the browser: only http and https addresses
// with a host, so that no other scheme (file:, one that launches a program) ever reaches the desktop.
#include <string_view>

bool IsWebAddress(std::string_view address);
