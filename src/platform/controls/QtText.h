#pragma once
// Conversions between the program's UTF-8 texts and Qt's strings and colours, for the platform layer only.
#include <QColor>
#include <QFont>
#include <QString>
#include <string>
#include <string_view>

#include "platform/controls/Design.h"

namespace platform {

inline QString ToQt(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
inline std::string FromQt(const QString& text) { return text.toStdString(); }
inline QColor ToQt(Color c) { return QColor(c.red, c.green, c.blue); }
inline Color FromQt(const QColor& c) { return {c.red(), c.green(), c.blue()}; }
// The program's texts break lines with carriage returns (alone, or before a line feed as texts from the
// network may); Qt's widgets break them with line feeds.
inline QString ToQtLines(std::string_view text) {
  return ToQt(text)
      .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
      .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}
inline std::string FromQtLines(QString text) {
  return FromQt(text.replace(QLatin1Char('\n'), QLatin1Char('\r')));
}

// The designs give sizes in points of a 72 dpi screen; pixel sizes keep every text inside its designed frame.
QFont DesignFont(const ControlDesign& design);
Qt::Alignment ToQt(TextAlign align);

}  // namespace platform
