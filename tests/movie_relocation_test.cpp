// Relocation of real movies made by ffmpeg, and of layouts ffmpeg does not write made from them by atom
// surgery: the flattened file must carry the same packets and timestamps (ffmpeg's framemd5), have its movie
// atom ahead of every 'mdat', keep every other top-level atom's bytes in order, and leave the source as it
// was.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <set>

#include "platform/movie/Movie.h"
#include "platform/movie/MovieProbe.h"
#include "platform/movie/io/ByteSource.h"
#include "platform/movie/relocate/Relocator.h"
#include "support/AtomSurgery.h"
#include "support/MediaFixtures.h"
#include "support/TestName.h"

namespace fs = std::filesystem;
using platform::movie::Movie;
using namespace testsupport;

namespace {

const std::vector<std::string> kVideo{"-f", "lavfi", "-i", "testsrc2=d=2:s=160x120:r=25"};
const std::vector<std::string> kAudio{"-f", "lavfi", "-i", "sine=d=2:f=440"};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::string Bytes(const std::string& file, const TopLevelAtom& atom) {
  return file.substr(atom.offset, atom.size);
}

const TopLevelAtom& Find(const std::vector<TopLevelAtom>& atoms, const std::string& type) {
  for (const TopLevelAtom& atom : atoms)
    if (atom.type == type) return atom;
  throw std::runtime_error("no " + type + " atom");
}

// The movie atom of `file` with every chunk offset at or past `from` moved by `by`.
std::string MovedMovieAtom(const std::string& file, const std::vector<TopLevelAtom>& atoms,
                           std::uint64_t from, std::int64_t by) {
  std::string movie = Bytes(file, Find(atoms, "moov"));
  MoveChunkOffsets(movie, [&](std::uint64_t offset) { return offset >= from ? offset + by : offset; });
  return movie;
}

// A chunk offset near the middle of the media data: where a split keeps chunks whole.
std::uint64_t MiddleChunk(const std::string& movieAtom) {
  std::vector<std::uint64_t> all;
  for (const ChunkTable& table : ChunkTables(movieAtom))
    all.insert(all.end(), table.offsets.begin(), table.offsets.end());
  std::sort(all.begin(), all.end());
  return all.at(all.size() / 2);
}

std::string MdatHeader(std::uint64_t payload) { return U32(std::uint32_t(payload + 8)) + "mdat"; }

// Layouts made from ffmpeg's [ftyp][free][mdat][moov] ("base") or [ftyp][moov][free][mdat] ("faststart").
using Surgery = std::function<std::string(const std::string& file, const std::vector<TopLevelAtom>& atoms)>;

std::string WithoutFtyp(const std::string& file, const std::vector<TopLevelAtom>&) {
  std::string edited = file;
  edited.replace(4, 4, "free");
  return edited;
}

std::string AtomsAheadOfFtyp(const std::string& file, const std::vector<TopLevelAtom>& atoms) {
  const std::string ahead =
      MakeAtom("uuid", std::string(16, '\x5a') + "kestrune") + MakeAtom("junk", "ahead");
  const TopLevelAtom& moov = Find(atoms, "moov");
  return ahead + file.substr(0, moov.offset) + MovedMovieAtom(file, atoms, 0, std::int64_t(ahead.size()));
}

// ffmpeg's 'free' ahead of 'mdat' is room for a 64-bit header: the payload stays where it is.
std::string LargeSizeMdat(const std::string& file, const std::vector<TopLevelAtom>& atoms) {
  const TopLevelAtom& mdat = Find(atoms, "mdat");
  std::string edited = file;
  edited.replace(mdat.offset - 8, 16, U32(1) + "mdat" + U64(mdat.size + 8));
  return edited;
}

std::string TwoMdats(const std::string& file, const std::vector<TopLevelAtom>& atoms) {
  const TopLevelAtom& mdat = Find(atoms, "mdat");
  const std::string movie = Bytes(file, Find(atoms, "moov"));
  const std::uint64_t split = MiddleChunk(movie), payload = mdat.offset + 8, end = mdat.offset + mdat.size;
  return file.substr(0, mdat.offset) + MdatHeader(split - payload) + file.substr(payload, split - payload) +
         MdatHeader(end - split) + file.substr(split, end - split) + MovedMovieAtom(file, atoms, split, 8);
}

std::string MoovBetweenMdats(const std::string& file, const std::vector<TopLevelAtom>& atoms) {
  const TopLevelAtom& mdat = Find(atoms, "mdat");
  const std::string movie = Bytes(file, Find(atoms, "moov"));
  const std::uint64_t split = MiddleChunk(movie), payload = mdat.offset + 8, end = mdat.offset + mdat.size;
  return file.substr(0, mdat.offset) + MdatHeader(split - payload) + file.substr(payload, split - payload) +
         MovedMovieAtom(file, atoms, split, std::int64_t(movie.size() + 8)) + MdatHeader(end - split) +
         file.substr(split, end - split) + MakeAtom("free", "trailing atom");
}

std::string SizeZeroMdat(const std::string& file, const std::vector<TopLevelAtom>& atoms) {
  std::string edited = file;
  edited.replace(atoms.back().offset, 4, U32(0));
  return edited;
}

struct FixtureSpec {
  std::string name;
  std::vector<std::string> ffmpeg;  // arguments, the output name added at the end
  std::string base;                 // or: made from this fixture by surgery
  Surgery surgery;
};

FixtureSpec Encoded(const std::string& name, std::vector<std::string> ffmpeg) {
  return {name, std::move(ffmpeg), "", {}};
}

FixtureSpec Edited(const std::string& name, const std::string& base, Surgery surgery) {
  return {name, {}, base, std::move(surgery)};
}

const std::vector<FixtureSpec>& Specs() {
  static const std::vector<FixtureSpec> specs{
      Encoded("h264 aac moov at end.mp4", Join({kVideo, kAudio, {"-c:v", "libx264", "-c:a", "aac"}})),
      Encoded("fast start.mp4",
              Join({kVideo, kAudio, {"-c:v", "libx264", "-c:a", "aac", "-movflags", "+faststart"}})),
      Encoded("prores pcm timecode.mov", Join({kVideo,
                                               kAudio,
                                               {"-c:v", "prores_ks", "-profile:v", "0", "-c:a", "pcm_s16le",
                                                "-timecode", "01:00:00:00"}})),
      Encoded("hevc.m4v",
              Join({kVideo,
                    {"-c:v", "libx265", "-x265-params", "log-level=error", "-tag:v", "hvc1", "-f", "mp4"}})),
      Encoded("chapters.mov", Join({kVideo,
                                    kAudio,
                                    {"-i", "@chapters", "-map", "0", "-map", "1", "-map_metadata", "2",
                                     "-map_chapters", "2", "-c:v", "libx264", "-c:a", "aac"}})),
      Encoded("aac.m4a", Join({kAudio, {"-c:a", "aac"}})),
      Encoded("alac.m4a", Join({kAudio, {"-c:a", "alac"}})),
      Encoded("edit list.mp4",
              Join({kVideo, {"-itsoffset", "0.5"}, kAudio, {"-c:v", "libx264", "-c:a", "aac"}})),
      Encoded("\u00c9t\u00e9 \u00e0 la plage \u2013 copie.mov",
              Join({kVideo, kAudio, {"-c:v", "libx264", "-c:a", "aac"}})),
      Edited("no ftyp.mov", "h264 aac moov at end.mp4", WithoutFtyp),
      Edited("atoms ahead of ftyp.mp4", "h264 aac moov at end.mp4", AtomsAheadOfFtyp),
      Edited("64-bit mdat.mp4", "h264 aac moov at end.mp4", LargeSizeMdat),
      Edited("two mdats.mp4", "h264 aac moov at end.mp4", TwoMdats),
      Edited("moov between mdats.mp4", "h264 aac moov at end.mp4", MoovBetweenMdats),
      Edited("size-0 mdat.mp4", "fast start.mp4", SizeZeroMdat),
  };
  return specs;
}

// Every fixture, made once per test program in one temporary folder.
class Fixtures {
 public:
  static fs::path Get(const std::string& name) {
    static Fixtures fixtures;
    return fixtures.Make(name);
  }

