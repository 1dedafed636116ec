// Writing the flattened movie: a new file only (never over an existing one), progress up to the whole size,
// the name given only to a complete movie, and nothing left at the destination after a cancel, a failure or
// a kill, on both paths; the files are used only through the descriptors opened first.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/movie/Movie.h"
#include "platform/movie/UserText.h"
#include "platform/movie/io/Destination.h"
#include "platform/movie/io/FileSink.h"
#include "platform/movie/io/SaveFailure.h"
#include "support/AtomSurgery.h"
#include "support/ChildProcess.h"
#include "support/MediaFixtures.h"

namespace fs = std::filesystem;
using platform::movie::Destination;
using platform::movie::FlattenResult;
using platform::movie::Movie;
using namespace testsupport;

namespace {

class MovieFlatten : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    MakeTestMovie(*dir_ / "clip.mp4");
    Ffmpeg({"-f", "lavfi", "-i", "sine=d=2", "-c:a", "pcm_s24le", (*dir_ / "tone.wav").string()});
    // Larger than the remux's write buffer.
    Ffmpeg({"-f", "lavfi", "-i", "sine=d=10", "-ac", "2", "-c:a", "pcm_s24le", (*dir_ / "long.wav").string()});
  }
  static void TearDownTestSuite() { delete dir_; }

  static std::unique_ptr<Movie> Open(const std::string& name) {
    auto opened = Movie::Open(*dir_ / name);
    EXPECT_TRUE(opened.value) << opened.error;
    return std::move(opened.value);
  }

  static TempDir* dir_;
  TempDir out_;
};

TempDir* MovieFlatten::dir_ = nullptr;

TEST_F(MovieFlatten, ExistingFileIsNeverOverwritten) {
  const fs::path destination = out_ / "temp.mov";
  WriteFile(destination, "someone else's file");

  const FlattenResult result = Open("clip.mp4")->FlattenTo(destination);

  EXPECT_EQ(FlattenResult::Status::Failed, result.status);
  EXPECT_EQ("\u201cclip.mp4\u201d could not be saved in \u201c" + out_.path().filename().string() +
                "\u201d: \u201ctemp.mov\u201d already exists there, and Kestrune does not overwrite files.",
            result.message);
  EXPECT_EQ("someone else's file", ReadFile(destination));
}

TEST_F(MovieFlatten, ProgressRunsUpToTheWholeFileAndTwoFlattensAgree) {
  const auto movie = Open("clip.mp4");
  std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
  const FlattenResult result =
      movie->FlattenTo(out_ / "one.mov", [&](std::uint64_t done, std::uint64_t total) {
        calls.emplace_back(done, total);
        return true;
      });
  ASSERT_TRUE(result.ok()) << result.message;
  ASSERT_TRUE(movie->FlattenTo(out_ / "two.mov").ok());

  const std::uint64_t size = fs::file_size(out_ / "one.mov");
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(0u, calls.front().first);
  EXPECT_EQ(std::make_pair(size, size), calls.back());
  for (std::size_t i = 1; i < calls.size(); ++i) {
    EXPECT_LE(calls[i - 1].first, calls[i].first);
    EXPECT_EQ(size, calls[i].second);
  }
  EXPECT_EQ(ReadFile(out_ / "one.mov"), ReadFile(out_ / "two.mov"));
}

// Cancelling at the first call and once bytes are written, on the relocation and the remux path.
TEST_F(MovieFlatten, CancelLeavesNothingBehind) {
  for (const std::string source : {"clip.mp4", "tone.wav"}) {
    for (const bool afterBytes : {false, true}) {
      SCOPED_TRACE(source + (afterBytes ? ", after bytes" : ", at once"));
      const fs::path destination = out_ / "temp.mov";
      const FlattenResult result = Open(source)->FlattenTo(
          destination, [&](std::uint64_t done, std::uint64_t) { return afterBytes && done == 0; });
      EXPECT_EQ(FlattenResult::Status::Cancelled, result.status);
      EXPECT_FALSE(fs::exists(destination));
    }
  }
}

// A file size limit below the movie's size makes writing fail as a full disk would: halfway through the
// relocator's copy; on the remux path at the last flush of the muxer's buffer (a movie smaller than the
// buffer) or at a flush while media is still being written (a larger one).
TEST_F(MovieFlatten, FailedWriteLeavesNothingBehind) {
  for (const std::string source : {"clip.mp4", "tone.wav", "long.wav"}) {
    SCOPED_TRACE(source);
    const auto movie = Open(source);
    const fs::path destination = out_ / "temp.mov";
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 20000;
    setrlimit(RLIMIT_FSIZE, &small);
    const FlattenResult result = movie->FlattenTo(destination);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(FlattenResult::Status::Failed, result.status);
    EXPECT_EQ("\u201c" + source + "\u201d could not be saved in \u201c" + out_.path().filename().string() +
                  "\u201d: the movie is too large for that disk.",
              result.message);
    EXPECT_FALSE(fs::exists(destination));
  }
}

