// The update check against a real HTTP server on 127.0.0.1: the window, the request, every outcome of a page,
// the communication errors and the upgrade dialog, answered as a user would.
#include <QAbstractButton>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <map>
#include <memory>

#include "app/App.h"
#include "app/Menu.h"
#include "platform/controls/ImplicitInstance.h"
#include "platform/controls/ProgressBar.h"
#include "platform/controls/StaticText.h"
#include "platform/desktop/Beep.h"
#include "platform/desktop/ProductSite.h"
#include "support/AppFixture.h"
#include "support/HttpServer.h"
#include "support/ModalAnswer.h"
#include "support/UrlCatcher.h"
#include "update/UpdateWindow.h"

namespace {

// Path on the test server where the check asks for its version file; tests compare the server's
// logged requests against it.
const QString kVersionFile = "/kestrune/kestrune.xml";
// Pages naming this version are expected to be offered as an upgrade, both in the upgrade dialog's
// text and in the download flow.
const std::string kNewer = "99.1.0";
const std::string kDownload = "https://downloads.example.org/kestrune-99.1.0.tar.gz";
// The expected dialog text for a current or an older version; the page loop also uses it to pick
// the expected status line.
const std::string kCurrentMessage = "You are using the current version. No update is available.";

// Counted by the beep handler that SetUp installs; it is a global so that the lambda handed to
// SetBeepHandler needs no capture. SetUp resets it, and so does each looped case.
int beeps = 0;

// What the user saw in the check's modal dialog, and what the update window showed beneath it.
struct Seen {
  // Set only inside the modal callback, while the dialog is still up. After the click, the box and
  // possibly the update window are gone, so nothing could be read later.
  bool shown = false;
  QString title, text, explanation;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // Keyed by object name, so the comparison with the expected map does not depend on button order.
  std::map<QString, QString> captions;  // by the button's object name
  QString defaultButton;
  // -1 means the callback never ran. Otherwise it holds the beep count at the moment the dialog
  // appeared, which shows whether the beep came before it.
  int beepsBefore = -1;
  std::string status;
  // Defaults to true, so a test expecting a hidden bar fails when no update window existed while
  // the dialog was up.
  bool barVisible = true;
  // Stays 0 when no update window existed while the dialog was up.
  std::size_t contentHeld = 0;  // the most the update window's socket held
  // Where the dialog stood: on the screen's available area, with each button's place on the screen.
  QRect frame, available;
  std::vector<QRect> buttonPlaces;
  bool explanationScrolls = false, explanationScrollsSideways = false;
};

// Builds a page with the four elements the check reads. Values are pasted in unescaped, so a
// description holding markup or '&' reaches the page as raw text, which is what the markup test
// relies on.
std::string VersionFile(const std::string& version, const std::string& description, const std::string& free,
                        const std::string& download) {
  return "<?xml version=\"1.0\"?>\n<Kestrune>\n<CurrentVersion>" + version +
         "</CurrentVersion>\n<Description>" + description + "</Description>\n<Free>" + free +
         "</Free>\n<DownloadURLOSX>" + download + "</DownloadURLOSX>\n</Kestrune>\n";
}

// The running app's version, used to build "current" pages and the expected offer text.
std::string Running() { return TheApp().ShortVersion(); }

// Adjacent string literals join, so the split phrases read "your web browser". The free flag alone
// chooses between the free and paid sentences.
std::string Offer(const std::string& version, bool free) {
  return "Version " + version + " is now available. (You are using version " + Running() + ".) " +
         (free ? "This is a free upgrade. Would you like to automatically download this update (using your "
                 "web "
                 "browser)?"
               : "This is a paid upgrade. Would you like to automatically download the trial version (using "
                 "your "
                 "web browser)?");
}

// The code may be a Qt network error number, an HTTP status, or one of the app's own constants, as
// the cases below show.
std::string CommunicationError(int code) {
  return "There was a communication error with the website. Please try again later. (Code: " +
         std::to_string(code) + ")";
}

// Null once the check's window is gone; every test treats that as the check having ended.
UpdateWindow* Checking() { return platform::ImplicitInstance<UpdateWindow>::Existing(); }

class UpdateCheck : public AppFixture {
 protected:
  // The built-in site is saved so TearDown can restore it. The override and the beep handler are
  // in place before Main() runs.
  void SetUp() override {
    builtSite_ = platform::ProductSite();
    platform::OverrideProductSite(server.Site().toStdString());
    beeps = 0;
    platform::SetBeepHandler([] { ++beeps; });
    Main();
  }
  // Lets the server finish before the site and beep handler are put back; the steps undo SetUp in
  // reverse order.
  void TearDown() override {
    server.Settle();
    platform::SetBeepHandler(nullptr);
    platform::OverrideProductSite(builtSite_);
    AppFixture::TearDown();
  }

