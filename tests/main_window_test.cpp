// The main window as designed: geometry, locks, labels, the save-folder choice, dragging, closing.
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "app/App.h"
#include "mainwindow/BannerPicture.h"
#include "platform/controls/Canvas.h"
#include "platform/controls/ImplicitInstance.h"
#include "platform/controls/StaticText.h"
#include "platform/controls/Timer.h"
#include "support/AppFixture.h"
#include "support/ModalAnswer.h"
#include "windows/AboutBox.h"

namespace {

// One control's object name and its geometry in parent coordinates (x, y, width, height), first at
// the designed height of 420 and then at the minimum height of 288.
struct Placement {
  const char* name;
  QRect designed;
  QRect atMinimumHeight;
};

// Every bottom-row control sits 132 points higher at the minimum height; the list loses those 132 points.
const Placement kPlacements[] = {
    {"Canvas1", {0, 0, 488, 72}, {0, 0, 488, 72}},
    {"StaticTextVersion", {199, 31, 100, 20}, {199, 31, 100, 20}},
    {"BevelButtonDelete", {364, 370, 60, 22}, {364, 238, 60, 22}},
    {"BevelButtonAction", {430, 370, 60, 22}, {430, 238, 60, 22}},
    {"ListBox1", {2, 122, 488, 240}, {2, 122, 488, 108}},
    {"StaticText2", {9, 369, 186, 20}, {9, 237, 186, 20}},
    {"ChasingArrows1", {336, 370, 16, 16}, {336, 238, 16, 16}},
    {"BevelButtonSavePath", {207, 370, 117, 22}, {207, 238, 117, 22}},
    {"StaticTextWork", {2, 400, 486, 20}, {2, 268, 486, 20}},
    {"StaticText1", {0, 72, 488, 49}, {0, 72, 488, 49}},
};

// Looks controls up through the main window's Qt widget, so every check reads the geometry Qt
// actually applied, not values the window object keeps.
class MainWindowTest : public AppFixture {
 protected:
  QWidget* Frame() { return Main().widget(); }
  // This returns nullptr when no child has that object name, which is why the first test asserts
  // each lookup before it reads any geometry.
  QWidget* Child(const char* name) { return Frame()->findChild<QWidget*>(name); }
  // The frame's height is not assumed to equal Main().Height(), so the difference is kept. If the
  // frame were 440 tall while Main().Height() is 420, ResizeTo(288) would resize the frame to 308.
  void ResizeTo(int height) {
    Frame()->resize(Frame()->width(), Frame()->height() - Main().Height() + height);
    // Delivers the pending resize so that the locks have moved the controls before the geometry is
    // read.
    QApplication::processEvents();
  }
};

TEST_F(MainWindowTest, ControlsStandWhereTheDesignPutsThem) {
  ASSERT_TRUE(Main().Visible());
  EXPECT_EQ(Frame()->windowTitle(), "Kestrune");
  EXPECT_EQ(Main().Width(), 492);
  EXPECT_EQ(Main().Height(), 420);
  for (const Placement& p : kPlacements) {
    QWidget* control = Child(p.name);
    ASSERT_NE(control, nullptr) << p.name;
    EXPECT_EQ(control->geometry(), p.designed) << p.name;
  }
  EXPECT_FALSE(Child("ChasingArrows1")->isVisible());
  EXPECT_FALSE(Child("StaticTextWork")->isVisible());
  // Because the version label is a child of the banner canvas, its rectangle (199, 31) is relative
  // to Canvas1 and not to the window.
  EXPECT_EQ(Child("StaticTextVersion")->parentWidget(), Child("Canvas1"));
}

// Asking for 100 clamps the height at 288, which is 420 minus 132. A bottom-row y of 370 becomes
// 238, and the list's height of 240 becomes 108. Growing back to 420 must restore every designed
// rectangle, so the locks work in both directions.
TEST_F(MainWindowTest, LocksKeepTheBottomRowAtTheBottomAtTheMinimumHeight) {
  ResizeTo(100);
  EXPECT_EQ(Main().Height(), 288);
  for (const Placement& p : kPlacements) EXPECT_EQ(Child(p.name)->geometry(), p.atMinimumHeight) << p.name;
  ResizeTo(420);
  for (const Placement& p : kPlacements) EXPECT_EQ(Child(p.name)->geometry(), p.designed) << p.name;
}

// A request for 700 wide still leaves the window at 492, so the width does not follow resizes.
TEST_F(MainWindowTest, WidthStaysFixed) {
  Frame()->resize(700, Frame()->height());
  QApplication::processEvents();
  EXPECT_EQ(Main().Width(), 492);
}

TEST_F(MainWindowTest, VersionLabelShowsTheLongVersion) {
  EXPECT_EQ(Main().Get<platform::StaticText>("StaticTextVersion").Text(), TheApp().LongVersion());
  // Keeps the check on the line above from passing merely because both sides read "Label:".
  EXPECT_NE(TheApp().LongVersion(), "Label:");
}

// The same pointer comes from the banner function and from the canvas, and it survives ReleaseAll.
// The picture is therefore one shared object, not re-read for each use.
TEST_F(MainWindowTest, BannerIsOnePictureReadOnce) {
  auto banner = Main().Get<platform::Canvas>("Canvas1").Backdrop();
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->Width(), 490);
  EXPECT_EQ(Kestrune_banner2006_01(), banner);
  platform::Window::ReleaseAll();
  EXPECT_EQ(Main().Get<platform::Canvas>("Canvas1").Backdrop(), banner);
}

