#include "platform/movie/io/Destination.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <random>

#include "platform/movie/UserText.h"
#include "platform/movie/io/FolderEntries.h"

namespace platform::movie {
namespace {

// What open(O_TMPFILE) answers on a kernel or file system that cannot make unnamed files.
bool NoUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

std::string RandomSuffix() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  std::string suffix(8, ' ');
  for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
  return suffix;
}

}  // namespace

Destination::Destination(std::filesystem::path path, Staging staging)
    : path_(std::move(path)), name_(path_.filename().string()) {
  if (name_.empty() || name_ == "." || name_ == "..")
    throw IoError("Could not create a movie at \u201c" + path_.string() +
                  "\u201d: that is the name of a folder, not of a file.");
  const std::filesystem::path parent = path_.parent_path();
  folder_ = UniqueFd(::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder_) Fail("create", errno);
  struct stat existing {};
  if (::fstatat(folder_.get(), name_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) Fail("create", EEXIST);
  if (staging == Staging::Hidden || !CreateUnnamed()) CreateHidden();
}

Destination::~Destination() {
  if (committed_ || hidden_.empty()) return;  // an unnamed file goes with its descriptor
  fd_.Close();
  // Only what this object created: if something else has taken the name meanwhile, it stays.
  struct stat named {};
  if (::fstatat(folder_.get(), hidden_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      named.st_dev == device_ && named.st_ino == inode_)
    ::unlinkat(folder_.get(), hidden_.c_str(), 0);
}

bool Destination::CreateUnnamed() {
  fd_ = UniqueFd(::openat(folder_.get(), ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666));
  if (fd_) return true;
  if (NoUnnamedFiles(errno)) return false;
  Fail("create", errno);
}

void Destination::CreateHidden() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Short enough for any file system, whatever the length of the name asked for.
    std::string hidden = "." + name_.substr(0, 200) + "." + RandomSuffix();
    fd_ = UniqueFd(
        ::openat(folder_.get(), hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd_ && errno == EEXIST) continue;
    if (!fd_) Fail("create", errno);
    struct stat created {};
    if (::fstat(fd_.get(), &created) != 0) {
      const int error = errno;
      ::unlinkat(folder_.get(), hidden.c_str(), 0);
      Fail("create", error);
    }
    device_ = created.st_dev;
    inode_ = created.st_ino;
    hidden_ = std::move(hidden);
    return;
  }
  Fail("create", EEXIST);
}

void Destination::Commit() {
  if (::fsync(fd_.get()) != 0) Fail("write", errno);
  if (const int error = Link()) Fail("save", error);
  committed_ = true;
  if (fd_.Close() != 0) Fail("write", errno);
  SyncFolder(folder_.get());
}

// Linking and renaming without replacing: the name may have been taken while the movie was written.
int Destination::Link() {
  if (hidden_.empty()) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
    if (::linkat(AT_FDCWD, self.c_str(), folder_.get(), name_.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT) return errno;
    // Without /proc, only a privileged process may link a descriptor directly.
    return ::linkat(fd_.get(), "", folder_.get(), name_.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
  }
  return RenameNoReplace(folder_.get(), hidden_, folder_.get(), name_).value();
}

void Destination::Fail(const std::string& doing, int error) const {
  if (error == EEXIST) throw IoError(Quoted(path_) + " already exists; Kestrune does not overwrite files.");
  throw IoError("Could not " + doing + " " + Quoted(path_) + ": " + SystemText(error) + ".");
}

}  // namespace platform::movie
