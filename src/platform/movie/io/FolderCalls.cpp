/*
 * Forwards each folder call straight to its *at system call, and keeps, under a mutex, a map from
 * a folder's device and inode to what its file system has refused.
 */
#include "platform/movie/io/FolderCalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace platform::movie {
int FolderCalls::OpenAt(int folder, const char* name, int flags, mode_t mode) {
  return ::openat(folder, name, flags, mode);
}

int FolderCalls::RenameAt2(int folder, const char* from, const char* to, unsigned flags) {
  return ::renameat2(folder, from, folder, to, flags);
}

int FolderCalls::RenameAt(int folder, const char* from, const char* to) {
  return ::renameat(folder, from, folder, to);
}

int FolderCalls::LinkAt(int fromFolder, const char* from, int folder, const char* to, int flags) {
  return ::linkat(fromFolder, from, folder, to, flags);
}

int FolderCalls::UnlinkAt(int folder, const char* name) { return ::unlinkat(folder, name, 0); }

int FolderCalls::StatAt(int folder, const char* name, struct stat* status) {
  // An empty name looks at the descriptor itself through AT_EMPTY_PATH, which is how FileOf
  // examines an open file.
  return ::fstatat(folder, name, status, AT_SYMLINK_NOFOLLOW | (*name ? 0 : AT_EMPTY_PATH));
}

int FolderCalls::Sync(int fd) { return ::fsync(fd); }

int FolderCalls::Close(int fd) { return ::close(fd); }

std::optional<FileId> FolderCalls::FileOf(int fd) {
  struct stat status {};
  if (StatAt(fd, "", &status) != 0) return std::nullopt;
  return FileId{status.st_dev, status.st_ino};
}

Learnt FolderCalls::Known(int folder) {
  const std::optional<FileId> key = FileOf(folder);
  // A folder that cannot be looked at reads as nothing learnt, so every way of naming is tried
  // again.
  if (!key) return {};
  std::lock_guard lock(mutex_);
  const auto found = learnt_.find(*key);
  return found == learnt_.end() ? Learnt{} : found->second;
}

void FolderCalls::Learn(int folder, bool Learnt::*fact) {
  const std::optional<FileId> key = FileOf(folder);
  if (!key) return;
  std::lock_guard lock(mutex_);
  // Facts are only ever set, never cleared, through a member pointer that picks which flag to set.
  learnt_[*key].*fact = true;
}

FolderCalls& SystemFolderCalls() {
  static FolderCalls calls;
  return calls;
}

}  // namespace platform::movie
