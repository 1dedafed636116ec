// Renaming a file reference: never over an existing file, only through the folder it was reached by, and
// what went wrong comes back with the call.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/desktop/FolderItem.h"
#include "support/MediaFixtures.h"

using platform::FolderItem;
using namespace testsupport;

TEST(FolderItem, RenamesWithinItsFolderAndSaysWhyWhenItCannot) {
  TempDir dir;
  WriteFile(dir / "temp.mov", "a movie");
  WriteFile(dir / "clip.mov", "someone else's movie");
  FolderItem item(dir / "temp.mov");

  EXPECT_EQ(std::errc::file_exists, item.SetName("clip.mov"));
  EXPECT_EQ(std::errc::invalid_argument, item.SetName("sub/clip.mov"));
  EXPECT_EQ(std::errc::invalid_argument, item.SetName(""));
  EXPECT_EQ("temp.mov", item.Name());
  EXPECT_EQ("someone else's movie", ReadFile(dir / "clip.mov"));

  EXPECT_FALSE(item.SetName("clip 2.mov"));
  EXPECT_EQ("clip 2.mov", item.Name());
  EXPECT_EQ("a movie", ReadFile(dir / "clip 2.mov"));
  EXPECT_FALSE(std::filesystem::exists(dir / "temp.mov"));

  FolderItem gone(dir / "gone.mov");
  EXPECT_EQ(std::errc::no_such_file_or_directory, gone.SetName("here.mov"));
}

// Reached through its folder, opened once: the item follows that folder when it is moved, never touches a
// new folder put under the old name, and renames or removes only while its name still holds its own file.
TEST(FolderItem, ReachedThroughAnOpenedFolderFollowsItAndActsOnlyOnItsOwnFile) {
  TempDir dir;
  const std::filesystem::path out = dir / "out", moved = dir / "moved";
  std::filesystem::create_directory(out);
  WriteFile(out / "temp.mov", "our movie");
  std::error_code error;
  const platform::FolderItemPtr folder = FolderItem(out).Opened(error);
  ASSERT_TRUE(folder) << error.message();
  const platform::FolderItemPtr movie = folder->Child("temp.mov");
  struct stat made {};
  ASSERT_EQ(0, ::lstat((out / "temp.mov").c_str(), &made));
  movie->Pin({made.st_dev, made.st_ino});

  std::filesystem::rename(out, moved);
  std::filesystem::create_directory(out);
  WriteFile(out / "temp.mov", "the user's own file");
  EXPECT_FALSE(movie->SetName("clip.mov"));
  EXPECT_EQ(moved / "clip.mov", movie->path());
  EXPECT_EQ("our movie", ReadFile(moved / "clip.mov"));
  EXPECT_EQ("the user's own file", ReadFile(out / "temp.mov"));
  EXPECT_FALSE(std::filesystem::exists(out / "clip.mov"));

  std::filesystem::rename(moved / "clip.mov", moved / "ours.mov");
  WriteFile(moved / "clip.mov", "someone else's movie");
  EXPECT_EQ(platform::ItemReplaced(), movie->SetName("final.mov"));
  EXPECT_EQ(platform::ItemReplaced(), movie->Delete());
  EXPECT_EQ("someone else's movie", ReadFile(moved / "clip.mov"));

  std::filesystem::rename(moved / "ours.mov", moved / "clip.mov");
  EXPECT_FALSE(movie->Delete());
  EXPECT_FALSE(std::filesystem::exists(moved / "clip.mov"));
}

TEST(FolderItem, ANameIsTakenByAnyEntryALinkThatLeadsNowhereIncluded) {
  TempDir dir;
  std::filesystem::create_symlink(dir / "nowhere", dir / "link.mov");
  std::filesystem::create_directory(dir / "folder.mov");
  WriteFile(dir / "file.mov", "");
  const FolderItem folder(dir.path());
  for (const char* name : {"link.mov", "folder.mov", "file.mov"})
    EXPECT_TRUE(folder.Child(name)->NameTaken()) << name;
  EXPECT_FALSE(folder.Child("free.mov")->NameTaken());
  EXPECT_FALSE(folder.Child("link.mov")->Exists());  // a source is there only where its link leads somewhere
}
