#pragma once
// An event for another application, named by four-character codes: class, ID and the target's signature.
#include <string>
#include <string_view>

#include "platform/desktop/FolderItem.h"

namespace platform {

class AppleEvent {
 public:
  AppleEvent(std::string_view eventClass, std::string_view eventID, std::string_view target);

  // Puts a file into the event as the parameter under that keyword ("----": the direct object).
  void FolderItemParam(std::string_view keyword, FolderItemPtr item);
  // Sends the event and waits briefly: true only when the target application received and answered it.
  bool Send();

 private:
  std::string class_;
  std::string id_;
  std::string target_;
  FolderItemPtr directObject_;
  bool otherParam_ = false;
};

AppleEvent NewAppleEvent(std::string_view eventClass, std::string_view eventID, std::string_view target);

}  // namespace platform
