// ID3 and APE tags on the remux path: whatever tags claim, the movie keeps the source's sound byte for byte,
// its title and chapters, and memory stays bounded; the one walk over the tags answers a cancel at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/movie/Movie.h"
#include "support/AtomSurgery.h"
#include "support/ChildProcess.h"
#include "support/MediaFixtures.h"

namespace fs = std::filesystem;
using platform::movie::FlattenResult;
using platform::movie::Movie;
using testsupport::Ffmpeg;
using testsupport::Le32;
using testsupport::Probe;
using testsupport::SyncSafe;
using testsupport::TempDir;
using testsupport::U16;
using testsupport::U32;
using testsupport::U64;

namespace {

constexpr std::uint64_t kMiB = 1 << 20;

// Bytes, then a hole of zeros that the file holds without writing them.
struct Piece {
  std::string bytes;
  std::uint64_t hole = 0;
};
using Layout = std::vector<Piece>;

Layout operator+(Layout a, const Layout& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::uint64_t SizeOf(const Layout& layout) {
  std::uint64_t size = 0;
  for (const Piece& piece : layout) size += piece.bytes.size() + piece.hole;
  return size;
}

void WriteLayout(const fs::path& file, const Layout& layout) {
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const Piece& piece : layout) {
      out.write(piece.bytes.data(), std::streamsize(piece.bytes.size()));
      out.seekp(std::streamoff(piece.hole), std::ios::cur);
    }
  }
  fs::resize_file(file, SizeOf(layout));
}

std::string Le64(std::uint64_t value) {
  return Le32(std::uint32_t(value)) + Le32(std::uint32_t(value >> 32));
}

// The frames of one ID3v2 tag; a frame's bytes may end in a hole.
class Tag {
 public:
  explicit Tag(int version, int flags = 0) : version_(version), flags_(flags) {}

  Tag& Frame(const std::string& id, const std::string& bytes, std::uint64_t hole = 0) {
    const std::uint64_t size = bytes.size() + hole;
    const std::string header =
        version_ == 4 ? id + SyncSafe(size) + U16(0) : id + U32(std::uint32_t(size)) + U16(0);
    frames_.push_back({header + bytes, hole});
    return *this;
  }
  Tag& Title(const std::string& title) { return Frame("TIT2", std::string(1, '\0') + title); }
  Tag& Picture(std::uint64_t size) { return Frame("APIC", std::string("\0image/jpeg\0\x03\0", 14), size); }

  Layout Build() const {
    const std::string header =
        std::string("ID3") + char(version_) + '\0' + char(flags_) + SyncSafe(SizeOf(frames_));
    return Layout{{header}} + frames_;
  }

 private:
  int version_;
  int flags_;
  Layout frames_;
};

// A chapter frame of version 2.3: element id, times in milliseconds, unused offsets, then its own frames.
std::string Chapter(const std::string& element, std::uint32_t start, std::uint32_t end,
                    const std::string& title) {
  const std::string text = std::string(1, '\0') + title;
  return element + '\0' + U32(start) + U32(end) + U64(~0ull) + "TIT2" + U32(std::uint32_t(text.size())) +
         U16(0) + text;
}

struct Sources {
  fs::path mp3;  // ffmpeg's, with its own small tag at the start
  fs::path wav;
  fs::path aiff;
};

Sources MakeSources(const TempDir& dir) {
  Sources sources{dir / "tone.mp3", dir / "tone.wav", dir / "tone.aiff"};
  Ffmpeg({"-f", "lavfi", "-i", "sine=f=440:d=1:r=44100", "-c:a", "libmp3lame", sources.mp3.string()});
  Ffmpeg({"-f", "lavfi", "-i", "sine=f=440:d=1:r=44100", "-c:a", "pcm_s16le", sources.wav.string()});
  Ffmpeg({"-f", "lavfi", "-i", "sine=f=440:d=1:r=44100", sources.aiff.string()});
  return sources;
}

// The 'fmt ' chunk of ffmpeg's WAV file and its samples.
struct Wave {
  std::string format;
  std::string samples;
};

Wave ReadWave(const fs::path& file) {
  const std::string bytes = testsupport::ReadFile(file);
  const std::size_t format = bytes.find("fmt "), data = bytes.find("data");
  const auto size = [&](std::size_t at) {
    return std::size_t(std::uint8_t(bytes[at + 4])) | std::size_t(std::uint8_t(bytes[at + 5])) << 8 |
           std::size_t(std::uint8_t(bytes[at + 6])) << 16;
  };
  return {bytes.substr(format, 8 + size(format)), bytes.substr(data + 8, size(data))};
}