 private:
  fs::path Make(const std::string& name) {
    const fs::path file = dir_ / name;
    if (made_.count(name)) return file;
    const FixtureSpec& spec =
        *std::find_if(Specs().begin(), Specs().end(), [&](auto& s) { return s.name == name; });
    if (spec.surgery) {
      const fs::path base = Make(spec.base);
      WriteFile(file, spec.surgery(ReadFile(base), TopLevelAtoms(base)));
    } else {
      std::vector<std::string> args = spec.ffmpeg;
      std::replace(args.begin(), args.end(), std::string("@chapters"), Chapters().string());
      args.push_back(file.string());
      Ffmpeg(args);
    }
    made_.insert(name);
    return file;
  }

  fs::path Chapters() const {
    const fs::path file = dir_ / "chapters.txt";
    WriteFile(file,
              ";FFMETADATA1\ntitle=Chaptered movie\nartist=Kestrune Tests\n"
              "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\ntitle=First\n"
              "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\ntitle=Second\n");
    return file;
  }

  TempDir dir_;
  std::set<std::string> made_;
};

// What the oracle says of a file: every packet with its timestamps (framemd5), and what ffprobe says of the
// container (streams, tags, chapters, duration). Its four programs run at the same time.
struct Oracle {
  std::string frames, description;
  bool operator==(const Oracle&) const = default;
};

Oracle Look(const fs::path& file) {
  auto frames = std::async(std::launch::async, [&] { return FrameMd5(file); });
  std::string description =
      Probe(file,
            "format=duration:format_tags:stream=index,codec_name,codec_tag_string,nb_frames,"
            "duration:stream_tags:chapter=start,end:chapter_tags");
  return {frames.get(), std::move(description)};
}

void ExpectSameMovie(const fs::path& source, const fs::path& flattened) {
  auto expected = std::async(std::launch::async, [&] { return Look(source); });
  const Oracle actual = Look(flattened);
  const Oracle wanted = expected.get();
  EXPECT_EQ(wanted.frames, actual.frames);
  EXPECT_EQ(wanted.description, actual.description);
}

// The bytes of every top-level atom but the movie atom, 'ftyp' first, the others in their order; without the
// 'free' pad right after the movie atom when `padded` (written where the file system can share blocks).
std::string OtherAtoms(const fs::path& file, bool padded = false) {
  const std::string bytes = ReadFile(file);
  const std::vector<TopLevelAtom> atoms = TopLevelAtoms(file);
  std::string ftyp, others;
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    if (atoms[i].type == "moov" || (padded && i > 0 && atoms[i - 1].type == "moov")) continue;
    (atoms[i].type == "ftyp" && ftyp.empty() ? ftyp : others) += Bytes(bytes, atoms[i]);
  }
  return ftyp + others;
}

