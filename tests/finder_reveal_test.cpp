// Revealing a file in the file manager: the calls that reach it, in order, and what a failing or missing
// file manager stops.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include "finder/AERevealInFinder.h"
#include "platform/desktop/AppleEvent.h"
#include "support/FakeFileManager.h"
#include "support/PrivateSessionBus.h"

using platform::FolderItemPtr;

namespace {

// The object path that every expected file-manager call must be addressed to.
const QString kPath = QStringLiteral("/org/freedesktop/FileManager1");

class FinderReveal : public ::testing::Test {
 protected:
  // Other test programs run fake file managers at the same time; this one gets a bus of its own.
  static void SetUpTestSuite() { bus_ = new PrivateSessionBus; }
  // The private bus is created once before the suite's first test and deleted after its last;
  // std::exchange leaves the pointer null.
  static void TearDownTestSuite() { delete std::exchange(bus_, nullptr); }
  FolderItemPtr MakeFile(const QString& name) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    // The path is turned into local file-name bytes with encodeName, so the folder item holds the
    // same bytes the file system uses. EXPECT lets the test go on if the open fails.
    return platform::GetFolderItem(QFile::encodeName(path).toStdString());
  }
  QTemporaryDir dir_;
  static inline PrivateSessionBus* bus_ = nullptr;
};

// A file URI as RFC 3986 allows it: every byte outside the path characters percent-encoded.
bool FullyEncoded(const QString& uri) {
  // Each path segment may contain only unreserved characters, sub-delimiters, ':', '@' or an
  // upper-case %XX escape. A raw space, '#', '?', '%' or non-ASCII byte fails the match. The
  // pattern is static, so it is compiled once.
  static const QRegularExpression pattern(
      QStringLiteral("^file://(/([A-Za-z0-9\\-._~!$&'()*+,;=:@]|%[0-9A-F]{2})*)+$"));
  return pattern.match(uri).hasMatch();
}

TEST_F(FinderReveal, RevealsThenSelectsThenRunsTheScriptWithTheFileIntact) {
  // These names hold characters that must be escaped in a URI: space, '#', a literal '%', text
  // that already looks like an escape, accented letters, and '?' and '&'.
  const QString names[] = {
      QStringLiteral("plain.mov"),         QStringLiteral("holiday movie.mov"),
      QStringLiteral("take #2.mov"),       QStringLiteral("100% done.mov"),
      QStringLiteral("%20 literal.mov"),   QStringLiteral("Café déjà vu ÅØ.mov"),
      QStringLiteral("what?now&then.mov"),
  };
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    FakeFileManager fileManager;
    const FolderItemPtr file = MakeFile(name);
    AERevealInFinder reveal(file);

    const auto calls = fileManager.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].path, kPath);
    EXPECT_EQ(calls[0].interface, FakeFileManager::kService);
    EXPECT_EQ(calls[0].member, QStringLiteral("ShowItems"));
    ASSERT_EQ(calls[0].arguments.size(), 2);
    const QStringList uris = calls[0].arguments[0].toStringList();
    ASSERT_EQ(uris.size(), 1);
    EXPECT_TRUE(FullyEncoded(uris[0])) << uris[0].toStdString();
    const QUrl url(uris[0], QUrl::StrictMode);
    EXPECT_FALSE(url.hasFragment());
    EXPECT_FALSE(url.hasQuery());
    // Decoding the URI and re-encoding it as file-name bytes must give back exactly the file's
    // path, so no character is lost or doubled.
    EXPECT_EQ(QFile::encodeName(url.toLocalFile()).toStdString(), file->AbsolutePath());
    EXPECT_EQ(calls[0].arguments[1].toString(), QString());

    EXPECT_EQ(calls[1].path, kPath);
    EXPECT_EQ(calls[1].interface, QStringLiteral("org.freedesktop.DBus.Properties"));
    EXPECT_EQ(calls[1].member, QStringLiteral("GetAll"));
    EXPECT_EQ(calls[1].arguments, QVariantList{FakeFileManager::kService});

    EXPECT_EQ(calls[2].path, kPath);
    EXPECT_EQ(calls[2].interface, QStringLiteral("org.freedesktop.Application"));
    EXPECT_EQ(calls[2].member, QStringLiteral("Activate"));
  }
}

