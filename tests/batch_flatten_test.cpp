// The "Action" run end to end in the real main window: real movies made by ffmpeg, the real engine, the
// modal dialogs answered as a user would, and a stand-in file manager on the session bus.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <csignal>
#include <filesystem>
#include <optional>

#include "app/App.h"
#include "app/Menu.h"
#include "platform/controls/BevelButton.h"
#include "platform/controls/ChasingArrows.h"
#include "platform/controls/ImplicitInstance.h"
#include "platform/controls/Listbox.h"
#include "platform/controls/MenuItem.h"
#include "platform/controls/StaticText.h"
#include "platform/controls/Timer.h"
#include "platform/desktop/ProgressWindow.h"
#include "platform/desktop/TerminationSignals.h"
#include "support/AppFixture.h"
#include "support/DialogAnswers.h"
#include "support/FakeFileManager.h"
#include "support/FolderTrouble.h"
#include "support/MediaFixtures.h"
#include "support/PrivateSessionBus.h"
#include "support/ProgressWindowWatch.h"
#include "support/WorkGate.h"
#include "windows/WindowAlert.h"

namespace fs = std::filesystem;
using testsupport::TempDir;
using At = WorkGate::At;
using namespace std::chrono_literals;

namespace {

const char kDonation[] = "Kestrune is free but if you use it, please Donate to help future development.";

class BatchFlattenTest : public AppFixture {
 protected:
  static void SetUpTestSuite() {
    bus_ = new PrivateSessionBus;  // the stand-in file manager meets no other test program's
    AppFixture::SetUpTestSuite();
    platform::QuitOnTerminationSignals();  // as the program's start-up does
    clips_ = new TempDir;
    testsupport::Ffmpeg({"-f", "lavfi", "-i", "testsrc2=d=1:s=160x120:r=10", "-f", "lavfi", "-i", "sine=d=1",
                         "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac",
                         (*clips_ / "clip.mp4").string()});
    testsupport::Ffmpeg(
        {"-f", "lavfi", "-i", "sine=d=1", "-c:a", "pcm_s16le", (*clips_ / "tone.wav").string()});
  }
  static void TearDownTestSuite() {
    delete std::exchange(clips_, nullptr);
    delete std::exchange(bus_, nullptr);
  }
  // The progress window shows at a run's first work, unless a test wants it later.
  void SetUp() override { platform::SetProgressWindowDelay(0ms); }

  // A copy of a sample (the movie, or "tone.wav" for the remux path) under that name in the sources folder.
  fs::path Source(const std::string& name, const std::string& sample = "clip.mp4") {
    const fs::path path = sources_ / name;
    fs::copy_file(*clips_ / sample, path);
    return path;
  }
  void List(const fs::path& file) { TheApp().handlefiledrop(platform::GetFolderItem(file.string())); }
  void ChooseFolderFirst(const fs::path& folder = {}) {
    Main().DestinationFolder = platform::GetFolderItem((folder.empty() ? saves_.path() : folder).string());
  }

  // Presses "Action" and waits until the run has returned.
  void RunBatch() {
    Main().Get<platform::BevelButton>("BevelButtonAction").Push();
    QApplication::processEvents();
  }
  // Presses "Action" from within the application's event loop, as a user does, for a run that is to quit;
  // the loop's exit status.
  int RunBatchUntilQuit() {
    QTimer::singleShot(0, [this] { Main().Get<platform::BevelButton>("BevelButtonAction").Push(); });
    return QApplication::exec();
  }
  // For the next case of a table: an empty list, nothing seen yet, and these folders emptied.
  void StartOver(std::initializer_list<fs::path> folders) {
    auto& list = Main().Get<platform::Listbox>("ListBox1");
    while (list.ListCount() > 0) list.RemoveRow(0);
    answers_.seen.clear();
    for (const fs::path& folder : folders) {
      fs::remove_all(folder);
      fs::create_directories(folder);
    }
  }
  static QDialog* Progress() { return ProgressWindowWatch::Find(); }
  // The files a flatten is writing or left behind: "temp.mov" and its numbered kin.
  std::vector<std::string> TempFiles() {
    std::vector<std::string> names;
    for (const std::string& name : Saved())
      if (name.starts_with("temp")) names.push_back(name);
    return names;
  }

