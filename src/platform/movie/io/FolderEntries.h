#pragma once
// Changes to a folder's entries that never replace a file, and making them last.
#include <string>
#include <system_error>

namespace platform::movie {

// Gives the file `from` of folder `fromFolder` the name `to` in folder `toFolder` (descriptors, or AT_FDCWD
// for paths), never replacing a file of that name: renameat2 where the file system supports it, else a hard
// link (which fails on a taken name) and removing the old name.
std::error_code RenameNoReplace(int fromFolder, const std::string& from, int toFolder, const std::string& to);

// A new or changed name survives a crash only once the folder's own entry list is on disk.
std::error_code SyncFolder(int folder);

}  // namespace platform::movie