TEST_F(FinderReveal, AFailedRevealStopsAndAFailedSelectStillRunsTheScript) {
  const struct {
    int failing;
    QStringList members;
  } cases[] = {
      {1, {"ShowItems"}},
      {2, {"ShowItems", "GetAll", "Activate"}},
  };
  const FolderItemPtr file = MakeFile(QStringLiteral("out.mov"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failing);
    FakeFileManager fileManager;
    // FailCall(n) makes the nth call fail. A failed ShowItems ends the sequence, while a failed
    // GetAll still lets Activate go out.
    fileManager.FailCall(c.failing);
    AERevealInFinder reveal(file);
    QStringList members;
    for (const FakeFileManager::Call& call : fileManager.Calls()) members << call.member;
    EXPECT_EQ(members.join(' ').toStdString(), c.members.join(' ').toStdString());
  }
}

TEST_F(FinderReveal, NoFileManagerOnTheBusMeansNoCallAndFalse) {
  FakeFileManager fileManager;
  // With the name released nothing owns the service. If the bus could start one on demand, a real
  // file manager would open, so the test is skipped instead.
  fileManager.ReleaseName();
  QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
  ASSERT_NE(bus, nullptr);
  ASSERT_FALSE(bus->isServiceRegistered(FakeFileManager::kService).value());
  if (bus->activatableServiceNames().value().contains(FakeFileManager::kService))
    GTEST_SKIP() << "this session bus would start a real file manager";

  const FolderItemPtr file = MakeFile(QStringLiteral("out.mov"));
  // The same event a reveal uses, built by hand: class misc, id mvis, target MACS and the file
  // under keyword "----". Send must report false, and neither it nor the whole reveal may reach
  // the fake.
  platform::AppleEvent reveal = platform::NewAppleEvent("misc", "mvis", "MACS");
  reveal.FolderItemParam("----", file);
  EXPECT_FALSE(reveal.Send());
  AERevealInFinder whole(file);
  EXPECT_TRUE(fileManager.Calls().empty());
}

TEST_F(FinderReveal, NoFileSendsNothing) {
  FakeFileManager fileManager;
  // A null file makes the reveal send no call at all.
  AERevealInFinder reveal(nullptr);
  EXPECT_TRUE(fileManager.Calls().empty());
}

TEST_F(FinderReveal, EventsTheFileManagerCannotTakeAreNotSent) {
  struct Case {
    const char* eventClass;
    const char* id;
    const char* target;
    const char* keyword;
  };
  // Only the first case is accepted; each of the others differs from it in exactly one of the four
  // fields.
  const Case cases[] = {
      {"misc", "mvis", "MACS", "----"},  // the one that goes
      {"core", "mvis", "MACS", "----"}, {"misc", "odoc", "MACS", "----"}, {"misc", "mvis", "ttxt", "----"},
      {"misc", "slct", "MACS", "fsel"}, {"misc", "mvis", "", "----"},
  };
  const FolderItemPtr file = MakeFile(QStringLiteral("out.mov"));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.eventClass) + "/" + c.id + "/" + c.target + "/" + c.keyword);
    FakeFileManager fileManager;
    platform::AppleEvent event = platform::NewAppleEvent(c.eventClass, c.id, c.target);
    event.FolderItemParam(c.keyword, file);
    // The first case is recognised by its address, not by comparing its strings.
    const bool known = &c == &cases[0];
    EXPECT_EQ(event.Send(), known);
    EXPECT_EQ(fileManager.Calls().size(), known ? 1u : 0u);
  }
}

// Without a session bus the events fail quietly; a fresh process, since this one is connected already.
TEST(FinderRevealWithoutBus, SendGivesFalse) {
  // The threadsafe style runs the child as a new copy of the test program. The child therefore has
  // no bus connection yet and picks up the bus address that points nowhere. It exits with 0 only
  // if Send returns false.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kestrune-no-bus");
        platform::AppleEvent reveal = platform::NewAppleEvent("misc", "mvis", "MACS");
        reveal.FolderItemParam("----", platform::GetFolderItem("/tmp/out.mov"));
        std::exit(reveal.Send() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
