#pragma once
// The banner picture, read from the application's resources once and shared by every window that shows it.
#include <memory>

#include "platform/controls/Picture.h"

std::shared_ptr<platform::Picture> Kestrune_banner2006_01();
// Empties the cache at the end of the run.
void ReleaseKestrune_banner2006_01();
