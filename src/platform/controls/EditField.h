#pragma once
// A text field; read-only ones show a text that the program sets, with its carriage returns as line breaks.
#include <string>

#include "platform/controls/Control.h"

class QTextEdit;

namespace platform {

class EditField : public Control {
 public:
  EditField(const ControlDesign& design, QWidget* parent);

  std::string Text() const;
  void SetText(const std::string& text);

 private:
  QTextEdit* edit_;
  TextAlign align_;
};

}  // namespace platform
