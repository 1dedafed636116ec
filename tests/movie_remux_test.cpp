// The remux path: every source that libavformat reads becomes a fast-start QuickTime movie with the same
// tracks, packets or samples, chapters, timecode and tags; bad or cut-off sources fail with a clear message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/movie/io/SaveFailure.h"
#include "platform/movie/io/UniqueFd.h"
#include "platform/movie/remux/MovieAtomMeter.h"
#include "platform/movie/remux/Remuxer.h"
#include "support/AtomSurgery.h"
#include "support/ChildProcess.h"
#include "support/EngineFiles.h"
#include "support/MediaFixtures.h"

extern "C" {
#include <libavformat/avio.h>
}

namespace fs = std::filesystem;
using platform::movie::FileSource;
using platform::movie::FlattenResult;
using platform::movie::ProgressCallback;
using platform::movie::RemuxInput;
using platform::movie::UniqueFd;
using testsupport::CheckedOutput;
using testsupport::CreateOutput;
using testsupport::Ffmpeg;
using testsupport::OpenSource;
using testsupport::Probe;
using testsupport::TempDir;

namespace {

const std::vector<std::string> kTone{"-f", "lavfi", "-i", "sine=f=440:d=1.5:r=44100"};
const std::vector<std::string> kStereoTone{"-f", "lavfi", "-i",
                                           "aevalsrc=sin(440*2*PI*t)|sin(660*2*PI*t):d=1.5:s=44100"};
const std::vector<std::string> kPicture{"-f", "lavfi", "-i", "testsrc2=d=1.5:s=160x120:r=25"};

// Reference movies are opened through Movie, which finds their media; these inputs have none.
std::string RemuxProbe(const fs::path& source) {
  const FileSource file = OpenSource(source);
  RemuxInput input(file);
  return platform::movie::RemuxProbe(input).message;
}

// As a flatten does it: what the probe finds serves both runs.
FlattenResult Remux(const fs::path& source, const fs::path& destination, const ProgressCallback& progress) {
  const FileSource file = OpenSource(source);
  RemuxInput input(file);
  if (FlattenResult probed = platform::movie::RemuxProbe(input); !probed.ok()) return probed;
  const UniqueFd output = CreateOutput(destination);
  return platform::movie::Remux(input, output.get(), progress);
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Title, artist and two chapters, in ffmpeg's metadata format.
fs::path TagsAndChapters(const TempDir& dir) {
  const fs::path file = dir / "tags.txt";
  testsupport::WriteFile(file,
                         ";FFMETADATA1\ntitle=Flatten Me\nartist=Kestrune Tests\n"
                         "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=700\ntitle=Opening\n"
                         "[CHAPTER]\nTIMEBASE=1/1000\nSTART=700\nEND=1500\ntitle=Closing\n");
  return file;
}

// How a fixture's audio is compared: compressed audio by its packets, PCM (copied or decoded) by its samples.
enum class Audio { Packets, Samples };

struct Fixture {
  std::string name;
  Audio audio;
  // Writes the source; returns the file that ffmpeg reads as its equal.
  std::function<fs::path(const TempDir&, const fs::path&)> make;
};

Fixture Made(std::string name, Audio audio, std::vector<std::string> args) {
  return {name, audio, [args](const TempDir&, const fs::path& file) {
            Ffmpeg(Join({args, {file.string()}}));
            return file;
          }};
}

// INPUTS are media inputs, mapped whole, after the tags; CODEC the output options.
Fixture Tagged(std::string name, Audio audio, std::vector<std::vector<std::string>> inputs,
               std::vector<std::string> codec) {
  return {name, audio, [inputs, codec](const TempDir& dir, const fs::path& file) {
            std::vector<std::string> args{"-i", TagsAndChapters(dir).string()};
            for (const auto& input : inputs) args = Join({args, input});
            for (std::size_t i = 1; i <= inputs.size(); ++i) args = Join({args, {"-map", std::to_string(i)}});
            Ffmpeg(Join({args, {"-map_metadata", "0", "-map_chapters", "0"}, codec, {file.string()}}));
            return file;
          }};
}

std::vector<Fixture> Fixtures() {
  return {
      Tagged("cbr tagged chapters.mp3", Audio::Packets, {kStereoTone},
             {"-c:a", "libmp3lame", "-b:a", "128k"}),
      Tagged("vbr tagged.mp3", Audio::Packets, {kTone},
             {"-c:a", "libmp3lame", "-q:a", "4", "-map_chapters", "-1"}),
      Made("mix:\u00e9t\u00e9 \u2013 take 2.wav", Audio::Samples, kStereoTone),
      Made("pcm u8.wav", Audio::Samples, Join({kTone, {"-c:a", "pcm_u8"}})),
      Made("pcm s24.wav", Audio::Samples, Join({kStereoTone, {"-c:a", "pcm_s24le"}})),
      Made("pcm s32.wav", Audio::Samples, Join({kTone, {"-c:a", "pcm_s32le"}})),
      Made("float.wav", Audio::Samples, Join({kTone, {"-c:a", "pcm_f32le"}})),
      Made("double.wav", Audio::Samples, Join({kTone, {"-c:a", "pcm_f64le"}})),
      Made("alaw.wav", Audio::Samples, Join({kTone, {"-c:a", "pcm_alaw", "-ar", "8000"}})),
      Made("ima adpcm.wav", Audio::Samples, Join({kStereoTone, {"-c:a", "adpcm_ima_wav"}})),
      Made("ms adpcm.wav", Audio::Samples, Join({kTone, {"-c:a", "adpcm_ms"}})),
      Made("g726.wav", Audio::Samples, Join({kTone, {"-c:a", "g726", "-ar", "8000"}})),
      Made("gsm.wav", Audio::Samples, Join({kTone, {"-c:a", "libgsm_ms", "-ar", "8000"}})),
      Tagged("pcm s16 tagged.aiff", Audio::Samples, {kStereoTone}, {"-map_chapters", "-1"}),
      Made("pcm s8.aiff", Audio::Samples, Join({kTone, {"-c:a", "pcm_s8"}})),
      Made("pcm s24.aiff", Audio::Samples, Join({kTone, {"-c:a", "pcm_s24be"}})),
      Made("sowt.aifc", Audio::Samples, Join({kStereoTone, {"-c:a", "pcm_s16le", "-f", "aiff"}})),
      Made("float.aifc", Audio::Samples, Join({kTone, {"-c:a", "pcm_f32be", "-f", "aiff"}})),
      Made("ima4.aifc", Audio::Samples, Join({kStereoTone, {"-c:a", "adpcm_ima_qt", "-f", "aiff"}})),
      Made("alac.caf", Audio::Packets, Join({kStereoTone, {"-c:a", "alac"}})),
      Made("vorbis.ogg", Audio::Samples, Join({kStereoTone, {"-c:a", "libvorbis"}})),
      Made("fragmented.mp4", Audio::Packets,
           Join({kPicture,
                 kTone,
                 {"-c:v", "libx264", "-g", "10", "-c:a", "aac", "-movflags", "+frag_keyframe+empty_moov"}})),
      Made("fragmented flac 24-bit.mp4", Audio::Samples,
           Join({kTone,
                 {"-c:a", "flac", "-sample_fmt", "s32", "-strict", "-2", "-movflags",
                  "+frag_keyframe+empty_moov"}})),
      Tagged("prores timecode chapters.mov", Audio::Samples, {kPicture, kStereoTone},
             {"-c:v", "prores_ks", "-profile:v", "0", "-c:a", "pcm_s24le", "-timecode", "01:00:00:00"}),
  };
}

struct Media {
  std::string hashes;  // the packets of the first video stream and, when compared by packets, the first audio
  std::string
      samples;  // the first audio stream decoded, as 64-bit floats, which hold every PCM sample exactly
};

// One ffmpeg run per file: starting ffmpeg costs more than the work on these small files.
Media ReadMedia(const fs::path& file, bool video, Audio audio) {
  const fs::path hashes = file.string() + ".md5";
  std::vector<std::string> args{"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", file.string()};
  if (video) args = Join({args, {"-map", "0:v:0"}});
  if (audio == Audio::Packets) args = Join({args, {"-map", "0:a:0"}});
  if (video || audio == Audio::Packets)
    args = Join({args, {"-c", "copy", "-f", "streamhash", "-hash", "md5", hashes.string()}});
  Media media{"", CheckedOutput(Join({args, {"-map", "0:a:0", "-c:a", "pcm_f64le", "-f", "f64le", "-"}}))};
  if (fs::exists(hashes)) media.hashes = testsupport::ReadFile(hashes);
  return media;
}

// What ffprobe tells of a file, from one run: streams, duration, chapters, tags (title, artist, timecode).
struct Summary {
  int video = 0;
  int audio = 0;
  int sampleRate = 0;
  int channels = 0;
  double duration = 0;
  std::vector<std::string> chapters;
  std::set<std::string> tags;
};

Summary Summarize(const fs::path& file) {
  const std::string out =
      CheckedOutput({"ffprobe", "-v", "error", "-of", "compact", "-show_entries",
                     "stream=codec_type,sample_rate,channels:stream_tags=timecode:format=duration:format_"
                     "tags=title,artist:chapter=start_time:chapter_tags=title",
                     file.string()});
  Summary summary;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string section, field;
    std::getline(fields, section, '|');
    if (section == "chapter") summary.chapters.push_back(line);
    while (std::getline(fields, field, '|')) {
      if (field == "codec_type=video") ++summary.video;
      if (field == "codec_type=audio") ++summary.audio;
      if (field.rfind("sample_rate=", 0) == 0 && !summary.sampleRate)
        summary.sampleRate = std::atoi(field.c_str() + 12);
      if (field.rfind("channels=", 0) == 0 && !summary.channels)
        summary.channels = std::atoi(field.c_str() + 9);
      if (field.rfind("tag:", 0) == 0 && section != "chapter") summary.tags.insert(field);
      if (section == "format" && field.rfind("duration=", 0) == 0)
        summary.duration = std::stod(field.substr(9));
    }
  }
  return summary;
}

fs::path Flattened(const fs::path& source, const fs::path& destination) {
  const FlattenResult result = Remux(source, destination, {});
  if (!result.ok()) throw std::runtime_error(result.message);
  return destination;
}

class MovieRemux : public ::testing::TestWithParam<Fixture> {};

TEST_P(MovieRemux, KeepsTracksMediaChaptersAndTags) {
  TempDir dir;
  const Fixture& fixture = GetParam();
  const fs::path source = dir / fixture.name;
  const fs::path equal = fixture.make(dir, source);
  const std::string sourceBytes = testsupport::ReadFile(source);
  ASSERT_EQ("", RemuxProbe(source));
  const fs::path result = Flattened(source, dir / "flat.mov");

  EXPECT_EQ(sourceBytes, testsupport::ReadFile(source)) << "the source was modified";
  EXPECT_TRUE(testsupport::MovieAtomFirst(result));
  for (const auto& atom : testsupport::TopLevelAtoms(result)) EXPECT_NE("moof", atom.type);
  const Summary before = Summarize(equal), after = Summarize(result);
  EXPECT_EQ(before.video, after.video);
  EXPECT_EQ(before.audio, after.audio);
  EXPECT_EQ(before.chapters, after.chapters);
  EXPECT_EQ(before.tags, after.tags);
  const Media original = ReadMedia(equal, before.video, fixture.audio);
  const Media flattened = ReadMedia(result, before.video, fixture.audio);
  EXPECT_EQ(original.hashes, flattened.hashes);
  if (fixture.audio == Audio::Samples) {
    EXPECT_TRUE(original.samples == flattened.samples) << "the decoded samples differ";
  }
  // An MP3's own duration counts the encoder's delay and padding; what FFmpeg decodes does not.
  const double expected =
      before.video ? before.duration : original.samples.size() / 8.0 / before.channels / before.sampleRate;
  EXPECT_NEAR(expected, after.duration, expected / 100);
}

INSTANTIATE_TEST_SUITE_P(Sources, MovieRemux, ::testing::ValuesIn(Fixtures()), [](const auto& info) {
  std::string name = std::to_string(info.index) + "_";
  for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

}  // namespace

namespace {

void Truncate(const fs::path& file) { fs::resize_file(file, fs::file_size(file) * 6 / 10); }

// Overwrites bytes of the file where `marker` first stands, plus `from`.
void Damage(const fs::path& file, const std::string& marker, std::size_t from, const std::string& bytes) {
  std::string contents = testsupport::ReadFile(file);
  const std::size_t at = contents.find(marker);
  if (at == std::string::npos) throw std::runtime_error("no " + marker + " in " + file.string());
  contents.replace(at + from, bytes.size(), bytes);
  testsupport::WriteFile(file, contents);
}

struct BadInput {
  std::string name;
  std::function<void(const TempDir&, const fs::path&)> make;
  std::string reason;
};

BadInput CutShort(std::string name, std::vector<std::string> args) {
  return {name,
          [args](const TempDir&, const fs::path& file) {
            Ffmpeg(Join({args, {file.string()}}));
            Truncate(file);
          },
          "some of its media is missing"};
}

std::vector<BadInput> BadInputs() {
  const std::string unknown = "its contents match no movie or audio format Kestrune knows";
  return {
      {"noise.wav",
       [](const TempDir&, const fs::path& file) {
         std::mt19937 random(7);
         std::string bytes(65536, '\0');
         for (char& byte : bytes) byte = static_cast<char>(random());
         testsupport::WriteFile(file, bytes);
       },
       unknown},
      {"empty.mov", [](const TempDir&, const fs::path& file) { testsupport::WriteFile(file, ""); },
       "the file is empty"},
      {"notes.mp4",
       [](const TempDir&, const fs::path& file) {
         testsupport::WriteFile(file, "Shopping list:\nmilk\neggs\n");
       },
       unknown},
      {"captions.srt",
       [](const TempDir&, const fs::path& file) {
         testsupport::WriteFile(file, "1\n00:00:00,000 --> 00:00:01,000\nHello\n\n");
       },
       "it holds no sound or pictures"},
      CutShort("cut.mp3", Join({kStereoTone, {"-c:a", "libmp3lame"}})),
      CutShort("cut.wav", kStereoTone),
      CutShort("cut.aiff", kStereoTone),
      CutShort("cut fragmented.mp4",
               Join({kPicture,
                     kTone,
                     {"-c:v", "libx264", "-c:a", "aac", "-movflags", "+frag_keyframe+empty_moov"}})),
      CutShort("cut.mov",
               Join({kPicture, kTone, {"-c:v", "libx264", "-c:a", "aac", "-movflags", "+faststart"}})),
      // One byte: the fragment's 'trun' becomes an atom nobody knows, so no packet can be read at all.
      {"damaged.m4a",
       [](const TempDir&, const fs::path& file) {
         Ffmpeg(Join({kTone, {"-c:a", "aac", "-movflags", "+frag_keyframe+empty_moov", file.string()}}));
         Damage(file, "trun", 0, "x");
       },
       "no sound or pictures could be read from it"},
      // Four samples listed with no bytes: the demuxer skips them without a word.
      {"empty frames.mp4",
       [](const TempDir&, const fs::path& file) {
         Ffmpeg(Join({kPicture, {"-c:v", "libx264", "-g", "5", "-movflags", "+faststart", file.string()}}));
         for (const int sample : {8, 9, 13, 14}) Damage(file, "stsz", 16 + 4 * sample, std::string(4, '\0'));
       },
       "only 34 of the 38 packets of its video could be read (its data is damaged)"},
      {"flash.flv",
       [](const TempDir&, const fs::path& file) {
         Ffmpeg(Join({kPicture, {"-c:v", "flv", file.string()}}));
       },
       "its video format (flv1) cannot be stored in a QuickTime movie"},
  };
}

class MovieRemuxFailure : public ::testing::TestWithParam<BadInput> {};

TEST_P(MovieRemuxFailure, SaysWhichFileAndWhy) {
  TempDir dir;
  const BadInput& input = GetParam();
  const fs::path source = dir / input.name, destination = dir / "flat.mov";
  input.make(dir, source);
  const std::string sourceBytes = testsupport::ReadFile(source);
  std::string message = RemuxProbe(source);
  if (message.empty()) {
    const FlattenResult result = Remux(source, destination, {});
    EXPECT_EQ(FlattenResult::Status::Failed, result.status);
    message = result.message;
  }
  EXPECT_NE(std::string::npos, message.find("\u201c" + input.name + "\u201d")) << message;
  EXPECT_NE(std::string::npos, message.find(input.reason)) << message;
  EXPECT_EQ(sourceBytes, testsupport::ReadFile(source));
}

INSTANTIATE_TEST_SUITE_P(BadSources, MovieRemuxFailure, ::testing::ValuesIn(BadInputs()),
                         [](const auto& info) {
                           std::string name = std::to_string(info.index) + "_";
                           for (char c : info.param.name)
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST(MovieRemuxProgress, CountsTheBytesOfBothRunsAndCancelsWhenAsked) {
  TempDir dir;
  const fs::path source = dir / "tone.wav", destination = dir / "flat.mov";
  Ffmpeg(Join({kStereoTone, {source.string()}}));
  const std::uint64_t size = fs::file_size(source);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
  ASSERT_TRUE(Remux(source, destination, [&](std::uint64_t done, std::uint64_t total) {
                calls.emplace_back(done, total);
                return true;
              }).ok());
  ASSERT_FALSE(calls.empty());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(2 * size, calls[i].second);
    if (i) {
      EXPECT_LE(calls[i - 1].first, calls[i].first);
    }
  }
  EXPECT_GT(calls.back().first, size);
  EXPECT_LE(calls.back().first, 2 * size);

  // Once while measuring, once while writing.
  for (const std::uint64_t stopAt : {std::uint64_t{1}, size + 1}) {
    const FlattenResult result =
        Remux(source, destination, [&](std::uint64_t done, std::uint64_t) { return done < stopAt; });
    EXPECT_EQ(FlattenResult::Status::Cancelled, result.status) << stopAt;
  }
}

// FFmpeg takes "name:" at the start of a bare path for a protocol; a file may well be called that.
TEST(MovieRemuxNames, ARelativeNameWithAColonIsAFile) {
  TempDir dir;
  Ffmpeg(Join({kTone, {(dir / "take:2.wav").string()}}));
  const fs::path previous = fs::current_path();
  fs::current_path(dir.path());
  const std::string probed = RemuxProbe("take:2.wav");
  const FlattenResult result = Remux("take:2.wav", "flat:2.mov", {});
  fs::current_path(previous);
  EXPECT_EQ("", probed);
  EXPECT_TRUE(result.ok()) << result.message;
  EXPECT_TRUE(testsupport::MovieAtomFirst(dir / "flat:2.mov"));
}

// Writing into /dev/full fails the way a full disk does: the flatten must fail, not report success, and the
// failure is the save folder's, with the system's reason, for the flatten to tell.
TEST(MovieRemuxDisk, AFullDiskIsAFailureThatSaysSo) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  TempDir dir;
  Ffmpeg(Join({kStereoTone, {(dir / "tone.wav").string()}}));
  try {
    Remux(dir / "tone.wav", "/dev/full", {});
    ADD_FAILURE() << "a full disk passed for written";
  } catch (const platform::movie::SaveFailure& failure) {
    EXPECT_EQ(ENOSPC, failure.error());
  }
}

// What the muxer writes for media past 4 GiB, without writing gigabytes: 'ftyp', a 64-bit 'mdat' over the
// 'wide' placeholder (the meter only counts the bytes in between), then the movie atom.
TEST(MovieAtomMeter, ReservesRoomForLargerOffsetsPastFourGigabytes) {
  platform::movie::MovieAtomMeter meter;
  AVIOContext* io = meter.io();
  const std::uint64_t media = 5ull << 30;
  avio_write(io,
             reinterpret_cast<const unsigned char*>("\0\0\0\x14"
                                                    "ftypqt  \0\0\0\0qt  "),
             20);
  avio_wb32(io, 1);
  avio_write(io, reinterpret_cast<const unsigned char*>("mdat"), 4);
  avio_wb64(io, media);
  avio_seek(io, 20 + media, SEEK_SET);
  avio_wb32(io, 1000);
  avio_write(io, reinterpret_cast<const unsigned char*>("moov"), 4);
  avio_seek(io, 20 + media + 1000 - 1, SEEK_SET);
  avio_w8(io, 0);
  avio_flush(io);
  EXPECT_EQ(20 + media, meter.MediaEnd());
  EXPECT_EQ(1000u, meter.MovieAtomSize());
  EXPECT_EQ(1000 + 8 + 4 * 300 + 4096, meter.Reserve(300));
}

// An MP3 whose ID3 tag holds a title and a cover picture of 200 MiB (a hole in the file, read as zeros).
void WriteMp3WithHugeCover(const fs::path& file, const fs::path& mp3) {
  using testsupport::U32;
  const std::uint32_t picture = 200 << 20;
  const std::string title = std::string(1, '\0') + "Big Cover";
  const std::string cover =
      std::string(1, '\0') + "image/jpeg" + std::string(1, '\0') + "\x03" + std::string(1, '\0');
  const std::string frames = "TIT2" + U32(std::uint32_t(title.size())) + std::string(2, '\0') + title +
                             "APIC" + U32(std::uint32_t(cover.size()) + picture) + std::string(2, '\0') +
                             cover;
  const std::uint32_t tagSize = std::uint32_t(frames.size()) + picture;
  testsupport::WriteFile(file, std::string("ID3\x03\0\0", 6) + testsupport::SyncSafe(tagSize) + frames);
  fs::resize_file(file, 10 + tagSize);
  std::ofstream(file, std::ios::binary | std::ios::app) << testsupport::ReadFile(mp3);
}

// The cover picture is left out of the movie, so however large its frame says it is, it is not read: memory
// stays flat and the tag's other frames still reach the movie.
TEST(MovieRemuxMemory, AHugeCoverPictureIsSkippedUnread) {
  TempDir dir;
  Ffmpeg(Join({kTone, {"-c:a", "libmp3lame", (dir / "tone.mp3").string()}}));
  WriteMp3WithHugeCover(dir / "cover.mp3", dir / "tone.mp3");

  const testsupport::ChildOutcome child =
      testsupport::RunInChild([&] { return Remux(dir / "cover.mp3", dir / "flat.mov", {}).message; });

  ASSERT_TRUE(child.finished);
  EXPECT_EQ("", child.report);
  EXPECT_LT(child.peakGrowthKib, 64 << 10);
  EXPECT_EQ("TAG:title=Big Cover\n", Probe(dir / "flat.mov", "format_tags=title"));
  EXPECT_EQ(testsupport::StreamHash(dir / "tone.mp3", "0:a"),
            testsupport::StreamHash(dir / "flat.mov", "0:a"));
}

// An MP3 starts with the encoder's delay and ends in padding; the movie's edit list cuts both away.
TEST(MovieRemuxGapless, Mp3DelayAndPaddingBecomeTheEditList) {
  TempDir dir;
  const fs::path source = dir / "tone.mp3";
  Ffmpeg(Join({kTone, {"-c:a", "libmp3lame", source.string()}}));
  const fs::path result = Flattened(source, dir / "flat.mov");
  EXPECT_NEAR(1.5, Summarize(result).duration, 0.001);
  const std::string before = ReadMedia(source, false, Audio::Samples).samples;
  const std::string after = ReadMedia(result, false, Audio::Samples).samples;
  ASSERT_EQ(1.5 * 44100 * 8, before.size());
  // FFmpeg 5.1 applies the edit's start but plays on past its end, so only the beginning compares.
  EXPECT_TRUE(after.compare(0, before.size(), before) == 0) << "the delay was not cut away";
}

}  // namespace
