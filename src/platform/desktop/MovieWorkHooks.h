#pragma once
// Test hooks into the movie work that runs on the worker thread: `opening` before a file is opened,
// `flattening` at every progress report of a flatten, and `flattened` once a flatten has named its movie,
// with the source's name, and `fileWork` before a piece of file work (RunFileWork), with the name of what it
// touches. A test holds the work there to reach a moment of its choosing; the stop token is requested when
// Cancel or a quit stops that work, and the hook must return then.
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>

namespace platform {

struct MovieWorkHooks {
  std::function<void(std::stop_token stop, const std::string& fileName)> opening;
  std::function<void(std::stop_token stop, const std::string& fileName, std::uint64_t done)> flattening;
  std::function<void(std::stop_token stop, const std::string& fileName)> flattened;
  std::function<void(std::stop_token stop, const std::string& name)> fileWork;
};

// The work started from then on runs these hooks; empty hooks remove them.
void SetMovieWorkHooks(MovieWorkHooks hooks);
const MovieWorkHooks& CurrentMovieWorkHooks();

}  // namespace platform
