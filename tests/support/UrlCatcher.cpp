/*
 * Registers itself as the desktop URL handler for each scheme, called through the slot named
 * "Open". The destructor removes every registration.
 */
#include "support/UrlCatcher.h"

#include <QDesktopServices>

UrlCatcher::UrlCatcher(QStringList schemes) : schemes_(std::move(schemes)) {
  for (const QString& scheme : schemes_) QDesktopServices::setUrlHandler(scheme, this, "Open");
}

UrlCatcher::~UrlCatcher() {
  for (const QString& scheme : schemes_) QDesktopServices::unsetUrlHandler(scheme);
}

void UrlCatcher::Open(const QUrl& url) { opened_.push_back(url); }
