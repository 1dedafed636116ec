// The About window: its two triggers on the main window, Close against the title bar's close button, the
// link's hover look and its hand-over to the browser, the shared banner, and the design.
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <functional>
#include <string>
#include <typeinfo>

#include "app/App.h"
#include "app/Menu.h"
#include "platform/controls/Canvas.h"
#include "platform/controls/EditField.h"
#include "platform/controls/ImplicitInstance.h"
#include "platform/controls/MouseCursor.h"
#include "platform/controls/PushButton.h"
#include "platform/controls/StaticText.h"
#include "platform/desktop/ProductSite.h"
#include "support/AppFixture.h"
#include "support/UrlCatcher.h"
#include "windows/AboutBox.h"
#include "windows/Curseur.h"

using platform::Color;
using platform::StaticText;

namespace {

// The link's colour at rest; kOrange is its colour while the pointer is over it.
constexpr Color kBlue{0, 0, 255};
constexpr Color kOrange{255, 100, 0};

class AboutBoxTest : public AppFixture {
 protected:
  // The About window if one has been built, otherwise null; unlike Instance it never builds one,
  // so tests can see whether a trigger created a window.
  static AboutBox* Existing() { return platform::ImplicitInstance<AboutBox>::Existing(); }

  void PressMainBanner() {
    // Clicks the main window's banner at (40, 30), one of the two triggers that bring up the About
    // window.
    QTest::mouseClick(Main().ControlNamed("Canvas1").widget(), Qt::LeftButton, {}, QPoint(40, 30));
  }
  void ChooseAboutItem() {
    Main();
    QAction* item = Menu::Instance().Lookup("AboutKestrune")->action();
    // ASSERT_TRUE in a void helper only returns from the helper, so a disabled item leaves the
    // calling test running without the trigger.
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
  }
  // Opens the About window by the main window's banner; null when nothing opened.
  AboutBox* Open() {
    PressMainBanner();
    // Checked without building, so a press that showed nothing gives null rather than a fresh
    // window.
    return Existing();
  }

  static QWidget* Widget(const AboutBox& about, const char* name) {
    return about.ControlNamed(name).widget();
  }
  // StaticText4 is the product-page link: the label whose colour, cursor and presses the tests
  // watch.
  static StaticText& Link(const AboutBox& about) { return about.Get<StaticText>("StaticText4"); }

  static void Enter(QWidget* widget) {
    // The event is sent straight to the widget at local point (4, 4), so the hover handlers run
    // synchronously with no real pointer on screen.
    const QPointF at(4, 4);
    QEnterEvent enter(at, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &enter);
  }
  static void Leave(QWidget* widget) {
    // A bare Leave event, likewise delivered synchronously, ends the hover.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
  }
  static void Press(QWidget* widget, QPoint at) {
    // Only a press is sent, with no release, so the link must react on the press itself.
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
  }

  // The cursor shown over the link: the label sets none of its own, so it is the window's.
  static bool ShowsCursor168(const AboutBox& about) {
    // curseur() must be non-null here; the test that checks the hover look asserts that first.
    // Shape, image and hot spot are all compared, as two bitmap cursors can differ in any of them.
    const QCursor shown = Widget(about, "StaticText4")->cursor();
    return shown.shape() == Qt::BitmapCursor &&
           shown.pixmap().toImage() == curseur()->cursor().pixmap().toImage() &&
           shown.hotSpot() == curseur()->cursor().hotSpot();
  }
  static bool ShowsArrow(const AboutBox& about) {
    return Widget(about, "StaticText4")->cursor().shape() == Qt::ArrowCursor;
  }

  static int AboutWindowsOnScreen() {
    // Counts visible top-level windows by their title, so a second About window built by a trigger
    // would make the count 2.
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && widget->windowTitle() == QStringLiteral("About Kestrune")) ++count;
    return count;
  }
};

TEST_F(AboutBoxTest, BothTriggersShowTheSameOneWindow) {
  Main();
  // Nothing is built before the first trigger.
  EXPECT_EQ(Existing(), nullptr);

  AboutBox* about = Open();
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(about->Visible());
  // Both version labels carry the same long version string.
  EXPECT_EQ(about->Get<StaticText>("StaticTextVersion").Text(), TheApp().LongVersion());
  EXPECT_EQ(about->Get<StaticText>("StaticTextVersion1").Text(), TheApp().LongVersion());

  // The menu item and a second banner press both reuse the window already shown.
  ChooseAboutItem();
  EXPECT_EQ(Existing(), about);
  PressMainBanner();
  EXPECT_EQ(Existing(), about);
  EXPECT_TRUE(about->Visible());
  EXPECT_EQ(AboutWindowsOnScreen(), 1);
  // The main window neither quits nor takes the banner press as a drag of the window.
  EXPECT_TRUE(Main().Visible());
}