Layout Riff(const Wave& wave, const Layout& after, std::uint32_t dataSize) {
  const Layout body = Layout{{"WAVE" + wave.format + "data" + Le32(dataSize) + wave.samples}} + after;
  return Layout{{"RIFF" + Le32(std::uint32_t(SizeOf(body)))}} + body;
}

Layout ChunkHeader(const std::string& id, const Layout& body) {
  return Layout{{id + Le32(std::uint32_t(SizeOf(body)))}} + body;
}

// RF64: every size in 'ds64', the 32-bit fields all ones.
Layout Rf64(const Wave& wave, const Layout& after) {
  const std::string ds64 = "ds64" + Le32(28) + Le64(0) + Le64(wave.samples.size()) + Le64(0) + Le32(0);
  return Layout{{"RF64" + Le32(~0u) + "WAVE" + ds64 + wave.format + "data" + Le32(~0u) + wave.samples}} +
         after;
}

// ffmpeg's AIFF file with one more chunk at its end.
Layout AiffWith(const fs::path& aiff, const std::string& id, const Layout& body) {
  std::string bytes = testsupport::ReadFile(aiff);
  const std::uint64_t size = SizeOf(body);
  bytes.replace(4, 4, U32(std::uint32_t(bytes.size() - 8 + 8 + size)));
  return Layout{{bytes + id + U32(std::uint32_t(size))}} + body;
}

enum class Sound { Mp3, Pcm };

struct HostileCase {
  std::string name;
  Sound sound;
  std::string title;  // that must reach the movie; empty for none
  std::function<Layout(const Sources&)> make;
};

void PrintTo(const HostileCase& hostile, std::ostream* out) { *out << hostile.name; }

Layout Mp3After(const Layout& tags, const Sources& sources) {
  return tags + Layout{{testsupport::ReadFile(sources.mp3)}};
}

std::vector<HostileCase> HostileCases() {
  return {
      {"unsynchronised version 2.3 tag", Sound::Mp3, "Unsynchronised",
       [](const Sources& s) {
         return Mp3After(Tag(3, 0x80).Title("Unsynchronised").Picture(150 * kMiB).Build(), s);
       }},
      {"footer flag of version 2.3, then a version 2.4 tag", Sound::Mp3, "First",
       [](const Sources& s) {
         return Mp3After(Tag(3, 0x10).Title("First").Build() + Tag(4).Picture(150 * kMiB).Build(), s);
       }},
      // Some writers put plain sizes in version 2.4 tags: the demuxer reads the size as syncsafe first and,
      // where that lands on no frame id (here on bytes 0xff in the picture), as plain.
      {"version 2.4 tag with plain sizes", Sound::Mp3, "Plain",
       [](const Sources& s) {
         const std::string head = std::string("\0image/jpeg\0\x03\0", 14);
         const std::uint32_t picture = 150 * kMiB, plain = std::uint32_t(head.size() + picture);
         const std::uint64_t syncsafe = (plain & 0x7f) | (plain >> 8 & 0x7f) << 7 |
                                        (plain >> 16 & 0x7f) << 14 | std::uint64_t(plain >> 24 & 0x7f) << 21;
         const std::string title = "TIT2" + U32(6) + U16(0) + std::string("\0Plain", 6);
         const std::string apic = "APIC" + U32(plain) + U16(0) + head;
         const std::uint64_t size = apic.size() + picture + title.size();
         const std::uint64_t before = syncsafe - head.size(), after = picture - before - 4;
         return Mp3After({{std::string("ID3\x04\0\0", 6) + SyncSafe(size) + apic, before},
                          {std::string(4, '\xff'), after},
                          {title}},
                         s);
       }},
      {"lower-case frame id before the picture", Sound::Mp3, "After",
       [](const Sources& s) {
         return Mp3After(Tag(3).Frame("xyz1", "odd").Picture(150 * kMiB).Title("After").Build(), s);
       }},
      // Zeros are empty frames, one every ten bytes: the demuxer walks them all to reach the title.
      {"title after a long run of empty frames", Sound::Mp3, "Last",
       [](const Sources& s) {
         const std::string title = "TIT2" + SyncSafe(5) + U16(0) + std::string("\0Last", 5);
         const std::uint64_t run = 8000000;
         const Layout tag{{std::string("ID3\x04\0\0", 6) + SyncSafe(run + title.size()), run}, {title}};
         return Mp3After(tag, s);
       }},
      {"twenty pictures of 7.9 MiB", Sound::Mp3, "Twenty",
       [](const Sources& s) {
         Tag tag(3);
         for (int i = 0; i < 20; ++i) tag.Picture(79 * kMiB / 10);
         return Mp3After(tag.Title("Twenty").Build(), s);
       }},
      {"second tag in a WAV 'id3 ' chunk", Sound::Pcm, "",
       [](const Sources& s) {
         const Layout tags = Tag(3).Title("One").Build() + Tag(3).Picture(150 * kMiB).Build();
         return Riff(ReadWave(s.wav), ChunkHeader("id3 ", tags),
                     std::uint32_t(ReadWave(s.wav).samples.size()));
       }},
      {"picture in an RF64 'id3 ' chunk", Sound::Pcm, "",
       [](const Sources& s) {
         return Rf64(ReadWave(s.wav), ChunkHeader("id3 ", Tag(4).Picture(100 * kMiB).Build()));
       }},
      // Size 0: the demuxer reads to the end of the file and looks for no more chunks; what follows only
      // looks like a tag.
      {"WAV sound that looks like an 'id3 ' chunk", Sound::Pcm, "",
       [](const Sources& s) {
         Wave wave = ReadWave(s.wav);
         std::string fake;
         for (const Piece& piece : ChunkHeader("id3 ", Tag(3).Frame("APIC", "", 9 * kMiB).Build()))
           fake += piece.bytes;
         wave.samples.replace(0, fake.size(), fake);
         return Riff(wave, {}, 0);
       }},
      {"two tags in an AIFF 'ID3 ' chunk", Sound::Pcm, "",
       [](const Sources& s) {
         return AiffWith(s.aiff, "ID3 ", Tag(4).Title("One").Build() + Tag(3).Picture(150 * kMiB).Build());
       }},
      // The tag in a chunk ahead of the sound claims to run on over it, where a frame header too large to
      // keep stands among the samples: the tag is hidden whole instead, its title with it.
      {"tag that runs on over the WAV's sound", Sound::Pcm, "",
       [](const Sources& s) {
         Wave wave = ReadWave(s.wav);
         const std::string picture =
             "APIC" + U32(9 * kMiB) + U16(0) + std::string("\0image/jpeg\0\x03\0", 14);
         wave.samples.replace(100, picture.size(), picture);
         // Its text, the 'data' chunk's header and 100 bytes of samples.
         const std::string title = "TIT2" + U32(114) + U16(0) + std::string("\0Lost\0", 6);
         const std::string tag = std::string("ID3\x03\0\0", 6) + SyncSafe(10 + 114 + 10 + 9 * kMiB) + title;
         const std::string body = "WAVE" + wave.format + "id3 " + Le32(std::uint32_t(tag.size())) + tag +
                                  "data" + Le32(std::uint32_t(wave.samples.size())) + wave.samples;
         return Layout{{"RIFF" + Le32(std::uint32_t(body.size())) + body}};
       }},
  };
}

