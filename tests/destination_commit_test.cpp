// Naming a finished movie on file systems that refuse some of the ways to do it without replacing a file
// (FUSE FAT and exFAT, SMB: no unnamed files, no renameat2 flags, no hard links), played by injected system
// calls over a real folder: the movie is saved, a name someone else has taken is kept, and nothing is left.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "platform/movie/io/Destination.h"
#include "platform/movie/io/FileSink.h"
#include "platform/movie/io/FolderEntries.h"
#include "platform/movie/io/SaveFailure.h"
#include "support/MediaFixtures.h"

namespace fs = std::filesystem;
using namespace platform::movie;
using namespace testsupport;

namespace {

struct Refuse {
  bool unnamed = false;
  bool noReplace = false;
  bool links = false;
};

std::string Describe(Refuse refuse) {
  std::string text;
  if (refuse.unnamed) text += "no O_TMPFILE, ";
  if (refuse.noReplace) text += "renameat2 EINVAL, ";
  if (refuse.links) text += "link EPERM, ";
  return text.empty() ? "nothing refused" : text.substr(0, text.size() - 2);
}

// The real calls, less what this file system refuses; counts the refused kinds that were tried.
class RefusingCalls : public FolderCalls {
 public:
  explicit RefusingCalls(Refuse refuse) : refuse_(refuse) {}

  int OpenAt(int folder, const char* name, int flags, mode_t mode) override {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
      ++unnamedTries;
      if (refuse_.unnamed) return Fail(EOPNOTSUPP);
    }
    const int fd = FolderCalls::OpenAt(folder, name, flags, mode);
    if (fd >= 0 && (flags & O_EXCL) && name[0] != '.' && afterClaim) afterClaim(name);
    return fd;
  }
  int RenameAt2(int folder, const char* from, const char* to, unsigned flags) override {
    ++noReplaceTries;
    return refuse_.noReplace ? Fail(EINVAL) : FolderCalls::RenameAt2(folder, from, to, flags);
  }
  int LinkAt(int fromFolder, const char* from, int folder, const char* to, int flags) override {
    ++linkTries;
    return refuse_.links ? Fail(EPERM) : FolderCalls::LinkAt(fromFolder, from, folder, to, flags);
  }
  int Sync(int fd) override { return fd == failSync ? Fail(EIO) : FolderCalls::Sync(fd); }
  int Close(int fd) override {
    const int closed = FolderCalls::Close(fd);
    return failClose ? Fail(EIO) : closed;
  }

  int unnamedTries = 0, noReplaceTries = 0, linkTries = 0;
  int failSync = -1;
  bool failClose = false;
  std::function<void(const std::string&)> afterClaim;  // once a final name is claimed with O_EXCL

 private:
  static int Fail(int error) {
    errno = error;
    return -1;
  }
  Refuse refuse_;
};

std::vector<Refuse> EveryCombination() {
  std::vector<Refuse> all;
  for (int bits = 0; bits < 8; ++bits) all.push_back({bool(bits & 1), bool(bits & 2), bool(bits & 4)});
  return all;
}

class OpenedFolder {
 public:
  OpenedFolder() : fd_(::open(dir_.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  int fd() const { return fd_.get(); }
  fs::path operator/(const std::string& name) const { return dir_ / name; }
  std::vector<std::string> Entries() const { return testsupport::Entries(dir_.path()); }

 private:
  TempDir dir_;
  UniqueFd fd_;
};

void Save(OpenedFolder& folder, const std::string& name, const std::string& bytes, FolderCalls& calls) {
  Destination movie(folder.fd(), name, Destination::Staging::Unnamed, calls);
  WriteAt(movie.fd(), 0, bytes, folder / name);
  EXPECT_FALSE(fs::exists(folder / name));
  movie.Commit();
  EXPECT_EQ(EntryFile(folder.fd(), name), movie.file());
}

int FailureOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const SaveFailure& failure) {
    return failure.error();
  }
  return 0;
}

TEST(DestinationCommit, EveryCombinationOfRefusalsSavesTheMovieAndKeepsATakenName) {
  for (const Refuse refuse : EveryCombination()) {
    SCOPED_TRACE(Describe(refuse));
    RefusingCalls calls(refuse);
    OpenedFolder folder;

    Save(folder, "temp.mov", "a movie", calls);
    EXPECT_EQ(ReadFile(folder / "temp.mov"), "a movie");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"temp.mov"});

    {
      Destination late(folder.fd(), "late.mov", Destination::Staging::Unnamed, calls);
      WriteAt(late.fd(), 0, "our movie", folder / "late.mov");
      WriteFile(folder / "late.mov", "someone else's file");
      EXPECT_EQ(FailureOf([&] { late.Commit(); }), EEXIST);
    }
    EXPECT_EQ(ReadFile(folder / "late.mov"), "someone else's file");

    // The batch's own rename, from the working name to the final one, on the same file system.
    EXPECT_EQ(RenameNoReplace(folder.fd(), "temp.mov", "late.mov", calls), std::errc::file_exists);
    EXPECT_FALSE(RenameNoReplace(folder.fd(), "temp.mov", "clip.mov", calls));
    EXPECT_EQ(ReadFile(folder / "clip.mov"), "a movie");
    EXPECT_EQ(ReadFile(folder / "late.mov"), "someone else's file");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"clip.mov", "late.mov"}));
  }
}

