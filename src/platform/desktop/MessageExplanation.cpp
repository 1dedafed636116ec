#include "platform/desktop/MessageExplanation.h"

#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Space above and below the text, as the message box leaves around an explanation of its own.
constexpr int kGap = 6;

}  // namespace

void MessageExplanation::AddTo(QMessageBox& box, const QString& text) {
  if (text.isEmpty()) return;
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  auto* message = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (!grid || !message) return;
  int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
  grid->getItemPosition(grid->indexOf(message), &row, &column, &rowSpan, &columnSpan);
  // The message box keeps the row below its message for an informative text, which this one stands in for.
  grid->addWidget(new MessageExplanation(text, &box), row + 1, column);
}

MessageExplanation::MessageExplanation(const QString& text, QWidget* parent) : QTextEdit(parent) {
  setObjectName(QStringLiteral("Explanation"));
  setPlainText(text);
  setReadOnly(true);
  setFocusPolicy(Qt::NoFocus);  // Return and Escape keep answering the dialog
  setFrameShape(QFrame::NoFrame);
  viewport()->setAutoFillBackground(false);
  document()->setDocumentMargin(0);
  setViewportMargins(0, kGap, 0, kGap);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

int MessageExplanation::heightForWidth(int width) const {
  QTextDocument laidOut;
  laidOut.setDefaultFont(font());
  laidOut.setDefaultTextOption(document()->defaultTextOption());
  laidOut.setDocumentMargin(document()->documentMargin());
  laidOut.setPlainText(toPlainText());
  laidOut.setTextWidth(width - 2 * frameWidth());
  const int whole = int(std::ceil(laidOut.size().height())) + 2 * (frameWidth() + kGap);
  return std::min(whole, TallestHeight());
}

int MessageExplanation::TallestHeight() const {
  return std::max(3 * fontMetrics().lineSpacing(), screen()->availableGeometry().height() / 3);
}

}  // namespace platform
