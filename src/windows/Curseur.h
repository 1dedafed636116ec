#pragma once
// The link's hover cursor: cursor 168 of the application's resources.
#include <memory>

#include "platform/controls/MouseCursor.h"

// Null when the resources hold no cursor 168.
std::shared_ptr<platform::MouseCursor> curseur();
