/*
 * Wraps a QTextEdit that holds plain text and is set up from the design: read-only state, font,
 * scroll bar, text colour and optional background. The initial text is applied through SetText.
 * SetText and Text convert lines through ToQtLines and FromQtLines. SetText also reapplies the
 * design's alignment to every line.
 */
#include "platform/controls/EditField.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

#include "platform/controls/QtText.h"

namespace platform {

EditField::EditField(const ControlDesign& design, QWidget* parent)
    : Control(design, new QTextEdit(parent)), edit_(static_cast<QTextEdit*>(widget())), align_(design.align) {
  edit_->setAcceptRichText(false);
  edit_->setReadOnly(design.readOnly);
  // Tab moves focus to the next control instead of inserting a tab character.
  edit_->setTabChangesFocus(true);
  edit_->setFont(DesignFont(design));
  edit_->setVerticalScrollBarPolicy(design.scrollbarVertical ? Qt::ScrollBarAlwaysOn
                                                             : Qt::ScrollBarAlwaysOff);
  edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette palette = edit_->palette();
  palette.setColor(QPalette::Text, ToQt(design.textColor));
  // Without a backColor the palette keeps the platform's base colour.
  if (design.backColor) palette.setColor(QPalette::Base, ToQt(*design.backColor));
  edit_->setPalette(palette);
  SetText(std::string(design.text));
}

std::string EditField::Text() const { return FromQtLines(edit_->toPlainText()); }

void EditField::SetText(const std::string& text) {
  edit_->setPlainText(ToQtLines(text));
  // A new text starts with the document's default alignment, so the field's own is applied to every line.
  QTextCursor all(edit_->document());
  all.select(QTextCursor::Document);
  QTextBlockFormat format;
  format.setAlignment(ToQt(align_));
  // Merging sets only the alignment and leaves the other block formatting as it was.
  all.mergeBlockFormat(format);
}

}  // namespace platform