  std::vector<std::string> Rows() {
    auto& list = Main().Get<platform::Listbox>("ListBox1");
    std::vector<std::string> names;
    for (int row = 0; row < list.ListCount(); ++row) names.push_back(list.Cell(row, 0));
    return names;
  }
  std::string Counter() { return Main().Get<platform::StaticText>("StaticText2").Text(); }
  std::vector<std::string> Saved() { return testsupport::Entries(saves_.path()); }
  std::string MessageAfterTheNote() {
    const QStringList messages = answers_.Messages();
    return messages.size() == 2 ? messages[1].toStdString() : messages.join(" | ").toStdString();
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
  EXPECT_EQ(answers_.seen,
            (QStringList{QString("message: ") + kDonation,
                         QString::fromUtf8("progress: Opening “holiday.2008.mp4”…"), "folder"}));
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

TEST_F(BatchFlattenTest, ASaveFolderDeletedBetweenRunsBringsTheFolderQuestion) {
  const fs::path gone = saves_ / "gone";
  fs::create_directory(gone);
  ChooseFolderFirst(gone);
  fs::remove(gone);
  List(Source("clip.mp4"));
  answers_.folder = QString::fromStdString(saves_.path().string());
  RunBatch();
  EXPECT_EQ(answers_.FolderQuestions(), 1);
  EXPECT_EQ(answers_.Messages(), QStringList{kDonation});
  ASSERT_NE(Main().DestinationFolder, nullptr);
  EXPECT_EQ(Main().DestinationFolder->path(), saves_.path());
  EXPECT_EQ(Saved(), std::vector<std::string>{"clip.mov"});
  EXPECT_TRUE(Rows().empty());
}

// Links that lead nowhere take their names as any entry does: they are neither used nor replaced.
TEST_F(BatchFlattenTest, LinksThatLeadNowhereKeepTheirNamesAndTheMovieIsSaved) {
  ChooseFolderFirst();
  for (const char* name : {"temp.mov", "clip.mov"}) fs::create_symlink(saves_ / "nowhere", saves_ / name);
  List(Source("clip.mp4"));
  RunBatch();
  EXPECT_EQ(answers_.Messages(), QStringList{kDonation});
  EXPECT_EQ(Saved(), (std::vector<std::string>{"clip 2.mov", "clip.mov", "temp.mov"}));
  for (const char* name : {"temp.mov", "clip.mov"})
    EXPECT_EQ(fs::read_symlink(saves_ / name), saves_ / "nowhere");
  ExpectFastStartMovie(saves_ / "clip 2.mov");
  EXPECT_TRUE(Rows().empty());
}

// The flatten and the rename go through the folder opened for the file: a folder moved meanwhile holds the
// movie under its final name, and a new folder put in its place, with a "temp.mov" of the user's, is not
// touched.
TEST_F(BatchFlattenTest, AFolderMovedDuringTheFlattenHoldsTheMovieUnderItsFinalName) {
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "moved, and a new folder of its name made" : "renamed");
    StartOver({saves_.path(), sources_});
    const fs::path out = saves_ / "out", moved = saves_ / "moved";
    fs::create_directory(out);
    ChooseFolderFirst(out);
    List(Source("big.mp4"));
    std::unique_ptr<WorkGate> gate;
    gate = std::make_unique<WorkGate>(At::Flattening, "big.mp4", [&] {
      fs::rename(out, moved);
      if (replaced) {
        fs::create_directory(out);
        testsupport::WriteFile(out / "temp.mov", "the user's own file");
      }
      gate->LetGo();
    });
    RunBatch();
    EXPECT_TRUE(gate->Held());
    EXPECT_EQ(answers_.Messages(), QStringList{kDonation});
    EXPECT_EQ(testsupport::Entries(moved), std::vector<std::string>{"big.mov"});
    ExpectFastStartMovie(moved / "big.mov");
    if (replaced) {
      EXPECT_EQ(testsupport::Entries(out), std::vector<std::string>{"temp.mov"});
      EXPECT_EQ(testsupport::ReadFile(out / "temp.mov"), "the user's own file");
    }
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Revealed().value(0), QString::fromStdString((moved / "big.mov").string()));
  }
}

