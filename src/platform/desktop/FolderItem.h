#pragma once
// A reference to a file or folder by its absolute path, whether or not it exists. The folder that holds the
// item is opened once, at the first need or when the item is reached through an opened folder, and every
// later look, rename and removal goes through that descriptor: a folder moved meanwhile is followed, and a
// new folder put in its place is never touched.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "platform/movie/io/FileId.h"

namespace platform {

namespace movie {
class UniqueFd;
}

class FolderItem;
using FolderItemPtr = std::shared_ptr<FolderItem>;
using OpenFolder = std::shared_ptr<const movie::UniqueFd>;

class FolderItem {
 public:
  explicit FolderItem(std::filesystem::path absolutePath, OpenFolder holder = nullptr);

  std::string Name() const;
  // Renames the item within its folder and makes the new name durable; never replaces an existing item. An
  // item that stands for a file (Pin) is renamed only while its name still holds that file, else the result
  // is ItemReplaced(). What went wrong when the rename failed; the reference then still stands for the old
  // name.
  std::error_code SetName(const std::string& name);
  // Removes the item; one that stands for a file, only while its name still holds that file.
  std::error_code Delete();
  // From now on the item stands for this one file, made through it.
  void Pin(movie::FileId file) { file_ = file; }
  std::string AbsolutePath() const;
  bool Exists() const;
  // Whether any entry bears the item's name in its folder, a link that leads nowhere included.
  bool NameTaken() const;
  bool Directory() const;
  // The folder that holds the item.
  FolderItemPtr Parent() const;
  // The item of that name inside this folder, whether or not it exists.
  FolderItemPtr Child(const std::string& name) const;
  // This folder, opened now: its children are reached through that one descriptor. Null, with the reason,
  // when it cannot be opened.
  FolderItemPtr Opened(std::error_code& error) const;
  // The open folder that holds the item (opened now when it is not open yet); null, with the reason, when it
  // cannot be opened.
  OpenFolder Holder(std::error_code& error) const;
  // Where the item is now: its folder found again through the descriptor, which follows a move.
  std::filesystem::path Location() const;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  mutable OpenFolder holder_;
  OpenFolder self_;  // this folder, when it was opened
  std::optional<movie::FileId> file_;
};

// A reference for an absolute path; null when the text is not one.
FolderItemPtr GetFolderItem(const std::string& absolutePath);

// The error of a rename or removal that found another file under the item's name than the one it stands for.
std::error_code ItemReplaced();

}  // namespace platform
