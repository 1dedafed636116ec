#pragma once
// The engine's one way of saying how a step went: an outcome (done, failed with a message fit for the user,
// or cancelled by the caller), or an object opened with, when there is none, the message that says why.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform::movie {

struct FlattenResult {
  enum class Status { Done, Failed, Cancelled };
  Status status = Status::Done;
  std::string message;  // empty when done; names the file and the reason otherwise

  bool ok() const { return status == Status::Done; }
  static FlattenResult Done() { return {}; }
  static FlattenResult Failed(std::string why) { return {Status::Failed, std::move(why)}; }
  static FlattenResult Cancelled() { return {Status::Cancelled, "Cancelled."}; }
};

template <typename T>
struct Opened {
  std::unique_ptr<T> value;
  std::string error;  // empty when opened; names the file and the reason otherwise
};

// Called with bytes done of bytes total, possibly from a worker thread; returning false cancels the flatten.
using ProgressCallback = std::function<bool(std::uint64_t done, std::uint64_t total)>;

}  // namespace platform::movie
