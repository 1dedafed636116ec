// Header fields that claim more than the file can hold: the remux refuses the file before libavformat reads
// them, with a reason that names the field, and memory stays flat however much they claim.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/movie/io/ByteSource.h"
#include "platform/movie/io/UniqueFd.h"
#include "platform/movie/remux/HeaderClaims.h"
#include "platform/movie/remux/Remuxer.h"
#include "platform/movie/remux/TagFrameShield.h"
#include "support/AtomSurgery.h"
#include "support/ChildProcess.h"
#include "support/EngineFiles.h"
#include "support/MediaFixtures.h"
#include "support/TestName.h"

namespace fs = std::filesystem;
using platform::movie::FileSource;
using platform::movie::FlattenResult;
using platform::movie::MemorySource;
using platform::movie::RemuxInput;
using platform::movie::UniqueFd;
using namespace testsupport;

namespace {

// ---- Claims on files built atom by atom and chunk by chunk ----

std::string Ftyp() { return MakeAtom("ftyp", "isom" + U32(0) + "isom"); }

// A fragmented movie of one track: 'trex' defaults, one fragment whose 'trun' has `runFlags` and lists
// `entries` (each entry's bytes already in place), and `media` bytes of media data.
std::string Fragment(std::uint32_t trexSize, std::uint32_t tfhdFlags, std::uint32_t tfhdSize,
                     std::uint32_t runFlags, std::uint32_t samples, const std::string& entries,
                     std::size_t media) {
  // The 'trex' fields hold, in order, track 1, description 1, a default duration of 0, `trexSize`
  // as every sample's default size and default flags of 0; a run that lists no sizes is measured
  // by this size.
  const std::string trex = MakeFullAtom("trex", 0, 0, U32(1) + U32(1) + U32(0) + U32(trexSize) + U32(0));
  // A set 0x10 flag puts a default size after the track id, and that size wins over the one in
  // 'trex'. For example, Fragment(1, 0x10, 100, ...) is expected to be refused as "1000 samples of
  // 100 bytes each", not of 1 byte.
  const std::string tfhd =
      MakeFullAtom("tfhd", 0, tfhdFlags, U32(1) + (tfhdFlags & 0x10 ? U32(tfhdSize) : ""));
  // Only the sample count comes before `entries`, so a caller that sets a flag adding a field must
  // put that field's bytes in `entries`. The "run with offset and sizes" case passes 0x201 and
  // puts U32(0) ahead of its two sizes.
  const std::string trun = MakeFullAtom("trun", 0, runFlags, U32(samples) + entries);
  // 'mvex' sits in 'moov' ahead of the fragment, so the default size is known before 'trun' is
  // read; zero-filled 'mdat' gives the file exactly `media` bytes for the samples to fit or
  // overflow.
  return Ftyp() + MakeAtom("moov", MakeAtom("mvex", trex)) + MakeAtom("moof", MakeAtom("traf", tfhd + trun)) +
         MakeAtom("mdat", std::string(media, '\0'));
}

std::string Handler(const std::string& component, const std::string& type) {
  // The handler is the component type, then the subtype, then 12 zero bytes, then one zero byte
  // for an empty name.
  return MakeFullAtom("hdlr", 0, 0, component + type + std::string(12, '\0') + '\0');
}

// One track of `handler`, its samples all `sampleSize` bytes, and `media` bytes of media data. QuickTime
// names the track's data handler in 'minf' too.
std::string FixedSizeTrack(const std::string& handler, std::uint32_t tickPerSample, std::uint32_t sampleSize,
                           std::uint32_t samples, std::size_t media, bool dataHandler = false,
                           std::uint32_t referenceFlags = 1) {
  // A single time-to-sample entry gives every one of `samples` samples `tickPerSample` ticks.
  // Sound of one tick a sample is expected to pass where 1024 ticks a sample is refused.
  const std::string stts = MakeFullAtom("stts", 0, 0, U32(1) + U32(samples) + U32(tickPerSample));
  // A nonzero sample size with no table after the count means every sample is `sampleSize` bytes,
  // so 1000 samples of 100 bytes claim 100000 bytes against 1000 bytes of 'mdat'.
  const std::string stsz = MakeFullAtom("stsz", 0, 0, U32(sampleSize) + U32(samples));
  // With `referenceFlags` at 1, the one 'url ' entry marks the media as held in this file. At 0 it
  // points elsewhere, and the overflowing claim is then expected to pass.
  const std::string dref = MakeFullAtom("dref", 0, 0, U32(1) + MakeFullAtom("url ", 0, referenceFlags, ""));
  // The 'dhlr' 'alis' handler comes before 'dinf' only when `dataHandler` is set, as QuickTime
  // files write it.
  const std::string minf =
      (dataHandler ? Handler("dhlr", "alis") : "") + MakeAtom("dinf", dref) + MakeAtom("stbl", stts + stsz);
  const std::string trak =
      MakeAtom("trak", MakeAtom("mdia", Handler("mhlr", handler) + MakeAtom("minf", minf)));
  return Ftyp() + MakeAtom("moov", trak) + MakeAtom("mdat", std::string(media, '\0'));
}

// Only the 'stz2' table is built here, with no 'mdat'; the claim is judged against the table's own
// bytes, not against media.
std::string CompactSizes(std::uint8_t bits, std::uint32_t samples, std::size_t tableBytes) {
  // Three zero bytes come before the field size in bits. At 4 bits, 100 samples need 100 × 4 / 8 =
  // 50 bytes and fit the 50 given. At 8 bits they need 100 bytes, so the claim is refused.
  const std::string stz2 = MakeFullAtom(
      "stz2", 0, 0, std::string(3, '\0') + char(bits) + U32(samples) + std::string(tableBytes, '\0'));
  return Ftyp() +
         MakeAtom("moov", MakeAtom("trak", MakeAtom("mdia", MakeAtom("minf", MakeAtom("stbl", stz2)))));
}

std::string CompressedMovie(std::uint32_t inflated) {
  // 'cmvd' starts with the inflated size and is followed by 64 bytes of 'x', which are not zlib
  // data. Only the claimed size is judged: 1 << 20 is 1 MiB and passes, while 1900000000 bytes /
  // 1048576 rounds to the 1812 MB in the reason.
  const std::string cmov = MakeAtom("dcom", "zlib") + MakeAtom("cmvd", U32(inflated) + std::string(64, 'x'));
  return Ftyp() + MakeAtom("moov", MakeAtom("cmov", cmov)) + MakeAtom("mdat", std::string(100, '\0'));
}

// Every track is only a 'trak' holding an 84-byte zeroed 'tkhd', so the track count is the only
// thing judged: 64 pass and 65 are refused.
std::string Tracks(int count) {
  std::string traks;
  for (int i = 0; i < count; ++i) traks += MakeAtom("trak", MakeAtom("tkhd", std::string(84, '\0')));
  return Ftyp() + MakeAtom("moov", traks);
}

// A RIFF chunk is its id, a little-endian size that may claim more than `data` holds, the data,
// and a pad byte when the data is odd. For example, "x" becomes 10 bytes while "Song" stays 12.
std::string Chunk(const std::string& id, const std::string& data, std::uint32_t claimed) {
  return id + Le32(claimed) + data + (data.size() & 1 ? std::string(1, '\0') : "");
}
std::string Chunk(const std::string& id, const std::string& data) {
  // This overload claims exactly the data's size, so it makes the honest chunks the damaged ones
  // are set against.
  return Chunk(id, data, std::uint32_t(data.size()));
}

const std::string kFormat = Chunk("fmt ", std::string(16, '\1'));
const std::string kSound = Chunk("data", std::string(400, '\0'));

std::string Wave(const std::string& chunks) {
  // The RIFF size counts the 4 bytes of the form type "WAVE" along with the chunks.
  return "RIFF" + Le32(std::uint32_t(chunks.size() + 4)) + "WAVE" + chunks;
}

std::string Avi(const std::string& chunks) {
  return "RIFF" + Le32(std::uint32_t(chunks.size() + 4)) + "AVI " + chunks;
}

// RF64 keeps the sizes of the file and of its sound in 'ds64'.
std::string Rf64(std::uint64_t soundSize, const std::string& chunks) {
  // The 'ds64' chunk is made of two 64-bit fields, a third, and a 32-bit table count, all zero
  // until the sound size is written in.
  const std::string ds64 = Chunk("ds64", U64(0) + U64(0) + U64(0) + U32(0));
  std::string sized = ds64;
  // The offset 16 skips the 8-byte chunk header and the first 64-bit field, so the sound size
  // lands in the second field.
  for (int i = 0; i < 8; ++i) sized[16 + i] = char(soundSize >> (8 * i));  // little-endian sound size
  // The RIFF size is set to UINT32_MAX, so a reader takes the real sizes from 'ds64' instead.
  return "RF64" + Le32(UINT32_MAX) + "WAVE" + sized + chunks;
}

std::string Info(const std::string& items, std::uint32_t claimed) {
  // The claimed size covers the "INFO" type and its items, so passing a larger value makes the
  // list reach past the file.
  return Chunk("LIST", "INFO" + items, claimed);
}
// The four added bytes are those of "INFO", so this list claims exactly what it holds.
std::string Info(const std::string& items) { return Info(items, std::uint32_t(items.size() + 4)); }

// An ID3v2.3 tag holding a title, as the start of an MP3 file has; the demuxer reads a file's headers after it.
std::string Id3Title() {
  // The TIT2 frame's size of 6 covers one text-encoding byte and the five bytes of "Title". The
  // two zero bytes before it are the frame's flags.
  const std::string title = std::string("TIT2") + U32(6) + std::string(2, '\0') + std::string(1, '\0') + "Title";
  // The tag header is "ID3", version 3.0, zero flags and a sync-safe size covering the frame, so
  // the WAVE or MP4 that follows starts right after it.
  return std::string("ID3\x03\x00\x00", 6) + SyncSafe(std::uint32_t(title.size())) + title;
}

// A hand-built file and what the check should say of it. `bytes` is a function, so each instance
// builds its own file when it runs.
struct Claim {
  std::string name;
  std::function<std::string()> bytes;
  std::string reason;  // a part of the reason; empty when the claims fit
};

// Google Test prints a parameter through this, so a failing instance shows its name instead of its
// bytes.
void PrintTo(const Claim& claim, std::ostream* out) { *out << claim.name; }

// Each overflowing case has a near twin that fits, so a check that refused too much would fail as
// surely as one that refused too little.
std::vector<Claim> Claims() {
  // Two listed sizes of 10 bytes each make 8 bytes of entries. They can list 2 samples but not the
  // 3 of the next case.
  const std::string twoSizes = U32(10) + U32(10);
  const std::string tooMany = "its track fragment run ('trun') claims ";
  // Worked sizes: 10 samples of 100 bytes fit the 1000 bytes of media, while 1000 of them claim
  // 100000. A size of 0 counts as 1 byte, so 100000 empty samples still overflow 1000 bytes.
  return {
      {"run of default sized samples that fit", [] { return Fragment(100, 0, 0, 0, 10, "", 1000); }, ""},
      {"run of default sized samples past the end", [] { return Fragment(100, 0, 0, 0, 1000, "", 1000); },
       tooMany + "1000 samples of 100 bytes each, more than the file's"},
      {"fragment header size before track default", [] { return Fragment(1, 0x10, 100, 0, 1000, "", 1000); },
       tooMany + "1000 samples of 100 bytes each"},
      {"run of empty samples counts a byte each", [] { return Fragment(0, 0, 0, 0, 100000, "", 1000); },
       tooMany + "100000 samples of 1 bytes each"},
      {"run that lists each size", [=] { return Fragment(0, 0, 0, 0x200, 2, twoSizes, 0); }, ""},
      {"run that lists fewer sizes than samples", [=] { return Fragment(0, 0, 0, 0x200, 3, twoSizes, 0); },
       tooMany + "3 samples, more than its 8 bytes of entries can list"},
      {"run with offset and sizes", [=] { return Fragment(0, 0, 0, 0x201, 2, U32(0) + twoSizes, 0); }, ""},
      {"fixed size pictures past the end", [] { return FixedSizeTrack("vide", 1, 100, 1000, 1000); },
       "its sample size table ('stsz') claims 1000 samples of 100 bytes each"},
      // Their bytes are in the file referred to.
      {"fixed size pictures of another file",
       [] { return FixedSizeTrack("vide", 1, 100, 1000, 1000, false, 0); }, ""},
      {"fixed size pictures that fit", [] { return FixedSizeTrack("vide", 1, 100, 10, 1000); }, ""},
      // The demuxer reads such sound by the chunk, not by the sample.
      {"sound of one tick a sample", [] { return FixedSizeTrack("soun", 1, 100, 1000, 1000); }, ""},
      {"quicktime sound with its data handler",
       [] { return FixedSizeTrack("soun", 1, 100, 1000, 1000, true); }, ""},
      {"sound of many ticks a sample", [] { return FixedSizeTrack("soun", 1024, 100, 1000, 1000); },
       "its sample size table ('stsz') claims 1000 samples of 100 bytes each"},
      {"compact sizes that fit", [] { return CompactSizes(4, 100, 50); }, ""},
      {"compact sizes past their table", [] { return CompactSizes(8, 100, 50); },
       "its sample size table ('stz2') claims 100 samples, more than its 50 bytes of entries can list"},
      {"compressed movie atom of a real size", [] { return CompressedMovie(1 << 20); }, ""},
      {"compressed movie atom past the limit", [] { return CompressedMovie(1900000000); },
       "its compressed movie atom ('cmov') claims to inflate to 1812 MB"},
      {"most tracks", [] { return Tracks(64); }, ""},
      {"one track too many", [] { return Tracks(65); }, "it has more than 64 tracks"},
      {"wave with information", [] { return Wave(kFormat + Info(Chunk("INAM", "Song")) + kSound); }, ""},
      {"information item past the end",
       [] { return Wave(kFormat + Info(Chunk("INAM", "Song", 1900000000), 2000000000) + kSound); },
       "the 'INAM' item of its 'LIST' chunk claims 1900000000 bytes"},
      {"list ahead of the sound past the end", [] { return Wave(kFormat + Info("", 1000000) + kSound); },
       "its 'LIST' chunk claims 1000000 bytes"},
      {"list after the sound past the end",
       [] { return Wave(kFormat + kSound + Chunk("LIST", "adtl", 5000)); },
       "its 'LIST' chunk claims 5000 bytes"},
      // A chunk past the sound that the demuxer never reads into memory: a file cut short there still plays.
      {"other chunk after the sound past the end",
       [] { return Wave(kFormat + kSound + Chunk("junk", "", 5000)); }, ""},
      {"sound past the end", [] { return Wave(kFormat + Chunk("data", "", 5000)); }, ""},
      {"avi information inside its header list",
       [] {
         // The INFO list sits inside the AVI's 'hdrl' list after 'avih', so the check must look
         // into nested lists to find its item.
         return Avi(Chunk("LIST", "hdrl" + Chunk("avih", std::string(56, '\0')) +
                                      Info(Chunk("ISFT", "x", 1900000000), 2000000000)) +
                    Chunk("LIST", "movi"));
       },
       "the 'ISFT' item of its 'LIST' chunk claims 1900000000 bytes"},
      // The media list of an AVI file cut short is no claim the demuxer allocates by.
      {"avi media past the end",
       [] {
         // Only the 'movi' list overflows here, and the case expects that to pass.
         return Avi(Chunk("LIST", "hdrl" + Chunk("avih", std::string(56, '\0'))) +
                    Chunk("LIST", "movi", 5000));
       },
       ""},
      {"information item past the end behind an id3 tag",
       [] { return Id3Title() + Wave(kFormat + Info(Chunk("INAM", "Song", 1900000000), 2000000000) + kSound); },
       "the 'INAM' item of its 'LIST' chunk claims 1900000000 bytes"},
      {"run of default sized samples past the end behind an id3 tag",
       [] { return Id3Title() + Fragment(100, 0, 0, 0, 1000, "", 1000); },
       tooMany + "1000 samples of 100 bytes each, more than the file's"},
      {"rf64 information after its long sound",
       [] {
         // The 'data' chunk keeps its id and its 400 bytes, but its size field reads UINT32_MAX.
         // The real size, 400, is only in 'ds64', and the check must use it to find the list after
         // the sound.
         return Rf64(400, kFormat + kSound.substr(0, 4) + Le32(UINT32_MAX) + kSound.substr(8) +
                              Info(Chunk("ISFT", "x", 1900000000), 2000000000));
       },
       "the 'ISFT' item of its 'LIST' chunk claims 1900000000 bytes"},
  };
}

// The fixture is empty; every case comes through its parameter.
class HeaderClaim : public ::testing::TestWithParam<Claim> {};

TEST_P(HeaderClaim, IsRefusedNamingTheFieldOnlyWhenTheFileCannotHoldIt) {
  const std::string bytes = GetParam().bytes();
  const MemorySource source(bytes);
  // Checking starts at the media start that ShieldTags returns rather than at byte 0, so the id3
  // cases are judged on the headers behind their tag.
  const std::uint64_t start = platform::movie::ShieldTags(source, {}).mediaStart;
  const std::optional<std::string> why = platform::movie::ImpossibleClaim(source, start);
  // An empty reason means the file must pass. Otherwise the check must refuse it, and the reason
  // must hold the expected text somewhere, not match it whole.
  if (GetParam().reason.empty()) {
    EXPECT_FALSE(why) << *why;
  } else {
    ASSERT_TRUE(why);
    EXPECT_NE(std::string::npos, why->find(GetParam().reason)) << *why;
  }
}

// Each instance is named by TestName from its Claim's name.
INSTANTIATE_TEST_SUITE_P(Files, HeaderClaim, ::testing::ValuesIn(Claims()),
                         [](const auto& info) { return TestName(info.param.name); });

// ---- Damaged files made by ffmpeg: refused on every pass, without the memory the claims ask for ----

const std::vector<std::string> kPicture{"-f",   "lavfi",  "-i", "testsrc2=d=2:s=160x120:r=25",
                                        "-c:v", "libx264"};
// The output is a fragmented movie with an empty 'moov', so the samples are listed in 'trun' atoms
// that can be patched.
const std::vector<std::string> kFragmented{"-movflags", "+frag_keyframe+empty_moov"};
const std::vector<std::string> kTone{"-f", "lavfi", "-i", "sine=d=1"};

// ffmpeg takes the output file last, so the path is appended after all the other arguments.
void Make(const fs::path& file, std::vector<std::string> args) {
  args.push_back(file.string());
  Ffmpeg(args);
}

// The left side is taken by value and extended, so lists of arguments join without changing either
// operand.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Overwrites the bytes `from` bytes away from where `marker` first stands.
void Patch(const fs::path& file, const std::string& marker, std::ptrdiff_t from, const std::string& bytes) {
  std::string contents = ReadFile(file);
  // Only the first match of `marker` is patched, and a missing marker throws, so a file without
  // the atom fails the test instead of going on unchanged.
  const std::size_t at = contents.find(marker);
  if (at == std::string::npos) throw std::runtime_error("no " + marker + " in " + file.string());
  // A negative `from` reaches back before the marker, as when the size field comes before a
  // chunk's type.
  contents.replace(std::size_t(std::ptrdiff_t(at) + from), bytes.size(), bytes);
  WriteFile(file, contents);
}

struct Damaged {
  std::string name;
  std::function<void(const fs::path&)> make;
  std::string reason;
};

void PrintTo(const Damaged& input, std::ostream* out) { *out << input.name; }

// The sample count sits 8 bytes past "trun", after the 4-byte type and the 4 bytes of version and
// flags.
Damaged RunClaiming(const std::string& name, std::uint32_t samples) {
  return {name,
          [samples](const fs::path& file) {
            Make(file, kPicture + kFragmented);
            Patch(file, "trun", 8, U32(samples));
          },
          "its track fragment run ('trun') claims " + std::to_string(samples) + " samples"};
}

// The 'LIST' of type 'INFO' that ffmpeg writes, and its item naming the encoder.
Damaged InfoItemClaiming(const std::string& name, const std::vector<std::string>& input) {
  return {name,
          [input](const fs::path& file) {
            Make(file, input);
            // The 4 bytes before "INFO" are the enclosing 'LIST' chunk's size, and the 4 after
            // "ISFT" are that item's size. Both are raised so the item stays inside its list's
            // claim.
            Patch(file, "INFO", -4, Le32(2000000000));
            Patch(file, "ISFT", 4, Le32(1900000000));
          },
          "the 'ISFT' item of its 'LIST' chunk claims 1900000000 bytes"};
}

std::vector<Damaged> DamagedFiles() {
  return {
      RunClaiming("fragments.mp4", 89478485),
      RunClaiming("every sample.mp4", UINT32_MAX),
      {"raw pictures.mov",
       [](const fs::path& file) {
         Make(file,
              {"-f", "lavfi", "-i", "testsrc2=d=0.2:s=16x16:r=25", "-c:v", "rawvideo", "-pix_fmt", "rgb24"});
         // As many samples in the one chunk, so that the demuxer would index every one.
         Patch(file, "stsz", 12, U32(80000000));
         // Offset 16 from "stsc" is the samples-per-chunk of the first entry, after the type, the
         // version and flags, the entry count and first_chunk.
         Patch(file, "stsc", 16, U32(80000000));
       },
       "its sample size table ('stsz') claims 80000000 samples of 768 bytes each"},
      {"compressed.mov", [](const fs::path& file) { WriteFile(file, CompressedMovie(1900000000)); },
       "its compressed movie atom ('cmov') claims to inflate to 1812 MB"},
      InfoItemClaiming("information.wav", kTone),
      InfoItemClaiming("information rf64.wav", kTone + std::vector<std::string>{"-rf64", "always"}),
      InfoItemClaiming("information.avi", {"-f", "lavfi", "-i", "testsrc2=d=0.2:s=64x48", "-c:v", "mjpeg"}),
      {"long list.wav",
       [](const fs::path& file) {
         Make(file, kTone);
         // Offset 4 is the size field of the first 'LIST' chunk that ffmpeg writes.
         Patch(file, "LIST", 4, Le32(2000000000));
       },
       "its 'LIST' chunk claims 2000000000 bytes"},
      {"tracks.mp4",
       [](const fs::path& file) {
         std::vector<std::string> args{"-f",   "lavfi",  "-i", "testsrc2=d=0.04:s=160x120:r=25",
                                       "-c:v", "libx264"};
         // Each "-map 0:v" adds another copy of the one video stream, so the movie gets 120
         // tracks, past the 64 allowed.
         for (int i = 0; i < 120; ++i) args = args + std::vector<std::string>{"-map", "0:v"};
         Make(file, args + kFragmented);
       },
       "it has more than 64 tracks, the most that Kestrune puts in one movie"},
      // A known format with a damaged header is not an unknown format.
      {"no format.wav",
       [](const fs::path& file) {
         Make(file, kTone);
         // Renaming the 'fmt ' chunk leaves a WAVE file with no format chunk. The reason expected
         // is damage, not an unknown format.
         Patch(file, "fmt ", 0, "fmX ");
       },
       "its data is damaged or in a form that cannot be read"},
  };
}

class DamagedHeader : public ::testing::TestWithParam<Damaged> {};

// Both the probe and the remux must refuse the file, each naming it and giving the reason.
TEST_P(DamagedHeader, IsRefusedOnEveryPassWithoutAllocatingWhatItClaims) {
  TempDir dir;
  const fs::path source = dir / GetParam().name, destination = dir / "flat.mov";
  GetParam().make(source);

  // The work runs in a child process, so a crash is seen as a signal and the child's memory growth
  // can be measured by itself.
  const ChildOutcome child = RunInChild([&] {
    const FileSource file = OpenSource(source);
    RemuxInput input(file);
    // The probe's message and the remux's are joined by a newline, so the parent can split them at
    // the first newline and check each one.
    const std::string probed = platform::movie::RemuxProbe(input).message;
    const UniqueFd output = CreateOutput(destination);
    return probed + "\n" + platform::movie::Remux(input, output.get(), {}).message;
  });

  ASSERT_TRUE(child.finished) << "signal " << child.signal;
  // 64 << 10 KiB is 65536 KiB, or 64 MiB. Every claim here asks for far more than that.
  EXPECT_LT(child.peakGrowthKib, 64 << 10);
  const std::size_t line = child.report.find('\n');
  for (const std::string& message : {child.report.substr(0, line), child.report.substr(line + 1)}) {
    // The file name must appear inside curly double quotes.
    EXPECT_NE(std::string::npos, message.find("\u201c" + GetParam().name + "\u201d")) << message;
    EXPECT_NE(std::string::npos, message.find(GetParam().reason)) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedHeader, ::testing::ValuesIn(DamagedFiles()),
                         [](const auto& info) { return TestName(info.param.name); });

}  // namespace

namespace {

// ffmpeg's 'sidx' of each track, its durations tripled: the demuxer takes the stream's length from them.
void TripleIndexedDurations(const fs::path& file) {
  std::string bytes = ReadFile(file);
  // Each match of "sidx" is taken as that box's type; the search moves on by 4 bytes so the next
  // match is found.
  for (std::size_t at = 0; (at = bytes.find("sidx", at)) != std::string::npos; at += 4) {
    // The byte after the type is the version. Version 1 stores the earliest time and the first
    // offset in 64 bits each, so the references start 16 bytes after the timescale instead of 8.
    const bool wide = bytes[at + 4] == 1;
    const std::size_t references = at + 16 + (wide ? 16 : 8);
    // The reference count is a big-endian 16-bit field after 2 reserved bytes.
    const auto count =
        std::uint16_t(std::uint8_t(bytes[references + 2]) << 8 | std::uint8_t(bytes[references + 3]));
    // Every reference is 12 bytes: a referenced size, then the duration read here, then the SAP
    // fields.
    for (std::size_t i = 0, entry = references + 4; i < count; ++i, entry += 12) {
      std::uint32_t duration = 0;
      for (int b = 0; b < 4; ++b) duration = duration << 8 | std::uint8_t(bytes[entry + 4 + b]);
      // The tripled duration goes back big-endian in place, so the file's size and every offset
      // stay the same.
      bytes.replace(entry + 4, 4, U32(duration * 3));
    }
  }
  WriteFile(file, bytes);
}

void MakeIndexed(const fs::path& file) {
  // Audio and video are written together as fragments starting at every 25th picture, and
  // global_sidx makes ffmpeg write a 'sidx'.
  Make(file, kTone + kPicture +
                 std::vector<std::string>{"-g", "25", "-c:a", "aac", "-movflags",
                                          "+frag_keyframe+empty_moov+global_sidx"});
  TripleIndexedDurations(file);
}

// Durations in a segment index are a claim like any other; every packet is there, and ffmpeg keeps them all.
TEST(LyingSegmentIndex, IsNoReasonToRefuseAndEveryPacketIsKept) {
  TempDir dir;
  const fs::path source = dir / "indexed.mp4", destination = dir / "flat.mov";
  MakeIndexed(source);
  const FileSource file = OpenSource(source);
  RemuxInput input(file);
  ASSERT_EQ("", platform::movie::RemuxProbe(input).message);

  const UniqueFd output = CreateOutput(destination);
  const FlattenResult result = platform::movie::Remux(input, output.get(), {});

  ASSERT_TRUE(result.ok()) << result.message;
  // Each stream must hash the same before and after, so no packet is dropped or changed.
  EXPECT_EQ(StreamHash(source, "0:v"), StreamHash(destination, "0:v"));
  EXPECT_EQ(StreamHash(source, "0:a"), StreamHash(destination, "0:a"));
}

// Without the durations, the index's byte counts still tell a file cut short: inside a fragment, or between
// two where every atom left is whole.
TEST(LyingSegmentIndex, AFileCutShortIsStillRefused) {
  TempDir dir;
  const fs::path source = dir / "indexed.mp4", destination = dir / "flat.mov";
  MakeIndexed(source);
  const std::string whole = ReadFile(source);
  // The first size cuts the file at 60%, inside a fragment. The second cuts it just before the
  // last 'moof' atom's 4-byte size, leaving only whole atoms.
  for (const std::size_t size : {whole.size() * 6 / 10, whole.rfind("moof") - 4}) {
    WriteFile(source, whole.substr(0, size));
    const UniqueFd output = CreateOutput(destination);
    const FileSource file = OpenSource(source);
    // As a flatten does: what the file's headers say of its completeness is read when it is opened.
    RemuxInput input(file);
    platform::movie::RemuxProbe(input);
    const FlattenResult result = platform::movie::Remux(input, output.get(), {});
    // The size is printed along with the message, so a failure shows which cut it was.
    EXPECT_NE(std::string::npos, result.message.find("some of its media is missing"))
        << size << result.message;
  }
}

}  // namespace
