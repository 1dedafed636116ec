#pragma once
// An HTTP client that gets one page at a time; its outcome arrives later, through the event loop, as exactly
// one of its two events. A request still under way when the window closes is dropped without an event.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Control.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {

using InternetHeaders = std::vector<std::pair<std::string, std::string>>;

class HTTPSocket : public Control {
 public:
  explicit HTTPSocket(const ControlDesign& design);
  ~HTTPSocket() override;

  // Sends a GET for the address to the host and port it names, and returns at once.
  void Get(const std::string& address);

  // A complete response, whatever its HTTP status.
  std::function<void(const std::string& address, int status, const InternetHeaders& headers,
                     const std::string& content)>
      PageReceived;
  // The request failed without a response; the code is Qt's network error number.
  std::function<void(int code)> Error;

  void WindowClosed() override;

 private:
  void Finished(QNetworkReply* reply);
  void Abort();

  std::unique_ptr<QNetworkAccessManager> manager_;
  QNetworkReply* reply_ = nullptr;
  std::string address_;
};

}  // namespace platform
