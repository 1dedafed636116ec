// Opening files as movies: damaged and foreign files fail with a message that names the file and the reason,
// and the path (relocation or remux) is picked by what the file holds, not by its name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <random>

#include "platform/movie/Movie.h"
#include "platform/movie/MovieProbe.h"
#include "support/AtomSurgery.h"
#include "support/ChildProcess.h"
#include "support/MediaFixtures.h"
#include "support/TestName.h"

namespace fs = std::filesystem;
using platform::movie::Movie;
using namespace testsupport;

namespace {

// ffmpeg's two layouts of the same small movie, made once.
struct Sources {
  std::string moovAtEnd, fastStart;
};

const Sources& Movies() {
  static const Sources sources = [] {
    TempDir dir;
    MakeTestMovie(dir / "end.mp4");
    MakeTestMovie(dir / "start.mp4", {"-movflags", "+faststart"});
    return Sources{ReadFile(dir / "end.mp4"), ReadFile(dir / "start.mp4")};
  }();
  return sources;
}

std::size_t AtomAt(const std::string& bytes, const std::string& type) {
  const std::size_t at = bytes.find(type);
  if (at == std::string::npos || at < 4) throw std::runtime_error("no " + type);
  return at - 4;
}

std::string WithSize(std::string bytes, const std::string& type, std::uint32_t size) {
  return bytes.replace(AtomAt(bytes, type), 4, U32(size));
}

std::string WithType(std::string bytes, const std::string& from, const std::string& to) {
  return bytes.replace(AtomAt(bytes, from) + 4, 4, to);
}

std::string Noise(std::size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = char(random());
  return bytes;
}

std::string Nested(int depth) {
  std::string inner = MakeAtom("tkhd", std::string(84, '\0'));
  for (int i = 0; i < depth; ++i) inner = MakeAtom("trak", inner);
  return MakeAtom("ftyp", "qt  " + U32(0) + "qt  ") + MakeAtom("moov", inner);
}

// The fast-start movie with its last atom, 'mdat', running "to the end of the file", then cut short: only
// the chunk offsets can tell that media is missing.
std::string MediaCutOff() {
  std::string bytes = Movies().fastStart;
  const std::size_t mdat = bytes.rfind("mdat") - 4;
  bytes.replace(mdat, 4, U32(0));
  return bytes.substr(0, bytes.size() - 1000);
}

// Every offset table is rewritten, so a second one in a track is checked as well as the first.
std::string SecondOffsetTable() {
  const std::string head = MakeAtom("ftyp", "qt  " + U32(0) + "qt  ") + MakeAtom("mdat", "samples!");
  return head +
         MakeAtom("moov", Track(SampleTable(Stco({std::uint32_t(head.size() - 8)}), 1, 8) + Stco({1 << 30})));
}

struct BadInput {
  std::string name;
  std::function<std::string()> bytes;
  std::string reason;  // a part of the message
};

void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

class Bad : public ::testing::TestWithParam<BadInput> {};

TEST_P(Bad, OpenFailsWithTheFileNameAndTheReason) {
  TempDir dir;
  const fs::path file = dir / GetParam().name;
  WriteFile(file, GetParam().bytes());

  const auto opened = Movie::Open(file);

  EXPECT_FALSE(opened.value);
  EXPECT_EQ(0u, opened.error.find("\u201c" + GetParam().name + "\u201d")) << opened.error;
  EXPECT_NE(std::string::npos, opened.error.find(GetParam().reason)) << opened.error;
  EXPECT_EQ(GetParam().bytes(), ReadFile(file));
}

const std::string kForeign = "is not a movie or audio file Kestrune can read";

INSTANTIATE_TEST_SUITE_P(
    Inputs, Bad,
    ::testing::Values(
        BadInput{"empty.mp4", [] { return std::string(); }, "the file is empty"},
        BadInput{"notes.mp4", [] { return std::string("These are my notes, not a movie.\n"); }, kForeign},
        BadInput{"noise.wav", [] { return Noise(65536); }, kForeign},
        BadInput{"cut in half.mp4",
                 [] { return Movies().fastStart.substr(0, Movies().fastStart.size() / 2); },
                 "runs past the end of the file"},
        BadInput{"moov past the end.mp4",
                 [] {
                   const std::string& b = Movies().moovAtEnd;
                   return WithSize(b, "moov", std::uint32_t(b.size() - AtomAt(b, "moov") + 1000));
                 },
                 "'moov' atom at byte"},
        BadInput{"media cut off.mp4", MediaCutOff, "the media data of track"},
        BadInput{"no movie atom.mp4",
                 [] { return Movies().moovAtEnd.substr(0, AtomAt(Movies().moovAtEnd, "moov")); },
                 "no movie atom"},
        BadInput{"zero-sized child.mp4", [] { return WithSize(Movies().moovAtEnd, "tkhd", 0); },
                 "'tkhd' atom at byte"},
        BadInput{"child past its parent.mp4", [] { return WithSize(Movies().moovAtEnd, "tkhd", 0x7fffffff); },
                 "runs past the end of its parent 'trak'"},
        BadInput{"header too small.mp4", [] { return WithSize(Movies().moovAtEnd, "tkhd", 3); },
                 "smaller than its own header"},
        BadInput{"short table.mp4",
                 [] {
                   std::string b = Movies().moovAtEnd;
                   return b.replace(AtomAt(b, "stco") + 12, 4, U32(0x10000000));
                 },
                 "'stco' atom at byte"},
        BadInput{"nested.mov", [] { return Nested(40); }, "nested more than 10 atoms deep"},
        BadInput{"second offset table.mov", SecondOffsetTable,
                 "a chunk offset runs past the end of the file"}),
    [](const auto& info) { return TestName(info.param.name); });

TEST(MovieOpen, MissingFileSaysSo) {
  TempDir dir;
  const auto opened = Movie::Open(dir / "gone.mov");
  EXPECT_FALSE(opened.value);
  EXPECT_EQ("Could not open \u201cgone.mov\u201d: No such file or directory.", opened.error);
}

TEST(MovieOpen, AFolderIsNotAMovie) {
  TempDir dir;
  fs::create_directory(dir / "clip.mov");
  const auto opened = Movie::Open(dir / "clip.mov");
  EXPECT_FALSE(opened.value);
  EXPECT_NE(std::string::npos, opened.error.find("not a regular file")) << opened.error;
}

// Opening a named pipe for reading waits for a writer: a pipe named like a movie must not hang the run.
TEST(MovieOpen, ANamedPipeIsNotAMovieAndDoesNotWait) {
  TempDir dir;
  const fs::path pipe = dir / "clip.mov";
  ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
  auto opening = std::async(std::launch::async, [&] { return Movie::Open(pipe).error; });
  if (opening.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ::close(::open(pipe.c_str(), O_WRONLY));  // lets the stuck open return
    FAIL() << "opening a named pipe waited for a writer";
  }
  const std::string error = opening.get();
  EXPECT_NE(std::string::npos, error.find("not a regular file")) << error;
}

// Files that relocation must leave to the remux: the name says nothing, the contents decide.
TEST(MovieOpen, PathFollowsTheContentsNotTheName) {
  TempDir dir;
  const auto make = [&](const std::string& name, const std::vector<std::string>& args) {
    std::vector<std::string> all = args;
    all.push_back((dir / name).string());
    Ffmpeg(all);
    return dir / name;
  };
  const std::vector<std::string> tone{"-f", "lavfi", "-i", "sine=d=1"};
  MakeTestMovie(dir / "fragmented.mp4", {"-movflags", "+frag_keyframe+empty_moov"});
  WriteFile(dir / "movie named.wav", Movies().moovAtEnd);
  const std::vector<std::pair<fs::path, Movie::Path>> cases{
      {make("tone.wav", tone), Movie::Path::Remux},
      {make("tone.mp3", tone), Movie::Path::Remux},
      {make("wav named.mov", {"-f", "lavfi", "-i", "sine=d=1", "-f", "wav"}), Movie::Path::Remux},
      {dir / "fragmented.mp4", Movie::Path::Remux},
      {dir / "movie named.wav", Movie::Path::Relocation},
  };
  for (const auto& [file, path] : cases) {
    SCOPED_TRACE(file.filename());
    const auto opened = Movie::Open(file);
    ASSERT_TRUE(opened.value) << opened.error;
    EXPECT_EQ(path, opened.value->path());
  }
}

// Movie atoms relocation cannot rewrite faithfully go to the remux, whatever libavformat then makes of them.
TEST(MovieOpen, AtomsThatRelocationCannotMoveGoToTheRemux) {
  using platform::movie::ProbeResult;
  const std::vector<std::pair<std::string, std::string>> cases{
      {WithType(Movies().moovAtEnd, "mvhd", "cmov"), "compressed"},
      {WithType(Movies().moovAtEnd, "stss", "saio"), "'saio'"},
      {WithType(Movies().moovAtEnd, "udta", "mvex"), "fragmented"},
      {[] {
         std::string b = Movies().moovAtEnd;
         return b.replace(AtomAt(b, "url ") + 11, 1, U8(0));  // the entry no longer says "this file"
       }(),
       "outside the file"},
  };
  for (const auto& [bytes, reason] : cases) {
    SCOPED_TRACE(reason);
    const ProbeResult probe = platform::movie::ProbeMovie(platform::movie::MemorySource(bytes));
    EXPECT_EQ(ProbeResult::Path::Remux, probe.path);
    EXPECT_NE(std::string::npos, probe.reason.find(reason)) << probe.reason;
  }
}

// A file of `size` bytes that starts with `head` and holds nothing after it: a hole takes no disk space.
void WriteSparse(const fs::path& file, const std::string& head, std::uint64_t size) {
  WriteFile(file, head);
  fs::resize_file(file, size);
}

// A size claimed by a damaged header must not decide what is read: an atom claiming gigabytes of a sparse
// file is refused before its bytes are read, and a claim past any memory does not end in an allocation error.
TEST(MovieOpen, AtomsClaimingMoreThanAnyRealMovieAreRefusedUnread) {
  const std::string ftyp = MakeAtom("ftyp", "qt  " + U32(0) + "qt  ");
  const std::uint64_t threeGib = 3ull << 30, oneTib = 1ull << 40;
  const std::string& movie = Movies().moovAtEnd;
  struct Case {
    std::string name;
    std::string head;
    std::uint64_t size;
    std::string reason;
  };
  const std::vector<Case> cases{
      {"3 GiB movie atom.mov", ftyp + U32(std::uint32_t(threeGib)) + "moov", ftyp.size() + threeGib,
       "its movie atom claims to be 3072 MB"},
      {"1 TiB movie atom.mov", ftyp + U32(1) + "moov" + U64(oneTib), ftyp.size() + oneTib,
       "its movie atom claims to be 1048576 MB"},
      {"meta atom.mp4", movie + U32(1) + "meta" + U64(threeGib), movie.size() + threeGib,
       "its file-level 'meta' atom claims to be 3072 MB"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSparse(dir / c.name, c.head, c.size);

    const ChildOutcome opened = RunInChild([&] { return Movie::Open(dir / c.name).error; });

    ASSERT_TRUE(opened.finished);
    EXPECT_EQ("\u201c" + c.name + "\u201d " + kForeign + ": " + c.reason +
                  ", far more than any real movie's; the file is probably damaged.",
              opened.report);
    EXPECT_LT(opened.peakGrowthKib, 64 << 10);
  }
}

// A read asked for by a damaged header gets only the bytes the file has, without first allocating the claim.
TEST(MovieOpen, ReadsAllocateOnlyWhatTheFileHas) {
  TempDir dir;
  WriteFile(dir / "small.mov", "twelve bytes");
  platform::movie::FileSource file(platform::movie::UniqueFd(::open((dir / "small.mov").c_str(), O_RDONLY)),
                                   dir / "small.mov", 12);
  EXPECT_EQ("bytes", file.Read(7, std::size_t(1) << 50));
  EXPECT_EQ("", file.Read(12, std::size_t(1) << 50));
  EXPECT_EQ("", file.Read(std::uint64_t(1) << 60, 16));
}

}  // namespace
