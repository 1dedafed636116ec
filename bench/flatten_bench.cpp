// Flattens one file and prints the bytes written, the wall time and the rate: flatten_bench INPUT OUTPUT.
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "platform/movie/Movie.h"

using platform::movie::Movie;

// Exits with 2 on a usage error and 1 when the open or the flatten fails.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s INPUT OUTPUT\n", argv[0]);
    return 2;
  }
  // The clock starts before Open, so the reported time covers opening the input as well as
  // flattening it.
  const auto start = std::chrono::steady_clock::now();
  platform::movie::OpenResult opened = Movie::Open(argv[1]);
  if (!opened.value) {
    std::fprintf(stderr, "%s\n", opened.error.c_str());
    return 1;
  }
  const platform::movie::FlattenResult result = opened.value->FlattenTo(argv[2]);
  if (!result.ok()) {
    std::fprintf(stderr, "%s\n", result.message.c_str());
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The byte count is read from the output file on disk after the flatten returns.
  const auto bytes = std::filesystem::file_size(argv[2]);
  // Decimal megabytes: 50,000,000 bytes in 2.000 s prints 25.0 MB/s.
  std::printf("%ju bytes %.3f s %.1f MB/s\n", std::uintmax_t(bytes), seconds, double(bytes) / seconds / 1e6);
  return 0;
}
