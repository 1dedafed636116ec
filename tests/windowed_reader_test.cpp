// Reading the remux's source through windows kept in memory: the bytes of any offset, whichever windows a
// run of jumps has evicted, never past one window's end, the end of the file as 0 and a failed read as -1.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <random>

#include "platform/movie/io/UniqueFd.h"
#include "platform/movie/io/WindowedReader.h"
#include "support/MediaFixtures.h"

namespace fs = std::filesystem;
using platform::movie::UniqueFd;
using platform::movie::WindowedReader;
using namespace testsupport;

namespace {

std::string Random(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = char(random());
  return bytes;
}

// Reads `count` bytes at `offset` the way the demuxer's I/O does: again from where a short read stopped.
std::string ReadFully(WindowedReader& reader, std::uint64_t offset, std::size_t count) {
  std::string bytes(count, '\0');
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = reader.Read(offset + done, bytes.data() + done, count - done);
    EXPECT_GE(n, 0);
    if (n <= 0) break;
    done += std::size_t(n);
  }
  bytes.resize(done);
  return bytes;
}

// Alternating between regions (as a demuxer does between a fragment's video and its sound), jumping back,
// running on sequentially and reading over the end: every byte is the file's.
TEST(WindowedReader, GivesTheFilesBytesWhereverReadingJumps) {
  TempDir dir;
  const std::string file = Random(3 << 20 | 12345, 7);
  WriteFile(dir / "source", file);
  UniqueFd fd(::open((dir / "source").c_str(), O_RDONLY));
  WindowedReader reader(fd.get());

  std::mt19937 random(3);
  std::uint64_t regions[6] = {0, 300000, 1 << 20, 1500001, 2 << 20, 3 << 20};
  for (int i = 0; i < 2000; ++i) {
    std::uint64_t& at = regions[random() % (i < 1000 ? 2 : 6)];
    const std::size_t count = random() % 90000 + 1;
    const std::string read = ReadFully(reader, at, count);
    ASSERT_EQ(file.substr(at, count), read) << "at " << at << ", " << count << " bytes, read " << i;
    at = at + count < file.size() ? at + count : random() % file.size();
  }
  EXPECT_EQ(file, ReadFully(reader, 0, file.size() + 100));
}

TEST(WindowedReader, StopsAtTheEndOfAWindowAndOfTheFile) {
  TempDir dir;
  const std::string file = Random(1 << 20, 5);
  WriteFile(dir / "source", file);
  UniqueFd fd(::open((dir / "source").c_str(), O_RDONLY));
  WindowedReader reader(fd.get());
  std::string bytes(file.size(), '\0');

  const ssize_t first = reader.Read(1000, bytes.data(), bytes.size());
  ASSERT_GT(first, 0);
  EXPECT_LT(std::size_t(first), file.size() - 1000);
  // From inside that window, a read ends where the window ends.
  EXPECT_EQ(first - 500, reader.Read(1500, bytes.data(), bytes.size()));
  EXPECT_EQ(3, reader.Read(file.size() - 3, bytes.data(), 10));
  EXPECT_EQ(0, reader.Read(file.size(), bytes.data(), 10));
  EXPECT_EQ(0, reader.Read(file.size() + 5000, bytes.data(), 10));
}

TEST(WindowedReader, AFailedReadIsMinusOneWithErrno) {
  TempDir dir;
  UniqueFd folder(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY));
  WindowedReader reader(folder.get());
  char byte;
  errno = 0;
  EXPECT_EQ(-1, reader.Read(0, &byte, 1));
  EXPECT_EQ(EISDIR, errno);
}

}  // namespace
