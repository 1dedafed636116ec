#pragma once
// The update window: one check of the product site's version file, from the request to its outcome. Every
// outcome closes the window; the next check is a new window.
#include <string>

#include "platform/controls/Window.h"
#include "platform/net/HTTPSocket.h"

class UpdateWindow : public platform::Window {
 public:
  UpdateWindow();

  // The one update window while a check is under way, created (and so started) on first use.
  static UpdateWindow& Instance();

  // The communication-error code for a page with status 200 that names no version.
  static constexpr int kNoVersionCode = -1;
  static_assert(kNoVersionCode != platform::HTTPSocket::kContentTooLarge);

  void Event_Open();
  void PushButton1_Action();
  void hp_Error(int code);
  void hp_PageReceived(const std::string& address, int status, const platform::InternetHeaders& headers,
                       const std::string& content);
  void askUpgrade(const std::string& version, const std::string& description, const std::string& downloadURL,
                  bool free);

 private:
  void BindEvents();
};
