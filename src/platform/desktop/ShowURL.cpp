/*
 * Converts the address to Qt text and asks the desktop to open it.
 */
#include "platform/desktop/ShowURL.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/controls/QtText.h"

namespace platform {

void ShowURL(const std::string& address) { QDesktopServices::openUrl(QUrl(ToQt(address))); }

}  // namespace platform
