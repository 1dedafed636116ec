/*
 * Builds the user's sentences for save failures: SaveFailure's message names the movie, or says
 * "the movie" when it has no name, followed by the system's text; CouldNotSave names the source,
 * the folder and a plain reason chosen by errno.
 */
#include "platform/movie/io/SaveFailure.h"

#include <cerrno>

namespace platform::movie {
namespace {

std::string Reason(int error, const std::string& name) {
  switch (error) {
    case ENOSPC:
      return "there is no space left on the disk";
    case EDQUOT:
      return "the disk quota is used up";
    case EACCES:
    case EPERM:
      return "there is no permission to write in that folder";
    case ENOENT:
    case ENOTDIR:
      return "that folder does not exist";
    case EROFS:
      return "the disk is read-only";
    case EFBIG:
      return "the movie is too large for that disk";
    case EIO:
      return "the disk reported an input/output error";
    // The name is quoted only in reasons about the name itself: one taken already, too long, or
    // not writable on that disk.
    case EEXIST:
      return InQuotes(name) + " already exists there, and Kestrune does not overwrite files";
    case ENAMETOOLONG:
      return "the name " + InQuotes(name) + " is too long for that disk";
    case EILSEQ:
      return "the name " + InQuotes(name) + " cannot be written on that disk";
    // Any other errno falls back to the system's own text in quotes.
    default:
      return "the system reported \u201c" + SystemText(error) + "\u201d";
  }
}

// A folder's own name; the root folder has none but its path.
std::string FolderName(const std::filesystem::path& folder) {
  const std::filesystem::path name = folder.filename();
  // For example "/" has an empty filename, so the sentence shows "/" itself, while "/home/out"
  // shows "out".
  return name.empty() ? folder.string() : name.string();
}

}  // namespace

SaveFailure::SaveFailure(int error, std::string name)
    : IoError("Could not save " + (name.empty() ? std::string("the movie") : InQuotes(name)) + ": " +
              SystemText(error) + "."),
      error_(error),
      name_(std::move(name)) {}

std::string CouldNotSave(const std::filesystem::path& source, const std::filesystem::path& folder, int error,
                         const std::string& name) {
  return Quoted(source) + " could not be saved in " + InQuotes(FolderName(folder)) + ": " +
         Reason(error, name) + ".";
}

}  // namespace platform::movie
