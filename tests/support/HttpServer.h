#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: answers each GET by its path with a canned status and body,
// holds the connection without ever answering, drops it unanswered, or sends a body that never ends; it
// records the requests it has read.
#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <functional>

class HttpServer {
 public:
  enum class Ending {
    Complete,  // the whole page, then the connection closes
    Hold,      // no answer, the connection kept open
    Drop,      // the connection closed without an answer
    Endless,   // a chunked body of the status that goes on while the client reads
  };
  struct Response {
    int status = 200;
    QByteArray body;
    Ending ending = Ending::Complete;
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
  // Body bytes of endless answers handed to the network so far.
  qint64 EndlessBytesSent() const { return endlessSent_; }
  // Runs each time an endless answer has handed one more chunk to the network, in the middle of the transfer.
  std::function<void()> onEndlessChunk;

  // Takes one request through the program's network thread to its end. An aborted transfer is finished off on
  // that thread; if the test program ended first, what the thread still held would be reported as leaked.
  // The request that completes after it shows the thread has handled the abort.
  void Settle();

 private:
  void Accept();
  void Answer(QTcpSocket* socket, const QString& path);
  void SendEndless(QTcpSocket* socket);

  QMap<QString, Response> responses_;
  QHash<QTcpSocket*, QByteArray> received_;
  QStringList requests_;
  int open_ = 0;
  qint64 endlessSent_ = 0;
  // Last, so that its connections go before what their handlers use.
  QTcpServer server_;
};
