#pragma once
// Names in the save folder that never replace a file already there: "base.ext", then "base 2.ext", ...
#include <string>
#include <system_error>

#include "platform/desktop/FolderItem.h"

// The first of "base.ext", "base 2.ext", "base 3.ext", ... that names nothing in the folder yet.
platform::FolderItemPtr FreeChild(const platform::FolderItem& folder, const std::string& base,
                                  const std::string& ext);

// Renames the item to the first free one of those names; what went wrong when it could not be renamed.
std::error_code GiveFreeName(platform::FolderItem& item, const std::string& base, const std::string& ext);
