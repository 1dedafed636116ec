// The desktop entry: valid, installed by the build, and offering Kestrune for every accepted file type.
#include <gtest/gtest.h>

#include <QMimeDatabase>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/FileTypes.h"
#include "support/MediaFixtures.h"

namespace fs = std::filesystem;

namespace {

// The tests read the entry from the source tree, so the install test can check that the build
// copies this same file.
const fs::path kEntry = fs::path(KESTRUNE_SOURCE_DIR) / "resources/kestrune.desktop";

// Reads the whole file as raw bytes, so the install test can compare the two copies exactly.
std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The entry's value for a key, as written.
QString Value(const std::string& key) {
  // Only the first line that starts with "key=" counts, in any group. For key "Exec" and the line
  // "Exec=kestrune %F", substr(5) gives "kestrune %F". A missing key gives an empty string.
  std::istringstream lines(Contents(kEntry));
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(key + "=", 0) == 0) return QString::fromStdString(line.substr(key.size() + 1));
  return {};
}

TEST(DesktopEntry, IsValidAndHandsTheFilesAsLocalPaths) {
  // The check fails on any output from the validator, so warnings fail it too, not just a non-zero
  // exit.
  const testsupport::CommandResult check = testsupport::Run({"desktop-file-validate", kEntry.string()});
  EXPECT_EQ(0, check.status) << check.out << check.err;
  EXPECT_EQ("", check.out + check.err);
  EXPECT_EQ(QStringLiteral("kestrune %F"), Value("Exec"));
}

TEST(DesktopEntry, DeclaresAMediaTypeForEveryExtensionThatTheDatabaseKnows) {
  // The type pointers below are read only between Build and Release.
  FileTypes::Build();
  // SkipEmptyParts drops the empty entry that a trailing ';' would leave.
  const QStringList declared = Value("MimeType").split(QLatin1Char(';'), Qt::SkipEmptyParts);
  for (const platform::FileType* type :
       {&FileTypes::pVideoQuicktime, &FileTypes::pVideoMp4, &FileTypes::pVideoXM4v, &FileTypes::pAudioXM4a,
        &FileTypes::pAudioXMp3, &FileTypes::pAudioAiff, &FileTypes::pAudioXWav}) {
    EXPECT_TRUE(declared.contains(QString::fromStdString(type->Name))) << type->Name;
    for (const QString& extension : QString::fromStdString(type->Extensions).split(QLatin1Char(';'))) {
      const QMimeType mime =
          QMimeDatabase().mimeTypeForFile("file" + extension, QMimeDatabase::MatchExtension);
      if (mime.isDefault()) continue;  // no desktop type of its own, such as ".mpg4"
      // An alias counts as a match, so the entry may list either the database's main name or one
      // of its aliases.
      QStringList names = mime.aliases();
      names << mime.name();
      EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                              [&](const QString& name) { return declared.contains(name); }))
          << extension.toStdString() << " is " << mime.name().toStdString();
    }
  }
  FileTypes::Release();
}

TEST(DesktopEntry, TheInstallTargetPutsTheEntryAndTheIconWhereTheDesktopLooks) {
  // The temporary prefix keeps the install away from system directories.
  const testsupport::TempDir prefix;
  const testsupport::CommandResult install =
      testsupport::Run({"cmake", "--install", KESTRUNE_BINARY_DIR, "--prefix", prefix.path().string()});
  ASSERT_EQ(0, install.status) << install.err;
  EXPECT_EQ(Contents(kEntry), Contents(prefix / "share/applications/kestrune.desktop"));
  EXPECT_TRUE(fs::exists(prefix / "share/icons/hicolor/scalable/apps/kestrune.svg"));
  EXPECT_TRUE(fs::exists(prefix / "bin/kestrune"));
}

}  // namespace
