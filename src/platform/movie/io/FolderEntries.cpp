#include "platform/movie/io/FolderEntries.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "platform/movie/io/UniqueFd.h"

namespace platform::movie {
namespace {

std::error_code Error(int error) { return {error, std::generic_category()}; }
std::error_code LastError() { return Error(errno); }

bool NoReplaceUnsupported(int error) { return error == EINVAL || error == ENOSYS; }

}  // namespace

bool LinksUnsupported(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS; }

namespace {

std::error_code LinkThenUnlink(int folder, const std::string& from, const std::string& to,
                               FolderCalls& calls) {
  const std::optional<FileId> file = EntryFile(folder, from, calls);
  if (calls.LinkAt(folder, from.c_str(), folder, to.c_str(), 0) != 0) return LastError();
  if (calls.UnlinkAt(folder, from.c_str()) == 0) return {};
  const std::error_code failed = LastError();
  if (file) RemoveIfStill(folder, to, *file, calls);  // one name, the old one, as before the call
  return failed;
}

// The name is claimed with O_EXCL, so that nobody else's file can stand there when the plain rename, which
// would replace it, comes.
std::error_code RenameOverOwnPlaceholder(int folder, const std::string& from, const std::string& to,
                                         FolderCalls& calls) {
  UniqueFd placeholder(
      calls.OpenAt(folder, to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!placeholder) return LastError();
  const std::optional<FileId> mine = calls.FileOf(placeholder.get());
  if (!mine) {
    const std::error_code failed = LastError();
    calls.UnlinkAt(folder, to.c_str());
    return failed;
  }
  // FUSE keeps a file that is open when it is renamed over as a ".fuse_hidden" file of its own.
  calls.Close(placeholder.Release());
  if (EntryFile(folder, to, calls) != mine) return Error(EEXIST);
  if (calls.RenameAt(folder, from.c_str(), to.c_str()) == 0) return {};
  const std::error_code failed = LastError();
  RemoveIfStill(folder, to, *mine, calls);
  return failed;
}

}  // namespace

bool NameTaken(int folder, const std::string& name, FolderCalls& calls) {
  return EntryFile(folder, name, calls).has_value();
}

std::optional<FileId> EntryFile(int folder, const std::string& name, FolderCalls& calls) {
  struct stat status {};
  if (name.empty() || calls.StatAt(folder, name.c_str(), &status) != 0) return std::nullopt;
  return FileId{status.st_dev, status.st_ino};
}

std::error_code RenameNoReplace(int folder, const std::string& from, const std::string& to,
                                FolderCalls& calls) {
  const Learnt known = calls.Known(folder);
  if (!known.noReplaceRenameRefused) {
    if (calls.RenameAt2(folder, from.c_str(), to.c_str(), RENAME_NOREPLACE) == 0) return {};
    if (!NoReplaceUnsupported(errno)) return LastError();
    calls.Learn(folder, &Learnt::noReplaceRenameRefused);
  }
  if (!known.hardLinksRefused) {
    const std::error_code linked = LinkThenUnlink(folder, from, to, calls);
    if (!linked || !LinksUnsupported(linked.value())) return linked;
    calls.Learn(folder, &Learnt::hardLinksRefused);
  }
  return RenameOverOwnPlaceholder(folder, from, to, calls);
}

std::error_code RemoveIfStill(int folder, const std::string& name, FileId file, FolderCalls& calls) {
  const std::optional<FileId> now = EntryFile(folder, name, calls);
  if (!now) return LastError();
  if (*now != file) return Error(EEXIST);
  return calls.UnlinkAt(folder, name.c_str()) == 0 ? std::error_code() : LastError();
}

std::error_code SyncFolder(int folder, FolderCalls& calls) {
  if (calls.Sync(folder) == 0) return {};
  // Some network and FUSE file systems cannot sync a folder on its own; its entries are as durable as they
  // get.
  if (errno == EINVAL || errno == EOPNOTSUPP || errno == ENOSYS) return {};
  return LastError();
}

std::optional<std::filesystem::path> FolderLocation(int folder) {
  std::error_code failed;
  const std::filesystem::path where =
      std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(folder), failed);
  if (failed || !where.is_absolute() || where.string().ends_with(" (deleted)")) return std::nullopt;
  return where;
}

}  // namespace platform::movie
