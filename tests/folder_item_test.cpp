// Renaming a file reference: never over an existing file, and what went wrong comes back with the call.
#include <gtest/gtest.h>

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