struct Flattened {
  testsupport::ChildOutcome child;
  fs::path movie;
};

Flattened Flatten(const fs::path& source, const fs::path& movie) {
  const testsupport::ChildOutcome child = testsupport::RunInChild([&] {
    platform::movie::OpenResult opened = Movie::Open(source);
    return opened.value ? opened.value->FlattenTo(movie).message : opened.error;
  });
  return {child, movie};
}

std::string Samples(const fs::path& file) {
  return testsupport::Run(
             {"ffmpeg", "-nostdin", "-v", "error", "-i", file.string(), "-map", "0:a", "-f", "s16le", "-"})
      .out;
}

class HostileTags : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileTags, KeepTheSoundAndTheTitleWithinBoundedMemory) {
  TempDir dir;
  const Sources sources = MakeSources(dir);
  const std::string name = GetParam().name;
  const fs::path source = dir / (GetParam().sound == Sound::Mp3           ? "tagged.mp3"
                                 : name.find("AIFF") != std::string::npos ? "tagged.aiff"
                                                                          : "tagged.wav");
  WriteLayout(source, GetParam().make(sources));

  const Flattened flat = Flatten(source, dir / "flat.mov");

  ASSERT_TRUE(flat.child.finished);
  ASSERT_EQ("", flat.child.report);
  EXPECT_LT(flat.child.peakGrowthKib, 64 << 10);
  if (GetParam().sound == Sound::Mp3) {
    EXPECT_EQ(testsupport::StreamHash(sources.mp3, "0:a"), testsupport::StreamHash(flat.movie, "0:a"));
  } else {
    const std::string before = Samples(source), after = Samples(flat.movie);
    EXPECT_FALSE(before.empty());
    EXPECT_TRUE(before == after) << "the samples differ";
  }
  if (!GetParam().title.empty()) {
    EXPECT_EQ("TAG:title=" + GetParam().title + "\n", Probe(flat.movie, "format_tags=title"));
  }
}

