#include "platform/HTTPSocket.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "platform/QtText.h"

namespace platform {
namespace {

// A reply with an HTTP status is a page unless the transfer itself broke off: Qt reports HTTP error statuses
// as content (201-299) and server (401-499) errors.
bool IsPage(const QNetworkReply& reply) {
  if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) return false;
  const int error = reply.error();
  return error == QNetworkReply::NoError || (error > 200 && error < 300) || (error > 400 && error < 500);
}

InternetHeaders HeadersOf(const QNetworkReply& reply) {
  InternetHeaders headers;
  for (const auto& [name, value] : reply.rawHeaderPairs())
    headers.emplace_back(name.toStdString(), value.toStdString());
  return headers;
}

}  // namespace

HTTPSocket::HTTPSocket(const ControlDesign& design)
    : Control(design, nullptr), manager_(std::make_unique<QNetworkAccessManager>()) {}

HTTPSocket::~HTTPSocket() { Abort(); }

void HTTPSocket::Get(const std::string& address) {
  Abort();
  address_ = address;
  reply_ = manager_->get(QNetworkRequest(QUrl(ToQt(address))));
  // Queued on the reply itself: the event always comes from the event loop, and never once the reply is gone.
  QObject::connect(
      reply_, &QNetworkReply::finished, reply_, [this, reply = reply_] { Finished(reply); },
      Qt::QueuedConnection);
}

void HTTPSocket::WindowClosed() { Abort(); }

void HTTPSocket::Finished(QNetworkReply* reply) {
  reply_ = nullptr;
  reply->deleteLater();
  if (IsPage(*reply)) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const std::string address = address_;  // the handler may start the next request
    if (PageReceived) PageReceived(address, status, HeadersOf(*reply), reply->readAll().toStdString());
  } else if (Error) {
    Error(reply->error());
  }
}

void HTTPSocket::Abort() {
  if (!reply_) return;
  QNetworkReply* reply = std::exchange(reply_, nullptr);
  reply->disconnect();
  reply->abort();
  reply->deleteLater();
  // Qt would keep the connection for reuse; a dropped request should leave the server nothing to answer to.
  manager_->clearConnectionCache();
}

}  // namespace platform
