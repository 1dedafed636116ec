#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: answers each GET by its path with a canned status and body,
// or holds the connection without ever answering, and records the requests it has read.
#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTcpServer>

class HttpServer {
 public:
  struct Response {
    int status = 200;
    QByteArray body;
    bool answer = true;
  };

  HttpServer();

  // "http://127.0.0.1:<port>", the form the product site takes.
  QString Site() const;
  // An address on 127.0.0.1 where nothing listens, so a connection is refused.
  static QString RefusingSite();

  void Serve(const QString& path, Response response);
  // The request target of every GET read so far, in order.
  const QStringList& Requests() const { return requests_; }
  // Connections that the client has not closed yet.
  int OpenConnections() const { return open_; }

 private:
  void Accept();
  void Answer(QTcpSocket* socket, const QString& path);

  QMap<QString, Response> responses_;
  QHash<QTcpSocket*, QByteArray> received_;
  QStringList requests_;
  int open_ = 0;
  // Last, so that its connections go before what their handlers use.
  QTcpServer server_;
};
