/*
 * Chooses names in the save folder that never overwrite a file. Candidate numbers the names,
 * FreeChild looks for a free one, GiveFreeName renames to one, and NameTheMovie turns a failed
 * rename into a message for the user.
 */
#include "mainwindow/SaveNames.h"

#include "platform/movie/io/SaveFailure.h"

using platform::movie::InQuotes;
using platform::movie::Quoted;

namespace {

// Caps both searches. At the cap, FreeChild returns the last candidate even if it is taken, and
// GiveFreeName gives up with file_exists.
constexpr int kMaxTries = 10000;

std::string Candidate(const std::string& base, const std::string& ext, int number) {
  // Number 1 carries no suffix: base "temp" with ".mov" gives "temp.mov", then "temp 2.mov", then
  // "temp 3.mov".
  return number == 1 ? base + ext : base + " " + std::to_string(number) + ext;
}

}  // namespace

platform::FolderItemPtr FreeChild(const platform::FolderItem& folder, const std::string& base,
                                  const std::string& ext) {
  for (int number = 1;; ++number) {
    platform::FolderItemPtr child = folder.Child(Candidate(base, ext, number));
    if (!child->NameTaken() || number == kMaxTries) return child;
  }
}

std::error_code GiveFreeName(platform::FolderItem& item, const std::string& base, const std::string& ext) {
  // A name taken between the look and the rename only makes the no-replace rename fail; try the next one.
  for (int number = 1; number <= kMaxTries; ++number) {
    const std::string name = Candidate(base, ext, number);
    // An item that already has the candidate name counts as done, so it is never renamed to its
    // own name.
    if (item.Name() == name) return {};
    if (item.Parent()->Child(name)->NameTaken()) continue;
    const std::error_code failed = item.SetName(name);
    // Only file_exists moves on to the next number; success or any other error returns at once.
    if (failed != std::errc::file_exists) return failed;
  }
  return std::make_error_code(std::errc::file_exists);
}

std::string NameTheMovie(platform::FolderItem& movie, const std::string& base,
                         const std::filesystem::path& source) {
  const std::filesystem::path folder = movie.path().parent_path();
  const std::error_code failed = GiveFreeName(movie, base, ".mov");
  if (!failed) return {};
  // A replaced item is not deleted; the message says why it was left alone.
  if (failed == platform::ItemReplaced())
    return InQuotes(movie.Name()) + " in " + Quoted(folder) + " is no longer the movie made from " +
           Quoted(source) + ", so Kestrune left it as it is.";
  const std::string why = platform::movie::CouldNotSave(source, folder, failed.value(), base + ".mov");
  if (!movie.Delete()) return why;
  return why + " The movie is left in " + InQuotes(movie.Location().parent_path().string()) + " as " +
         InQuotes(movie.Name()) + ".";
}
