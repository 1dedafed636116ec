#pragma once
// Starts the kernel writing a file's new bytes to disk as each large piece of them is written, so that the
// disk works while the rest is still being made and the closing fsync has less to wait for.
#include <cstdint>

namespace platform::movie {

class WriteBack {
 public:
  explicit WriteBack(int fd) : fd_(fd) {}

  // After `length` bytes were written at `offset`.
  void Written(std::uint64_t offset, std::uint64_t length);
  // Starts writing back whatever was written since it last started.
  void Start();

 private:
  int fd_;
  std::uint64_t from_ = 0, to_ = 0;  // the run of bytes written since write-back last started
};

}  // namespace platform::movie
