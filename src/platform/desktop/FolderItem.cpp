#include "platform/desktop/FolderItem.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

// Renames without ever replacing the target: renameat2 where the file system supports it, else a hard link
// (which fails on an existing name) followed by removing the old name.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (link(from.c_str(), to.c_str()) != 0) return false;
  return unlink(from.c_str()) == 0;
}

// A rename survives a crash only once the folder's own entry list is on disk.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

FolderItem::FolderItem(std::filesystem::path absolutePath) : path_(std::move(absolutePath)) {}

std::string FolderItem::Name() const { return path_.filename().string(); }

bool FolderItem::SetName(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) {
    errno = EINVAL;
    return false;
  }
  std::filesystem::path renamed = path_.parent_path() / name;
  if (!RenameNoReplace(path_, renamed)) return false;
  SyncFolder(renamed.parent_path());
  path_ = std::move(renamed);
  return true;
}

std::string FolderItem::AbsolutePath() const { return path_.string(); }

bool FolderItem::Exists() const {
  std::error_code ignored;
  return std::filesystem::exists(path_, ignored);
}

bool FolderItem::Directory() const {
  std::error_code ignored;
  return std::filesystem::is_directory(path_, ignored);
}

FolderItemPtr FolderItem::Parent() const { return std::make_shared<FolderItem>(path_.parent_path()); }

FolderItemPtr FolderItem::Child(const std::string& name) const {
  return std::make_shared<FolderItem>(path_ / name);
}

FolderItemPtr GetFolderItem(const std::string& absolutePath) {
  std::filesystem::path path(absolutePath);
  if (!path.is_absolute()) return nullptr;
  return std::make_shared<FolderItem>(path.lexically_normal());
}

}  // namespace platform