  // Looped tests call this once per case, each time with that case's page, status and ending.
  void ServeVersionFile(const std::string& body, int status = 200,
                        HttpServer::Ending ending = HttpServer::Ending::Complete) {
    server.Serve(kVersionFile, {status, QByteArray::fromStdString(body), ending});
  }
  // Triggers the menu item as a user would. During a check, a second trigger only brings the
  // existing window to the front and sends no request.
  static void ChooseCheckForUpdates() { Menu::Instance().Lookup("Updates")->action()->trigger(); }
  // Returns false after 10 s if the window is still there, so an ASSERT on it stops the test
  // instead of hanging.
  static bool WaitUntilEnded() {
    return QTest::qWaitFor([] { return !Checking(); }, 10000);
  }
  // Expected for the website button, and in place of a download address that is missing or not
  // opened.
  static std::string ProductPage() { return platform::ProductSite() + "/kestrune"; }
  // Converted to strings so they compare directly with the expected addresses and with the product
  // page.
  std::vector<std::string> Opened() const {
    std::vector<std::string> opened;
    for (const QUrl& url : browser.Opened()) opened.push_back(url.toString().toStdString());
    return opened;
  }

  // Answers the check's modal dialog with the button of that object name, or else its only button.
  static std::shared_ptr<Seen> AnswerWith(const QString& button) {
    // Shared, because the callback runs later, once the dialog appears, and the test reads the
    // result after AnswerWith has returned. It must therefore be called before
    // ChooseCheckForUpdates.
    auto seen = std::make_shared<Seen>();
    AnswerNextModal<QMessageBox>([seen, button](QMessageBox* box) {
      seen->shown = true;
      seen->title = box->windowTitle();
      seen->text = box->text();
      // A scroll bar maximum above 0 means the text overflows that direction of the view; a
      // missing Explanation leaves both flags false and the text empty.
      if (auto* explanation = box->findChild<QTextEdit*>("Explanation")) {
        seen->explanation = explanation->toPlainText();
        seen->explanationScrolls = explanation->verticalScrollBar()->maximum() > 0;
        seen->explanationScrollsSideways = explanation->horizontalScrollBar()->maximum() > 0;
      }
      // The frame and the button places are both in screen coordinates, so each can be tested for
      // containment in the available area.
      seen->frame = box->frameGeometry();
      seen->available = box->screen()->availableGeometry();
      // Only visible buttons are kept, so the upgrade dialog's expected count of three ignores
      // hidden ones.
      for (QAbstractButton* shown : box->buttons())
        if (shown->isVisible()) seen->buttonPlaces.emplace_back(shown->mapToGlobal(QPoint()), shown->size());
      seen->icon = box->icon();
      for (QAbstractButton* shown : box->buttons()) seen->captions[shown->objectName()] = shown->text();
      if (box->defaultButton()) seen->defaultButton = box->defaultButton()->objectName();
      seen->beepsBefore = beeps;
      // Read while the dialog blocks, to show the window's status and bar as they stood beneath
      // it.
      if (UpdateWindow* window = Checking()) {
        seen->status = window->Get<platform::StaticText>("StaticText1").Text();
        seen->barVisible = window->Get<platform::ProgressBar>("ProgressBar1").Visible();
        seen->contentHeld = window->Get<platform::HTTPSocket>("hp").LargestContentHeld();
      }
      // An empty or unknown name falls back to the first button, which is how the one-button
      // message boxes are answered.
      auto* press = box->findChild<QAbstractButton*>(button);
      (press ? press : box->buttons().first())->click();
    });
    return seen;
  }

