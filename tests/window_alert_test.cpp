// The missing-file alert: its design, reuse while hidden, Return, resizing, closing, and the caution icon.
#include <QApplication>
#include <QFontMetricsF>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <vector>

#include "platform/controls/ImplicitInstance.h"
#include "platform/controls/PushButton.h"
#include "platform/controls/StaticText.h"
#include "support/AppFixture.h"
#include "windows/WindowAlert.h"

namespace {

struct Place {
  const char* name;
  QRect geometry;
};

const Place kPlaces[] = {
    {"PushButton1", QRect(344, 94, 91, 20)},
    {"StaticText1", QRect(106, 39, 329, 43)},
    {"Canvas1", QRect(39, 22, 60, 60)},
};

class WindowAlertTest : public AppFixture {
 protected:
  // Looks a control up by its object name among the alert widget's children, so a name with no
  // matching child yields nullptr.
  static QWidget* Widget(WindowAlert& alert, const char* name) {
    return alert.widget()->findChild<QWidget*>(QString::fromLatin1(name));
  }
  // Sets the text through the platform StaticText wrapper rather than the QLabel, so the reuse
  // test can check that the wrapper's Text and the QLabel agree.
  static void SetMessage(WindowAlert& alert, const std::string& text) {
    alert.Get<platform::StaticText>("StaticText1").SetText(text);
  }
  static void ExpectControlsInPlace(WindowAlert& alert) {
    for (const Place& place : kPlaces)
      EXPECT_EQ(Widget(alert, place.name)->geometry(), place.geometry) << place.name;
  }
  // Pixels of the label that differ from its background, by row.
  static std::vector<bool> InkRows(QWidget* label) {
    // grab() renders the label to a pixmap, and a row counts as inked when any of its pixels
    // differs from the palette's Window colour, so a row that is all background stays false.
    const QImage image = label->grab().toImage();
    const QRgb background = label->palette().color(QPalette::Window).rgb();
    std::vector<bool> rows(image.height(), false);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != background) rows[y] = true;
    return rows;
  }
};

TEST_F(WindowAlertTest, FirstUseOpensTheAlertWithItsDesign) {
  // No alert may exist yet, so this test shows that Instance() itself builds the alert and shows
  // it.
  ASSERT_EQ(platform::ImplicitInstance<WindowAlert>::Existing(), nullptr);
  WindowAlert& alert = WindowAlert::Instance();
  EXPECT_TRUE(alert.Visible());
  EXPECT_EQ(alert.Width(), 455);
  EXPECT_EQ(alert.Height(), 132);
  EXPECT_EQ(alert.widget()->windowTitle(), QStringLiteral("Untitled"));
  ExpectControlsInPlace(alert);

  auto* abort = qobject_cast<QPushButton*>(Widget(alert, "PushButton1"));
  ASSERT_NE(abort, nullptr);
  EXPECT_EQ(abort->text(), QStringLiteral("Abort"));
  // Being the default button is what lets Return trigger Abort in ReturnPressesAbort.
  EXPECT_TRUE(abort->isDefault());

  auto* label = qobject_cast<QLabel*>(Widget(alert, "StaticText1"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QStringLiteral("Label:"));
  EXPECT_TRUE(label->wordWrap());
  EXPECT_TRUE(label->font().bold());
  EXPECT_EQ(label->font().pixelSize(), 10);
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(33, 72, 126));
  // The canvas never takes keyboard focus.
  EXPECT_EQ(Widget(alert, "Canvas1")->focusPolicy(), Qt::NoFocus);
}

TEST_F(WindowAlertTest, AbortHidesAndTheNextUseShowsTheSameAlertWithTheNewMessage) {
  WindowAlert& first = WindowAlert::Instance();
  SetMessage(first, "Unable to find  : one.mov");
  first.Show();
  // Push acts as a click: the alert hides but the instance survives, which is why the next
  // Instance() returns the same object.
  first.Get<platform::PushButton>("PushButton1").Push();
  EXPECT_FALSE(first.Visible());

  WindowAlert& second = WindowAlert::Instance();
  EXPECT_EQ(&second, &first);
  SetMessage(second, "Unable to find  : two.mov");
  second.Show();
  EXPECT_TRUE(second.Visible());
  EXPECT_EQ(second.Get<platform::StaticText>("StaticText1").Text(), "Unable to find  : two.mov");
  EXPECT_EQ(qobject_cast<QLabel*>(Widget(second, "StaticText1"))->text(),
            QStringLiteral("Unable to find  : two.mov"));
}

