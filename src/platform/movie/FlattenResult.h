#pragma once
// What a flatten came to: done, failed with a message fit for the user, or cancelled by the caller.
#include <cstdint>
#include <functional>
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

// Called with bytes done of bytes total, possibly from a worker thread; returning false cancels the flatten.
using ProgressCallback = std::function<bool(std::uint64_t done, std::uint64_t total)>;

}  // namespace platform::movie
