// Reference movies: media is followed only into regular files beside the movie or in folders below it,
// opened by the engine itself; everything else is refused with the reference and the reason, never read
// from the movie's own bytes. Edit lists decide what is kept, on references and self-contained movies alike.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "platform/movie/Movie.h"
#include "platform/movie/io/OpenBeneath.h"
#include "support/MediaFixtures.h"
#include "support/ReferenceMovie.h"
#include "support/TestName.h"

namespace fs = std::filesystem;
using platform::movie::FlattenResult;
using platform::movie::Movie;
using namespace testsupport;

namespace {

// Four seconds of H.264 with a key frame every ten frames, so that edits cut inside a group, and AAC.
void MakeMedia(const fs::path& file) {
  Ffmpeg({"-f", "lavfi", "-i", "testsrc2=d=4:s=160x120:r=25", "-f", "lavfi", "-i", "sine=f=440:d=4:r=44100",
          "-c:v", "libx264", "-g", "10", "-c:a", "aac", file.string()});
}

// What a file presents, decoded as ffmpeg reads it with its edit lists: each video frame's hash and every
// audio sample; a reference movie's media is followed.
struct Presented {
  std::string frames;
  std::string samples;
};

Presented Decode(const fs::path& file) {
  const std::vector<std::string> in{"ffmpeg",        "-nostdin", "-v", "error",
                                    "-enable_drefs", "1",        "-i", file.string()};
  std::vector<std::string> video = in, audio = in;
  video.insert(video.end(), {"-map", "0:v", "-f", "framemd5", "-"});
  audio.insert(audio.end(), {"-map", "0:a", "-f", "s16le", "-"});
  // The header names the input file: only the frames' lines compare.
  std::istringstream lines(CheckedOutput(video));
  std::string frames;
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] != '#') frames += line + "\n";
  return {frames, CheckedOutput(audio)};
}

double Duration(const fs::path& file) {
  return std::stod(
      CheckedOutput({"ffprobe", "-v", "error", "-enable_drefs", "1", "-show_entries", "format=duration",
                     "-of", "default=noprint_wrappers=1:nokey=1", file.string()}));
}

double StreamDuration(const fs::path& file) {
  return std::stod(
      CheckedOutput({"ffprobe", "-v", "error", "-enable_drefs", "1", "-select_streams", "v", "-show_entries",
                     "stream=duration", "-of", "default=noprint_wrappers=1:nokey=1", file.string()}));
}

FlattenResult Flatten(const fs::path& source, const fs::path& destination) {
  const auto opened = Movie::Open(source);
  if (!opened.value) return FlattenResult::Failed(opened.error);
  return opened.value->FlattenTo(destination);
}