TEST_F(AboutBoxTest, CloseHidesAndEitherTriggerShowsTheSameWindowUnchanged) {
  // Both ways of pressing Close, crossed with both triggers below, make four close-and-reopen
  // rounds.
  const std::function<void(AboutBox&)> closes[] = {
      [](AboutBox& about) { QTest::mouseClick(Widget(about, "PushButton1"), Qt::LeftButton); },
      // Return presses the default button, also when it reaches the window through the read-only text.
      [](AboutBox& about) { QTest::keyClick(Widget(about, "EditField1"), Qt::Key_Return); },
  };
  const std::function<void()> triggers[] = {[this] { PressMainBanner(); }, [this] { ChooseAboutItem(); }};
  AboutBox* about = Open();
  ASSERT_NE(about, nullptr);
  // A guarded pointer to the frame, compared after each reopening to prove the same widget comes
  // back.
  const QPointer<QWidget> frame = about->widget();
  // Marks that show the window is neither rebuilt nor its labels set again, and that hiding keeps the hover.
  about->Get<StaticText>("StaticTextVersion").SetText("kept");
  Enter(Widget(*about, "StaticText4"));

  for (const auto& close : closes) {
    for (const auto& trigger : triggers) {
      close(*about);
      // Lets queued events run before the window is checked hidden.
      QTest::qWait(0);
      // ASSERT so a destroyed window stops the round before it is dereferenced.
      ASSERT_EQ(Existing(), about);
      EXPECT_FALSE(about->Visible());

      trigger();
      EXPECT_EQ(Existing(), about);
      EXPECT_EQ(about->widget(), frame.data());
      EXPECT_TRUE(about->Visible());
      EXPECT_EQ(about->Get<StaticText>("StaticTextVersion").Text(), "kept");
      EXPECT_EQ(about->Get<StaticText>("StaticTextVersion1").Text(), TheApp().LongVersion());
      // The hover set before the first close is still on after reopening, as no Leave was sent.
      EXPECT_EQ(Link(*about).TextColor(), kOrange);
      EXPECT_TRUE(ShowsCursor168(*about));
    }
  }
}

TEST_F(AboutBoxTest, TitleBarCloseThenTriggerBuildsANewWindow) {
  AboutBox* about = Open();
  ASSERT_NE(about, nullptr);
  about->Get<StaticText>("StaticTextVersion").SetText("old");
  Enter(Widget(*about, "StaticText4"));
  const QPointer<QWidget> oldFrame = about->widget();

  // Closing the frame itself, as the title bar's button does, destroys the window, unlike the
  // Close button.
  oldFrame->close();
  EXPECT_EQ(Existing(), nullptr);
  // QTRY_VERIFY polls with the event loop running until the widget is deleted.
  QTRY_VERIFY(oldFrame.isNull());
  EXPECT_TRUE(Main().Visible());

  ChooseAboutItem();
  AboutBox* fresh = Existing();
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->Visible());
  // A newly built window sets its version labels again, and the link is back at rest in blue.
  EXPECT_EQ(fresh->Get<StaticText>("StaticTextVersion").Text(), TheApp().LongVersion());
  EXPECT_EQ(fresh->Get<StaticText>("StaticTextVersion1").Text(), TheApp().LongVersion());
  EXPECT_EQ(Link(*fresh).TextColor(), kBlue);
  EXPECT_EQ(AboutWindowsOnScreen(), 1);
}

TEST_F(AboutBoxTest, LinkTurnsOrangeWithCursor168WhileThePointerIsOverIt) {
  ASSERT_NE(curseur(), nullptr);
  AboutBox* about = Open();
  ASSERT_NE(about, nullptr);
  QWidget* link = Widget(*about, "StaticText4");
  EXPECT_EQ(Link(*about).TextColor(), kBlue);

  // Two passes check that the hover turns on and off again, not just once.
  for (int pass = 0; pass < 2; ++pass) {
    Enter(link);
    EXPECT_EQ(Link(*about).TextColor(), kOrange);
    // The stored colour is also applied to the label's palette, so it shows on screen.
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(255, 100, 0));
    EXPECT_TRUE(ShowsCursor168(*about));
    // The cursor is the window's, so it shows over the rest of the window too until the pointer leaves.
    EXPECT_EQ(Widget(*about, "StaticText1")->cursor().shape(), Qt::BitmapCursor);

    Leave(link);
    EXPECT_EQ(Link(*about).TextColor(), kBlue);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    // After Leave the window's cursor is the arrow again.
    EXPECT_TRUE(ShowsArrow(*about));
  }
}

// Points the product site elsewhere for its lifetime.
class SiteOverride {
 public:
  // Keeps the site in force at construction and puts it back in the destructor, which runs even
  // when a fatal assertion leaves the test early.
  explicit SiteOverride(const std::string& site) : built_(platform::ProductSite()) {
    platform::OverrideProductSite(site);
  }
  ~SiteOverride() { platform::OverrideProductSite(built_); }

