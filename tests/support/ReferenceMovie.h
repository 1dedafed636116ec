#pragma once
// Makes QuickTime reference movies: a movie atom whose tracks keep their media in another file, found
// through data references written byte by byte (Mac aliases the way FFmpeg's demuxer resolves them, 'url '
// and 'rsrc' entries), and movies whose edit lists cut their media.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Data reference entries.
// An alias whose path item (type 2) is PATH, LEVELS_UP from the movie's folder to the folder it shares with
// the target and LEVELS_DOWN from there; FFmpeg composes the name from them and the path's last parts.
std::string Alias(const std::string& path, int levelsUp = 1, int levelsDown = 1);
// An alias for FILE_NAME with the given tagged items (type, bytes) in place of a path; ENTRY_SIZE is the
// entry's size without its items (FFmpeg reads only entries larger than 150 bytes).
std::string AliasWithItems(const std::string& fileName, const std::vector<std::pair<int, std::string>>& items,
                           std::size_t entrySize = 162);
std::string UrlEntry(const std::string& location, bool self = false);
std::string ResourceEntry();

struct Edit {
  double start = 0;     // seconds into the media
  double duration = 0;  // seconds
};

struct MovieChanges {
  std::vector<std::string> entries{};         // when given, every track's data references
  std::vector<std::uint16_t> descriptions{};  // when given, the first track's sample descriptions use these
  std::vector<Edit> edits{};                  // when given, every track's edit list
  bool withMedia = false;        // keep the media (ahead of the movie atom), not only 'ftyp' and 'moov'
  bool secondMovieAtom = false;  // append a copy of the movie atom, as some editors leave one
};

// Writes OUT from MEDIA, a complete movie, with its movie atom changed. Throws std::runtime_error if MEDIA
// has no movie atom. Edits keep each track's own start offset (a video's decoding delay, AAC's priming).
void RewriteMovie(const std::filesystem::path& media, const std::filesystem::path& out,
                  const MovieChanges& changes);

// REFERENCE as MEDIA's 'ftyp' and 'moov' with every track's data reference an alias to MEDIA, beside it.
void WriteReferenceMovie(const std::filesystem::path& media, const std::filesystem::path& reference);

}  // namespace testsupport
