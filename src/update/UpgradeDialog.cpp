// Offers a newer version: the download, the product site, or nothing, and then ends the check.
#include "app/App.h"
#include "platform/desktop/MessageDialog.h"
#include "platform/desktop/ProductSite.h"
#include "platform/desktop/ShowURL.h"
#include "update/UpdateWindow.h"
#include "update/WebAddress.h"

using namespace platform;

void UpdateWindow::askUpgrade(const std::string& version, const std::string& description,
                              const std::string& downloadURL, bool free) {
  MessageDialog dialog;
  dialog.Title = "New version available!";
  dialog.Message =
      "Version " + version + " is now available. (You are using version " + TheApp().ShortVersion() + ".) " +
      (free ? "This is a free upgrade. " : "This is a paid upgrade. ") +
      "Would you like to automatically download " +
      (free ? "this update (using your web browser)?" : "the trial version (using your web browser)?");
  dialog.Explanation = description;
  dialog.CancelButton.Visible = true;
  dialog.AlternateActionButton.Caption = "Go to Website";
  dialog.AlternateActionButton.Visible = true;
  dialog.Icon = 3;

  const std::string productPage = ProductSite() + "/kestrune";
  MessageDialogButton* pressed = dialog.ShowModal();
  if (pressed == &dialog.ActionButton)
    // The address came from the network: anything but a web address must not reach the desktop.
    ShowURL(IsWebAddress(downloadURL) ? downloadURL : productPage);
  else if (pressed == &dialog.AlternateActionButton)
    ShowURL(productPage);
  Close();
}
