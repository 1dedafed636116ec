// The "Action" run end to end in the real main window: real movies made by ffmpeg, the real engine, the
// modal dialogs answered as a user would, and a stand-in file manager on the session bus.
#include <QApplication>
#include <QTest>
#include <filesystem>

#include "app/App.h"
#include "platform/BevelButton.h"
#include "platform/ChasingArrows.h"
#include "platform/ImplicitInstance.h"
#include "platform/Listbox.h"
#include "platform/StaticText.h"
#include "platform/Timer.h"
#include "support/AppFixture.h"
#include "support/DialogAnswers.h"
#include "support/FakeFileManager.h"
#include "support/MediaFixtures.h"
#include "support/PrivateSessionBus.h"
#include "windows/WindowAlert.h"

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

const char kDonation[] = "Kestrune is free but if you use it, please Donate to help future development.";

class BatchFlattenTest : public AppFixture {
 protected:
  static void SetUpTestSuite() {
    bus_ = new PrivateSessionBus;  // the stand-in file manager meets no other test program's
    AppFixture::SetUpTestSuite();
    clips_ = new TempDir;
    testsupport::Ffmpeg({"-f", "lavfi", "-i", "testsrc2=d=1:s=160x120:r=10", "-f", "lavfi", "-i", "sine=d=1",
                         "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac",
                         (*clips_ / "clip.mp4").string()});
  }
  static void TearDownTestSuite() {
    delete std::exchange(clips_, nullptr);
    delete std::exchange(bus_, nullptr);
  }

  // A copy of the sample movie under that name in the sources folder.
  fs::path Source(const std::string& name) {
    const fs::path path = sources_ / name;
    fs::copy_file(*clips_ / "clip.mp4", path);
    return path;
  }
  void List(const fs::path& file) { TheApp().handlefiledrop(platform::GetFolderItem(file.string())); }
  void ChooseFolderFirst() { Main().DestinationFolder = platform::GetFolderItem(saves_.path().string()); }

  // Presses "Action" and waits until the run has returned.
  void RunBatch() {
    Main().Get<platform::BevelButton>("BevelButtonAction").Push();
    QApplication::processEvents();
  }