bool Padded(const fs::path& source, const fs::path& flattened) {
  return TopLevelAtoms(flattened).size() == TopLevelAtoms(source).size() + 1;
}

class Relocation : public ::testing::TestWithParam<std::string> {};

TEST_P(Relocation, FlattenedMovieHasTheSamePacketsWithTheMovieAtomFirst) {
  const fs::path source = Fixtures::Get(GetParam());
  const std::string before = ReadFile(source);
  TempDir out;
  const fs::path flattened = out / "temp.mov";

  auto opened = Movie::Open(source);
  ASSERT_TRUE(opened.value) << opened.error;
  EXPECT_EQ(Movie::Path::Relocation, opened.value->path());
  const auto result = opened.value->FlattenTo(flattened);
  ASSERT_TRUE(result.ok()) << result.message;

  EXPECT_TRUE(MovieAtomFirst(flattened));
  ExpectSameMovie(source, flattened);
  EXPECT_EQ(OtherAtoms(source), OtherAtoms(flattened, Padded(source, flattened)));
  EXPECT_EQ(before, ReadFile(source));
}

std::vector<std::string> SpecNames() {
  std::vector<std::string> names;
  for (const FixtureSpec& spec : Specs()) names.push_back(spec.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Relocation, ::testing::ValuesIn(SpecNames()),
                         [](const auto& info) { return TestName(info.param); });

// The pad that aligns the media for block sharing, forced here whatever the test's file system.
TEST(Relocation, PaddedForBlockSharingTheMovieStaysTheSame) {
  namespace pm = platform::movie;
  const fs::path source = Fixtures::Get("h264 aac moov at end.mp4");
  TempDir out;
  const fs::path flattened = out / "padded.mov";
  pm::FileSource file(pm::UniqueFd(::open(source.c_str(), O_RDONLY)), source, fs::file_size(source));
  const pm::ProbeResult probe = pm::ProbeMovie(file);
  ASSERT_EQ(pm::ProbeResult::Path::Relocate, probe.path) << probe.reason;
  pm::UniqueFd fd(::open(flattened.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644));
  pm::Relocator(file, probe.source).WriteTo(fd.get(), flattened, 4096, {});
  fd.Close();

  const std::vector<TopLevelAtom> sourceAtoms = TopLevelAtoms(source), atoms = TopLevelAtoms(flattened);
  ASSERT_EQ(sourceAtoms.size() + 1, atoms.size());
  EXPECT_EQ("free", atoms[2].type);
  EXPECT_EQ(Find(sourceAtoms, "mdat").offset % 4096, Find(atoms, "mdat").offset % 4096);
  ExpectSameMovie(source, flattened);
  EXPECT_EQ(OtherAtoms(source), OtherAtoms(flattened, true));
}

}  // namespace
