#pragma once
// Names in the save folder that never replace a file already there: "base.ext", then "base 2.ext", ... A name
// is taken by any entry of the folder, a link that leads nowhere included.
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/desktop/FolderItem.h"

// The first of "base.ext", "base 2.ext", "base 3.ext", ... that names nothing in the folder yet.
platform::FolderItemPtr FreeChild(const platform::FolderItem& folder, const std::string& base,
                                  const std::string& ext);

// Renames the item to the first free one of those names; what went wrong when it could not be renamed.
std::error_code GiveFreeName(platform::FolderItem& item, const std::string& base, const std::string& ext);

// Gives the movie made from `source` its name "base.mov", or a free one like it. When it cannot, the movie
// does not stay behind under its working name: it is removed, or the message says where it is. What went
// wrong, for the user; empty when the movie has its name.
std::string NameTheMovie(platform::FolderItem& movie, const std::string& base,
                         const std::filesystem::path& source);