TEST_F(MovieFlatten, SourceChangedSinceOpenIsNotFlattened) {
  fs::copy_file(*dir_ / "clip.mp4", out_ / "clip.mp4");
  auto opened = Movie::Open(out_ / "clip.mp4");
  ASSERT_TRUE(opened.value) << opened.error;
  fs::resize_file(out_ / "clip.mp4", fs::file_size(out_ / "clip.mp4") / 2);

  const FlattenResult result = opened.value->FlattenTo(out_ / "temp.mov");

  EXPECT_EQ("\u201cclip.mp4\u201d has changed since it was opened; open it again.", result.message);
  EXPECT_FALSE(fs::exists(out_ / "temp.mov"));
}

TEST_F(MovieFlatten, DestinationsThatCannotBeMadeSaySoPlainly) {
  const std::string folder = out_.path().string() + "/";
  const std::vector<std::pair<fs::path, std::string>> cases{
      {out_ / "no such folder" / "temp.mov",
       "\u201cclip.mp4\u201d could not be saved in \u201cno such folder\u201d: that folder does not exist."},
      {folder, "Could not create a movie at \u201c" + folder +
                   "\u201d: that is the name of a folder, not of a file."},
  };
  for (const auto& [destination, message] : cases) {
    EXPECT_EQ(message, Open("clip.mp4")->FlattenTo(destination).message);
  }
  EXPECT_TRUE(fs::is_empty(out_.path()));
}

