// Writing the flattened movie: a new file only (never over an existing one), progress up to the whole size,
// and nothing left at the destination after a cancel or any failure, on both paths.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "platform/movie/Movie.h"
#include "support/MediaFixtures.h"

namespace fs = std::filesystem;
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
  }
  static void TearDownTestSuite() { delete dir_; }

  static std::unique_ptr<Movie> Open(const std::string& name) {
    auto opened = Movie::Open(*dir_ / name);
    EXPECT_TRUE(opened.movie) << opened.error;
    return std::move(opened.movie);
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
  EXPECT_EQ("\u201ctemp.mov\u201d already exists; Kestrune does not overwrite files.", result.message);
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

TEST_F(MovieFlatten, FailedWriteLeavesNothingBehind) {
  const auto movie = Open("clip.mp4");
  const fs::path destination = out_ / "temp.mov";
  // A file size limit below the movie's size makes the copy fail halfway, as a full disk would.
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
  EXPECT_NE(std::string::npos, result.message.find("\u201ctemp.mov\u201d: File too large")) << result.message;
  EXPECT_FALSE(fs::exists(destination));
}

TEST_F(MovieFlatten, SourceChangedSinceOpenIsNotFlattened) {
  fs::copy_file(*dir_ / "clip.mp4", out_ / "clip.mp4");
  auto opened = Movie::Open(out_ / "clip.mp4");
  ASSERT_TRUE(opened.movie) << opened.error;
  fs::resize_file(out_ / "clip.mp4", fs::file_size(out_ / "clip.mp4") / 2);

  const FlattenResult result = opened.movie->FlattenTo(out_ / "temp.mov");

  EXPECT_EQ("\u201cclip.mp4\u201d has changed since it was opened; open it again.", result.message);
  EXPECT_FALSE(fs::exists(out_ / "temp.mov"));
}

TEST_F(MovieFlatten, MissingFolderIsAFailure) {
  const FlattenResult result = Open("clip.mp4")->FlattenTo(out_ / "no such folder" / "temp.mov");
  EXPECT_EQ("Could not create \u201ctemp.mov\u201d: No such file or directory.", result.message);
}

TEST_F(MovieFlatten, RemuxedMovieIsKept) {
  const auto movie = Open("tone.wav");
  ASSERT_EQ(Movie::Path::Remux, movie->path());
  const FlattenResult result = movie->FlattenTo(out_ / "tone.mov");
  ASSERT_TRUE(result.ok()) << result.message;
  EXPECT_TRUE(MovieAtomFirst(out_ / "tone.mov"));
  EXPECT_EQ("codec_type=audio\n", Probe(out_ / "tone.mov", "stream=codec_type"));
}

}  // namespace
