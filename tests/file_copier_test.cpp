// Copying the media: copy_file_range where the kernel takes it, reads and writes where it refuses, and an
// error rather than a short file when the source ends early.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <random>

#include "platform/movie/UserText.h"
#include "platform/movie/io/UniqueFd.h"
#include "platform/movie/relocate/FileCopier.h"
#include "support/MediaFixtures.h"

namespace fs = std::filesystem;
using platform::movie::FileCopier;
using platform::movie::UniqueFd;
using namespace testsupport;

namespace {

std::string Random(std::size_t size) {
  std::mt19937 random(11);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = char(random());
  return bytes;
}

struct Copy {
  std::string copied;
  std::uint64_t reported = 0;
};

// Copies `length` bytes from `from` in a source of `size` bytes to offset `to` of a new file opened with
// `flags`, with `copyRange` standing in for copy_file_range.
Copy CopyRange(std::size_t size, std::uint64_t from, std::uint64_t to, std::uint64_t length, int flags,
               const FileCopier::CopyRangeCall& copyRange = ::copy_file_range) {
  TempDir dir;
  const fs::path in = dir / "in", out = dir / "out";
  WriteFile(in, Random(size));
  WriteFile(out, std::string(to, 'h'));
  UniqueFd source(::open(in.c_str(), O_RDONLY)), destination(::open(out.c_str(), O_WRONLY | flags));
  Copy copy;
  FileCopier({source.get(), in}, {destination.get(), out}, 4096, copyRange)
      .Copy(from, to, length, [&](std::uint64_t bytes) { copy.reported += bytes; });
  copy.copied = ReadFile(out).substr(to);
  return copy;
}

TEST(FileCopier, CopiesUnalignedRangesWhole) {
  const Copy copy = CopyRange(300000, 1234, 777, 250000, 0);
  EXPECT_EQ(Random(300000).substr(1234, 250000), copy.copied);
  EXPECT_EQ(250000u, copy.reported);
}

// copy_file_range refuses a destination opened for appending (EBADF); writes there still land in order.
TEST(FileCopier, FallsBackToReadsAndWritesWhereTheKernelRefuses) {
  const Copy copy = CopyRange(3 << 20, 100, 5, (3 << 20) - 200, O_APPEND);
  EXPECT_EQ(Random(3 << 20).substr(100, (3 << 20) - 200), copy.copied);
  EXPECT_EQ((3u << 20) - 200, copy.reported);
}

TEST(FileCopier, SourceEndingEarlyIsAnError) {
  for (const int flags : {0, O_APPEND}) {
    try {
      CopyRange(1000, 0, 0, 2000, flags);
      ADD_FAILURE() << "no error";
    } catch (const platform::movie::IoError& error) {
      EXPECT_EQ("\u201cin\u201d became shorter while it was being flattened.", std::string(error.what()));
    }
  }
}

// copy_file_range may return 0 before the end where a file system cannot copy in the kernel: only a read
// that finds no more bytes proves that the source ended.
TEST(FileCopier, AKernelCopyThatStopsEarlyIsFinishedByReads) {
  int calls = 0;
  const auto stopsAfterOnePiece = [&](int in, loff_t* inAt, int out, loff_t* outAt, std::size_t length,
                                      unsigned flags) -> ssize_t {
    return ++calls == 1 ? ::copy_file_range(in, inAt, out, outAt, length, flags) : 0;
  };
  const Copy copy = CopyRange(3 << 20, 1234, 0, (3 << 20) - 1234, 0, stopsAfterOnePiece);
  EXPECT_EQ(Random(3 << 20).substr(1234), copy.copied);
  EXPECT_EQ((3u << 20) - 1234, copy.reported);
  EXPECT_EQ(2, calls);  // the kernel copy is not asked again once it has stopped short

  try {
    CopyRange(1000, 0, 0, 2000, 0,
              [](int, loff_t*, int, loff_t*, std::size_t, unsigned) -> ssize_t { return 0; });
    ADD_FAILURE() << "no error";
  } catch (const platform::movie::IoError& error) {
    EXPECT_EQ("\u201cin\u201d became shorter while it was being flattened.", std::string(error.what()));
  }
}

}  // namespace
