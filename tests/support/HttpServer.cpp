/*
 * Serves canned HTTP responses on a loopback port. Each socket buffers bytes until a blank line
 * ends the header, then takes the path from the request line, records it and answers with the
 * response registered for that path, or a 404. A response may hold the connection without
 * answering, drop it, stream 64 KiB chunks for as long as the client reads, or otherwise send its
 * body with a Content-Length and close. Settle makes one full round trip through the program's own
 * HTTP socket.
 */
#include "support/HttpServer.h"

#include <QTcpSocket>
#include <QTest>
#include <stdexcept>

#include "platform/net/HTTPSocket.h"

HttpServer::HttpServer() {
  if (!server_.listen(QHostAddress::LocalHost)) throw std::runtime_error("test HTTP server cannot listen");
  QObject::connect(&server_, &QTcpServer::newConnection, [this] { Accept(); });
}

QString HttpServer::Site() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

// The port was free a moment ago and has no listener now, so connecting to it finds nobody.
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
    // `open_` counts live connections; the disconnect handler below counts them down.
    ++open_;
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
      --open_;
      received_.remove(socket);
      socket->deleteLater();
    });
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
      QByteArray& received = received_[socket];
      received.append(socket->readAll());
      // Only the header is consumed; any bytes after it stay in the buffer as the start of the
      // next request.
      const qsizetype end = received.indexOf("\r\n\r\n");
      if (end < 0) return;
      // "GET /path HTTP/1.1" splits into three parts; with a missing part, value(1) gives an empty
      // path.
      const QList<QByteArray> requestLine = received.left(received.indexOf("\r\n")).split(' ');
      received.remove(0, end + 4);
      const QString path = QString::fromLatin1(requestLine.value(1));
      requests_.append(path);
      Answer(socket, path);
    });
  }
}

void HttpServer::Answer(QTcpSocket* socket, const QString& path) {
  // An unregistered path gets 404 with the body "Not found".
  const Response response = responses_.value(path, Response{404, "Not found"});
  if (response.ending == Ending::Hold) return;
  if (response.ending == Ending::Drop) return socket->disconnectFromHost();
  const QByteArray head =
      "HTTP/1.1 " + QByteArray::number(response.status) + " Canned\r\nContent-Type: text/xml\r\n";
  if (response.ending == Ending::Endless) {
    socket->write(head + "Transfer-Encoding: chunked\r\n\r\n");
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] {
      // A new chunk goes out only when the last write has drained completely, so the stream runs
      // at the client's pace. The first bytesWritten, for the head, starts it.
      if (socket->bytesToWrite() == 0) SendEndless(socket);
    });
    return;
  }
  socket->write(head + "Content-Length: " + QByteArray::number(response.body.size()) +
                "\r\nConnection: close\r\n\r\n" + response.body);
  socket->disconnectFromHost();
}

void HttpServer::SendEndless(QTcpSocket* socket) {
  if (socket->state() != QAbstractSocket::ConnectedState) return;
  // 65536 bytes, so the chunk's size line reads "10000" in hex.
  static const QByteArray chunk(64 * 1024, 'x');
  socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
  endlessSent_ += chunk.size();
  if (onEndlessChunk) onEndlessChunk();
}

void HttpServer::Settle() {
  // Waits up to 10 s for either a page or an error from the program's HTTPSocket and throws when
  // neither comes. Any earlier response set for "/settle" is replaced.
  platform::HTTPSocket socket{{.name = "settle", .cls = platform::ControlClass::HTTPSocket}};
  bool answered = false;
  socket.PageReceived = [&](const std::string&, int, const platform::InternetHeaders&, const std::string&) {
    answered = true;
  };
  socket.Error = [&](int) { answered = true; };
  Serve("/settle", {200, "settled"});
  socket.Get(Site().toStdString() + "/settle");
  if (!QTest::qWaitFor([&] { return answered; }, 10000))
    throw std::runtime_error("the settling request got no answer");
}
