// The HTTP client's two events, against a real server on 127.0.0.1.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/net/HTTPSocket.h"
#include "support/HttpServer.h"

namespace {

// One PageReceived event as the socket delivered it.
struct Page {
  std::string address, content;
  int status = 0;
  platform::InternetHeaders headers;
};

// A socket whose events are recorded as they arrive.
class HTTPSocketTest : public ::testing::Test {
 protected:
  // Both events are stored into the fixture's vectors, so a test can count them or read them after
  // waiting.
  HTTPSocketTest() {
    socket.PageReceived = [this](const std::string& address, int status,
                                 const platform::InternetHeaders& headers, const std::string& content) {
      pages.push_back({address, content, status, headers});
    };
    socket.Error = [this](int code) { errors.push_back(code); };
  }
  void TearDown() override { server.Settle(); }
  // Pages and errors are counted together, so a wait ends on whichever comes first.
  std::size_t Events() const { return pages.size() + errors.size(); }
  // Qt's event loop runs for up to 10 seconds until an event arrives. The result is false on
  // timeout, and the callers then stop the test with ASSERT.
  bool WaitForAnEvent() {
    return QTest::qWaitFor([this] { return Events() > 0; }, 10000);
  }

  HttpServer server;
  platform::HTTPSocket socket{{.name = "hp", .cls = platform::ControlClass::HTTPSocket}};
  std::vector<Page> pages;
  std::vector<int> errors;
};

TEST_F(HTTPSocketTest, AnyCompleteResponseIsAPageAndArrivesThroughTheEventLoop) {
  server.Serve("/gone.xml", {410, "<Gone/>"});
  const std::string address = server.Site().toStdString() + "/gone.xml";
  socket.Get(address);
  // No event arrives inside Get; events arrive only once the event loop runs.
  EXPECT_EQ(Events(), 0u);
  ASSERT_TRUE(WaitForAnEvent());
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].address, address);
  EXPECT_EQ(pages[0].status, 410);
  EXPECT_EQ(pages[0].content, "<Gone/>");
  // The header is looked up as an exact name and value pair, in any position.
  const std::pair<std::string, std::string> type{"Content-Type", "text/xml"};
  EXPECT_NE(std::find(pages[0].headers.begin(), pages[0].headers.end(), type), pages[0].headers.end());
  EXPECT_TRUE(errors.empty());
}

TEST_F(HTTPSocketTest, EveryAnswerWithAStatusIsAPageWhateverQtCallsIt) {
  // Qt files these under error numbers of its own (302, 105, 204, 299, 401, 499), yet the server answered.
  for (const int status : {400, 401, 407, 418, 500, 599}) {
    SCOPED_TRACE(status);
    // Pages are cleared on each pass, so every status is checked on its own page.
    pages.clear();
    const QByteArray body = "<html>" + QByteArray::number(status) + "</html>";
    server.Serve("/page.xml", {status, body});
    socket.Get(server.Site().toStdString() + "/page.xml");
    ASSERT_TRUE(WaitForAnEvent());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].status, status);
    EXPECT_EQ(pages[0].content, body.toStdString());
    EXPECT_TRUE(errors.empty());
  }
}

TEST_F(HTTPSocketTest, AFailedRequestReportsQtsErrorNumber) {
  // The address goes to a server that refuses connections, so the request fails before any answer
  // comes.
  socket.Get(HttpServer::RefusingSite().toStdString() + "/kestrune/kestrune.xml");
  EXPECT_EQ(Events(), 0u);
  ASSERT_TRUE(WaitForAnEvent());
  EXPECT_EQ(errors, std::vector<int>{1});  // QNetworkReply::ConnectionRefusedError
  EXPECT_TRUE(pages.empty());
}

TEST_F(HTTPSocketTest, AConnectionClosedWithoutAnAnswerIsAnError) {
  server.Serve("/drop.xml", {200, "", HttpServer::Ending::Drop});
  socket.Get(server.Site().toStdString() + "/drop.xml");
  ASSERT_TRUE(WaitForAnEvent());
  EXPECT_EQ(errors, std::vector<int>{2});  // QNetworkReply::RemoteHostClosedError
  // Qt sends the request once more on a new connection by itself, and has no switch for it; it stops there.
  EXPECT_LE(server.Requests().size(), 2);
}

TEST_F(HTTPSocketTest, AnAnswerPastTheLimitIsDroppedWithoutReadingOn) {
  server.Serve("/endless.xml", {200, "", HttpServer::Ending::Endless});
  socket.Get(server.Site().toStdString() + "/endless.xml");
  ASSERT_TRUE(WaitForAnEvent());
  // The limit's own error code is reported in place of a page.
  EXPECT_EQ(errors, std::vector<int>{platform::HTTPSocket::kContentTooLarge});
  EXPECT_TRUE(pages.empty());
  // The socket held more than kMaxContent but no more than one read-ahead past it, so it stopped
  // reading soon after the limit.
  EXPECT_GT(socket.LargestContentHeld(), platform::HTTPSocket::kMaxContent);
  EXPECT_LE(socket.LargestContentHeld(),
            platform::HTTPSocket::kMaxContent + platform::HTTPSocket::kReadAhead);
  // The connection must close, and the request must not be sent again.
  ASSERT_TRUE(QTest::qWaitFor([this] { return server.OpenConnections() == 0; }, 10000));
  EXPECT_EQ(server.Requests().size(), 1);
}

TEST_F(HTTPSocketTest, ARequestDroppedByItsWindowEndsWithoutAnEvent) {
  // Hold answers with no body, while Endless streams a body without end. The window closes during
  // both.
  for (const auto ending : {HttpServer::Ending::Hold, HttpServer::Ending::Endless}) {
    SCOPED_TRACE(int(ending));
    const int requestsBefore = int(server.Requests().size());
    server.Serve("/slow.xml", {200, "", ending});
    // While the body streams in, the window closes from inside the transfer, well before the limit.
    bool closed = false;
    server.onEndlessChunk = [&] {
      // The window is closed once, after 256 KiB of the endless body has been sent.
      if (closed || server.EndlessBytesSent() < 256 * 1024) return;
      closed = true;
      socket.WindowClosed();
    };
    socket.Get(server.Site().toStdString() + "/slow.xml");
    // The wait lasts until the server has seen this pass's request. The count includes earlier
    // passes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests().size() == requestsBefore + 1; }, 10000));
    // Under Hold no chunk is ever sent, so the window is closed as soon as the request arrives.
    if (ending == HttpServer::Ending::Hold) socket.WindowClosed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed || ending == HttpServer::Ending::Hold; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.OpenConnections() == 0; }, 10000));
    // Closing the window must end the request with neither a page nor an error.
    EXPECT_EQ(Events(), 0u);
    EXPECT_EQ(server.Requests().size(), requestsBefore + 1);
  }
}

}  // namespace
