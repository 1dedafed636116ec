#include "platform/net/HTTPSocket.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <algorithm>

#include "platform/controls/QtText.h"

namespace platform {
namespace {

// One manager for the program, gone with the application: deleting a manager waits for Qt's network
// thread, which the user-interface thread must never do while a check ends.
QNetworkAccessManager& Manager() {
  static QPointer<QNetworkAccessManager> manager;
  if (!manager) manager = new QNetworkAccessManager(QCoreApplication::instance());
  return *manager;
}

// Qt turns an HTTP error status into an error number of its own; these numbers are the transfer's own
// failures: no connection, a connection lost before the answer was complete, or an answer that is not HTTP.
bool TransferFailed(QNetworkReply::NetworkError error) {
  return (error > QNetworkReply::NoError && error <= QNetworkReply::ProxyTimeoutError) ||
         error == QNetworkReply::UnknownProxyError || error == QNetworkReply::ProtocolFailure;
}

// The server answered, whatever the status it gave, and the whole answer arrived.
bool IsPage(const QNetworkReply& reply) {
  return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() &&
         !TransferFailed(reply.error());
}

InternetHeaders HeadersOf(const QNetworkReply& reply) {
  InternetHeaders headers;
  for (const auto& [name, value] : reply.rawHeaderPairs())
    headers.emplace_back(name.toStdString(), value.toStdString());
  return headers;
}

}  // namespace

HTTPSocket::HTTPSocket(const ControlDesign& design) : Control(design, nullptr) {}

HTTPSocket::~HTTPSocket() { Abort(); }

void HTTPSocket::Get(const std::string& address) {
  Abort();
  address_ = address;
  largestHeld_ = 0;
  tooLarge_ = false;
  reply_ = Manager().get(QNetworkRequest(QUrl(ToQt(address))));
  reply_->setReadBufferSize(qint64(kReadAhead));
  // Both on the reply itself, so that neither comes once it is gone; the outcome is queued so that it always
  // comes from the event loop.
  QObject::connect(reply_, &QNetworkReply::readyRead, reply_, [this, reply = reply_] { Read(*reply); });
  QObject::connect(
      reply_, &QNetworkReply::finished, reply_, [this, reply = reply_] { Finished(reply); },
      Qt::QueuedConnection);
}

void HTTPSocket::WindowClosed() { Abort(); }

void HTTPSocket::Read(QNetworkReply& reply) {
  if (&reply != reply_ || tooLarge_) return;
  const QByteArray data = reply.readAll();
  content_.append(data.constData(), std::size_t(data.size()));
  largestHeld_ = std::max(largestHeld_, content_.size());
  if (content_.size() <= kMaxContent) return;
  tooLarge_ = true;
  std::string().swap(content_);
  reply.abort();  // its finished signal brings the outcome
}

void HTTPSocket::Finished(QNetworkReply* reply) {
  if (reply != reply_) return;
  Read(*reply);
  reply_ = nullptr;
  reply->deleteLater();
  std::string content;
  content.swap(content_);
  if (tooLarge_) {
    if (Error) Error(kContentTooLarge);
  } else if (IsPage(*reply)) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const std::string address = address_;  // the handler may start the next request
    if (PageReceived) PageReceived(address, status, HeadersOf(*reply), content);
  } else if (Error) {
    Error(reply->error());
  }
}

// Deleting the aborted reply at once takes its queued outcome with it; the abort itself reaches Qt's network
// thread as a message, which closes the connection there without the caller waiting for it.
void HTTPSocket::Abort() {
  std::string().swap(content_);
  if (!reply_) return;
  QNetworkReply* reply = std::exchange(reply_, nullptr);
  reply->abort();
  delete reply;
}

}  // namespace platform
