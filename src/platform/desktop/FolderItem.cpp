/*
 * Acts on a file or folder through a descriptor of the folder that holds it, not by its path
 * alone. Holder opens that folder once and keeps it in holder_, and SetName, Delete and NameTaken
 * work on names inside it, while Exists and Directory still look up path_. Parent, Child and
 * Opened pass descriptors along: a child of an opened folder takes that folder's descriptor as its
 * holder, and a parent keeps its child's holder as its own opened self.
 */
#include "platform/desktop/FolderItem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/movie/io/FolderEntries.h"
#include "platform/movie/io/UniqueFd.h"

namespace platform {
namespace {

// Gives ItemReplaced() a category of its own, so it never equals a system error; every code reads
// with the same message.
class FolderItemErrors : public std::error_category {
 public:
  const char* name() const noexcept override { return "folder item"; }
  std::string message(int) const override { return "the item is another file now"; }
};

std::error_code LastError() { return {errno, std::generic_category()}; }

OpenFolder OpenByPath(const std::filesystem::path& folder, std::error_code& error) {
  // O_DIRECTORY makes opening anything but a folder fail; the descriptor is shared, so the items
  // made from one folder keep it open together.
  auto opened = std::make_shared<movie::UniqueFd>(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (*opened) return opened;
  error = LastError();
  return nullptr;
}

}  // namespace

std::error_code ItemReplaced() {
  static const FolderItemErrors category;
  return {1, category};
}

FolderItem::FolderItem(std::filesystem::path absolutePath, OpenFolder holder)
    : path_(std::move(absolutePath)), holder_(std::move(holder)) {}

std::string FolderItem::Name() const { return path_.filename().string(); }

std::error_code FolderItem::SetName(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos)
    return std::make_error_code(std::errc::invalid_argument);
  std::error_code failed;
  const OpenFolder folder = Holder(failed);
  if (!folder) return failed;
  // Only a pinned item checks that its name still holds the same file before the rename.
  if (file_ && movie::EntryFile(folder->get(), Name()) != file_) return ItemReplaced();
  if ((failed = movie::RenameNoReplace(folder->get(), Name(), name))) return failed;
  // path_ takes the new name first because Location() builds on Name(); with a holder, the
  // folder's current place then replaces the old parent.
  path_ = path_.parent_path() / name;
  path_ = Location();  // the folder may have been moved meanwhile
  return movie::SyncFolder(folder->get());
}

std::error_code FolderItem::Delete() {
  std::error_code failed;
  const OpenFolder folder = Holder(failed);
  if (!folder) return failed;
  if (file_)
    failed = movie::RemoveIfStill(folder->get(), Name(), *file_);
  else if (::unlinkat(folder->get(), Name().c_str(), 0) != 0)
    failed = LastError();
  // A file_exists error from either way of removing is reported as ItemReplaced().
  if (failed == std::errc::file_exists) return ItemReplaced();
  return failed ? failed : movie::SyncFolder(folder->get());
}

std::string FolderItem::AbsolutePath() const { return path_.string(); }

bool FolderItem::Exists() const {
  std::error_code ignored;
  return std::filesystem::exists(path_, ignored);
}

bool FolderItem::NameTaken() const {
  std::error_code failed;
  const OpenFolder folder = Holder(failed);
  return folder && movie::NameTaken(folder->get(), Name());
}

bool FolderItem::Directory() const {
  std::error_code ignored;
  return std::filesystem::is_directory(path_, ignored);
}

FolderItemPtr FolderItem::Parent() const {
  auto parent = std::make_shared<FolderItem>(path_.parent_path());
  parent->self_ = holder_;
  return parent;
}

FolderItemPtr FolderItem::Child(const std::string& name) const {
  return std::make_shared<FolderItem>(path_ / name, self_);
}

FolderItemPtr FolderItem::Opened(std::error_code& error) const {
  OpenFolder folder = OpenByPath(path_, error);
  if (!folder) return nullptr;
  auto opened = std::make_shared<FolderItem>(path_, holder_);
  opened->self_ = std::move(folder);
  return opened;
}

OpenFolder FolderItem::Holder(std::error_code& error) const {
  // A failed open leaves holder_ null, so the next call tries again; error is written only on
  // failure.
  if (!holder_) holder_ = OpenByPath(path_.parent_path(), error);
  return holder_;
}

std::filesystem::path FolderItem::Location() const {
  if (!holder_) return path_;
  const std::optional<std::filesystem::path> folder = movie::FolderLocation(holder_->get());
  return folder ? *folder / Name() : path_;
}

FolderItemPtr GetFolderItem(const std::string& absolutePath) {
  std::filesystem::path path(absolutePath);
  if (!path.is_absolute()) return nullptr;
  // Relative text gives null; the rest is normalized without looking at the disk, so "/a/b/../c"
  // becomes "/a/c".
  return std::make_shared<FolderItem>(path.lexically_normal());
}

}  // namespace platform