// The banner's sky changes only from top to bottom, so every column that the artwork leaves alone looks like
// the first one; the last few columns of each window's banner must be such sky.
TEST_F(MainWindowTest, BannerArtworkEndsInsideTheBannerOfBothWindows) {
  // In each row, the 8 rightmost columns are compared with column 0 of that row. Any pixel that
  // differs counts as artwork reaching the edge.
  constexpr int kMargin = 8;
  AboutBox::Instance().Show();
  for (platform::Window* window :
       {static_cast<platform::Window*>(&Main()), static_cast<platform::Window*>(&AboutBox::Instance())}) {
    const QImage shown = window->Get<platform::Canvas>("Canvas1").widget()->grab().toImage();
    ASSERT_FALSE(shown.isNull());
    int artwork = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = shown.width() - kMargin; x < shown.width(); ++x)
        if (shown.pixel(x, y) != shown.pixel(0, y)) ++artwork;
    EXPECT_EQ(artwork, 0) << "banner " << shown.width() << " wide";
  }
}

// The busy indicator's timer is switched through the control it is, as any control is.
TEST_F(MainWindowTest, TimerRunsAsItsControlIsEnabled) {
  // Held as the base Control so that SetEnabled goes through the interface shared by all controls.
  // Fetching the timer again by name shows that the change is the one stored state.
  platform::Control& timer = Main().Get<platform::Timer>("Timer1");
  EXPECT_FALSE(timer.Enabled());
  timer.SetEnabled(true);
  EXPECT_TRUE(Main().Get<platform::Timer>("Timer1").Enabled());
  EXPECT_TRUE(timer.Enabled());
  timer.SetEnabled(false);
  EXPECT_FALSE(Main().Get<platform::Timer>("Timer1").Enabled());
}

