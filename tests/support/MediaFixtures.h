#pragma once
// Shared by the tests that need real media: temporary folders, running ffmpeg and ffprobe (fixture makers
// and oracle), and a top-level atom walk that is independent of the engine's own reader.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with its contents when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

struct CommandResult {
  int status = -1;  // the exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs a program (looked up in PATH, no shell) and collects its output; safe to call from several threads.
CommandResult Run(const std::vector<std::string>& argv);

// Runs a program as Run does and returns what it wrote to its standard output; throws std::runtime_error
// with the command line and the program's message when it fails.
std::string CheckedOutput(const std::vector<std::string>& argv);

// Runs `ffmpeg -nostdin -v error -y ARGS...`; throws std::runtime_error with ffmpeg's message on failure.
void Ffmpeg(const std::vector<std::string>& args);

// A two-second 160x120 H.264 and AAC movie with the movie atom at the end (ffmpeg's default), written with
// `extra` ffmpeg output options (e.g. {"-movflags", "+faststart"}).
void MakeTestMovie(const std::filesystem::path& file, const std::vector<std::string>& extra = {});

// `ffmpeg -v error -i FILE -map 0 -c copy -f framemd5 -`: every packet's stream, timestamps, size and hash.
std::string FrameMd5(const std::filesystem::path& file);

// `ffmpeg -v error -i FILE -map MAP -c copy -f streamhash -hash md5 -`, e.g. MAP "0:v:0".
std::string StreamHash(const std::filesystem::path& file, const std::string& map);

// `ffprobe -v error -show_entries ENTRIES -of default=noprint_wrappers=1 FILE`, e.g. "stream=codec_type".
std::string Probe(const std::filesystem::path& file, const std::string& entries);

struct TopLevelAtom {
  std::string type;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;  // the whole atom, header included (a size-0 atom: up to the end of the file)
};

// The file's top-level atoms in order; throws std::runtime_error when an atom does not fit in the file.
std::vector<TopLevelAtom> TopLevelAtoms(const std::filesystem::path& file);

// True when the file has a 'moov' atom and it comes before every 'mdat' atom.
bool MovieAtomFirst(const std::filesystem::path& file);

// The names in the folder, sorted: a listing's own order is the file system's.
std::vector<std::string> Entries(const std::filesystem::path& folder);

std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, const std::string& bytes);

}  // namespace testsupport
