// The remux path: sources libavformat reads become fast-start QuickTime movies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/movie/Remuxer.h"

namespace fs = std::filesystem;
using platform::movie::Remux;
using platform::movie::RemuxProbe;

TEST(MovieRemux, WavBecomesAMovieThatFfprobeReads) {
  const fs::path dir = fs::temp_directory_path() / ("remux_smoke_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path source = dir / "tone.wav", destination = dir / "tone.mov";
  ASSERT_EQ(0, std::system(("ffmpeg -v error -f lavfi -i sine=d=1 -y " + source.string()).c_str()));
  std::ofstream(destination).close();
  EXPECT_EQ("", RemuxProbe(source));
  EXPECT_TRUE(Remux(source, destination, {}).ok());
  EXPECT_EQ(0, std::system(("ffprobe -v error " + destination.string()).c_str()));
  fs::remove_all(dir);
}
