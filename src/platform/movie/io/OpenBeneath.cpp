#include "platform/movie/io/OpenBeneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <vector>

namespace platform::movie {
namespace {

// As many as Linux follows in one lookup.
constexpr int kMostLinks = 40;

void Split(const std::string& name, std::deque<std::string>& parts, bool atFront) {
  std::vector<std::string> split;
  for (std::size_t at = 0; at <= name.size();) {
    const std::size_t slash = std::min(name.find('/', at), name.size());
    if (slash > at && name.compare(at, slash - at, ".") != 0) split.push_back(name.substr(at, slash - at));
    at = slash + 1;
  }
  if (atFront)
    parts.insert(parts.begin(), split.begin(), split.end());
  else
    parts.insert(parts.end(), split.begin(), split.end());
}

UniqueFd Failed(int error) {
  errno = error;
  return UniqueFd();
}

std::string LinkTarget(int folder, const std::string& name) {
  std::string target(PATH_MAX, '\0');
  const ssize_t n = ::readlinkat(folder, name.c_str(), target.data(), target.size());
  target.resize(n > 0 ? std::size_t(n) : 0);
  return target;
}

}  // namespace

UniqueFd OpenBeneath(int folder, const std::string& name, int flags) {
  open_how how{};
  how.flags = std::uint64_t(flags) | O_CLOEXEC;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  const long fd = ::syscall(SYS_openat2, folder, name.c_str(), &how, sizeof how);
  if (fd >= 0) return UniqueFd(int(fd));
  // Older kernels, and sandboxes that hide the call.
  if (errno == ENOSYS || errno == EPERM) return OpenBeneathByHand(folder, name, flags);
  return UniqueFd();
}

// The folders walked so far stay open, so ".." goes back to the one this walk came from, never to whatever
// a folder's parent has become meanwhile; every step refuses to follow a link itself.
UniqueFd OpenBeneathByHand(int folder, const std::string& name, int flags) {
  if (name.empty()) return Failed(ENOENT);
  if (name.front() == '/') return Failed(EXDEV);
  std::vector<UniqueFd> walked;
  walked.emplace_back(::openat(folder, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!walked.back()) return UniqueFd();
  std::deque<std::string> parts;
  Split(name, parts, false);
  for (int links = 0; !parts.empty();) {
    const std::string part = parts.front();
    parts.pop_front();
    const int at = walked.back().get();
    if (part == "..") {
      if (walked.size() == 1) return Failed(EXDEV);
      walked.pop_back();
      continue;
    }
    struct stat status {};
    if (::fstatat(at, part.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return UniqueFd();
    if (S_ISLNK(status.st_mode)) {
      const std::string target = LinkTarget(at, part);
      if (target.empty()) return UniqueFd();
      if (target.front() == '/') return Failed(EXDEV);
      if (++links > kMostLinks) return Failed(ELOOP);
      Split(target, parts, true);
      continue;
    }
    if (parts.empty()) return UniqueFd(::openat(at, part.c_str(), flags | O_NOFOLLOW | O_CLOEXEC));
    walked.emplace_back(::openat(at, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!walked.back()) return UniqueFd();
  }
  // The name ends in a folder ("sub/.." or "."): that folder itself.
  return UniqueFd(::openat(walked.back().get(), ".", flags | O_CLOEXEC));
}

}  // namespace platform::movie
