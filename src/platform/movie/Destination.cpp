#include "platform/movie/Destination.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/movie/UserText.h"

namespace platform::movie {

Destination::Destination(std::filesystem::path path) : path_(std::move(path)) {
  fd_ = UniqueFd(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd_) {
    struct stat created {};
    ::fstat(fd_.get(), &created);
    device_ = created.st_dev;
    inode_ = created.st_ino;
    return;
  }
  if (errno == EEXIST) throw IoError(Quoted(path_) + " already exists; Kestrune does not overwrite files.");
  throw IoError("Could not create " + Quoted(path_) + ": " + SystemText(errno) + ".");
}

Destination::~Destination() {
  if (!committed_) Remove();
}

void Destination::Commit() {
  if (::fsync(fd_.get()) != 0 || fd_.Close() != 0)
    throw IoError("Could not write " + Quoted(path_) + ": " + SystemText(errno) + ".");
  committed_ = true;
  // Without this a crash could lose the new name even though the data is on disk.
  UniqueFd folder(::open(path_.parent_path().empty() ? "." : path_.parent_path().c_str(),
                         O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder) ::fsync(folder.get());
}

// Only what this object created: if something else has taken the name meanwhile, it stays.
void Destination::Remove() {
  fd_.Close();
  struct stat named {};
  if (::stat(path_.c_str(), &named) == 0 && named.st_dev == device_ && named.st_ino == inode_)
    ::unlink(path_.c_str());
}

}  // namespace platform::movie
