#pragma once
// The explanation below a message dialog's message: plain text, never markup, that wraps even a word wider
// than the dialog and, past a third of the screen's height, scrolls instead of stretching the dialog, so
// that the dialog and its buttons stay on the screen.
#include <QTextEdit>

class QMessageBox;

namespace platform {

class MessageExplanation : public QTextEdit {
 public:
  // Puts the text below the box's message; the box must have no informative text of its own.
  static void AddTo(QMessageBox& box, const QString& text);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 private:
  MessageExplanation(const QString& text, QWidget* parent);
  int TallestHeight() const;
};

}  // namespace platform