TEST_F(MainWindowTest, SaveFolderFollowsTheLastAnswerOfTheChooser) {
  QTemporaryDir first, second;
  auto choose = [&](const QString& folder) {
    AnswerNextModal<QFileDialog>([folder](QFileDialog* dialog) {
      // An empty folder stands for the user cancelling the chooser.
      if (folder.isEmpty()) return dialog->reject();
      // Typed into the name field, as a user may: the dialog takes it as an absolute path.
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText(folder);
      QMetaObject::invokeMethod(dialog, "accept");
    });
    // Runs the button's handler, and that handler opens the QFileDialog answered above.
    Main().BevelButtonSavePath_Action();
  };
  choose(first.path());
  ASSERT_NE(Main().DestinationFolder, nullptr);
  EXPECT_EQ(QString::fromStdString(Main().DestinationFolder->AbsolutePath()),
            QDir(first.path()).absolutePath());
  choose(second.path());
  EXPECT_EQ(QString::fromStdString(Main().DestinationFolder->AbsolutePath()),
            QDir(second.path()).absolutePath());
  // Cancelling clears the choice to nullptr; the second folder is not kept.
  choose(QString());
  EXPECT_EQ(Main().DestinationFolder, nullptr);
}

TEST_F(MainWindowTest, DraggingTheBackgroundMovesTheWindowWithThePointer) {
  Main().SetLeft(100);
  Main().SetTop(80);
  const QPoint background(201, 380);  // between the counter and "Choose save folder"
  const QPoint press = QPoint(Main().Left(), Main().Top()) + background;
  QCursor::setPos(press);
  // The events carry points unlike the pointer's, which the drag must not use.
  QMouseEvent down(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(press), Qt::LeftButton, Qt::LeftButton,
                   {});
  QApplication::sendEvent(Frame(), &down);
  // The offsets must be the press point relative to the window's top-left corner, taken from the
  // pointer position. The event's local point (3, 3) must not be used.
  EXPECT_EQ(Main().offsetx, background.x());
  EXPECT_EQ(Main().offsety, background.y());

  QCursor::setPos(press + QPoint(37, -21));
  QMouseEvent move(QEvent::MouseMove, QPointF(9, 9), QPointF(press), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(Frame(), &move);
  // The pointer went to 100 + 201 + 37 across and 80 + 380 - 21 down. Subtracting the offsets 201
  // and 380 gives 137 and 59. The event's global point still says press, so only the pointer gives
  // this answer.
  EXPECT_EQ(Main().Left(), 137);
  EXPECT_EQ(Main().Top(), 59);

  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(9, 9), QPointF(press), Qt::LeftButton, Qt::NoButton, {});
  QApplication::sendEvent(Frame(), &up);
  QCursor::setPos(press + QPoint(100, 100));
  QMouseEvent after(QEvent::MouseMove, QPointF(9, 9), QPointF(press), Qt::NoButton, Qt::NoButton, {});
  QApplication::sendEvent(Frame(), &after);
  // After the release, a pointer move of (100, 100) leaves Left at 137, because the button release
  // ended the drag.
  EXPECT_EQ(Main().Left(), 137);
}

TEST_F(MainWindowTest, ClosingTheMainWindowEndsTheRunWithStatusZero) {
  // Creates the main window before the event loop starts.
  Main();
  // The close is queued with a zero timer so that it runs inside exec and not before it.
  QTimer::singleShot(0, [] { Window1::Instance().Close(); });
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_EQ(platform::ImplicitInstance<Window1>::Existing(), nullptr);
}

// The close arrives while DoEvents is yielding inside what stands for a running handler.
// Afterwards the singleton slot is empty, but the reference held by the test must still answer
// Width().
TEST_F(MainWindowTest, ClosedWindowOutlivesTheYieldOfAHandlerStillRunningOnIt) {
  Window1& window = Main();
  QTimer::singleShot(0, [&window] { window.Close(); });
  // A handler yields twice while the close comes in; the window must still be whole afterwards.
  platform::DoEvents();
  platform::DoEvents();
  EXPECT_EQ(platform::ImplicitInstance<Window1>::Existing(), nullptr);
  EXPECT_EQ(window.Width(), 492);
  // The exit is queued so that exec returns at once, after whatever the close left for the event
  // loop.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QApplication::exec();
}

}  // namespace