// Held once the flatten has named its movie "temp.mov", before the run renames it.
TEST_F(BatchFlattenTest, AWorkingNameThatIsAnotherFileByNowIsLeftAsItIs) {
  ChooseFolderFirst();
  List(Source("big.mp4"));
  std::unique_ptr<WorkGate> gate;
  gate = std::make_unique<WorkGate>(At::Flattened, "big.mp4", [&] {
    fs::rename(saves_ / "temp.mov", saves_ / "elsewhere.mov");
    testsupport::WriteFile(saves_ / "temp.mov", "the user's own file");
    gate->LetGo();
  });
  RunBatch();
  EXPECT_TRUE(gate->Held());
  EXPECT_EQ(MessageAfterTheNote(), "\u201ctemp.mov\u201d in \u201c" + saves_.path().filename().string() +
                                       "\u201d is no longer the movie made from \u201cbig.mp4\u201d, so "
                                       "Kestrune left it as it is.");
  EXPECT_EQ(testsupport::ReadFile(saves_ / "temp.mov"), "the user's own file");
  EXPECT_EQ(Saved(), (std::vector<std::string>{"elsewhere.mov", "temp.mov"}));
  EXPECT_EQ(Rows(), std::vector<std::string>{"big.mp4"});
  ExpectIdle();
}

