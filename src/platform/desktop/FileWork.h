#pragma once
// Runs a piece of file work (a look into a folder, an open, a rename) on a worker thread while the event loop
// keeps running, so that a stalled disk or network share never stalls the windows. Meanwhile the user's input
// to the windows is dropped, as under the progress window, save the Cancel of the run's progress window (the
// run's next open or flatten then does not start); a quit ends the wait at once.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace platform {

// `about` names the file or folder that the work touches (the test hooks go by it). False when a quit came
// before the work ended: the work is then left to end alone, its result unused, so it must own everything it
// touches. Once the application is quitting, no work starts.
bool RunFileWork(const std::string& about, std::function<void()> work);

// What the work returns; none when a quit came first.
template <typename Work>
std::optional<std::invoke_result_t<Work&>> FileWork(const std::string& about, Work work) {
  auto value = std::make_shared<std::optional<std::invoke_result_t<Work&>>>();
  if (!RunFileWork(about, [value, work = std::move(work)]() mutable { value->emplace(work()); }))
    return std::nullopt;
  return std::move(*value);
}

}  // namespace platform