TEST(DestinationCommit, WhatAFolderRefusesIsTriedOnceAndNeverAgain) {
  for (const Refuse refuse : EveryCombination()) {
    SCOPED_TRACE(Describe(refuse));
    RefusingCalls calls(refuse);
    OpenedFolder folder;
    Save(folder, "one.mov", "first", calls);
    ASSERT_FALSE(RenameNoReplace(folder.fd(), "one.mov", "first.mov", calls));
    const int unnamed = calls.unnamedTries, noReplace = calls.noReplaceTries, links = calls.linkTries;
    Save(folder, "two.mov", "second", calls);
    ASSERT_FALSE(RenameNoReplace(folder.fd(), "two.mov", "three.mov", calls));
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"first.mov", "three.mov"}));
    if (refuse.unnamed || refuse.links) {
      EXPECT_EQ(calls.unnamedTries, unnamed);
    }
    if (refuse.noReplace) {
      EXPECT_EQ(calls.noReplaceTries, noReplace);
    }
    if (refuse.links) {
      EXPECT_EQ(calls.linkTries, links);
    }
    // A second folder on the same file system is found out afresh, once.
    OpenedFolder other;
    Save(other, "one.mov", "first", calls);
    if (refuse.unnamed) {
      EXPECT_GT(calls.unnamedTries, unnamed);
    }
  }
}

// Where only the claim-then-rename way is left, someone's file put in place of our claim between the claim
// and the rename is never renamed over.
TEST(DestinationCommit, AClaimTakenOverBeforeTheRenameKeepsTheOtherFile) {
  RefusingCalls calls({true, true, true});
  OpenedFolder folder;
  calls.afterClaim = [&](const std::string& name) {
    fs::remove(folder / name);
    WriteFile(folder / name, "someone else's file");
  };
  {
    Destination movie(folder.fd(), "temp.mov", Destination::Staging::Unnamed, calls);
    WriteAt(movie.fd(), 0, "our movie", folder / "temp.mov");
    EXPECT_EQ(FailureOf([&] { movie.Commit(); }), EEXIST);
  }
  EXPECT_EQ(ReadFile(folder / "temp.mov"), "someone else's file");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"temp.mov"});
}

// The name promises a complete, durable movie: when closing the file or syncing the folder fails after the
// name was given, the failure is reported and the name goes again.
TEST(DestinationCommit, AFailedCloseOrFolderSyncAfterNamingTakesTheNameBack) {
  for (const bool hidden : {false, true}) {
    for (const bool close : {false, true}) {
      SCOPED_TRACE(std::string(hidden ? "hidden" : "unnamed") + (close ? ", close" : ", folder sync"));
      RefusingCalls calls({hidden, false, false});
      OpenedFolder folder;
      {
        Destination movie(folder.fd(), "temp.mov", Destination::Staging::Unnamed, calls);
        WriteAt(movie.fd(), 0, "a movie", folder / "temp.mov");
        calls.failClose = close;
        if (!close) calls.failSync = folder.fd();
        EXPECT_EQ(FailureOf([&] { movie.Commit(); }), EIO);
      }
      EXPECT_TRUE(folder.Entries().empty()) << folder.Entries().front();
    }
  }
}

TEST(DestinationCommit, HiddenNamesAreCutOnACharacterAndSayWhoseWorkTheyAre) {
  const std::string e = "\u00e9", emoji = "\U0001F3AC";
  std::string accented = "a", emojis, plain(300, 'a');
  for (int i = 0; i < 100; ++i) accented += e;
  for (int i = 0; i < 60; ++i) emojis += emoji;
  for (const std::string& name : {accented + ".mov", emojis + ".mov", plain, std::string("clip.mov")}) {
    const std::string hidden = HiddenName(name, "Ab12Cd34");
    SCOPED_TRACE(hidden);
    EXPECT_LE(hidden.size(), 255u);
    EXPECT_TRUE(hidden.starts_with("." + name.substr(0, 1)));
    EXPECT_TRUE(hidden.ends_with(".Kestrune-unfinished-Ab12Cd34"));
    const std::string kept =
        hidden.substr(1, hidden.size() - 1 - std::string(".Kestrune-unfinished-Ab12Cd34").size());
    EXPECT_TRUE(name.starts_with(kept));
    // Whole characters: the next byte of the name, if any, starts one.
    if (kept.size() < name.size()) {
      EXPECT_NE(static_cast<unsigned char>(name[kept.size()]) & 0xC0, 0x80);
    }
  }
  OpenedFolder folder;  // a real file system takes every one of them
  for (const std::string& name : {accented + ".mov", emojis + ".mov"}) {
    RefusingCalls calls({true, false, false});
    Save(folder, name, "a movie", calls);
  }
}

// Messages name the source, the folder and what is wrong with the folder, not the movie's own name.
TEST(DestinationCommit, MessagesNameTheSourceTheFolderAndTheReason) {
  const struct {
    int error;
    const char* reason;
  } cases[] = {
      {ENOENT, "that folder does not exist"},
      {ENOSPC, "there is no space left on the disk"},
      {EACCES, "there is no permission to write in that folder"},
      {EEXIST, "\u201ctemp.mov\u201d already exists there, and Kestrune does not overwrite files"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CouldNotSave("/home/u/f2big.mp4", "/home/u/out", c.error, "temp.mov"),
              std::string("\u201cf2big.mp4\u201d could not be saved in \u201cout\u201d: ") + c.reason + ".");
}

}  // namespace
