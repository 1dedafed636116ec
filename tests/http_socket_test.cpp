// The HTTP client's two events, against a real server on 127.0.0.1.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/HTTPSocket.h"
#include "support/HttpServer.h"

namespace {

struct Page {
  std::string address, content;
  int status = 0;
  platform::InternetHeaders headers;
};

// A socket whose events are recorded as they arrive.
class HTTPSocketTest : public ::testing::Test {
 protected:
  HTTPSocketTest() {
    socket.PageReceived = [this](const std::string& address, int status,
                                 const platform::InternetHeaders& headers, const std::string& content) {
      pages.push_back({address, content, status, headers});
    };
    socket.Error = [this](int code) { errors.push_back(code); };
  }
  std::size_t Events() const { return pages.size() + errors.size(); }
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
  EXPECT_EQ(Events(), 0u);
  ASSERT_TRUE(WaitForAnEvent());
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].address, address);
  EXPECT_EQ(pages[0].status, 410);
  EXPECT_EQ(pages[0].content, "<Gone/>");
  const std::pair<std::string, std::string> type{"Content-Type", "text/xml"};
  EXPECT_NE(std::find(pages[0].headers.begin(), pages[0].headers.end(), type), pages[0].headers.end());
  EXPECT_TRUE(errors.empty());
}

TEST_F(HTTPSocketTest, AFailedRequestReportsQtsErrorNumber) {
  socket.Get(HttpServer::RefusingSite().toStdString() + "/kestrune/kestrune.xml");
  EXPECT_EQ(Events(), 0u);
  ASSERT_TRUE(WaitForAnEvent());
  EXPECT_EQ(errors, std::vector<int>{1});  // QNetworkReply::ConnectionRefusedError
  EXPECT_TRUE(pages.empty());
}

TEST_F(HTTPSocketTest, ARequestDroppedByItsWindowEndsWithoutAnEvent) {
  server.Serve("/slow.xml", {200, "", false});
  socket.Get(server.Site().toStdString() + "/slow.xml");
  ASSERT_TRUE(QTest::qWaitFor([this] { return server.Requests().size() == 1; }, 10000));
  socket.WindowClosed();
  ASSERT_TRUE(QTest::qWaitFor([this] { return server.OpenConnections() == 0; }, 10000));
  EXPECT_EQ(Events(), 0u);
}

}  // namespace