// Both ways of resolving a name beneath a folder agree, the kernel's and the engine's own.
TEST(OpenBeneath, StaysInsideTheFolderWhateverTheLinksSay) {
  TempDir dir;
  const fs::path root = dir / "root";
  fs::create_directories(root / "sub" / "deeper");
  WriteFile(root / "clip.mov", "x");
  WriteFile(root / "sub" / "media.mov", "x");
  WriteFile(dir / "secret.txt", "x");
  fs::create_symlink("sub/media.mov", root / "inside");
  fs::create_symlink("../media.mov", root / "sub" / "deeper" / "up one");
  fs::create_symlink("../secret.txt", root / "outside");
  fs::create_symlink(dir / "secret.txt", root / "absolute");
  fs::create_directory_symlink("..", root / "parent");
  fs::create_symlink("loop", root / "loop");
  const struct {
    std::string name;
    int error;  // 0: opened
  } cases[] = {
      {"clip.mov", 0},
      {"sub/media.mov", 0},
      {"./sub/../clip.mov", 0},
      {"inside", 0},
      {"sub/deeper/up one", 0},
      {"../secret.txt", EXDEV},
      {"sub/../../secret.txt", EXDEV},
      {"outside", EXDEV},
      {"absolute", EXDEV},
      {"parent/secret.txt", EXDEV},
      {"/etc/passwd", EXDEV},
      {"missing.mov", ENOENT},
      {"loop", ELOOP},
  };
  const platform::movie::UniqueFd folder(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  for (const auto& open : {platform::movie::OpenBeneath, platform::movie::OpenBeneathByHand}) {
    for (const auto& [name, error] : cases) {
      SCOPED_TRACE(name);
      errno = 0;
      const platform::movie::UniqueFd fd = open(folder.get(), name, O_RDONLY);
      EXPECT_EQ(error == 0, bool(fd));
      if (error) {
        EXPECT_EQ(error, errno);
      }
    }
  }
}

struct Refused {
  std::string name;
  std::function<void(const fs::path& dir)> make;  // what stands beside the movie
  MovieChanges changes;
  std::string reason;
};

const std::string kBeside = "/Movies/media.mov";

MovieChanges Entries(std::vector<std::string> entries, std::vector<std::uint16_t> descriptions = {}) {
  return {.entries = std::move(entries), .descriptions = std::move(descriptions)};
}

MovieChanges Edited(std::vector<std::string> entries, std::vector<Edit> edits) {
  return {.entries = std::move(entries), .edits = std::move(edits)};
}

std::vector<Refused> RefusedReferences() {
  const auto nothing = [](const fs::path&) {};
  const auto outside =
      " outside its folder; Kestrune only follows references to files beside the movie or in "
      "folders below it.";
  return {
      {"climbing out", nothing, Entries({Alias("/vol/home/someone/.ssh/id_ed25519", 20, 4)}),
       "refers to media in \u201c" +
           std::string(19 * 3, '.')
               .replace(0, 57,
                        [] {
                          std::string up;
                          for (int i = 0; i < 19; ++i) up += "../";
                          return up;
                        }()) +
           "home/someone/.ssh/id_ed25519\u201d," + outside},
      {"symlink out",
       [](const fs::path& dir) {
         MakeMedia(dir.parent_path() / "elsewhere.mov");
         fs::create_symlink("../elsewhere.mov", dir / "media.mov");
       },
       Entries({Alias(kBeside)}), "refers to media in \u201cmedia.mov\u201d," + std::string(outside)},
      {"symlink to a device", [](const fs::path& dir) { fs::create_symlink("/dev/zero", dir / "media.mov"); },
       Entries({Alias(kBeside)}), "outside its folder"},
      {"named pipe", [](const fs::path& dir) { ::mkfifo((dir / "media.mov").c_str(), 0600); },
       Entries({Alias(kBeside)}), "refers to media in \u201cmedia.mov\u201d, which is not a regular file."},
      {"folder", [](const fs::path& dir) { fs::create_directory(dir / "media.mov"); },
       Entries({Alias(kBeside)}), "which is not a regular file."},
      {"missing file", nothing, Entries({Alias(kBeside)}),
       "refers to media in \u201cmedia.mov\u201d, which is not there."},
      {"url with a location", nothing, Entries({UrlEntry("file:///etc/passwd")}),
       "refers to media at \u201cfile:///etc/passwd\u201d through a 'url ' data reference, which Kestrune "
       "does "
       "not follow."},
      {"url naming nothing", nothing, Entries({UrlEntry("")}), "through a 'url ' data reference"},
      {"resource fork", nothing, Entries({ResourceEntry()}), "refers to media in a resource fork ('rsrc')"},
      {"alias with a folder only", nothing, Entries({AliasWithItems("media.mov", {{0, "Movies"}})}),
       "refers to media in \u201cmedia.mov\u201d through an alias that gives no path Kestrune can follow."},
      {"alias with a POSIX path only", nothing, Entries({AliasWithItems("media.mov", {{18, kBeside}})}),
       "through an alias that gives no path"},
      {"alias of 150 bytes", nothing, Entries({AliasWithItems("media.mov", {}, 150)}),
       "through an alias that gives no path"},
      {"resource entry ahead of the alias", nothing, Entries({ResourceEntry(), Alias(kBeside)}, {2}),
       "refers to media in \u201cmedia.mov\u201d through a data reference that follows one Kestrune does not "
       "follow ('rsrc')."},
      {"descriptions inside and outside", nothing, Entries({UrlEntry("", true), Alias(kBeside)}, {2, 1}),
       "for only some of a track's samples"},
  };
}

class MovieReferenceRefusal : public ::testing::TestWithParam<Refused> {};

// Every reference movie here holds media of its own too, which the demuxer would read as the track's when it
// does not follow the reference: a refusal is the only right answer, and it comes at once, pipe or not.
TEST_P(MovieReferenceRefusal, NamesTheReferenceAndWhy) {
  TempDir dir;
  const Refused& refused = GetParam();
  const fs::path folder = dir / "clip";
  fs::create_directory(folder);
  MakeMedia(dir / "made.mov");
  MovieChanges changes = refused.changes;
  changes.withMedia = true;
  RewriteMovie(dir / "made.mov", folder / "clip.mov", changes);
  refused.make(folder);

  auto opening = std::async(std::launch::async, [&] { return Movie::Open(folder / "clip.mov"); });
  ASSERT_EQ(std::future_status::ready, opening.wait_for(std::chrono::seconds(20))) << "opening waited";
  const auto opened = opening.get();
  EXPECT_FALSE(opened.value);
  EXPECT_EQ(0u, opened.error.find("\u201cclip.mov\u201d ")) << opened.error;
  EXPECT_NE(std::string::npos, opened.error.find(refused.reason)) << opened.error;
}

INSTANTIATE_TEST_SUITE_P(References, MovieReferenceRefusal, ::testing::ValuesIn(RefusedReferences()),
                         [](const auto& info) { return TestName(info.param.name); });

struct Followed {
  std::string name;
  std::string mediaName;  // where the media stands, in the movie's folder
  MovieChanges changes;
  double duration;  // what the edits say, in seconds
};

std::vector<Followed> FollowedMovies() {
  return {
      {"beside the movie", "media.mov", Entries({Alias(kBeside)}), 4},
      {"one folder below", "takes/media.mov", Entries({Alias("/Movies/takes/media.mov", 1, 2)}), 4},
      {"trimmed reference", "media.mov", Edited({Alias(kBeside)}, {{0, 2}}), 2},
      {"trimmed inside a group", "media.mov", Edited({Alias(kBeside)}, {{0.5, 1.7}}), 1.7},
      {"trimmed with two movie atoms",
       "",
       {.edits = {{0, 2}}, .withMedia = true, .secondMovieAtom = true},
       2},
      {"self-contained with an unused resource entry",
       "",
       {.entries = {UrlEntry("", true), ResourceEntry()}, .withMedia = true},
       4},
  };
}

class MovieReferenceFlatten : public ::testing::TestWithParam<Followed> {};

// The movie presents what the source presents: the same frames and the very same sound samples (AAC's
// priming cut once, not twice), as long as the edits say.
TEST_P(MovieReferenceFlatten, KeepsWhatTheEditsPresent) {
  TempDir dir;
  const Followed& followed = GetParam();
  const fs::path source = dir / "clip.mov", result = dir / "flat.mov";
  if (followed.mediaName.empty()) {
    MakeMedia(dir / "media.mov");
  } else {
    fs::create_directories((dir / followed.mediaName).parent_path());
    MakeMedia(dir / followed.mediaName);
  }
  RewriteMovie(dir / (followed.mediaName.empty() ? "media.mov" : followed.mediaName), source,
               followed.changes);
  ASSERT_NEAR(followed.duration, StreamDuration(source), 0.02) << "the fixture's edits";

  const auto opened = Movie::Open(source);
  ASSERT_TRUE(opened.value) << opened.error;
  EXPECT_EQ(Movie::Path::Remux, opened.value->path());
  const FlattenResult flattened = opened.value->FlattenTo(result);
  ASSERT_TRUE(flattened.ok()) << flattened.message;

  const Presented before = Decode(source), after = Decode(result);
  EXPECT_EQ(before.frames, after.frames);
  EXPECT_TRUE(before.samples == after.samples)
      << "samples: " << before.samples.size() / 2 << " in the source, " << after.samples.size() / 2
      << " in the movie";
  EXPECT_NEAR(followed.duration, Duration(result), 0.03);
  EXPECT_TRUE(MovieAtomFirst(result));
}

INSTANTIATE_TEST_SUITE_P(References, MovieReferenceFlatten, ::testing::ValuesIn(FollowedMovies()),
                         [](const auto& info) { return TestName(info.param.name); });

// A cut in the middle: two edits join where the media jumps ahead. The movie holds one edit of its own, so
// frames decoded only as references at the join may show, but it flattens, decodes, keeps every sound
// sample and plays as long as both edits.
TEST(MovieReferenceEdits, TwoEditsFlattenAsLongAsBoth) {
  TempDir dir;
  MakeMedia(dir / "media.mov");
  RewriteMovie(dir / "media.mov", dir / "cut.mov", Edited({Alias(kBeside)}, {{0, 1}, {2.2, 1}}));
  const FlattenResult flattened = Flatten(dir / "cut.mov", dir / "flat.mov");
  ASSERT_TRUE(flattened.ok()) << flattened.message;
  EXPECT_NEAR(2, Duration(dir / "flat.mov"), 0.05);
  const Presented before = Decode(dir / "cut.mov"), after = Decode(dir / "flat.mov");
  EXPECT_EQ(before.samples.size(), after.samples.size());
  EXPECT_NEAR(std::count(before.frames.begin(), before.frames.end(), '\n'),
              std::count(after.frames.begin(), after.frames.end(), '\n'), 3);
}

// A name relative to the working folder still finds the media beside the movie.
TEST(MovieReferenceNames, ARelativeNameFindsTheMediaBesideIt) {
  TempDir dir;
  MakeMedia(dir / "media.mov");
  WriteReferenceMovie(dir / "media.mov", dir / "clip.mov");
  const fs::path previous = fs::current_path();
  fs::current_path(dir.path());
  const FlattenResult flattened = Flatten("clip.mov", "flat.mov");
  fs::current_path(previous);
  ASSERT_TRUE(flattened.ok()) << flattened.message;
  EXPECT_EQ(StreamHash(dir / "media.mov", "0:v"), StreamHash(dir / "flat.mov", "0:v"));
}

// The progress counts the media read from the referenced file, not only the small movie that names it.
TEST(MovieReferenceProgress, CountsTheMediaItRefersTo) {
  TempDir dir;
  MakeMedia(dir / "media.mov");
  WriteReferenceMovie(dir / "media.mov", dir / "clip.mov");
  const std::uint64_t size = fs::file_size(dir / "media.mov") + fs::file_size(dir / "clip.mov");
  const auto opened = Movie::Open(dir / "clip.mov");
  ASSERT_TRUE(opened.value) << opened.error;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
  ASSERT_TRUE(opened.value
                  ->FlattenTo(dir / "flat.mov",
                              [&](std::uint64_t done, std::uint64_t total) {
                                calls.emplace_back(done, total);
                                return true;
                              })
                  .ok());
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(2 * size, calls.back().second);
  EXPECT_GT(calls.back().first, 2 * size * 9 / 10);
  EXPECT_LT(calls.front().first, size / 10);
}

// The media is checked for changes like the movie itself: rewritten in place while the flatten runs, with
// the same size, it fails the flatten by name and leaves no movie.
TEST(MovieReferenceChanges, MediaRewrittenWhileFlattenedIsRefused) {
  TempDir dir;
  MakeMedia(dir / "media.mov");
  WriteReferenceMovie(dir / "media.mov", dir / "clip.mov");
  const auto opened = Movie::Open(dir / "clip.mov");
  ASSERT_TRUE(opened.value) << opened.error;
  bool rewritten = false;
  const FlattenResult result = opened.value->FlattenTo(dir / "flat.mov", [&](std::uint64_t, std::uint64_t) {
    if (!rewritten) {
      std::string bytes = ReadFile(dir / "media.mov");
      bytes[bytes.size() / 2] ^= 0x55;
      const int fd = ::open((dir / "media.mov").c_str(), O_WRONLY | O_CLOEXEC);
      EXPECT_EQ(ssize_t(bytes.size()), ::pwrite(fd, bytes.data(), bytes.size(), 0));
      ::close(fd);
      rewritten = true;
    }
    return true;
  });
  EXPECT_EQ(FlattenResult::Status::Failed, result.status);
  EXPECT_EQ(
      "\u201cmedia.mov\u201d, which \u201cclip.mov\u201d refers to, was changed by another program while it "
      "was being flattened; nothing was saved.",
      result.message);
  EXPECT_FALSE(fs::exists(dir / "flat.mov"));
}

}  // namespace