  std::vector<std::string> Rows() {
    auto& list = Main().Get<platform::Listbox>("ListBox1");
    std::vector<std::string> names;
    for (int row = 0; row < list.ListCount(); ++row) names.push_back(list.Cell(row, 0));
    return names;
  }
  std::string Counter() { return Main().Get<platform::StaticText>("StaticText2").Text(); }
  std::vector<std::string> Saved() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(saves_.path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The file paths that the file manager was asked to reveal, in order.
  QStringList Revealed() {
    QStringList files;
    for (const auto& call : fileManager_.Calls())
      if (call.member == "ShowItems")
        for (const QString& uri : call.arguments.at(0).toStringList()) files << QUrl(uri).toLocalFile();
    return files;
  }
  void ExpectIdle() {
    EXPECT_FALSE(Main().Get<platform::ChasingArrows>("ChasingArrows1").Visible());
    EXPECT_FALSE(Main().Get<platform::Timer>("Timer1").Enabled());
    EXPECT_FALSE(Main().Get<platform::StaticText>("StaticTextWork").Visible());
  }
  static void ExpectFastStartMovie(const fs::path& file) {
    EXPECT_TRUE(testsupport::MovieAtomFirst(file)) << file;
    EXPECT_EQ(testsupport::Probe(file, "stream=codec_type"), "codec_type=video\ncodec_type=audio\n") << file;
  }

  static inline PrivateSessionBus* bus_ = nullptr;
  static inline TempDir* clips_ = nullptr;
  TempDir sourceDir_;
  fs::path sources_ = sourceDir_.path();
  TempDir saves_;
  FakeFileManager fileManager_;
  DialogAnswers answers_;
};

TEST_F(BatchFlattenTest, EmptyListShowsTheNoteAndNothingElse) {
  answers_.folder = QString::fromStdString(saves_.path().string());
  RunBatch();
  EXPECT_EQ(answers_.seen, QStringList{QString("message: ") + kDonation});
  EXPECT_EQ(Counter(), "Number of movie : 0");
  EXPECT_TRUE(fileManager_.Calls().empty());
  ExpectIdle();
}

TEST_F(BatchFlattenTest, FolderIsAskedOnlyOnceTheFileWasFoundAndIsKeptForTheNextRun) {
  List(Source("holiday.2008.mp4"));
  answers_.folder = QString::fromStdString(saves_.path().string());
  RunBatch();
  ASSERT_GE(answers_.seen.size(), 2);
  EXPECT_EQ(answers_.seen[0], QString("message: ") + kDonation);
  EXPECT_EQ(answers_.seen[1], "folder");
  EXPECT_TRUE(answers_.seen.last().startsWith("progress: ")) << answers_.seen.join(" | ").toStdString();
  EXPECT_EQ(Saved(), std::vector<std::string>{"holiday.mov"});
  ExpectFastStartMovie(saves_ / "holiday.mov");
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(Counter(), "Number of movie : 0");
  EXPECT_EQ(Revealed(), QStringList{QString::fromStdString((saves_ / "holiday.mov").string())});
  ExpectIdle();

  List(Source("song"));
  RunBatch();
  EXPECT_EQ(answers_.FolderQuestions(), 1);
  EXPECT_EQ(Saved(), (std::vector<std::string>{"holiday.mov", "song.mov"}));
}

TEST_F(BatchFlattenTest, CancellingTheFolderQuestionEndsTheRunQuietly) {
  List(Source("clip.mp4"));
  RunBatch();
  EXPECT_EQ(answers_.FolderQuestions(), 1);
  EXPECT_EQ(Rows(), std::vector<std::string>{"clip.mp4"});
  EXPECT_EQ(Counter(), "Number of movie : 1");
  EXPECT_TRUE(Saved().empty());
  EXPECT_TRUE(fileManager_.Calls().empty());
  ExpectIdle();
}

TEST_F(BatchFlattenTest, MissingThirdOfFiveStopsWithTheAlertAndRevealsTheSecond) {
  ChooseFolderFirst();
  for (const char* name : {"a.mp4", "b.mov", "c.m4v", "d.mp4", "e.mp4"}) List(Source(name));
  fs::remove(sources_ / "c.m4v");
  RunBatch();
  EXPECT_EQ(Saved(), (std::vector<std::string>{"a.mov", "b.mov"}));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"c.m4v", "d.mp4", "e.mp4"}));
  EXPECT_EQ(Counter(), "Number of movies : 3");
  WindowAlert* alert = platform::ImplicitInstance<WindowAlert>::Existing();
  ASSERT_NE(alert, nullptr);
  EXPECT_TRUE(alert->Visible());
  EXPECT_EQ(alert->Get<platform::StaticText>("StaticText1").Text(), "Unable to find  : c.m4v");
  EXPECT_EQ(Revealed(), QStringList{QString::fromStdString((saves_ / "b.mov").string())});
  ExpectIdle();
}

TEST_F(BatchFlattenTest, MissingFirstRowShowsTheAlertAndRevealsNothing) {
  ChooseFolderFirst();
  List(sources_ / "gone.mp4");
  List(Source("kept.mp4"));
  RunBatch();
  EXPECT_EQ(
      platform::ImplicitInstance<WindowAlert>::Existing()->Get<platform::StaticText>("StaticText1").Text(),
      "Unable to find  : gone.mp4");
  EXPECT_EQ(Rows().size(), 2u);
  EXPECT_TRUE(Saved().empty());
  EXPECT_TRUE(fileManager_.Calls().empty());
  EXPECT_EQ(answers_.FolderQuestions(), 0);
}

