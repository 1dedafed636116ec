// The version file has arrived: read it, compare the versions, and offer the upgrade or report the running
// version current.
#include "app/App.h"
#include "platform/controls/ProgressBar.h"
#include "platform/controls/StaticText.h"
#include "platform/desktop/Application.h"
#include "update/UpdateWindow.h"
#include "update/Version.h"
#include "update/VersionFile.h"

using namespace platform;

void UpdateWindow::hp_PageReceived(const std::string&, int status, const InternetHeaders&,
                                   const std::string& content) {
  if (content.empty()) return Close();
  const std::string version = returnValue(content, "CurrentVersion");
  const std::string description = returnValue(content, "Description");
  const bool free = returnValue(content, "Free") == "Yes";
  const std::string downloadURL = returnValue(content, "DownloadURLOSX");
  Get<ProgressBar>("ProgressBar1").SetVisible(false);

  // An error page or a captive portal names no version; calling that "current" would be a false all-clear.
  const std::optional<Version> offered = ParseVersion(version);
  if (!offered) return hp_Error(status == 200 ? kNoVersionCode : status);

  const App& app = TheApp();
  const Version running{std::uint64_t(app.MajorVersion()), std::uint64_t(app.MinorVersion()),
                        std::uint64_t(app.BugVersion())};
  if (running < *offered) return askUpgrade(version, description, downloadURL, free);

  auto& label = Get<StaticText>("StaticText1");
  label.SetText("This version is current.");
  label.Refresh(true);
  MsgBox("You are using the current version. No update is available.");
  Close();
}