  HttpServer server;
  UrlCatcher browser;

 private:
  std::string builtSite_;
};

TEST_F(UpdateCheck, TheWindowWaitsForTheAnswerUntilCancelledAndEachCheckIsANewRequest) {
  // Hold keeps the answer from arriving, so the window stays in its checking state for inspection.
  ServeVersionFile("", 200, HttpServer::Ending::Hold);
  ChooseCheckForUpdates();
  UpdateWindow* window = Checking();
  ASSERT_TRUE(window);
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests().size() == 1; }, 10000));
  EXPECT_EQ(server.Requests(), QStringList{kVersionFile});
  EXPECT_TRUE(window->Visible());
  EXPECT_EQ(window->widget()->windowTitle(), "Check for updates ...");
  EXPECT_EQ(window->Get<platform::StaticText>("StaticText1").Text(), "Checking for updates ...");
  auto* bar = window->widget()->findChild<QProgressBar*>("ProgressBar1");
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->maximum(), 0) << "the bar shows work under way without a level";
  auto* cancel = window->widget()->findChild<QPushButton*>("PushButton1");
  EXPECT_EQ(cancel->text(), "Cancel");
  EXPECT_FALSE(cancel->isDefault());

  // Tested as a second request never arriving: the count is still 2 after the later check.
  ChooseCheckForUpdates();
  EXPECT_EQ(Checking(), window) << "a check under way only comes to the front";

  // The click must remove the window synchronously; the server then sees the connection closed.
  cancel->click();
  EXPECT_FALSE(Checking());
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.OpenConnections() == 0; }, 10000))
      << "the request is dropped";

  ChooseCheckForUpdates();
  ASSERT_TRUE(Checking());
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests().size() == 2; }, 10000));
  EXPECT_EQ(Checking()->Get<platform::StaticText>("StaticText1").Text(), "Checking for updates ...");
  EXPECT_EQ(Checking()->widget()->findChild<QProgressBar*>("ProgressBar1")->maximum(), 0);

  Checking()->widget()->close();  // the title bar's close button
  EXPECT_FALSE(Checking());
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.OpenConnections() == 0; }, 10000));
  // Three menu choices but two requests, because the choice made during a check sent nothing.
  EXPECT_EQ(server.Requests().size(), 2);
  EXPECT_EQ(beeps, 0);
  EXPECT_TRUE(Opened().empty());
}

TEST_F(UpdateCheck, ARefusedConnectionBeepsThenReportsTheCodeAndEnds) {
  // Replaces the local server's address set in SetUp, so the connection is refused.
  platform::OverrideProductSite(HttpServer::RefusingSite().toStdString());
  const auto seen = AnswerWith("");
  ChooseCheckForUpdates();
  ASSERT_TRUE(WaitUntilEnded());
  ASSERT_TRUE(seen->shown);
  EXPECT_EQ(seen->beepsBefore, 1);
  EXPECT_EQ(seen->text.toStdString(), CommunicationError(1)) << "Qt's number for a refused connection";
  EXPECT_EQ(beeps, 1);
}

TEST_F(UpdateCheck, CancelDuringAnEndlessAnswerClosesAtOnceAndEndsTheTransfer) {
  ServeVersionFile("", 200, HttpServer::Ending::Endless);
  bool cancelled = false, goneAtOnce = false;
  // Pressed from inside the transfer, while the body streams in and well before the size limit.
  server.onEndlessChunk = [&] {
    // Runs once, only after 256 KiB have gone out and only while the window still exists.
    if (cancelled || server.EndlessBytesSent() < 256 * 1024 || !Checking()) return;
    cancelled = true;
    QWidget* window = Checking()->widget();
    window->findChild<QPushButton*>("PushButton1")->click();
    // Checked right after the click, inside the same callback, so "at once" means before any more
    // of the transfer is handled.
    goneAtOnce = !Checking() && !window->isVisible();
  };
  ChooseCheckForUpdates();
  ASSERT_TRUE(QTest::qWaitFor([&] { return cancelled; }, 10000));
  EXPECT_TRUE(goneAtOnce);
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.OpenConnections() == 0; }, 10000))
      << "the server sees the connection closed";
  EXPECT_EQ(server.Requests(), QStringList{kVersionFile});
  EXPECT_EQ(beeps, 0);
  EXPECT_TRUE(Opened().empty());
}

