#pragma once
// A reference to a file or folder by its absolute path, whether or not it exists.
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace platform {

class FolderItem;
using FolderItemPtr = std::shared_ptr<FolderItem>;

class FolderItem {
 public:
  explicit FolderItem(std::filesystem::path absolutePath);

  std::string Name() const;
  // Renames the item within its folder and makes the new name durable; never replaces an existing item.
  // What went wrong when the rename failed; the reference then still stands for the old name.
  std::error_code SetName(const std::string& name);
  std::string AbsolutePath() const;
  bool Exists() const;
  bool Directory() const;
  // What keeps this process from writing to the item, if anything.
  std::error_code CanWrite() const;
  // The folder that holds the item.
  FolderItemPtr Parent() const;
  // The item of that name inside this folder, whether or not it exists.
  FolderItemPtr Child(const std::string& name) const;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A reference for an absolute path; null when the text is not one.
FolderItemPtr GetFolderItem(const std::string& absolutePath);

}  // namespace platform