TEST_F(BatchFlattenTest, NothingInTheSaveFolderIsEverReplaced) {
  ChooseFolderFirst();
  testsupport::WriteFile(saves_ / "temp.mov", "someone's notes");
  testsupport::WriteFile(saves_ / "clip 2.mov", "an older movie");
  const fs::path inside = saves_ / "clip.mov";
  fs::copy_file(*clips_ / "clip.mp4", inside);
  const std::string insideBytes = testsupport::ReadFile(inside);
  List(inside);              // its own name is taken by itself
  List(Source("clip.mp4"));  // the same base name again
  RunBatch();
  EXPECT_EQ(Saved(),
            (std::vector<std::string>{"clip 2.mov", "clip 3.mov", "clip 4.mov", "clip.mov", "temp.mov"}));
  EXPECT_EQ(testsupport::ReadFile(inside), insideBytes);
  EXPECT_EQ(testsupport::ReadFile(saves_ / "temp.mov"), "someone's notes");
  EXPECT_EQ(testsupport::ReadFile(saves_ / "clip 2.mov"), "an older movie");
  ExpectFastStartMovie(saves_ / "clip 3.mov");
  ExpectFastStartMovie(saves_ / "clip 4.mov");
  EXPECT_EQ(Revealed(), QStringList{QString::fromStdString((saves_ / "clip 4.mov").string())});
}

TEST_F(BatchFlattenTest, DamagedFileStopsTheRunWithItsReasonAndKeepsItsRow) {
  ChooseFolderFirst();
  List(Source("good.mp4"));
  const fs::path damaged = sources_ / "broken.mov";
  testsupport::WriteFile(damaged, "this is not a movie at all");
  List(damaged);
  List(Source("later.mp4"));
  RunBatch();
  const QStringList messages = answers_.Messages();
  ASSERT_EQ(messages.size(), 2);
  EXPECT_TRUE(messages[1].contains("broken.mov")) << messages[1].toStdString();
  EXPECT_EQ(Saved(), std::vector<std::string>{"good.mov"});
  EXPECT_EQ(Rows(), (std::vector<std::string>{"broken.mov", "later.mp4"}));
  EXPECT_EQ(Counter(), "Number of movies : 2");
  EXPECT_EQ(Revealed(), QStringList{QString::fromStdString((saves_ / "good.mov").string())});
  ExpectIdle();
}

TEST_F(BatchFlattenTest, SaveFolderThatIsGoneIsReportedBeforeAnythingIsWritten) {
  ChooseFolderFirst();
  List(Source("clip.mp4"));
  fs::remove_all(saves_.path());
  RunBatch();
  const QStringList messages = answers_.Messages();
  ASSERT_EQ(messages.size(), 2);
  EXPECT_TRUE(messages[1].contains("no longer exists")) << messages[1].toStdString();
  EXPECT_EQ(Rows(), std::vector<std::string>{"clip.mp4"});
  fs::create_directories(saves_.path());
}

TEST_F(BatchFlattenTest, RowsListedDuringTheRunAreFlattenedInTheSameRun) {
  ChooseFolderFirst();
  List(Source("first.mp4"));
  const fs::path late = Source("late.mp4");
  answers_.duringProgress = [&] { List(late); };
  RunBatch();
  EXPECT_EQ(Saved(), (std::vector<std::string>{"first.mov", "late.mov"}));
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(Revealed(), QStringList{QString::fromStdString((saves_ / "late.mov").string())});
}

TEST_F(BatchFlattenTest, BaseNameIsCutAtTheFirstDot) {
  const struct {
    const char* name;
    const char* base;
  } cases[] = {{"clip.mov", "clip"}, {"holiday.2008.mp4", "holiday"},
               {"song", "song"},     {".hidden", ""},
               {"take1.", "take1"},  {"été.v2.mp3", "été"}};
  for (const auto& c : cases) EXPECT_EQ(Main().CheckName(c.name), c.base) << c.name;
}

}  // namespace