// Answers that are no page: each is a communication error with its code.
TEST_F(UpdateCheck, AnAnswerThatIsNoPageBeepsThenReportsItsCode) {
  struct Failure {
    const char* what;
    HttpServer::Ending ending;
    int code;
  };
  const Failure failures[] = {
      {"endless, past the size limit", HttpServer::Ending::Endless, platform::HTTPSocket::kContentTooLarge},
      {"the connection closed unanswered", HttpServer::Ending::Drop,
       2},  // QNetworkReply::RemoteHostClosedError
  };
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.what);
    beeps = 0;
    const qsizetype requestsBefore = server.Requests().size();
    ServeVersionFile("", 200, failure.ending);
    const auto seen = AnswerWith("");
    ChooseCheckForUpdates();
    ASSERT_TRUE(WaitUntilEnded());
    ASSERT_TRUE(seen->shown);
    EXPECT_EQ(seen->text.toStdString(), CommunicationError(failure.code));
    EXPECT_EQ(seen->beepsBefore, 1);
    // The socket's buffer may pass the content limit by at most one read-ahead before it gives up.
    EXPECT_LE(seen->contentHeld, platform::HTTPSocket::kMaxContent + platform::HTTPSocket::kReadAhead);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.OpenConnections() == 0; }, 10000));
    // Qt itself sends a request once more when the connection closes unanswered; there is no switch for it.
    EXPECT_LE(server.Requests().size() - requestsBefore, failure.ending == HttpServer::Ending::Drop ? 2 : 1);
  }
}

TEST_F(UpdateCheck, TheUpgradeDialogFitsTheScreenWhateverTheDescription) {
  QStringList lines;
  for (int line = 1; line <= 120; ++line) lines << QString("Line %1: something changed").arg(line);
  // One description is 120 lines tall; the other is a single 3000-character word that must wrap
  // rather than widen the dialog.
  const std::string descriptions[] = {lines.join('\n').toStdString(), std::string(3000, 'W')};
  for (const std::string& description : descriptions) {
    SCOPED_TRACE(description.substr(0, 20));
    ServeVersionFile(VersionFile(kNewer, description, "Yes", kDownload));
    const auto seen = AnswerWith("CancelButton");
    ChooseCheckForUpdates();
    ASSERT_TRUE(WaitUntilEnded());
    ASSERT_TRUE(seen->shown);
    EXPECT_EQ(seen->explanation.toStdString(), description) << "all of it is there to read";
    EXPECT_TRUE(seen->explanationScrolls);
    EXPECT_FALSE(seen->explanationScrollsSideways) << "a long word wraps";
    EXPECT_TRUE(seen->available.contains(seen->frame))
        << "dialog " << seen->frame.width() << "x" << seen->frame.height() << " at " << seen->frame.x() << ","
        << seen->frame.y();
    // The three buttons are OK, Cancel and Go to Website.
    ASSERT_EQ(seen->buttonPlaces.size(), 3u);
    for (const QRect& place : seen->buttonPlaces) EXPECT_TRUE(seen->available.contains(place));
  }
}

TEST_F(UpdateCheck, AnEmptyPageEndsTheCheckSilently) {
  ServeVersionFile("");
  bool modal = false;
  // Every 10 ms, closes any modal that appears, so an unexpected dialog is recorded without
  // blocking WaitUntilEnded.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (QWidget* shown = QApplication::activeModalWidget()) {
      modal = true;
      shown->close();
    }
  });
  watch.start(10);
  ChooseCheckForUpdates();
  ASSERT_TRUE(WaitUntilEnded());
  EXPECT_FALSE(modal);
  EXPECT_EQ(beeps, 0);
  EXPECT_TRUE(Opened().empty());
}

