/*
 * Turns a path into a file: URL for libavformat, and an FFmpeg error code into a reason that can
 * end a user's sentence.
 */
#include "platform/movie/RemuxText.h"

#include <cerrno>

extern "C" {
#include <libavutil/error.h>
}

namespace platform::movie {

std::string FileUrl(const std::filesystem::path& path) { return "file:" + path.string(); }

// Known codes get a fixed clause; AVERROR(ENOSPC), for example, gives "no space is left on the
// disk". Any other code falls through to av_strerror's text, set in curly quotes.
std::string AvErrorReason(int code) {
  switch (code) {
    case AVERROR_INVALIDDATA:
      return "its data is damaged or in a form that cannot be read";
    case AVERROR_EOF:
      return "the file ends early";
    case AVERROR(ENOENT):
      return "the file cannot be found";
    case AVERROR(EACCES):
    case AVERROR(EPERM):
      return "permission was denied";
    case AVERROR(ENOSPC):
      return "no space is left on the disk";
    case AVERROR(EIO):
      return "the disk reported an input/output error";
    case AVERROR(ENOMEM):
      return "there is not enough memory";
  }
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return std::string("FFmpeg reported \u201c") + text + "\u201d";
}

}  // namespace platform::movie
