#include "platform/movie/io/FolderEntries.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform::movie {
namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

}  // namespace

std::error_code RenameNoReplace(int fromFolder, const std::string& from, int toFolder, const std::string& to) {
  if (::renameat2(fromFolder, from.c_str(), toFolder, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS) return LastError();
  if (::linkat(fromFolder, from.c_str(), toFolder, to.c_str(), 0) != 0) return LastError();
  return ::unlinkat(fromFolder, from.c_str(), 0) == 0 ? std::error_code() : LastError();
}

std::error_code SyncFolder(int folder) { return ::fsync(folder) == 0 ? std::error_code() : LastError(); }

}  // namespace platform::movie