// Write permission taken from the folder once the movie is "temp.mov": it can be neither renamed nor removed,
// so the message says where it is and under what name.
TEST_F(BatchFlattenTest, AMovieThatCanNeitherBeNamedNorRemovedIsReportedWhereItIs) {
  const fs::path out = saves_ / "out";
  fs::create_directory(out);
  ChooseFolderFirst(out);
  List(Source("big.mp4"));
  std::optional<PermissionsObeyed> obeyed;
  std::unique_ptr<WorkGate> gate;
  gate = std::make_unique<WorkGate>(At::Flattened, "big.mp4", [&] {
    fs::permissions(out, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    obeyed.emplace();
    gate->LetGo();
  });
  RunBatch();
  obeyed.reset();
  fs::permissions(out, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(
      MessageAfterTheNote(),
      "\u201cbig.mp4\u201d could not be saved in \u201cout\u201d: there is no permission to write in that "
      "folder. The movie is left in \u201c" +
          out.string() + "\u201d as \u201ctemp.mov\u201d.");
  EXPECT_EQ(testsupport::Entries(out), std::vector<std::string>{"temp.mov"});
  EXPECT_EQ(Rows(), std::vector<std::string>{"big.mp4"});
}

// The relocation and the remux path fail alike, naming the source, the save folder and what is wrong; the
// row stays and nothing is left in the folder.
TEST_F(BatchFlattenTest, SaveFailuresNameTheSourceTheFolderAndTheReasonOnBothPaths) {
  std::string skipped;
  for (const auto& [source, sample] : {std::pair{"big.mp4", "clip.mp4"}, std::pair{"w2.wav", "tone.wav"}}) {
    for (const char* trouble : {"missing folder", "no permission", "full disk"}) {
      SCOPED_TRACE(std::string(source) + ", " + trouble);
      StartOver({saves_.path(), sources_});
      List(Source(source, sample));
      const std::string kind = trouble;
      std::optional<MountedVolume> full;
      if (kind == "full disk") full.emplace(MountedVolume::Kind::SmallTmpfs, "out", 8);
      if (full && !full->unavailable().empty()) {
        skipped += std::string(" ") + source + ": " + full->unavailable() + ";";
        continue;
      }
      const fs::path out = full ? full->path() : saves_ / "out";
      fs::create_directories(out);
      ChooseFolderFirst(out);
      std::optional<PermissionsObeyed> obeyed;
      if (kind == "no permission") {
        fs::permissions(out, fs::perms::owner_write, fs::perm_options::remove);
        obeyed.emplace();
      }
      std::unique_ptr<WorkGate> gate;
      gate = std::make_unique<WorkGate>(At::Flattening, source, [&] {
        if (kind == "missing folder") fs::remove(out);
        gate->LetGo();
      });
      RunBatch();
      obeyed.reset();
      const std::string reason = kind == "missing folder"  ? "that folder does not exist"
                                 : kind == "no permission" ? "there is no permission to write in that folder"
                                                           : "there is no space left on the disk";
      EXPECT_EQ(MessageAfterTheNote(), "\u201c" + std::string(source) +
                                           "\u201d could not be saved in \u201cout\u201d: " + reason + ".");
      EXPECT_EQ(Rows(), std::vector<std::string>{source});
      if (fs::exists(out)) {
        fs::permissions(out, fs::perms::owner_write, fs::perm_options::add);
        EXPECT_TRUE(testsupport::Entries(out).empty());
      }
    }
  }
  if (!skipped.empty()) GTEST_SKIP() << "the full disk was not tried:" << skipped;
}

// FAT through FUSE refuses unnamed files, renameat2's flags and hard links; both paths still save there.
// fusefat 0.1a misplaces a write that goes back into a file once it has grown over a few clusters, as the
// remux's movie atom does, so there the remuxed movie is checked for its name and its whole size only.
TEST_F(BatchFlattenTest, BothPathsSaveOntoAFatVolumeMountedThroughFuse) {
  const MountedVolume fat(MountedVolume::Kind::FuseFat, "fat");
  if (!fat.unavailable().empty()) GTEST_SKIP() << "no FUSE FAT volume here: " << fat.unavailable();
  ChooseFolderFirst(fat.path());
  List(Source("clip.mp4"));
  List(Source("w2.wav", "tone.wav"));
  RunBatch();
  EXPECT_EQ(answers_.Messages(), QStringList{kDonation});
  EXPECT_EQ(testsupport::Entries(fat.path()), (std::vector<std::string>{"clip.mov", "w2.mov"}));
  ExpectFastStartMovie(fat.path() / "clip.mov");
  EXPECT_EQ(testsupport::FrameMd5(fat.path() / "clip.mov"), testsupport::FrameMd5(sources_ / "clip.mp4"));
  EXPECT_TRUE(Rows().empty());

  ChooseFolderFirst();
  List(sources_ / "w2.wav");
  RunBatch();
  ASSERT_EQ(Saved(), std::vector<std::string>{"w2.mov"});
  EXPECT_EQ(fs::file_size(fat.path() / "w2.mov"), fs::file_size(saves_ / "w2.mov"));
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

TEST_F(BatchFlattenTest, DonationNoteComesOnEveryPressBeforeAnythingElse) {
  List(Source("clip.mp4"));
  answers_.folder = QString::fromStdString(saves_.path().string());
  RunBatch();
  ASSERT_FALSE(answers_.seen.isEmpty());
  EXPECT_EQ(answers_.seen.first(), QString("message: ") + kDonation);
  answers_.seen.clear();
  RunBatch();  // a second press, on the list the first one emptied
  EXPECT_EQ(answers_.seen, QStringList{QString("message: ") + kDonation});
}

TEST_F(BatchFlattenTest, NoFolderQuestionWhenTheTopFileIsMissingOrDamaged) {
  const struct {
    const char* name;
    bool exists;
  } cases[] = {{"gone.mp4", false}, {"broken.mov", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver({});
    answers_.folder = QString::fromStdString(saves_.path().string());
    Main().DestinationFolder = nullptr;
    if (c.exists) testsupport::WriteFile(sources_ / c.name, "this is not a movie at all");
    List(sources_ / c.name);
    RunBatch();
    EXPECT_EQ(answers_.FolderQuestions(), 0) << answers_.seen.join(" | ").toStdString();
    EXPECT_EQ(Main().DestinationFolder, nullptr);
    EXPECT_EQ(Rows(), std::vector<std::string>{c.name});
    EXPECT_TRUE(Saved().empty());
    ExpectIdle();
  }
}

TEST_F(BatchFlattenTest, WorkLineAndBusyIndicatorTurnWhileAFileIsFlattenedAndStopAfterwards) {
  ChooseFolderFirst();
  List(Source("clip.mp4"));
  bool workLine = false, arrows = false, timer = false, turned = false;
  std::unique_ptr<WorkGate> gate;
  gate = std::make_unique<WorkGate>(At::Flattening, "clip.mp4", [&] {
    workLine = Main().Get<platform::StaticText>("StaticTextWork").Visible();
    arrows = Main().Get<platform::ChasingArrows>("ChasingArrows1").Visible();
    timer = Main().Get<platform::Timer>("Timer1").Enabled();
    const int phase = Main().Get<platform::ChasingArrows>("ChasingArrows1").Phase();
    turned = QTest::qWaitFor(
        [&] { return Main().Get<platform::ChasingArrows>("ChasingArrows1").Phase() != phase; });
    gate->LetGo();
  });
  RunBatch();
  EXPECT_TRUE(gate->Held());
  EXPECT_TRUE(workLine);
  EXPECT_TRUE(arrows);
  EXPECT_TRUE(timer);
  EXPECT_TRUE(turned);
  EXPECT_EQ(Saved(), std::vector<std::string>{"clip.mov"});
  ExpectIdle();
}

// Cancel while the second movie is written, or in the yield between the first and the second file, when the
// window follows no work: either way the window goes at once, for good, and the run ends there.
TEST_F(BatchFlattenTest, CancelInTheMiddleOfThreeKeepsTheFirstAndListsTheOthers) {
  ChooseFolderFirst();
  for (const bool betweenFiles : {false, true}) {
    SCOPED_TRACE(betweenFiles ? "between the files" : "while the second is written");
    StartOver({saves_.path(), sources_});
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) List(Source(name));
    ProgressWindowWatch watch;
    std::vector<std::string> whileWriting;
    bool goneAtOnce = false;
    auto cancel = [&] {
      ProgressWindowWatch::ClickCancel();
      goneAtOnce = !Progress()->isVisible();
    };
    WorkGate gate(At::Flattening, "b.mp4", [&] {
      whileWriting = TempFiles();
      if (!betweenFiles) cancel();
    });
    auto* model = qobject_cast<QTreeWidget*>(Main().Get<platform::Listbox>("ListBox1").widget())->model();
    const auto connection = QObject::connect(model, &QAbstractItemModel::rowsRemoved, [&] {
      if (betweenFiles) QTimer::singleShot(0, cancel);  // runs in the yield that follows the first movie
    });
    RunBatch();
    QObject::disconnect(connection);
    EXPECT_EQ(gate.Held(), !betweenFiles);  // the second movie had begun, or never began
    EXPECT_TRUE(whileWriting.empty());      // and has no name while it is written
    if (!betweenFiles) {
      EXPECT_TRUE(gate.Stopped());
    }
    EXPECT_TRUE(goneAtOnce);
    EXPECT_EQ(watch.shows, 1);
    EXPECT_EQ(Saved(), std::vector<std::string>{"a.mov"});
    EXPECT_EQ(Rows(), (std::vector<std::string>{"b.mp4", "c.mp4"}));
    EXPECT_EQ(Counter(), "Number of movies : 2");
    EXPECT_EQ(Revealed().last(), QString::fromStdString((saves_ / "a.mov").string()));
    ExpectIdle();
  }
}

TEST_F(BatchFlattenTest, OneProgressWindowFollowsEveryFileOfTheRunAndGoesWithIt) {
  ChooseFolderFirst();
  for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) List(Source(name));
  ProgressWindowWatch watch;
  const QObject* atLastFile = nullptr;
  bool visible = false;
  double opacity = -1;
  QString label;
  std::unique_ptr<WorkGate> gate;
  gate = std::make_unique<WorkGate>(At::Flattening, "c.mp4", [&] {
    atLastFile = Progress();
    visible = Progress()->isVisible();
    opacity = Progress()->windowOpacity();
    label = ProgressWindowWatch::Label(Progress());
    gate->LetGo();
  });
  RunBatch();
  EXPECT_EQ(Saved(), (std::vector<std::string>{"a.mov", "b.mov", "c.mov"}));
  EXPECT_EQ(watch.shows, 1);
  EXPECT_EQ(watch.shown, QSet<const QObject*>{atLastFile});
  EXPECT_TRUE(visible);
  EXPECT_EQ(label, QString::fromUtf8("Flattening “c.mp4”…"));
  EXPECT_EQ(Progress(), nullptr);  // gone with the run
  // It came up transparent and turned opaque only once drawn.
  EXPECT_EQ(watch.opacityAtShow, 0.0);
  EXPECT_EQ(watch.opacityAtFirstPaint, 0.0);
  EXPECT_EQ(opacity, 1.0);
}

// The user's clicks on the main window while the work runs are dropped, as a modal window would drop them,
// shown or not: here "Remove" on the second row while the first file is written.
TEST_F(BatchFlattenTest, NothingShowsForWorkThatEndsBeforeTheDelayAndTheListTakesNoClicksMeanwhile) {
  platform::SetProgressWindowDelay(1h);
  ChooseFolderFirst();
  for (const char* name : {"a.mp4", "b.mp4"}) List(Source(name));
  ProgressWindowWatch watch;
  std::unique_ptr<WorkGate> gate;
  gate = std::make_unique<WorkGate>(At::Flattening, "a.mp4", [&] {
    Main().Get<platform::Listbox>("ListBox1").SetSelected(1, true);
    QTest::mouseClick(Main().Get<platform::BevelButton>("BevelButtonDelete").widget(), Qt::LeftButton);
    gate->LetGo();
  });
  RunBatch();
  EXPECT_TRUE(gate->Held());
  EXPECT_EQ(watch.shows, 0);
  EXPECT_EQ(Saved(), (std::vector<std::string>{"a.mov", "b.mov"}));
  EXPECT_TRUE(answers_.seen.filter("progress").isEmpty());
}

// The delay counts the work of the whole run; once the window has shown, it stays for the run's rest.
TEST_F(BatchFlattenTest, WindowShowsOnceTheWorkHasLastedTheDelayAndStaysUntilTheRunEnds) {
  platform::SetProgressWindowDelay(100ms);
  ChooseFolderFirst();
  for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) List(Source(name));
  ProgressWindowWatch watch;
  std::unique_ptr<WorkGate> gate;
  gate = std::make_unique<WorkGate>(At::Opening, "a.mp4", [&] {
    EXPECT_TRUE(QTest::qWaitFor([] { return Progress() && Progress()->isVisible(); }));
    gate->LetGo();
  });
  std::vector<bool> visibleAfterEachFile;
  auto* model = qobject_cast<QTreeWidget*>(Main().Get<platform::Listbox>("ListBox1").widget())->model();
  const auto connection = QObject::connect(model, &QAbstractItemModel::rowsRemoved,
                                           [&] { visibleAfterEachFile.push_back(Progress()->isVisible()); });
  RunBatch();
  QObject::disconnect(connection);
  EXPECT_EQ(visibleAfterEachFile, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(watch.shows, 1);
  EXPECT_EQ(Saved(), (std::vector<std::string>{"a.mov", "b.mov", "c.mov"}));
}

TEST_F(BatchFlattenTest, TopFileIsOpenedOffTheGuiThreadUnderTheProgressWindowBeforeTheFolderQuestion) {
  List(Source("clip.mp4"));
  answers_.folder = QString::fromStdString(saves_.path().string());
  QString label;
  int foldersAsked = -1;
  std::unique_ptr<WorkGate> gate;
  gate = std::make_unique<WorkGate>(At::Opening, "clip.mp4", [&] {
    label = Progress() ? ProgressWindowWatch::Label(Progress()) : QString();
    foldersAsked = answers_.FolderQuestions();
    gate->LetGo();
  });
  RunBatch();
  EXPECT_TRUE(gate->OffGuiThread());
  EXPECT_EQ(label, QString::fromUtf8("Opening “clip.mp4”…"));
  EXPECT_EQ(foldersAsked, 0);
  EXPECT_EQ(answers_.FolderQuestions(), 1);
  EXPECT_EQ(Saved(), std::vector<std::string>{"clip.mov"});
}

TEST_F(BatchFlattenTest, CancelWhileTheTopFileIsOpenedEndsTheRunWithoutAFolderQuestion) {
  List(Source("clip.mp4"));
  answers_.folder = QString::fromStdString(saves_.path().string());
  WorkGate gate(At::Opening, "clip.mp4", [] { ProgressWindowWatch::ClickCancel(); });
  RunBatch();
  EXPECT_TRUE(gate.Stopped());
  EXPECT_EQ(answers_.FolderQuestions(), 0);
  EXPECT_EQ(answers_.Messages(), QStringList{kDonation});
  EXPECT_EQ(Rows(), std::vector<std::string>{"clip.mp4"});
  EXPECT_TRUE(fileManager_.Calls().empty());
  ExpectIdle();
}

// The run removes row 0 after each movie; the third row's file is missing here, so the run stops there.
TEST_F(BatchFlattenTest, RunLeavesTheSelectionWhereTheUserLeftIt) {
  const struct {
    const char* selected;
    int selectedBefore;  // -1: none, the list's current row on row 0 as focusing the list leaves it
    int selectedAfter;
  } cases[] = {{"none", -1, -1}, {"the missing file's row", 1, 0}, {"the last row", 2, 1}, {"row 0", 0, -1}};
  ChooseFolderFirst();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    auto& list = Main().Get<platform::Listbox>("ListBox1");
    StartOver({sources_});
    List(Source("a.mp4"));
    List(sources_ / "gone.mp4");
    List(Source("c.mp4"));
    auto* view = qobject_cast<QTreeWidget*>(list.widget());
    if (c.selectedBefore < 0)
      view->setCurrentItem(view->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    else
      list.SetSelected(c.selectedBefore, true);
    RunBatch();
    ASSERT_EQ(Rows(), (std::vector<std::string>{"gone.mp4", "c.mp4"}));
    EXPECT_EQ(list.ListIndex(), c.selectedAfter);
  }
}

// The ways to quit that reach a program while a movie is written: Ctrl+Q in the progress window, or in the
// main window before the progress window has shown, and the signals of a logout or of Ctrl+C in a terminal.
TEST_F(BatchFlattenTest, QuitWhileAMovieIsWrittenRemovesItKeepsItsRowAndEndsWithStatusZero) {
  const auto ctrlQ = [](QWidget* window) { EXPECT_TRUE(PressCtrlQ(window)); };
  const struct {
    const char* how;
    std::chrono::milliseconds windowDelay;
    std::function<void()> quit;
  } cases[] = {
      {"Ctrl+Q in the progress window", 0ms, [&] { ctrlQ(Progress()); }},
      {"Ctrl+Q in the main window", 1h, [&] { ctrlQ(Main().widget()); }},
      {"SIGTERM", 0ms, [] { std::raise(SIGTERM); }},
      {"SIGINT", 1h, [] { std::raise(SIGINT); }},
  };
  ChooseFolderFirst();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    StartOver({saves_.path(), sources_});
    platform::SetProgressWindowDelay(c.windowDelay);
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) List(Source(name));
    std::vector<std::string> whileWriting;
    WorkGate gate(At::Flattening, "b.mp4", [&] {
      whileWriting = TempFiles();
      c.quit();
    });
    EXPECT_EQ(RunBatchUntilQuit(), 0);
    EXPECT_TRUE(whileWriting.empty());  // a movie being written has no name yet
    EXPECT_TRUE(gate.Stopped());        // it was never let go: the quit stopped it
    EXPECT_EQ(Saved(), std::vector<std::string>{"a.mov"});
    EXPECT_EQ(Rows(), (std::vector<std::string>{"b.mp4", "c.mp4"}));
    EXPECT_TRUE(fileManager_.Calls().empty());
    EXPECT_FALSE(platform::Quitting());
  }
}