 private:
  std::string built_;
};

TEST_F(AboutBoxTest, EveryPressOnTheLinkHandsTheProductPageToTheBrowser) {
  // The build's site, and another that a window made meanwhile follows in its text and its page alike.
  for (const std::string& site : {platform::ProductSite(), std::string("http://127.0.0.1:8080")}) {
    SCOPED_TRACE(site);
    // Overriding before Open means the window built in this pass reads the overridden site for its
    // link.
    const SiteOverride pointed(site);
    UrlCatcher browser;
    AboutBox* about = Open();
    ASSERT_NE(about, nullptr);
    // The link's text is the site plus "/kestrune/", while a press opens the page file beneath it.
    EXPECT_EQ(Link(*about).Text(), site + "/kestrune/");
    QWidget* link = Widget(*about, "StaticText4");
    Enter(link);

    // One press on the text, one on the blank margin left of the centred text.
    Press(link, QPoint(104, 6));
    // (1, 6) lies in the label's blank margin, so a press counts anywhere on the label, not only
    // on its text.
    Press(link, QPoint(1, 6));

    QStringList opened;
    for (const QUrl& url : browser.Opened()) opened << url.toString();
    const QString page = QString::fromStdString(site + "/kestrune/kestrune.html");
    // One page per press: two presses open the page twice, in order.
    EXPECT_EQ(opened, QStringList({page, page}));
    EXPECT_EQ(Link(*about).TextColor(), kOrange);
    // A press leaves the hover look and the window as they were.
    EXPECT_TRUE(ShowsCursor168(*about));
    EXPECT_TRUE(about->Visible());

    const QPointer<QWidget> frame = about->widget();
    // Closing destroys the window, so the next pass builds a new one that reads the next site.
    frame->close();
    QTRY_VERIFY(frame.isNull());
  }
}

TEST_F(AboutBoxTest, BannerPictureIsTheMainWindowsOneHoweverOftenTheWindowOpens) {
  // The main window's banner picture object; each About window is to use this same pointer, not a
  // copy.
  const auto banner = Main().Get<platform::Canvas>("Canvas1").Backdrop();
  ASSERT_NE(banner, nullptr);
  for (int opening = 0; opening < 3; ++opening) {
    AboutBox* about = Open();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->Get<platform::Canvas>("Canvas1").Backdrop(), banner);
    const QPointer<QWidget> frame = about->widget();
    // Closing and waiting for deletion makes each opening build a new About window.
    frame->close();
    QTRY_VERIFY(frame.isNull());
  }
}

TEST_F(AboutBoxTest, PressOnTheAboutWindowsOwnBannerDoesNothing) {
  UrlCatcher browser;
  AboutBox* about = Open();
  ASSERT_NE(about, nullptr);
  // Top-level window count before the press, to show the press opens nothing new.
  const int windows = QApplication::topLevelWidgets().size();

  QTest::mouseClick(Widget(*about, "Canvas1"), Qt::LeftButton, {}, QPoint(40, 30));
  QTest::qWait(0);

  EXPECT_EQ(Existing(), about);
  EXPECT_TRUE(about->Visible());
  EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
  EXPECT_TRUE(browser.Opened().empty());
  // The link stays blue: the press neither reached it nor started a hover.
  EXPECT_EQ(Link(*about).TextColor(), kBlue);
}

