#pragma once
// An HTTP client that gets one page at a time; its outcome arrives later, through the event loop, as exactly
// one of its two events. A request still under way when the window closes is dropped without an event.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/Control.h"

class QNetworkReply;

namespace platform {

using InternetHeaders = std::vector<std::pair<std::string, std::string>>;

class HTTPSocket : public Control {
 public:
  // The most content a page may have: a longer answer is dropped as soon as it passes this, unread beyond.
  static constexpr std::size_t kMaxContent = 1 << 20;
  // The error code for an answer longer than kMaxContent; Qt's network error numbers are never negative.
  static constexpr int kContentTooLarge = -2;
  // What Qt reads of a page ahead of this socket: it stops reading from the network beyond it.
  static constexpr std::size_t kReadAhead = 64 * 1024;

  explicit HTTPSocket(const ControlDesign& design);
  ~HTTPSocket() override;

  // Sends a GET for the address to the host and port it names, and returns at once. Qt sends it once more
  // by itself, on a new connection, when the server closes the connection without answering.
  void Get(const std::string& address);

  // A complete response, whatever its HTTP status.
  std::function<void(const std::string& address, int status, const InternetHeaders& headers,
                     const std::string& content)>
      PageReceived;
  // The request failed without a complete response: Qt's network error number, or kContentTooLarge.
  std::function<void(int code)> Error;

  void WindowClosed() override;

  // The most content held at once since the last Get, received but not yet handed on.
  std::size_t LargestContentHeld() const { return largestHeld_; }

 private:
  void Read(QNetworkReply& reply);
  void Finished(QNetworkReply* reply);
  void Abort();

  QNetworkReply* reply_ = nullptr;
  std::string address_;
  std::string content_;
  std::size_t largestHeld_ = 0;
  bool tooLarge_ = false;
};

}  // namespace platform
