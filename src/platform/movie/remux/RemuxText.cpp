/*
 * Turns FFmpeg error codes into reasons worded for the user. AvErrorReason searches a fixed table
 * of codes for a match. A code the table leaves out falls back to the system's own description
 * when it is a system error, and otherwise to its bare number. FileUrl gives the "file:" URL that
 * the demuxer is opened with and that reference names are resolved against.
 */
#include "platform/movie/remux/RemuxText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/movie/UserText.h"

extern "C" {
#include <libavutil/error.h>
}

namespace platform::movie {
namespace {

// These texts are shared by several table entries, so that related codes read alike.
constexpr const char* kMissingPart = "Kestrune's media libraries lack a part it needs";
constexpr const char* kInternal = "Kestrune met an internal error";
constexpr const char* kCannotWrite = "Kestrune cannot write the format it needs";
constexpr const char* kChanges = "its sound or picture format changes part way through";
constexpr const char* kRefused = "the server refused the request";
constexpr const char* kPermission = "permission was denied";
constexpr const char* kUnsupported = "the system does not support what it needs";
constexpr const char* kTooManyFiles = "too many files are open";
constexpr const char* kNoDevice = "the device is not available";

// FFmpeg's own texts are English for developers ("patches welcome"); these are the user's words.
constexpr std::array<std::pair<int, const char*>, 55> kReasons{{
    {AVERROR_BSF_NOT_FOUND, kMissingPart},
    {AVERROR_FILTER_NOT_FOUND, kMissingPart},
    {AVERROR_OPTION_NOT_FOUND, kMissingPart},
    {AVERROR_BUG, kInternal},
    {AVERROR_BUG2, kInternal},
    {AVERROR_BUFFER_TOO_SMALL, kInternal},
    {AVERROR_DECODER_NOT_FOUND, "Kestrune cannot decode its format"},
    {AVERROR_DEMUXER_NOT_FOUND, "its contents match no movie or audio format Kestrune knows"},
    {AVERROR_ENCODER_NOT_FOUND, kCannotWrite},
    {AVERROR_MUXER_NOT_FOUND, kCannotWrite},
    {AVERROR_EOF, "the file ends early"},
    {AVERROR_EXIT, "the work was stopped"},
    {AVERROR_EXTERNAL, "a library that Kestrune uses failed"},
    {AVERROR_INVALIDDATA, "its data is damaged or in a form that cannot be read"},
    {AVERROR_PATCHWELCOME, "it uses a form of media that Kestrune cannot handle"},
    {AVERROR_PROTOCOL_NOT_FOUND, "its location cannot be opened as a file"},
    {AVERROR_STREAM_NOT_FOUND, "it holds no sound or pictures"},
    {AVERROR_UNKNOWN, "an unknown error occurred"},
    {AVERROR_EXPERIMENTAL, "its format needs support that is still experimental"},
    {AVERROR_INPUT_CHANGED, kChanges},
    {AVERROR_OUTPUT_CHANGED, kChanges},
    {AVERROR_HTTP_BAD_REQUEST, kRefused},
    {AVERROR_HTTP_OTHER_4XX, kRefused},
    {AVERROR_HTTP_UNAUTHORIZED, "the server asked for a login"},
    {AVERROR_HTTP_FORBIDDEN, "the server denied access"},
    {AVERROR_HTTP_NOT_FOUND, "the server does not have it"},
    {AVERROR_HTTP_SERVER_ERROR, "the server failed"},
    {AVERROR(ENOENT), "the file cannot be found"},
    {AVERROR(EACCES), kPermission},
    {AVERROR(EPERM), kPermission},
    {AVERROR(ENOSPC), "no space is left on the disk"},
    {AVERROR(EDQUOT), "the disk quota is used up"},
    {AVERROR(EIO), "the disk reported an input/output error"},
    {AVERROR(ENOMEM), "there is not enough memory"},
    {AVERROR(EINVAL), "it holds a value that cannot be used"},
    {AVERROR(ENOSYS), kUnsupported},
    {AVERROR(EOPNOTSUPP), kUnsupported},
    {AVERROR(EFBIG), "the file would be too large for the disk"},
    {AVERROR(EOVERFLOW), "a size in it is too large"},
    {AVERROR(EROFS), "the disk is read-only"},
    {AVERROR(EISDIR), "it is a folder, not a file"},
    {AVERROR(ENOTDIR), "a part of its path is not a folder"},
    {AVERROR(ENAMETOOLONG), "its name is too long"},
    {AVERROR(EMFILE), kTooManyFiles},
    {AVERROR(ENFILE), kTooManyFiles},
    {AVERROR(EAGAIN), "the data was not ready"},
    {AVERROR(EINTR), "the work was interrupted"},
    {AVERROR(EBADF), "the file is no longer open"},
    {AVERROR(EBUSY), "the file is busy"},
    {AVERROR(EEXIST), "a file of that name already exists"},
    {AVERROR(ESPIPE), "it can only be read from start to end"},
    {AVERROR(ETIMEDOUT), "the disk did not answer in time"},
    {AVERROR(ENXIO), kNoDevice},
    {AVERROR(ENODEV), kNoDevice},
    {AVERROR(ESTALE), "the network file is no longer available"},
}};

// A system error the table leaves out still has the system's own words; anything else only its number.
std::string UnlistedReason(int code) {
  // Only a code between -4096 and 0 whose negation the C library can describe counts as a system
  // error, such as AVERROR(ENOTSOCK), which the table omits. Zero, positive codes and anything at
  // or below -4096 get only their number.
  if (code < 0 && code > -4096 && ::strerrordesc_np(-code))
    return "the system reported \u201c" + SystemText(-code) + "\u201d";
  // For example, code 5 gives "an unexpected error occurred (code 5)".
  return "an unexpected error occurred (code " + std::to_string(code) + ")";
}

}  // namespace

// The path is prefixed as it stands. RemuxSource cuts this URL at its last '/' to get the base
// that a reference movie's names are composed on.
std::string FileUrl(const std::filesystem::path& path) { return "file:" + path.string(); }

std::string AvErrorReason(int code) {
  // This is a linear search over the 55 entries. The first entry with an equal code wins, so an
  // earlier entry would shadow any later duplicate.
  const auto* found = std::find_if(kReasons.begin(), kReasons.end(),
                                   [code](const auto& reason) { return reason.first == code; });
  return found != kReasons.end() ? found->second : UnlistedReason(code);
}

}  // namespace platform::movie