TEST_F(AboutBoxTest, DesignIsHiddenOnCreationWithItsControlsInPlace) {
  Main();
  // Get builds the window without showing it.
  AboutBox& about = platform::ImplicitInstance<AboutBox>::Get();
  EXPECT_FALSE(about.Visible());
  // The version labels are set while the window is created, before it is first shown.
  EXPECT_EQ(about.Get<StaticText>("StaticTextVersion").Text(), TheApp().LongVersion());
  EXPECT_EQ(about.Get<StaticText>("StaticTextVersion1").Text(), TheApp().LongVersion());

  QWidget* frame = about.widget();
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("About Kestrune"));
  EXPECT_EQ(about.Width(), 490);
  EXPECT_EQ(about.Height(), 286);
  // Equal minimum and maximum sizes mean the window cannot be resized.
  EXPECT_EQ(frame->minimumSize(), frame->maximumSize());
  EXPECT_TRUE(frame->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);

  struct Expected {
    const char* name;
    QRect place;  // within the window's content, or within the banner for the banner's version label
    // 0 for the banner, whose font is not checked.
    int pixelSize;
    bool bold, underline;
    const std::type_info& cls;
  };
  const Expected controls[] = {
      {"PushButton1", {385, 252, 69, 20}, 10, false, false, typeid(platform::PushButton)},
      {"StaticTextVersion", {136, 30, 100, 35}, 12, true, false, typeid(StaticText)},
      {"EditField1", {26, 140, 428, 87}, 10, false, false, typeid(platform::EditField)},
      {"StaticText4", {136, 79, 208, 13}, 10, false, true, typeid(StaticText)},
      {"Canvas1", {0, 0, 490, 72}, 0, false, false, typeid(platform::Canvas)},
      {"StaticTextVersion1", {207, 32, 100, 20}, 14, true, false, typeid(StaticText)},
      {"StaticText1", {26, 97, 428, 40}, 10, true, false, typeid(StaticText)},
  };
  for (const Expected& expected : controls) {
    SCOPED_TRACE(expected.name);
    platform::Control& control = about.ControlNamed(expected.name);
    EXPECT_EQ(typeid(control), expected.cls);
    EXPECT_TRUE(control.Visible());
    EXPECT_EQ(control.widget()->geometry(), expected.place);
    // The banner has no text, so its font checks are skipped.
    if (!expected.pixelSize) continue;
    EXPECT_EQ(control.widget()->font().pixelSize(), expected.pixelSize);
    EXPECT_EQ(control.widget()->font().bold(), expected.bold);
    EXPECT_EQ(control.widget()->font().underline(), expected.underline);
  }
  // StaticTextVersion1 is a child of the banner, which is why its place is given within the
  // banner.
  EXPECT_EQ(Widget(about, "StaticTextVersion1")->parentWidget(), Widget(about, "Canvas1"));
  EXPECT_TRUE(static_cast<QPushButton*>(Widget(about, "PushButton1"))->isDefault());
  EXPECT_EQ(static_cast<QPushButton*>(Widget(about, "PushButton1"))->text(), QStringLiteral("Close"));

  EXPECT_EQ(about.Get<StaticText>("StaticTextVersion").TextColor(), Color(33, 72, 126));
  EXPECT_EQ(about.Get<StaticText>("StaticTextVersion1").TextColor(), Color(196, 190, 217));
  EXPECT_EQ(about.Get<StaticText>("StaticText1").TextColor(), Color(0, 0, 0));
  EXPECT_EQ(Link(about).TextColor(), kBlue);
  EXPECT_EQ(Link(about).Text(), platform::ProductSite() + "/kestrune/");
  // The stored description keeps a carriage return, while the label on screen shows it as a
  // newline, as checked next.
  EXPECT_EQ(about.Get<StaticText>("StaticText1").Text(),
            "Flatten and add fast start to your QuickTime movies.\r Also convert mp4, m4v, mp3 and m4a files "
            "to fast "
            "start QuickTime movies.");
  EXPECT_TRUE(
      static_cast<QLabel*>(Widget(about, "StaticText1"))->text().contains(QStringLiteral(".\n Also")));
}

TEST_F(AboutBoxTest, NoteFieldIsReadOnlyCentredAndEndsWithTheMakersNotice) {
  Main();
  AboutBox& about = platform::ImplicitInstance<AboutBox>::Get();
  const std::string text = about.Get<platform::EditField>("EditField1").Text();

  const std::string donate =
      "Kestrune is free but if you use it, please Donate to help future development.\r\r";
  ASSERT_EQ(text.substr(0, donate.size()), donate);
  const std::string notice = text.substr(donate.size());
  const auto gap = notice.find("\r\r");
  ASSERT_NE(gap, std::string::npos);
  // Splits at the first double carriage return; gap + 2 skips both.
  const std::string copyright = notice.substr(0, gap), licence = notice.substr(gap + 2);
  EXPECT_NE(copyright.find("Copyright"), std::string::npos);
  EXPECT_NE(copyright.find("Kestrune"), std::string::npos);
  EXPECT_NE(licence.find("licen"), std::string::npos);
  // Neither part may hold a line break of its own.
  for (const std::string& line : {copyright, licence})
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;

  auto* field = static_cast<QTextEdit*>(Widget(about, "EditField1"));
  EXPECT_TRUE(field->isReadOnly());
  EXPECT_EQ(field->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(field->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(field->palette().color(QPalette::Base), QColor(255, 255, 255));
  EXPECT_EQ(field->palette().color(QPalette::Text), QColor(0, 0, 0));
  // Each carriage return is a line break on screen: five lines, every one centred.
  EXPECT_EQ(field->document()->blockCount(), 5);
  for (QTextBlock block = field->document()->begin(); block.isValid(); block = block.next())
    EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter)
        << block.text().toStdString();

  // Shown, every line fits the field's width: none wraps onto a second line.
  about.Show();
  QTest::qWait(0);
  for (QTextBlock block = field->document()->begin(); block.isValid(); block = block.next())
    EXPECT_LE(block.layout()->lineCount(), 1) << block.text().toStdString();
}

}  // namespace
