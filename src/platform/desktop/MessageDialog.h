#pragma once
// A modal alert: a message, an explanation below it, an icon and up to three buttons. ShowModal returns the
// very button object that was pressed, so callers tell the buttons apart by identity.
#include <string>

namespace platform {

struct MessageDialogButton {
  std::string Caption;
  bool Visible = false;
};

class MessageDialog {
 public:
  MessageDialog() = default;
  MessageDialog(const MessageDialog&) = delete;
  MessageDialog& operator=(const MessageDialog&) = delete;

  std::string Title;
  std::string Message;
  std::string Explanation;
  // The framework's codes: 0 note, 1 caution, 2 stop, 3 question; any other value shows no icon.
  int Icon = 0;
  MessageDialogButton ActionButton{"OK", true};
  MessageDialogButton CancelButton{"Cancel", false};
  MessageDialogButton AlternateActionButton{"Don't Save", false};

  // Shows the dialog and waits for a button; a dialog dismissed without one answers with the cancel button.
  MessageDialogButton* ShowModal();
};

}  // namespace platform
