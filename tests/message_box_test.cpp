// The platform's message box: its text, which may carry file names and the engine's messages, is shown as it
// reads, never as markup, with the program's carriage returns as line breaks.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>

#include "platform/desktop/Application.h"
#include "support/ModalAnswer.h"

namespace {

TEST(MessageBox, ShowsMarkupAndEntitiesAsTheyReadWithItsLineBreaks) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"\u201c<b>clip<i>.mov\u201d is not a movie.", "\u201c<b>clip<i>.mov\u201d is not a movie."},
      {"a&lt;b.mp4\rcould not be read.", "a&lt;b.mp4\ncould not be read."},
      {"first\r\nsecond", "first\nsecond"},
  };
  for (const auto& c : cases) {
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    AnswerNextModal<QMessageBox>([&](QMessageBox* box) {
      format = box->textFormat();
      shown = box->text();
      box->button(QMessageBox::Ok)->click();
    });
    platform::MsgBox(c.text);
    EXPECT_EQ(format, Qt::PlainText) << c.text;
    EXPECT_EQ(shown, QString::fromUtf8(c.shown));
  }
}

}  // namespace
