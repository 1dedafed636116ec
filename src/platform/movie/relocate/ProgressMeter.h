#pragma once
// Counts the bytes a flatten has written and tells the caller's progress callback; a "stop" from the
// callback becomes a Cancelled exception that unwinds the flatten.
#include <exception>

#include "platform/movie/FlattenResult.h"

namespace platform::movie {

class Cancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "cancelled"; }
};

class ProgressMeter {
 public:
  ProgressMeter(const ProgressCallback& callback, std::uint64_t total) : callback_(callback), total_(total) {}
  // Throws Cancelled when the callback asks to stop.
  void Advance(std::uint64_t bytes);

 private:
  const ProgressCallback& callback_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
};

}  // namespace platform::movie
