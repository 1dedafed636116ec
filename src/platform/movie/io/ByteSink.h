#pragma once
// Where a rewritten atom's bytes go: a file being written, or memory in tests and the fuzzer.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::movie {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(std::string_view bytes) = 0;
  void U32(std::uint32_t value);
  void U64(std::uint64_t value);
};

class StringSink : public ByteSink {
 public:
  void Write(std::string_view bytes) override { bytes_.append(bytes); }
  const std::string& bytes() const { return bytes_; }
  void Clear() { bytes_.clear(); }

 private:
  std::string bytes_;
};

}  // namespace platform::movie
