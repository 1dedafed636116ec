/*
 * Test helpers that run external programs and inspect files on disk. Run starts a program with its
 * standard output and error on two pipes and drains both until they close. CheckedOutput turns a
 * nonzero exit status into an exception, and the ffmpeg and ffprobe wrappers build their command
 * lines on it. TopLevelAtoms steps through a file's top-level atom headers by their sizes, and
 * MovieAtomFirst reads that list. TempDir gives a test a folder that is removed together with the
 * object.
 */
#include "support/MediaFixtures.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

// posix_spawnp gets this process's current environment, so variables set before the call reach the
// started program.
extern char** environ;

namespace fs = std::filesystem;

namespace testsupport {

TempDir::TempDir() {
  // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so pattern holds the
  // real path afterwards.
  std::string pattern = (fs::temp_directory_path() / "kestrune-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // Errors are swallowed so that the destructor never throws.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

namespace {

// Reads both pipes until both close, so that neither child stream can fill up and stall the child.
void Drain(int outFd, int errFd, std::string& out, std::string& err) {
  // A descriptor set to -1 marks a closed pipe, and poll ignores negative descriptors.
  std::array<pollfd, 2> fds{{{outFd, POLLIN, 0}, {errFd, POLLIN, 0}}};
  std::array<std::string*, 2> sinks{&out, &err};
  int open = 2;
  char buffer[65536];
  while (open > 0) {
    // A failed poll, such as one cut short by a signal, is simply retried.
    if (poll(fds.data(), fds.size(), -1) < 0) continue;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      // End of stream or a read error closes that pipe and takes it out of the count, so the loop
      // ends once both are closed.
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

CommandResult Run(const std::vector<std::string>& argv) {
  // Close-on-exec, so that programs started at the same time from other threads do not hold these open.
  int outPipe[2], errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard input is /dev/null, so a program that reads input sees end of file
  // instead of waiting.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The dup2 copies on descriptors 1 and 2 lose close-on-exec, while the original pipe ends close
  // when the program starts.
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write ends must close before draining, or the pipes would never report end of
  // file after the child exits. If the spawn failed, this also makes Drain return at once.
  close(outPipe[1]);
  close(errPipe[1]);
  CommandResult result;
  Drain(outPipe[0], errPipe[0], result.out, result.err);
  // The spawn error is raised only after draining, which has closed the read ends.
  if (spawned != 0) throw std::runtime_error("cannot start " + argv[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A program ended by a signal reports -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string CheckedOutput(const std::vector<std::string>& argv) {
  CommandResult result = Run(argv);
  if (result.status != 0) {
    std::string line;
    for (const std::string& arg : argv) line += arg + " ";
    throw std::runtime_error(line + "failed: " + result.err);
  }
  return result.out;
}

void Ffmpeg(const std::vector<std::string>& args) {
  // -nostdin keeps ffmpeg from reading input, -v error limits its messages to errors so the
  // exception carries just those, and -y overwrites an existing output.
  std::vector<std::string> argv{"ffmpeg", "-nostdin", "-v", "error", "-y"};
  argv.insert(argv.end(), args.begin(), args.end());
  CheckedOutput(argv);
}

void MakeTestMovie(const fs::path& file, const std::vector<std::string>& extra) {
  // Two 2-second synthetic inputs from lavfi: a 160x120 test pattern at 25 frames per second and a
  // 440 Hz sine tone.
  std::vector<std::string> args{"-f",   "lavfi",   "-i",       "testsrc2=d=2:s=160x120:r=25",
                                "-f",   "lavfi",   "-i",       "sine=d=2:f=440",
                                "-c:v", "libx264", "-pix_fmt", "yuv420p",
                                "-c:a", "aac"};
  // Extra options come after the codec options and before the output name, so ffmpeg applies them
  // to the output.
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back(file.string());
  Ffmpeg(args);
}

std::string FrameMd5(const fs::path& file) {
  // -c copy hashes the packets as stored rather than decoded frames, and '-' sends the listing to
  // standard output.
  return CheckedOutput({"ffmpeg", "-nostdin", "-v", "error", "-i", file.string(), "-map", "0", "-c", "copy",
                        "-f", "framemd5", "-"});
}

std::string StreamHash(const fs::path& file, const std::string& map) {
  return CheckedOutput({"ffmpeg", "-nostdin", "-v", "error", "-i", file.string(), "-map", map, "-c", "copy",
                        "-f", "streamhash", "-hash", "md5", "-"});
}

std::string Probe(const fs::path& file, const std::string& entries) {
  return CheckedOutput({"ffprobe", "-v", "error", "-show_entries", entries, "-of",
                        "default=noprint_wrappers=1", file.string()});
}

namespace {

// Reads COUNT bytes as one unsigned big-endian number: 00 00 01 00 gives 256.
std::uint64_t BigEndian(const unsigned char* bytes, int count) {
  std::uint64_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
  return value;
}

}  // namespace

std::vector<TopLevelAtom> TopLevelAtoms(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::uint64_t fileSize = fs::file_size(file);
  std::vector<TopLevelAtom> atoms;
  for (std::uint64_t offset = 0; offset < fileSize;) {
    // Zero-filled, so a read cut short near the end of the file leaves zeros, which the fit check
    // below then rejects.
    unsigned char header[16] = {};
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(header), sizeof header);
    // Bytes 0 to 3 hold the atom's size and bytes 4 to 7 its type.
    TopLevelAtom atom{std::string(reinterpret_cast<char*>(header) + 4, 4), offset, BigEndian(header, 4)};
    std::uint64_t headerSize = 8;
    // A size of 1 means a 64-bit size follows the type and the header is 16 bytes. A size of 0
    // means the atom runs to the end of the file.
    if (atom.size == 1) {
      atom.size = BigEndian(header + 8, 8);
      headerSize = 16;
    } else if (atom.size == 0) {
      atom.size = fileSize - offset;
    }
    // Each atom must hold its own header and end within the file. In a 100-byte file, an atom at
    // offset 92 with size 8 passes and ends the walk at 100, while size 16 throws.
    if (fileSize - offset < headerSize || atom.size < headerSize || atom.size > fileSize - offset)
      throw std::runtime_error(file.string() + ": atom at " + std::to_string(offset) + " does not fit");
    atoms.push_back(atom);
    offset += atom.size;
  }
  return atoms;
}

bool MovieAtomFirst(const fs::path& file) {
  bool seenMoov = false;
  for (const TopLevelAtom& atom : TopLevelAtoms(file)) {
    if (atom.type == "moov") seenMoov = true;
    // An 'mdat' before any 'moov' gives false at once. A file with a 'moov' and no 'mdat' gives
    // true.
    if (atom.type == "mdat" && !seenMoov) return false;
  }
  return seenMoov;
}

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  // The whole file is copied through its stream buffer in binary mode, so the bytes come back
  // unchanged.
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const fs::path& file, const std::string& bytes) {
  // The temporary stream is written and closed by the end of this statement.
  std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace testsupport