TEST_F(BatchFlattenTest, QuitWhileAFileIsOpenedEndsAtOnceWithItsRowListed) {
  ChooseFolderFirst();
  for (const char* name : {"a.mp4", "b.mp4"}) List(Source(name));
  WorkGate gate(At::Opening, "b.mp4", [] { std::raise(SIGTERM); });
  EXPECT_EQ(RunBatchUntilQuit(), 0);
  EXPECT_TRUE(gate.Stopped());
  EXPECT_EQ(Saved(), std::vector<std::string>{"a.mov"});
  EXPECT_EQ(Rows(), std::vector<std::string>{"b.mp4"});
}

// The looks at the source, at the save folder and the naming of the movie run on a worker: while each is held,
// the run's own event loop keeps the window's timers going (the busy indicator turns, a timer that the held
// moment starts fires and lets the work go).
TEST_F(BatchFlattenTest, TheWindowKeepsAnsweringWhileTheRunLooksAtTheDisk) {
  const fs::path out = saves_ / "out";
  for (const char* held : {"clip.mp4", "out", "temp.mov"}) {
    SCOPED_TRACE(held);
    StartOver({saves_.path(), sources_});
    fs::create_directory(out);
    ChooseFolderFirst(out);
    List(Source("clip.mp4"));
    const auto phase = [&] { return Main().Get<platform::ChasingArrows>("ChasingArrows1").Phase(); };
    int phaseWhenHeld = -1;
    bool turned = false, fired = false;
    QTimer later;
    std::unique_ptr<WorkGate> gate;
    gate = std::make_unique<WorkGate>(At::FileWork, held, [&] {
      phaseWhenHeld = phase();
      // Only the run's wait is left to run this timer once this step has returned.
      QObject::connect(&later, &QTimer::timeout, [&] {
        if (phase() == phaseWhenHeld) return;
        turned = fired = true;
        later.stop();
        gate->LetGo();
      });
      later.start(1);
    });
    RunBatch();
    EXPECT_TRUE(gate->Held());
    EXPECT_TRUE(gate->OffGuiThread());
    EXPECT_TRUE(fired);
    EXPECT_TRUE(turned);
    EXPECT_EQ(answers_.Messages(), QStringList{kDonation});
    EXPECT_EQ(testsupport::Entries(out), std::vector<std::string>{"clip.mov"});
    EXPECT_TRUE(Rows().empty());
    ExpectIdle();
  }
}

