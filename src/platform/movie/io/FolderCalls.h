#pragma once
// The system calls that make, name and remove entries of a folder, behind one seam: a test plays a file
// system that refuses some of them. Each returns what the system call does, with errno set on failure. The
// object also remembers, for each folder, which ways of naming a file its file system has refused.
#include <sys/stat.h>
#include <sys/types.h>

#include <map>
#include <mutex>
#include <optional>

#include "platform/movie/io/FileId.h"

namespace platform::movie {

// What has been learnt of a folder's file system.
struct Learnt {
  bool unnamedFilesTried = false;
  bool unnamedFilesRefused = false;  // open(O_TMPFILE), or giving such a file a name
  bool noReplaceRenameRefused = false;
  bool hardLinksRefused = false;
};

class FolderCalls {
 public:
  virtual ~FolderCalls() = default;

  virtual int OpenAt(int folder, const char* name, int flags, mode_t mode);
  virtual int RenameAt2(int folder, const char* from, const char* to, unsigned flags);
  virtual int RenameAt(int folder, const char* from, const char* to);
  // Gives the file `from` (a name in `folder`, or with AT_EMPTY_PATH a descriptor) the name `to` as well.
  virtual int LinkAt(int fromFolder, const char* from, int folder, const char* to, int flags);
  virtual int UnlinkAt(int folder, const char* name);
  virtual int StatAt(int folder, const char* name, struct stat* status);  // never follows a link
  virtual int Sync(int fd);
  virtual int Close(int fd);

  // The file a descriptor is open on; nothing, with errno set, when it cannot be looked at.
  std::optional<FileId> FileOf(int fd);

  Learnt Known(int folder);
  void Learn(int folder, bool Learnt::*fact);

 private:
  std::mutex mutex_;
  std::map<FileId, Learnt> learnt_;  // by folder, so that one reached under another path is still known
};

// The process's own file system calls, and what it has learnt of its folders.
FolderCalls& SystemFolderCalls();

}  // namespace platform::movie