INSTANTIATE_TEST_SUITE_P(Tags, HostileTags, ::testing::ValuesIn(HostileCases()), [](const auto& info) {
  std::string name = std::to_string(info.index) + "_";
  for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

std::string Chapters(const fs::path& file) {
  return Probe(file, "chapter=start_time,end_time:chapter_tags=title");
}

// A chapter holding a picture over the budget keeps its times and title; only the picture is left out.
TEST(TagShieldChapters, AChapterWithALargePictureKeepsItsTextAndTimes) {
  TempDir dir;
  const Sources sources = MakeSources(dir);
  const std::string picture = std::string("APIC") + U32(std::uint32_t(14 + 20 * kMiB)) + U16(0) +
                              std::string("\0image/jpeg\0\x03\0", 14);
  const std::string second = Chapter("ch1", 300, 600, "Middle") + picture;
  const Layout tag = Tag(3)
                         .Frame("CHAP", Chapter("ch0", 0, 300, "Opening"))
                         .Frame("CHAP", second, 20 * kMiB)
                         .Frame("CHAP", Chapter("ch2", 600, 1000, "Closing"))
                         .Build();
  WriteLayout(dir / "chapters.mp3", Mp3After(tag, sources));

  const Flattened flat = Flatten(dir / "chapters.mp3", dir / "flat.mov");

  ASSERT_TRUE(flat.child.finished);
  ASSERT_EQ("", flat.child.report);
  EXPECT_LT(flat.child.peakGrowthKib, 64 << 10);
  const std::string chapters = Chapters(flat.movie);
  EXPECT_EQ(Chapters(dir / "chapters.mp3"), chapters);
  for (const char* title : {"Opening", "Middle", "Closing"})
    EXPECT_NE(std::string::npos, chapters.find(title));
}

// APEv2 at the end of an MP3, with a binary cover whose bytes the MP3 demuxer would take for frames; an
// ID3v1 tag after it still gives the title.
TEST(TagShieldApe, AnApeTagAtTheEndIsNotReadAsSound) {
  TempDir dir;
  const Sources sources = MakeSources(dir);
  std::mt19937 random(11);
  std::string cover(200000, '\0');
  for (char& byte : cover) byte = char(random() % 7 == 0 ? 0xff : random());
  const std::string item = Le32(std::uint32_t(cover.size())) + Le32(2) + "Cover Art (Front)" + '\0' + cover;
  const auto apeHeader = [&](std::uint32_t flags) {
    return "APETAGEX" + Le32(2000) + Le32(std::uint32_t(item.size() + 32)) + Le32(1) + Le32(flags) + Le64(0);
  };
  std::string v1 = "TAG" + std::string(125, '\0');
  v1.replace(3, 8, "V1 Title");
  const std::string bytes = testsupport::ReadFile(sources.mp3);
  // ffmpeg's own tag at the start holds no title.
  const std::string untagged = bytes.substr(10 + (std::size_t(bytes[8]) << 7 | std::size_t(bytes[9])));
  testsupport::WriteFile(dir / "ape.mp3",
                         untagged + apeHeader(0xa0000000u) + item + apeHeader(0x80000000u) + v1);

  const Flattened flat = Flatten(dir / "ape.mp3", dir / "flat.mov");

  ASSERT_TRUE(flat.child.finished);
  ASSERT_EQ("", flat.child.report);
  EXPECT_EQ(testsupport::StreamHash(sources.mp3, "0:a"), testsupport::StreamHash(flat.movie, "0:a"));
  EXPECT_EQ("TAG:title=V1 Title\n", Probe(flat.movie, "format_tags=title"));
}

// The tag's walk tells the progress callback how far it has come, a window of headers at a time, and
// stops at the first "stop".
TEST(TagShieldProgress, ACancelDuringTheWalkEndsIt) {
  TempDir dir;
  const Sources sources = MakeSources(dir);
  const std::uint64_t tagSize = 64 * kMiB;  // zeros: empty frames, one every ten bytes
  WriteLayout(dir / "empty frames.mp3", Layout{{std::string("ID3\x04\0\0", 6) + SyncSafe(tagSize), tagSize}} +
                                            Layout{{testsupport::ReadFile(sources.mp3)}});
  std::vector<std::uint64_t> calls;
  const platform::movie::OpenResult opened =
      Movie::Open(dir / "empty frames.mp3", [&](std::uint64_t done, std::uint64_t) {
        calls.push_back(done);
        return done < 8 * kMiB;
      });
  EXPECT_EQ(nullptr, opened.value);
  EXPECT_EQ("", opened.error);
  ASSERT_FALSE(calls.empty());
  for (std::size_t i = 1; i < calls.size(); ++i) EXPECT_LE(calls[i] - calls[i - 1], kMiB) << i;
  EXPECT_GE(calls.back(), 8 * kMiB);
  EXPECT_LT(calls.back(), tagSize) << "the walk was not stopped before it ended";
}

}  // namespace
