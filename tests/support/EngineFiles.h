#pragma once
// Opens files the way the engine does, for the engine's tests. Apart from MediaFixtures, which the tests of
// the windows share, so that it stays free of the engine.
#include <fcntl.h>

#include <filesystem>

#include "platform/movie/io/ByteSource.h"
#include "platform/movie/io/UniqueFd.h"

namespace testsupport {

// The remux works on files that are open already, as the engine opens them: each once.
inline platform::movie::FileSource OpenSource(const std::filesystem::path& file) {
  return platform::movie::FileSource(platform::movie::UniqueFd(::open(file.c_str(), O_RDONLY | O_CLOEXEC)),
                                     file, std::filesystem::file_size(file));
}

// Replaces whatever is at `file`, as a save's output does.
inline platform::movie::UniqueFd CreateOutput(const std::filesystem::path& file) {
  return platform::movie::UniqueFd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
}

}  // namespace testsupport