TEST_F(UpdateCheck, TheUpgradeDialogAsksWithTheDescriptionAndOpensTheDownload) {
  ServeVersionFile(VersionFile(kNewer, "<b>Faster</b> & smaller", "Yes", kDownload));
  const auto seen = AnswerWith("ActionButton");
  ChooseCheckForUpdates();
  ASSERT_TRUE(WaitUntilEnded());
  ASSERT_TRUE(seen->shown);
  EXPECT_EQ(seen->title, "New version available!");
  EXPECT_EQ(seen->text.toStdString(), Offer(kNewer, true));
  // The explanation must keep the tags and ampersand as literal characters.
  EXPECT_EQ(seen->explanation, "<b>Faster</b> & smaller") << "text from the network is never read as markup";
  EXPECT_FALSE(seen->explanationScrolls);
  EXPECT_EQ(seen->icon, QMessageBox::Question);
  const std::map<QString, QString> captions{
      {"ActionButton", "OK"}, {"CancelButton", "Cancel"}, {"AlternateActionButton", "Go to Website"}};
  EXPECT_EQ(seen->captions, captions);
  EXPECT_EQ(seen->defaultButton, "ActionButton");
  EXPECT_EQ(seen->status, "Checking for updates ...");
  // While the dialog is up, the bar is hidden but the status line still reads as checking.
  EXPECT_FALSE(seen->barVisible);
  EXPECT_EQ(Opened(), std::vector<std::string>{kDownload});
  EXPECT_EQ(beeps, 0);
}

// Every kind of page the server may send, and the button the user presses if a dialog comes up.
struct PageCase {
  const char* what;
  int status;
  std::string body;
  const char* press;
  std::string message;              // the dialog's or the message box's text
  std::string explanation;          // the upgrade dialog's
  std::vector<std::string> opened;  // "product page" stands for the product site's page
  // Expected beeps before the dialog appears: 1 for each communication error, 0 otherwise.
  int beeps = 0;
};

