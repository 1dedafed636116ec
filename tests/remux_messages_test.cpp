// What the remux tells the user when FFmpeg fails or meets a format it has no name for: plain words that name
// the file, never FFmpeg's own English ("patches welcome") nor its internal names ("none").
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/movie/Movie.h"
#include "platform/movie/remux/RemuxText.h"
#include "support/MediaFixtures.h"
#include "support/TestName.h"

extern "C" {
#include <libavutil/error.h>
}

namespace fs = std::filesystem;
using platform::movie::AvErrorReason;
using platform::movie::Movie;
using namespace testsupport;

namespace {

// Fills a zeroed buffer of FFmpeg's largest error-text size with av_strerror's text for the code.
// The tests use that text both to name each case and as words the plain reason must not contain.
std::string FFmpegText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// One case: an FFmpeg or system error code and a fragment its plain reason must contain. Only a
// fragment is checked, so the sentence around it can change without breaking the test.
struct Reason {
  int code;
  std::string words;  // a part of the reason
};

// Every error tag that libavutil/error.h defines, and the system errors that reading and writing files give.
const std::vector<Reason> kReasons{
    {AVERROR_BSF_NOT_FOUND, "lack a part"},
    {AVERROR_BUG, "internal error"},
    {AVERROR_BUG2, "internal error"},
    {AVERROR_BUFFER_TOO_SMALL, "internal error"},
    {AVERROR_DECODER_NOT_FOUND, "cannot decode"},
    {AVERROR_DEMUXER_NOT_FOUND, "match no movie or audio format"},
    {AVERROR_ENCODER_NOT_FOUND, "cannot write"},
    {AVERROR_EOF, "ends early"},
    {AVERROR_EXIT, "stopped"},
    {AVERROR_EXTERNAL, "library"},
    {AVERROR_FILTER_NOT_FOUND, "lack a part"},
    {AVERROR_INVALIDDATA, "damaged"},
    {AVERROR_MUXER_NOT_FOUND, "cannot write"},
    {AVERROR_OPTION_NOT_FOUND, "lack a part"},
    {AVERROR_PATCHWELCOME, "cannot handle"},
    {AVERROR_PROTOCOL_NOT_FOUND, "cannot be opened"},
    {AVERROR_STREAM_NOT_FOUND, "no sound or pictures"},
    {AVERROR_UNKNOWN, "unknown"},
    {AVERROR_EXPERIMENTAL, "experimental"},
    {AVERROR_INPUT_CHANGED, "changes"},
    {AVERROR_OUTPUT_CHANGED, "changes"},
    {AVERROR_HTTP_BAD_REQUEST, "server"},
    {AVERROR_HTTP_UNAUTHORIZED, "server"},
    {AVERROR_HTTP_FORBIDDEN, "server"},
    {AVERROR_HTTP_NOT_FOUND, "server"},
    {AVERROR_HTTP_OTHER_4XX, "server"},
    {AVERROR_HTTP_SERVER_ERROR, "server"},
    {AVERROR(ENOENT), "cannot be found"},
    {AVERROR(EACCES), "permission"},
    {AVERROR(EPERM), "permission"},
    {AVERROR(ENOSPC), "no space"},
    {AVERROR(EDQUOT), "quota"},
    {AVERROR(EIO), "input/output error"},
    {AVERROR(ENOMEM), "not enough memory"},
    {AVERROR(EINVAL), "cannot be used"},
    {AVERROR(ENOSYS), "does not support"},
    {AVERROR(EOPNOTSUPP), "does not support"},
    {AVERROR(EFBIG), "too large"},
    {AVERROR(EOVERFLOW), "too large"},
    {AVERROR(EROFS), "read-only"},
    {AVERROR(EISDIR), "folder"},
    {AVERROR(ENOTDIR), "folder"},
    {AVERROR(ENAMETOOLONG), "too long"},
    {AVERROR(EMFILE), "too many files"},
    {AVERROR(ENFILE), "too many files"},
    {AVERROR(EAGAIN), "not ready"},
    {AVERROR(EINTR), "interrupted"},
    {AVERROR(EBADF), "no longer open"},
    {AVERROR(EBUSY), "busy"},
    {AVERROR(EEXIST), "already exists"},
    {AVERROR(ESPIPE), "start to end"},
    {AVERROR(ETIMEDOUT), "in time"},
    {AVERROR(ENXIO), "not available"},
    {AVERROR(ENODEV), "not available"},
    {AVERROR(ESTALE), "no longer available"},
};

// GoogleTest finds this overload by argument-dependent lookup and prints a failing parameter as
// FFmpeg's text for its code, rather than as raw bytes.
void PrintTo(const Reason& reason, std::ostream* out) { *out << FFmpegText(reason.code); }

class ErrorReason : public ::testing::TestWithParam<Reason> {};

// Three checks per code: the fragment is present, av_strerror's text for the same code is absent,
// and the word "FFmpeg" is absent. For AVERROR_PATCHWELCOME, the reason must contain "cannot
// handle" and must not repeat FFmpeg's own sentence for that code.
TEST_P(ErrorReason, IsInPlainWordsNotFFmpegs) {
  const std::string reason = AvErrorReason(GetParam().code);
  EXPECT_NE(std::string::npos, reason.find(GetParam().words)) << reason;
  EXPECT_EQ(std::string::npos, reason.find(FFmpegText(GetParam().code))) << reason;
  EXPECT_EQ(std::string::npos, reason.find("FFmpeg")) << reason;
}

// The index in front keeps every generated name distinct even where two codes have the same FFmpeg
// text, as the HTTP and "not found" tags could, since GoogleTest refuses duplicate names.
INSTANTIATE_TEST_SUITE_P(Codes, ErrorReason, ::testing::ValuesIn(kReasons), [](const auto& info) {
  return std::to_string(info.index) + "_" + TestName(FFmpegText(info.param.code));
});

// A code no table holds: a tag from a newer FFmpeg, a rare system error, any other number.
TEST(ErrorReasonDefault, SaysWhatIsKnownWithoutFFmpegsText) {
  // A tag built with FFERRTAG from four characters that libavutil does not define. It must fall
  // back to the generic sentence carrying the code's number.
  const int newTag = FFERRTAG('N', 'E', 'W', '!');
  EXPECT_EQ("an unexpected error occurred (code " + std::to_string(newTag) + ")", AvErrorReason(newTag));
  // ENOTRECOVERABLE is a system error absent from the table. It is reported with the C library's
  // strerror text inside curly quotes.
  EXPECT_EQ("the system reported \u201c" + std::string(std::strerror(ENOTRECOVERABLE)) + "\u201d",
            AvErrorReason(AVERROR(ENOTRECOVERABLE)));
  // A plain negative number that is neither a listed tag nor a listed system error is expected to
  // get the generic sentence with its number.
  EXPECT_EQ("an unexpected error occurred (code -99999)", AvErrorReason(-99999));
}

// ffmpeg writes a sound or video format it knows, then its tag is changed to one that no decoder has.
struct UnknownFormat {
  std::string name;
  // args[0] is the lavfi source description and args[1] is the codec ffmpeg writes it with.
  std::vector<std::string> args;
  // Each tag and its unknownTag have the same length, so replacing one with the other leaves every
  // size and offset in the file valid. Only the format named inside it changes.
  std::string tag, unknownTag;
  std::string reason;
};

// Only the name is printed, because the tags hold raw bytes, some of them zeros.
void PrintTo(const UnknownFormat& input, std::ostream* out) { *out << input.name; }

class Unknown : public ::testing::TestWithParam<UnknownFormat> {};

TEST_P(Unknown, FormatIsRefusedInPlainWords) {
  TempDir dir;
  const fs::path source = dir / GetParam().name;
  Ffmpeg({"-f", "lavfi", "-i", GetParam().args[0], "-c", GetParam().args[1], source.string()});
  std::string bytes = ReadFile(source);
  // Every occurrence is replaced, and the search resumes at the replaced spot. That spot no longer
  // matches, so the loop moves on to the next occurrence.
  for (std::size_t at = 0; (at = bytes.find(GetParam().tag, at)) != std::string::npos;)
    bytes.replace(at, GetParam().tag.size(), GetParam().unknownTag);
  WriteFile(source, bytes);

  const auto opened = Movie::Open(source);
  // Opening has to succeed, because the container is intact. The refusal is expected only once
  // flattening meets the unknown format.
  ASSERT_TRUE(opened.value) << opened.error;
  const auto result = opened.value->FlattenTo(dir / "flat.mov");

  // For the first case the message reads: “sound.wav” could not be flattened: its sound is in a
  // format Kestrune does not know.
  EXPECT_EQ("\u201c" + GetParam().name + "\u201d could not be flattened: " + GetParam().reason + ".",
            result.message);
  // A refused flatten leaves no output file behind and leaves the source's bytes exactly as they
  // were written.
  EXPECT_FALSE(fs::exists(dir / "flat.mov"));
  EXPECT_EQ(bytes, ReadFile(source));
}

// The WAV tags are built with an explicit length of 10 because they contain zero bytes, where a
// plain literal would end. The two tags differ only in their last two bytes.
INSTANTIATE_TEST_SUITE_P(Formats, Unknown,
                         ::testing::Values(UnknownFormat{"sound.wav",
                                                         {"sine=d=0.5", "pcm_s16le"},
                                                         std::string("fmt \x10\0\0\0\x01\0", 10),
                                                         std::string("fmt \x10\0\0\0\x34\x12", 10),
                                                         "its sound is in a format Kestrune does not know"},
                                           UnknownFormat{"video.avi",
                                                         {"testsrc2=d=0.5:s=64x48", "mjpeg"},
                                                         "MJPG",
                                                         "QQQQ",
                                                         "its video is in a format Kestrune does not know"}),
                         [](const auto& info) { return TestName(info.param.name); });

}  // namespace
