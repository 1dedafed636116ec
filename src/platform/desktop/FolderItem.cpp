#include "platform/desktop/FolderItem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/movie/io/FolderEntries.h"
#include "platform/movie/io/UniqueFd.h"

namespace platform {

FolderItem::FolderItem(std::filesystem::path absolutePath) : path_(std::move(absolutePath)) {}

std::string FolderItem::Name() const { return path_.filename().string(); }

std::error_code FolderItem::SetName(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos)
    return std::make_error_code(std::errc::invalid_argument);
  const movie::UniqueFd folder(::open(path_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return {errno, std::generic_category()};
  if (std::error_code failed = movie::RenameNoReplace(folder.get(), Name(), folder.get(), name))
    return failed;
  movie::SyncFolder(folder.get());
  path_ = path_.parent_path() / name;
  return {};
}

std::error_code FolderItem::CanWrite() const {
  return ::access(path_.c_str(), W_OK) == 0 ? std::error_code()
                                            : std::error_code(errno, std::generic_category());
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