// The progress window, shown since the first file, still takes its Cancel while the second file is looked
// for: it goes at once and the second file is not opened.
TEST_F(BatchFlattenTest, CancelWhileTheNextFileIsLookedForEndsTheRunWithItsRowListed) {
  ChooseFolderFirst();
  for (const char* name : {"a.mp4", "b.mp4"}) List(Source(name));
  bool goneAtOnce = false;
  std::unique_ptr<WorkGate> gate;
  gate = std::make_unique<WorkGate>(At::FileWork, "b.mp4", [&] {
    ProgressWindowWatch::ClickCancel();
    goneAtOnce = !Progress()->isVisible();
    gate->LetGo();
  });
  RunBatch();
  EXPECT_TRUE(gate->Held());
  EXPECT_TRUE(goneAtOnce);
  EXPECT_EQ(answers_.seen.filter("b.mp4"), QStringList{});
  EXPECT_EQ(Saved(), std::vector<std::string>{"a.mov"});
  EXPECT_EQ(Rows(), std::vector<std::string>{"b.mp4"});
  EXPECT_EQ(Revealed(), QStringList{QString::fromStdString((saves_ / "a.mov").string())});
  ExpectIdle();
}

// A save folder on a stalled disk: the quit ends the run at once, with the row still listed, nothing in the
// folder and the file manager not called up; the look at the folder is left to end alone.
TEST_F(BatchFlattenTest, QuitWhileTheSaveFolderIsLookedAtEndsAtOnceWithItsRowListed) {
  const struct {
    const char* how;
    std::function<void()> quit;
  } cases[] = {
      {"SIGTERM", [] { std::raise(SIGTERM); }},
      {"Ctrl+Q in the main window",
       [this] { EXPECT_TRUE(PressCtrlQ(Main().widget())); }},
  };
  const fs::path out = saves_ / "out";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    StartOver({saves_.path(), sources_});
    platform::SetProgressWindowDelay(1h);  // the main window keeps the focus
    fs::create_directory(out);
    ChooseFolderFirst(out);
    for (const char* name : {"a.mp4", "b.mp4"}) List(Source(name));
    WorkGate gate(At::FileWork, "out", c.quit);
    EXPECT_EQ(RunBatchUntilQuit(), 0);
    EXPECT_TRUE(gate.Stopped());  // never let go: the quit ended the wait
    EXPECT_TRUE(testsupport::Entries(out).empty());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a.mp4", "b.mp4"}));
    EXPECT_TRUE(fileManager_.Calls().empty());
    EXPECT_FALSE(platform::Quitting());
  }
}

