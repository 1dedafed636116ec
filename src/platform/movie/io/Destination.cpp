#include "platform/movie/io/Destination.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <random>

#include "platform/movie/io/SaveFailure.h"

namespace platform::movie {
namespace {

// What open(O_TMPFILE) answers on a kernel or file system that cannot make unnamed files.
bool NoUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }
// What linkat answers where a file system has no hard links.
constexpr std::size_t kKeptBytesOfName = 200;

std::string RandomSuffix() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  std::string suffix(8, ' ');
  for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
  return suffix;
}

// Never in the middle of a UTF-8 character: a file system that stores names as UTF-16 refuses half of one.
std::string CutOnCharacter(const std::string& text, std::size_t most) {
  if (text.size() <= most) return text;
  std::size_t end = most;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

std::string HiddenName(const std::string& name, const std::string& suffix) {
  return "." + CutOnCharacter(name, kKeptBytesOfName) + ".Kestrune-unfinished-" + suffix;
}

Destination::Destination(int folder, std::string name, Staging staging, FolderCalls& calls)
    : calls_(calls), folder_(folder), name_(std::move(name)) {
  if (name_.empty() || name_ == "." || name_ == ".." || name_.find('/') != std::string::npos)
    throw SaveFailure(EINVAL, name_);
  if (NameTaken(folder_, name_, calls_)) throw SaveFailure(EEXIST, name_);
  if (staging == Staging::Hidden || !CreateUnnamed()) CreateHidden();
  const std::optional<FileId> created = calls_.FileOf(fd_.get());
  if (!created) throw SaveFailure(errno, name_);
  file_ = *created;
}

Destination::~Destination() {
  if (named_ || hidden_.empty()) return;  // an unnamed file goes with its descriptor
  fd_.Close();
  // Only what this object created: if something else has taken the name meanwhile, it stays.
  RemoveIfStill(folder_, hidden_, file_, calls_);
}

bool Destination::CreateUnnamed() {
  if (calls_.Known(folder_).unnamedFilesRefused || !UnnamedFilesCanBeNamed()) return false;
  fd_ = UniqueFd(calls_.OpenAt(folder_, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666));
  if (fd_) return true;
  if (!NoUnnamedFiles(errno)) throw SaveFailure(errno, name_);
  calls_.Learn(folder_, &Learnt::unnamedFilesRefused);
  return false;
}

// Found out once for each folder with an empty file, before a movie is written that could then get no name.
bool Destination::UnnamedFilesCanBeNamed() {
  if (calls_.Known(folder_).unnamedFilesTried) return true;
  UniqueFd probe(calls_.OpenAt(folder_, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666));
  if (!probe && !NoUnnamedFiles(errno)) throw SaveFailure(errno, name_);
  const std::string trial = HiddenName(name_, RandomSuffix());
  const int error = probe ? LinkUnnamed(probe.get(), trial) : EOPNOTSUPP;
  if (error == 0) calls_.UnlinkAt(folder_, trial.c_str());
  calls_.Learn(folder_, &Learnt::unnamedFilesTried);
  if (error == 0) return true;
  if (!LinksUnsupported(error) && !NoUnnamedFiles(error)) throw SaveFailure(error, name_);
  calls_.Learn(folder_, &Learnt::unnamedFilesRefused);
  return false;
}

void Destination::CreateHidden() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string hidden = HiddenName(name_, RandomSuffix());
    fd_ = UniqueFd(
        calls_.OpenAt(folder_, hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd_ && errno == EEXIST) continue;
    if (!fd_) throw SaveFailure(errno, name_);
    hidden_ = std::move(hidden);
    return;
  }
  throw SaveFailure(EEXIST, name_);
}

void Destination::Commit() {
  if (calls_.Sync(fd_.get()) != 0) throw SaveFailure(errno, name_);
  if (const int error = Name()) throw SaveFailure(error, name_);
  named_ = true;
  int error = calls_.Close(fd_.Release()) == 0 ? 0 : errno;
  if (error == 0) error = SyncFolder(folder_, calls_).value();
  if (error == 0) return;
  // The name promises a complete, durable movie; unsure of that, it goes again.
  RemoveIfStill(folder_, name_, file_, calls_);
  throw SaveFailure(error, name_);
}

int Destination::Name() {
  if (hidden_.empty()) return LinkUnnamed(fd_.get(), name_);
  return RenameNoReplace(folder_, hidden_, name_, calls_).value();
}

// Linking without replacing: the name may have been taken while the movie was written.
int Destination::LinkUnnamed(int fd, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (calls_.LinkAt(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno != ENOENT) return errno;
  // Without /proc, only a privileged process may link a descriptor directly.
  return calls_.LinkAt(fd, "", folder_, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

}  // namespace platform::movie