std::size_t OpenDescriptors() {
  return std::size_t(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// A symlink renamed over the movie's name while the movie is written (for the remux, during its first pass):
// the flatten writes only through its own file, so the file the link points to keeps its bytes. If the link
// goes again before the end, the movie takes its name; if it stays, the name is taken and nothing replaces
// it.
TEST_F(MovieFlatten, ASymlinkSwappedInForTheNameIsNeverFollowed) {
  for (const std::string source : {"clip.mp4", "tone.wav"}) {
    for (const bool linkStays : {false, true}) {
      SCOPED_TRACE(source + (linkStays ? ", the link stays" : ", the link goes again"));
      TempDir out;
      const fs::path victim = out / "victim.txt", destination = out / "temp.mov";
      WriteFile(victim, "the user's own file");
      bool swapped = false, restored = false;
      const FlattenResult result =
          Open(source)->FlattenTo(destination, [&](std::uint64_t done, std::uint64_t total) {
            if (!swapped && done > 0) {
              fs::create_symlink(victim, out / "link");
              fs::rename(out / "link", destination);
              swapped = true;
            } else if (swapped && !linkStays && !restored && 2 * done > total) {
              fs::remove(destination);
              restored = true;
            }
            return true;
          });

      EXPECT_EQ("the user's own file", ReadFile(victim));
      ASSERT_TRUE(swapped);
      if (linkStays) {
        EXPECT_EQ(
            "\u201c" + source + "\u201d could not be saved in \u201c" + out.path().filename().string() +
                "\u201d: \u201ctemp.mov\u201d already exists there, and Kestrune does not overwrite files.",
            result.message);
        EXPECT_TRUE(fs::is_symlink(destination));
      } else {
        ASSERT_TRUE(result.ok()) << result.message;
        EXPECT_TRUE(restored);
        EXPECT_TRUE(MovieAtomFirst(destination));
        EXPECT_EQ(Probe(*dir_ / source, "stream=codec_type"), Probe(destination, "stream=codec_type"));
      }
      EXPECT_EQ(2,
                std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()));  // no temporary
    }
  }
}

// Killed at once, as by SIGKILL or a crash, with most of the movie written: its name never appears.
TEST_F(MovieFlatten, AFlattenKilledHalfwayLeavesNothing) {
  for (const std::string source : {"clip.mp4", "tone.wav"}) {
    SCOPED_TRACE(source);
    TempDir out;
    const ChildOutcome child = RunInChild([&] {
      Open(source)->FlattenTo(out / "temp.mov", [](std::uint64_t done, std::uint64_t total) {
        if (2 * done > total) ::raise(SIGKILL);
        return true;
      });
      return std::string("the flatten ended without being killed");
    });
    EXPECT_EQ(SIGKILL, child.signal) << child.report;
    EXPECT_TRUE(fs::is_empty(out.path()));
  }
}

// The media is copied after the checks at the start: a source rewritten in place, or cut and grown back to
// its size, meanwhile would give a movie of old and new bytes; one cut short ends the copy early. Each is
// refused as the change it is.
TEST_F(MovieFlatten, ASourceChangedDuringTheFlattenIsRefused) {
  const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> changes{
      {"rewritten in place",
       [](const fs::path& file) {
         const std::uint64_t size = fs::file_size(file);
         const std::string zeros(std::min<std::uint64_t>(size / 2, 1 << 20), '\0');
         const int fd = ::open(file.c_str(), O_WRONLY);
         ASSERT_EQ(ssize_t(zeros.size()), ::pwrite(fd, zeros.data(), zeros.size(), off_t(size / 4)));
         ::close(fd);
       }},
      {"cut and grown back",
       [](const fs::path& file) {
         const std::uint64_t size = fs::file_size(file);
         fs::resize_file(file, size / 2);
         fs::resize_file(file, size);
       }},
      {"cut short", [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }},
  };
  for (const std::string source : {"clip.mp4", "tone.wav"}) {
    for (const auto& [how, change] : changes) {
      SCOPED_TRACE(source + ", " + how);
      TempDir out;
      const fs::path copy = out / source, destination = out / "temp.mov";
      fs::copy_file(*dir_ / source, copy);
      // An old time, so that the change shows in it however soon it follows the copy.
      fs::last_write_time(copy, fs::last_write_time(copy) - std::chrono::hours(1));
      auto opened = Movie::Open(copy);
      ASSERT_TRUE(opened.value) << opened.error;
      bool changed = false;
      const FlattenResult result =
          opened.value->FlattenTo(destination, [&](std::uint64_t done, std::uint64_t) {
            if (!changed && done > 0) change(copy);
            changed = changed || done > 0;
            return true;
          });
      EXPECT_TRUE(changed);
      EXPECT_EQ("\u201c" + source +
                    "\u201d was changed by another program while it was being flattened; nothing was saved.",
                result.message);
      EXPECT_FALSE(fs::exists(destination));
    }
  }
}

// A progress callback that throws, during the remux's second pass too: the flatten fails with its reason and
// keeps nothing open, neither the files nor libavformat's contexts on them.
TEST_F(MovieFlatten, AThrowingProgressCallbackLeavesNothingOpen) {
  for (const std::string source : {"clip.mp4", "tone.wav"}) {
    SCOPED_TRACE(source);
    const std::size_t before = OpenDescriptors();
    {
      const FlattenResult result =
          Open(source)->FlattenTo(out_ / "temp.mov", [](std::uint64_t done, std::uint64_t total) -> bool {
            if (2 * done > total) throw std::runtime_error("the progress display broke");
            return true;
          });
      EXPECT_EQ("\u201c" + source + "\u201d could not be flattened: the progress display broke.",
                result.message);
    }
    EXPECT_EQ(before, OpenDescriptors());
    EXPECT_TRUE(fs::is_empty(out_.path()));
  }
}

// Where the file system cannot make unnamed files, the movie is written under a hidden name beside its own:
// the same promises hold, but a killed writer may leave that hidden file, named as Kestrune's unfinished
// work.
TEST(Destination, BothStagingsNameOnlyACompleteFileAndNeverReplaceOne) {
  for (const Destination::Staging staging : {Destination::Staging::Unnamed, Destination::Staging::Hidden}) {
    SCOPED_TRACE(staging == Destination::Staging::Hidden ? "hidden" : "unnamed");
    TempDir out;
    const platform::movie::UniqueFd folder(::open(out.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const fs::path name = out / "temp.mov";
    {
      Destination kept(folder.get(), "temp.mov", staging);
      platform::movie::WriteAt(kept.fd(), 0, "a movie", name);
      EXPECT_FALSE(fs::exists(name));
      kept.Commit();
    }
    EXPECT_EQ("a movie", ReadFile(name));
    EXPECT_EQ(std::vector<std::string>{"temp.mov"}, Entries(out.path()));
    fs::remove(name);

    {
      Destination abandoned(folder.get(), "temp.mov", staging);
      platform::movie::WriteAt(abandoned.fd(), 0, "half a movie", name);
    }
    EXPECT_TRUE(fs::is_empty(out.path()));

    {
      Destination late(folder.get(), "temp.mov", staging);
      WriteFile(name, "someone else's file");
      try {
        late.Commit();
        ADD_FAILURE() << "a taken name was replaced";
      } catch (const platform::movie::SaveFailure& failure) {
        EXPECT_EQ(EEXIST, failure.error());
      }
    }
    EXPECT_EQ("someone else's file", ReadFile(name));
    EXPECT_EQ(std::vector<std::string>{"temp.mov"}, Entries(out.path()));

    const ChildOutcome child = RunInChild([&] {
      Destination killed(folder.get(), "killed.mov", staging);
      platform::movie::WriteAt(killed.fd(), 0, "half a movie", out / "killed.mov");
      ::raise(SIGKILL);
      return std::string();
    });
    EXPECT_EQ(SIGKILL, child.signal);
    EXPECT_FALSE(fs::exists(out / "killed.mov"));
    for (const std::string& entry : Entries(out.path()))
      EXPECT_TRUE(entry == "temp.mov" || (staging == Destination::Staging::Hidden &&
                                          entry.starts_with(".killed.mov.Kestrune-unfinished-")))
          << entry;
  }
}

TEST_F(MovieFlatten, RemuxedMovieIsKept) {
  const auto movie = Open("tone.wav");
  ASSERT_EQ(Movie::Path::Remux, movie->path());
  const FlattenResult result = movie->FlattenTo(out_ / "tone.mov");
  ASSERT_TRUE(result.ok()) << result.message;
  EXPECT_TRUE(MovieAtomFirst(out_ / "tone.mov"));
  EXPECT_EQ("codec_type=audio\n", Probe(out_ / "tone.mov", "stream=codec_type"));
}

// AddressSanitizer holds freed memory back for a while: there a peak says nothing of what was still held.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kFreedMemoryReturns = false;
#else
constexpr bool kFreedMemoryReturns = true;
#endif

// The movie atom of an ffmpeg movie (ffmpeg puts it after the media), with an 'saio' ahead of its tracks that
// sends the movie to the remux (libavformat ignores it where nothing is encrypted) and a cover picture of
// `picture` bytes in its 'ilst'. The picture is a hole in the file, read as zeros.
void AddHugeCover(const fs::path& file, std::uint32_t picture) {
  std::string bytes = ReadFile(file);
  const std::string saio = MakeFullAtom("saio", 0, 0, U32(0));
  const std::string cover = U32(24 + picture) + "covr" + U32(16 + picture) + "data" + U32(13) + U32(0);
  const std::size_t moov = bytes.find("moov") - 4;
  bytes.insert(moov + 8, saio);
  bytes.replace(moov, 4, U32(ReadBigEndian(bytes, moov, 4) + std::uint32_t(saio.size())));
  std::size_t at = moov;
  for (const char* type : {"moov", "udta", "meta", "ilst"}) {
    at = bytes.find(type, at) - 4;
    bytes.replace(at, 4, U32(ReadBigEndian(bytes, at, 4) + std::uint32_t(cover.size()) + picture));
    at += 8;
  }
  const std::size_t ilstEnd = at - 8 + ReadBigEndian(bytes, at - 8, 4) - cover.size() - picture;
  WriteFile(file, bytes.substr(0, ilstEnd) + cover);
  fs::resize_file(file, ilstEnd + cover.size() + picture);
  std::ofstream(file, std::ios::binary | std::ios::app) << bytes.substr(ilstEnd);
}

// The probe reads the movie atom whole; on the remux path that copy is dropped before libavformat reads the
// file, so a movie atom of 250 MiB (a cover picture, which the movie drops) is not held through the remux.
TEST(MovieFlattenMemory, TheProbesCopyOfALargeMovieAtomIsNotHeldThroughTheRemux) {
  TempDir dir;
  const fs::path source = dir / "cover.m4a";
  Ffmpeg({"-f", "lavfi", "-i", "sine=d=1", "-c:a", "aac", "-metadata", "title=Big Cover", source.string()});
  const std::uint32_t picture = 250 << 20;
  AddHugeCover(source, picture);

  const ChildOutcome child = RunInChild([&] {
    auto opened = Movie::Open(source);
    if (!opened.value) return opened.error;
    return opened.value->path() != Movie::Path::Remux ? "relocated"
                                                      : opened.value->FlattenTo(dir / "flat.mov").message;
  });

  ASSERT_TRUE(child.finished);
  EXPECT_EQ("", child.report);
  if (kFreedMemoryReturns) {
    EXPECT_LT(child.peakGrowthKib, (picture >> 10) + (64 << 10));
  }
  EXPECT_EQ("TAG:title=Big Cover\n", Probe(dir / "flat.mov", "format_tags=title"));
}

}  // namespace
