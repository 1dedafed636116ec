// The seven file types as registered at start-up, and how dropped file names match them.
#include "app/FileTypes.h"
#include "support/AppFixture.h"

namespace {

// One type as stored: its name, its extensions joined by semicolons, its four-character type code,
// and its creator code, which is empty where there is none.
struct Row {
  const char* name;
  const char* extensions;
  const char* macType;
  const char* macCreator;
};

const Row kTypes[] = {
    {"video/quicktime", ".moov;.mov;.qt", "MooV", "TVOD"},
    {"video/mp4", ".mp4;.mpg4", "mpg4", ""},
    {"video/x-m4v", ".m4v", "M4V", ""},
    {"audio/x-m4a", ".m4a", "M4A", ""},
    {"audio/x-mp3", ".mp3", "Mp3", ""},
    {"audio/x-aiff", ".aif;.aiff;.aifc", "AIFF", ""},
    {"audio/x-wav", ".wav", "WAV", ""},
};

using FileTypesTest = AppFixture;

TEST_F(FileTypesTest, SevenTypesAreRegisteredExactlyAsStored) {
  for (const Row& row : kTypes) {
    // ASSERT_NE stops the test at the first name that is not registered, before it is
    // dereferenced.
    const platform::FileType* type = platform::FileType::Registered(row.name);
    ASSERT_NE(type, nullptr) << row.name;
    EXPECT_EQ(type->Extensions, row.extensions);
    EXPECT_EQ(type->MacType, row.macType);
    EXPECT_EQ(type->MacCreator, row.macCreator);
  }
}

TEST_F(FileTypesTest, FileNamesMatchByExtensionInAnyCase) {
  // The cases show that matching looks only at the final extension, ignoring case. "take.aiff.txt"
  // fails, "wav" without a dot fails, and ".mp3", a name that is only the extension, matches.
  const struct {
    const char* type;
    const char* file;
    bool matches;
  } cases[] = {
      {"video/quicktime", "clip.MOV", true},   {"video/quicktime", "a.b.qt", true},
      {"video/quicktime", "movie.mp4", false}, {"video/mp4", "x.Mpg4", true},
      {"audio/x-aiff", "take.AIFC", true},     {"audio/x-aiff", "take.aiff.txt", false},
      {"audio/x-wav", "wav", false},           {"audio/x-mp3", ".mp3", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::FileType::Registered(c.type)->Matches(c.file), c.matches) << c.type << " " << c.file;
}

}  // namespace
