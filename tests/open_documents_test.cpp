// Files opened on Kestrune: those a start is given, and those a second start hands over on the session bus.
#include <QDBusConnection>
#include <QDir>
#include <QProcess>
#include <QTest>
#include <fstream>

#include "platform/desktop/DocumentService.h"
#include "support/AppFixture.h"
#include "support/FileListDriver.h"
#include "support/MediaFixtures.h"
#include "support/PrivateSessionBus.h"

namespace {

class OpenDocumentsTest : public AppFixture {
 protected:
  // On a shared bus another test's Kestrune could take the well-known name, or the files, from this one.
  static void SetUpTestSuite() {
    AppFixture::SetUpTestSuite();
    bus_ = new PrivateSessionBus;
  }
  static void TearDownTestSuite() { delete std::exchange(bus_, nullptr); }

  void SetUp() override {
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    list_ = std::make_unique<FileListDriver>(Main());
  }

  std::string File(const std::string& name) {
    std::ofstream(folder_ / name).close();
    return (folder_ / name).string();
  }
  ListedRow Row(const std::string& name) { return {name, (folder_ / name).string()}; }

  // Starts the real program with the files, as the desktop would, and waits until it has ended.
  QProcess::ExitStatus SecondStart(const QStringList& files, int& exitCode) {
    QProcess kestrune;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    kestrune.setProcessEnvironment(environment);
    kestrune.setWorkingDirectory(QString::fromStdString(folder_.path().string()));
    kestrune.start(QStringLiteral(KESTRUNE_BINARY_DIR "/src/kestrune"), files);
    // The running one answers the hand-off from this event loop, so wait with it running.
    EXPECT_TRUE(QTest::qWaitFor([&] { return kestrune.state() == QProcess::NotRunning; }, 60000))
        << "the second start did not end";
    exitCode = kestrune.exitCode();
    return kestrune.exitStatus();
  }

  static inline PrivateSessionBus* bus_ = nullptr;
  testsupport::TempDir folder_;
  std::unique_ptr<FileListDriver> list_;
};

TEST_F(OpenDocumentsTest, FilesGivenAtStartAreListedOnceTheEventLoopRuns) {
  const std::string movie = File("Clip One.final.v2.mov");
  File("Ünïcode été.m4a");
  File("notes.txt");
  const QString previous = QDir::currentPath();
  QDir::setCurrent(QString::fromStdString(folder_.path().string()));
  platform::DocumentService documents(
      {QString::fromStdString(movie), QStringLiteral("Ünïcode été.m4a"), QStringLiteral("notes.txt")});
  QDir::setCurrent(previous);
  ASSERT_FALSE(documents.HandedOff());
  EXPECT_TRUE(list_->Rows().empty());

  documents.Start();

  // Any type is listed this way, not only those a drop accepts.
  EXPECT_EQ((std::vector<ListedRow>{Row("Clip One.final.v2.mov"), Row("Ünïcode été.m4a"), Row("notes.txt")}),
            list_->Rows());
  EXPECT_EQ("Number of movies : 3", list_->Counter());
}

TEST_F(OpenDocumentsTest, SecondStartHandsItsFilesToTheRunningOneAndEndsWithStatusZero) {
  platform::DocumentService running({});
  ASSERT_FALSE(running.HandedOff());
  running.Start();
  list_->DropFiles({File("first.mov"), File("second.mp4")});

  int exitCode = -1;
  EXPECT_EQ(QProcess::NormalExit,
            SecondStart({QString::fromStdString(File("Été à Paris.final.v2.aiff"))}, exitCode));
  EXPECT_EQ(0, exitCode);
  EXPECT_EQ((std::vector<ListedRow>{Row("first.mov"), Row("second.mp4"), Row("Été à Paris.final.v2.aiff")}),
            list_->Rows());
  EXPECT_EQ("Number of movies : 3", list_->Counter());

  File("relative name.m4v");
  File("read me.txt");
  EXPECT_EQ(QProcess::NormalExit,
            SecondStart({QStringLiteral("relative name.m4v"), QStringLiteral("read me.txt")}, exitCode));
  EXPECT_EQ(0, exitCode);
  const std::vector<ListedRow> rows = list_->Rows();
  ASSERT_EQ(5u, rows.size());
  EXPECT_EQ(Row("relative name.m4v"), rows[3]);
  EXPECT_EQ(Row("read me.txt"), rows[4]);
  EXPECT_EQ("Number of movies : 5", list_->Counter());
}

}  // namespace