// The quit comes in the yield that follows the first movie: the first event that the run lets through.
TEST_F(BatchFlattenTest, QuitBetweenTwoFilesEndsTheRunBeforeTheNextFile) {
  const struct {
    const char* how;
    std::function<void()> quit;
  } cases[] = {
      {"the Quit menu item", [] { Menu::Instance().Lookup("FileQuit")->action()->trigger(); }},
      {"SIGTERM", [] { std::raise(SIGTERM); }},
      {"the main window's close box", [] { Window1::Instance().Close(); }},
  };
  ChooseFolderFirst();
  for (const char* name : {"a.mp4", "b.mp4"}) Source(name);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    StartOver({saves_.path()});
    auto& list = Main().Get<platform::Listbox>("ListBox1");
    for (const char* name : {"a.mp4", "b.mp4"}) List(sources_ / name);
    auto* model = qobject_cast<QTreeWidget*>(list.widget())->model();
    const auto connection =
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, [&] { QTimer::singleShot(0, c.quit); });
    EXPECT_EQ(RunBatchUntilQuit(), 0);
    QObject::disconnect(connection);
    EXPECT_EQ(Saved(), std::vector<std::string>{"a.mov"});
    EXPECT_FALSE(answers_.seen.join("|").contains("b.mp4")) << answers_.seen.join(" | ").toStdString();
    if (platform::ImplicitInstance<Window1>::Existing()) {
      EXPECT_EQ(Rows(), std::vector<std::string>{"b.mp4"});
    }
  }
}

}  // namespace
