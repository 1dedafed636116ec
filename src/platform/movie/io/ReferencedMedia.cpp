/*
 * Opens each media file a reference movie names, relative to the movie's folder, through
 * OpenBeneath, and keeps its descriptor, size and a stamp of its size and times. Open stops at the
 * first name that fails and returns no object, only a sentence naming the movie and the reason.
 * Changed later takes each file's stamp again to find one altered since it was opened.
 */
#include "platform/movie/io/ReferencedMedia.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>

#include <cerrno>

#include "platform/movie/MediaReferences.h"
#include "platform/movie/UserText.h"
#include "platform/movie/io/OpenBeneath.h"

namespace platform::movie {
namespace {

// /proc and /sys hold "regular" files that are views of the system, never media.
bool SystemView(int fd) {
  // A file that fstatfs cannot examine counts as no system view.
  struct statfs system {};
  return ::fstatfs(fd, &system) == 0 && (system.f_type == PROC_SUPER_MAGIC || system.f_type == SYSFS_MAGIC);
}

std::string Why(int error, const std::string& name) {
  switch (error) {
    case EXDEV:
      return OutsideFolder(name);
    case ENOENT:
      return "refers to media in " + InQuotes(name) + ", which is not there";
    default:
      return "refers to media in " + InQuotes(name) + ", which could not be opened: " + SystemText(error);
  }
}

}  // namespace

OpenedMedia ReferencedMedia::Open(const std::filesystem::path& movie, const std::vector<std::string>& names) {
  auto media = std::make_unique<ReferencedMedia>();
  // No names gives an empty set, and no folder is opened at all.
  if (names.empty()) return {std::move(media), ""};
  const UniqueFd folder(::open(movie.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder)
    return {nullptr, "Could not open the folder of " + Quoted(movie) + ": " + SystemText(errno) + "."};
  for (const std::string& name : names) {
    if (std::string why = media->OpenOne(folder.get(), movie, name); !why.empty())
      return {nullptr, Quoted(movie) + " " + why + "."};
  }
  return {std::move(media), ""};
}

std::string ReferencedMedia::OpenOne(int folder, const std::filesystem::path& movie,
                                     const std::string& name) {
  // Without O_NONBLOCK a named pipe would wait here for a writer, before Cancel could act.
  UniqueFd fd = OpenBeneath(folder, name, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  // EXDEV means the name or one of its links led outside the folder; Why turns errno into the
  // reason given for this reference.
  if (!fd) return Why(errno, name);
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return Why(errno, name);
  // Only regular files outside /proc and /sys are kept, so a folder, a device or a named pipe is
  // refused here.
  if (!S_ISREG(status.st_mode) || SystemView(fd.get()))
    return "refers to media in " + InQuotes(name) + ", which is not a regular file";
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  const std::filesystem::path path = movie.parent_path() / name;
  files_.push_back(
      {name, FileSource(std::move(fd), path, std::uint64_t(status.st_size)), FileStamp::Of(status)});
  return "";
}

const FileSource* ReferencedMedia::Find(const std::string& name) const {
  for (const File& file : files_)
    if (file.name == name) return &file.source;
  return nullptr;
}

std::uint64_t ReferencedMedia::Size() const {
  std::uint64_t size = 0;
  for (const File& file : files_) size += file.source.Size();
  return size;
}

const FileSource* ReferencedMedia::Changed() const {
  // A file that can no longer be examined gives nothing, which never equals its stamp, so it
  // counts as changed.
  for (const File& file : files_)
    if (FileStamp::Of(file.source.fd()) != file.opened) return &file.source;
  return nullptr;
}

}  // namespace platform::movie
