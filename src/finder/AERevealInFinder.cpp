/*
 * Sends a reveal event and then a select event for the same item to the file manager; only if the
 * reveal was sent does it run ShowFinder.
 */
#include "finder/AERevealInFinder.h"

#include "finder/ShowFinder.h"
#include "platform/desktop/AppleEvent.h"

using namespace platform;

AERevealInFinder::AERevealInFinder(FolderItemPtr f) {
  AppleEvent reveal = NewAppleEvent("misc", "mvis", "MACS");
  reveal.FolderItemParam("----", f);
  if (!reveal.Send()) return;

  AppleEvent select = NewAppleEvent("misc", "slct", "MACS");
  select.FolderItemParam("----", f);
  select.Send();

  ShowFinder();
}