TEST_F(WindowAlertTest, ReturnPressesAbort) {
  WindowAlert& alert = WindowAlert::Instance();
  alert.Show();
  QWidget* focus = alert.widget()->focusWidget();
  // The focus widget can be null, so the key then goes to the window itself.
  QTest::keyClick(focus ? focus : alert.widget(), Qt::Key_Return);
  EXPECT_FALSE(alert.Visible());
  // Return only hides the alert, and the same instance is still registered.
  EXPECT_EQ(platform::ImplicitInstance<WindowAlert>::Existing(), &alert);
}

TEST_F(WindowAlertTest, ResizingMovesNoControl) {
  WindowAlert& alert = WindowAlert::Instance();
  // The second size, 200 by 90, is smaller than the controls' own extent, and even then no control
  // moves.
  for (const QSize size : {QSize(700, 300), QSize(200, 90)}) {
    alert.widget()->resize(size);
    // qWait(0) runs pending events, so any layout work caused by the resize finishes before
    // geometry is checked.
    QTest::qWait(0);
    ASSERT_EQ(QSize(alert.Width(), alert.Height()), size);
    ExpectControlsInPlace(alert);
  }
}

TEST_F(WindowAlertTest, AClosedAlertIsBuiltAnew) {
  WindowAlert& old = WindowAlert::Instance();
  SetMessage(old, "Unable to find  : gone.mov");
  old.Close();
  // Close unregisters the instance at once, unlike Abort, which only hides it.
  EXPECT_EQ(platform::ImplicitInstance<WindowAlert>::Existing(), nullptr);
  // Pending events run before the alert is rebuilt.
  QTest::qWait(0);

  WindowAlert& fresh = WindowAlert::Instance();
  EXPECT_TRUE(fresh.Visible());
  // The rebuilt alert shows its design text, not the message set before closing.
  EXPECT_EQ(fresh.Get<platform::StaticText>("StaticText1").Text(), "Label:");
}

TEST_F(WindowAlertTest, TheCautionIconSitsAtTheCanvasTopLeft) {
  WindowAlert& alert = WindowAlert::Instance();
  // Both images use RGB32, so the comparison sees only colours and not a difference in format.
  const QImage window = alert.widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Crops the canvas rectangle listed in kPlaces.
  const QImage canvas = window.copy(39, 22, 60, 60);

  // The expected image is the canvas background with the style's warning icon drawn at 0,0 at its
  // message-box size.
  QImage expected(60, 60, QImage::Format_RGB32);
  expected.fill(Widget(alert, "Canvas1")->palette().color(QPalette::Window));
  QStyle* style = QApplication::style();
  const int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize);
  {
    QPainter painter(&expected);
    painter.drawPixmap(0, 0, style->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size));
  }
  // The icon's centre must differ from the far corner, which stays background while the icon is
  // smaller than 60 px; otherwise an empty canvas would match an empty expectation.
  ASSERT_NE(expected.pixel(size / 2, size / 2), expected.pixel(59, 59)) << "the style draws no icon";
  EXPECT_EQ(canvas, expected);
}

TEST_F(WindowAlertTest, ALongNameWrapsInsideTheLabelInWholeLines) {
  WindowAlert& alert = WindowAlert::Instance();
  // 200 'w' characters form one word with no spaces, so the label has to break it by characters.
  SetMessage(alert, "Unable to find  : " + std::string(200, 'w') + ".mov");
  QWidget* label = Widget(alert, "StaticText1");
  EXPECT_EQ(label->geometry(), QRect(106, 39, 329, 43));

  const std::vector<bool> ink = InkRows(label);
  const int line = int(QFontMetricsF(label->font()).height());
  // With a 13 px line height, whole = 43 / 13 = 3, leaving rows 39 to 42 below the last whole
  // line.
  const int whole = 43 / line;
  ASSERT_GE(whole, 3);
  auto inked = [&](int from, int to) {
    return std::find(ink.begin() + from, ink.begin() + to, true) != ink.begin() + to;
  };
  // In that example, rows 26 to 38 must hold ink and rows 39 to 42 must stay blank, so no line is
  // cut off at the bottom.
  EXPECT_TRUE(inked((whole - 1) * line, whole * line)) << "the name breaks onto the last whole line";
  EXPECT_FALSE(inked(whole * line, 43)) << "no line is cut by the frame";
}

}  // namespace
