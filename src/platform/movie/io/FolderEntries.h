#pragma once
// Changes to a folder's entries that never replace a file, on every file system that can be written to, and
// making them last. The folder is an open descriptor; `calls` are the system's unless a test plays another.
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/movie/io/FileId.h"
#include "platform/movie/io/FolderCalls.h"

namespace platform::movie {

// Whether a failed link says the file system has no hard links at all.
bool LinksUnsupported(int error);

// Whether any entry bears that name: a file, a folder, a link even when it leads nowhere.
bool NameTaken(int folder, const std::string& name, FolderCalls& calls = SystemFolderCalls());

// The file that the entry of that name is (not following a link); nothing when there is no such entry.
std::optional<FileId> EntryFile(int folder, const std::string& name,
                                FolderCalls& calls = SystemFolderCalls());

// Gives the file `from` the name `to` in the same folder, never replacing a file of that name: renameat2
// where the file system supports it, else a hard link and removing the old name, else (FAT, SMB and other
// FUSE volumes) by claiming `to` with an empty file of our own and renaming over that file alone. What
// the file system refuses is learnt once for each folder.
std::error_code RenameNoReplace(int folder, const std::string& from, const std::string& to,
                                FolderCalls& calls = SystemFolderCalls());

// Removes the entry only while it is still `file`; file_exists when it is another one now.
std::error_code RemoveIfStill(int folder, const std::string& name, FileId file,
                              FolderCalls& calls = SystemFolderCalls());

// A new or changed name survives a crash only once the folder's own entry list is on disk.
std::error_code SyncFolder(int folder, FolderCalls& calls = SystemFolderCalls());

// Where the open folder is now, which may differ from where it was opened; nothing when it was removed or
// the system cannot tell.
std::optional<std::filesystem::path> FolderLocation(int folder);

}  // namespace platform::movie
