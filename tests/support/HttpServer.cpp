#include "support/HttpServer.h"

#include <QTcpSocket>
#include <stdexcept>

HttpServer::HttpServer() {
  if (!server_.listen(QHostAddress::LocalHost)) throw std::runtime_error("test HTTP server cannot listen");
  QObject::connect(&server_, &QTcpServer::newConnection, [this] { Accept(); });
}

QString HttpServer::Site() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

QString HttpServer::RefusingSite() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  const quint16 port = probe.serverPort();
  probe.close();
  return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

void HttpServer::Serve(const QString& path, Response response) { responses_[path] = std::move(response); }

void HttpServer::Accept() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    ++open_;
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
      --open_;
      received_.remove(socket);
      socket->deleteLater();
    });
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
      QByteArray& received = received_[socket];
      received.append(socket->readAll());
      const qsizetype end = received.indexOf("\r\n\r\n");
      if (end < 0) return;
      const QList<QByteArray> requestLine = received.left(received.indexOf("\r\n")).split(' ');
      received.remove(0, end + 4);
      const QString path = QString::fromLatin1(requestLine.value(1));
      requests_.append(path);
      Answer(socket, path);
    });
  }
}

void HttpServer::Answer(QTcpSocket* socket, const QString& path) {
  const Response response = responses_.value(path, Response{404, "Not found", true});
  if (!response.answer) return;
  QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Canned\r\n";
  head += "Content-Type: text/xml\r\nContent-Length: " + QByteArray::number(response.body.size()) + "\r\n";
  head += "Connection: close\r\n\r\n";
  socket->write(head + response.body);
  socket->disconnectFromHost();
}
