#include "platform/desktop/ProgressWindow.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>
#include <utility>

#include "platform/controls/QtText.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/InputHold.h"

namespace platform {
namespace {

constexpr int kSteps = 1000;
std::chrono::milliseconds showDelay{500};

// Comes up transparent and turns opaque once its first frame is drawn, so that a compositing desktop never
// shows it empty.
class Dialog : public QDialog {
 protected:
  void paintEvent(QPaintEvent* event) override {
    QDialog::paintEvent(event);
    if (!std::exchange(drawn_, true)) QTimer::singleShot(0, this, [this] { setWindowOpacity(1.0); });
  }

 private:
  bool drawn_ = false;
};

}  // namespace

struct ProgressWindow::Parts {
  Dialog dialog;
  QLabel* label = new QLabel(&dialog);
  QProgressBar* bar = new QProgressBar(&dialog);
  QPushButton* cancelButton = new QPushButton(QStringLiteral("Cancel"), &dialog);
  // The menu bar's Quit is out of reach from here; its shortcut works here too.
  QShortcut quit{QKeySequence(Qt::CTRL | Qt::Key_Q), &dialog};
  QTimer showTimer;
  QElapsedTimer piece;
  std::chrono::milliseconds worked{0};
  std::optional<InputHold> hold;
  std::function<void()> cancel;
  bool shown = false;
  bool cancelled = false;

  Parts() {
    dialog.setObjectName(QStringLiteral("ProgressWindow"));
    dialog.setWindowTitle(QStringLiteral("Kestrune"));
    label->setTextFormat(Qt::PlainText);  // whatever characters a file name holds
    label->setMinimumWidth(320);
    bar->setTextVisible(false);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(bar);
    layout->addWidget(cancelButton, 0, Qt::AlignRight);
    QObject::connect(cancelButton, &QPushButton::clicked, &dialog, &QDialog::reject);
    // Escape and the close box reject the dialog too.
    QObject::connect(&dialog, &QDialog::rejected, [this] { Cancel(); });
    QObject::connect(&quit, &QShortcut::activated, [] { Quit(0); });
    showTimer.setSingleShot(true);
    QObject::connect(&showTimer, &QTimer::timeout, [this] { Show(); });
    // Raised only when the user comes back to Kestrune, not while another program has the focus.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &dialog,
                     [this](Qt::ApplicationState state) {
                       if (state == Qt::ApplicationActive && dialog.isVisible()) {
                         dialog.raise();
                         dialog.activateWindow();
                       }
                     });
    // It takes the focus only from Kestrune's own windows (Show), never from another program.
    dialog.setAttribute(Qt::WA_ShowWithoutActivating);
    // Laid out and made ready beforehand, so that it is drawn at once when it shows.
    dialog.ensurePolished();
    dialog.adjustSize();
    dialog.winId();
    dialog.setWindowOpacity(0.0);
  }

  void Show() {
    if (shown || cancelled || !hold) return;  // held only while a piece of work runs
    shown = true;
    dialog.show();
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) dialog.activateWindow();
  }

  void Cancel() {
    cancelled = true;
    showTimer.stop();
    dialog.hide();
    if (cancel) cancel();
  }
};

ProgressWindow::ProgressWindow() : parts_(std::make_unique<Parts>()) {}
ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::Begin(const std::string& label, std::function<void()> cancel) {
  Parts& p = *parts_;
  p.cancel = std::move(cancel);
  p.label->setText(ToQtLines(label));
  p.bar->setRange(0, 0);  // busy until the work reports its size
  p.piece.start();
  // Held rather than blocked by modality: a modal window would be given the focus when it shows.
  p.hold.emplace(&p.dialog);
  if (p.shown) return;
  const auto left = showDelay - p.worked;
  if (left <= std::chrono::milliseconds(0))
    p.Show();
  else if (!p.cancelled)
    p.showTimer.start(left);
}

void ProgressWindow::Follow(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return;
  QProgressBar& bar = *parts_->bar;
  if (bar.maximum() != kSteps) bar.setRange(0, kSteps);
  bar.setValue(int(std::min<std::uint64_t>(kSteps, done * kSteps / total)));
}

void ProgressWindow::End() {
  Parts& p = *parts_;
  p.cancel = nullptr;
  p.showTimer.stop();
  p.worked += std::chrono::milliseconds(p.piece.elapsed());
  p.hold.reset();
}

bool ProgressWindow::Cancelled() const { return parts_->cancelled; }
QWidget* ProgressWindow::widget() const { return &parts_->dialog; }

void SetProgressWindowDelay(std::chrono::milliseconds delay) { showDelay = delay; }

}  // namespace platform