// An empty press answers with the box's only button. Offered cases name the button to press, and
// opened lists what the browser should receive as a result.
std::vector<PageCase> PageCases() {
  const std::string product = "product page";
  return {
      {"current", 200, VersionFile(Running(), "Notes", "Yes", kDownload), "", kCurrentMessage, "", {}},
      {"a version older than the running one",
       200,
       VersionFile("0.9.9", "Notes", "Yes", kDownload),
       "",
       kCurrentMessage,
       "",
       {}},
      {"newer, free, cancelled",
       200,
       VersionFile(kNewer, "Notes", "Yes", kDownload),
       "CancelButton",
       Offer(kNewer, true),
       "Notes",
       {}},
      {"newer, paid, download",
       200,
       VersionFile(kNewer, "Trial", "No", kDownload),
       "ActionButton",
       Offer(kNewer, false),
       "Trial",
       {kDownload}},
      {"newer, paid, website",
       200,
       VersionFile(kNewer, "Trial", "No", kDownload),
       "AlternateActionButton",
       Offer(kNewer, false),
       "Trial",
       {product}},
      {"elements in another order among other text",
       200,
       "<html><p>Hello</p><DownloadURLOSX>" + kDownload + "</DownloadURLOSX> and <Free>Yes</Free>, then " +
           "<Description>Reordered</Description><CurrentVersion>" + kNewer + "</CurrentVersion></html>",
       "ActionButton",
       Offer(kNewer, true),
       "Reordered",
       {kDownload}},
      {"a repeated element: the first counts",
       200,
       VersionFile(kNewer, "First", "Yes", kDownload) +
           VersionFile(Running(), "Second", "No", "http://other"),
       "ActionButton",
       Offer(kNewer, true),
       "First",
       {kDownload}},
      {"\"Yes \" with a space is paid",
       200,
       VersionFile(kNewer, "Notes", "Yes ", kDownload),
       "CancelButton",
       Offer(kNewer, false),
       "Notes",
       {}},
      {"a description with line breaks",
       200,
       VersionFile(kNewer, "New:\r\n- faster\n  - smaller \r", "Yes", kDownload),
       "CancelButton",
       Offer(kNewer, true),
       "New:\n- faster\n  - smaller \n",
       {}},
      {"a version with four fields",
       200,
       VersionFile("99.1.0.7", "Notes", "Yes", kDownload),
       "CancelButton",
       Offer("99.1.0.7", true),
       "Notes",
       {}},
      {"a 404 page with the four elements is a page",
       404,
       VersionFile(kNewer, "Notes", "Yes", kDownload),
       "ActionButton",
       Offer(kNewer, true),
       "Notes",
       {kDownload}},
      {"a 404 page without them", 404, "<html>Not found</html>", "", CommunicationError(404), "", {}, 1},
      {"a 400 page with the four elements is a page",
       400,
       VersionFile(kNewer, "Notes", "Yes", kDownload),
       "ActionButton",
       Offer(kNewer, true),
       "Notes",
       {kDownload}},
      {"a 407 page without them", 407, "<html>Proxy sign-in</html>", "", CommunicationError(407), "", {}, 1},
      {"a 418 page without them", 418, "<html>Teapot</html>", "", CommunicationError(418), "", {}, 1},
      {"a 200 page that names no version",
       200,
       "<html>Sign in to this network</html>",
       "",
       CommunicationError(UpdateWindow::kNoVersionCode),
       "",
       {},
       1},
      {"a version without a leading number",
       200,
       VersionFile("v2", "Notes", "Yes", kDownload),
       "",
       CommunicationError(UpdateWindow::kNoVersionCode),
       "",
       {},
       1},
      {"only the version: paid, no description, no download",
       200,
       "<CurrentVersion>99.1</CurrentVersion>",
       "ActionButton",
       Offer("99.1", false),
       "",
       {product}},
      {"a file: download address goes nowhere near the desktop",
       200,
       VersionFile(kNewer, "Notes", "Yes", "file:///etc/passwd"),
       "ActionButton",
       Offer(kNewer, true),
       "Notes",
       {product}},
      {"a download address that would launch a program",
       200,
       VersionFile(kNewer, "Notes", "Yes", "kestrune-test://run?evil"),
       "ActionButton",
       Offer(kNewer, true),
       "Notes",
       {product}},
  };
}

TEST_F(UpdateCheck, EachPageEndsInItsOutcomeAndClosesTheWindow) {
  for (const PageCase& page : PageCases()) {
    SCOPED_TRACE(page.what);
    // Reset for each case, because every case's expected beep count starts from zero.
    beeps = 0;
    // Only the addresses opened during this case are compared, by slicing off those opened before
    // it.
    const std::size_t openedBefore = browser.Opened().size();
    ServeVersionFile(page.body, page.status);
    const auto seen = AnswerWith(page.press);
    ChooseCheckForUpdates();
    ASSERT_TRUE(WaitUntilEnded());
    ASSERT_TRUE(seen->shown);
    EXPECT_EQ(seen->text.toStdString(), page.message);
    EXPECT_EQ(seen->explanation.toStdString(), page.explanation);
    EXPECT_FALSE(seen->barVisible);
    // Only the current-version outcome changes the status line; every other outcome leaves it at
    // the checking text.
    EXPECT_EQ(seen->status,
              page.message == kCurrentMessage ? "This version is current." : "Checking for updates ...");
    EXPECT_EQ(seen->beepsBefore, page.beeps);
    const std::vector<std::string> all = Opened();
    const std::vector<std::string> opened(all.begin() + long(openedBefore), all.end());
    std::vector<std::string> expected;
    // The placeholder is swapped for the real product page, which depends on the overridden site.
    for (const std::string& address : page.opened)
      expected.push_back(address == "product page" ? ProductPage() : address);
    EXPECT_EQ(opened, expected);
  }
}

}  // namespace
