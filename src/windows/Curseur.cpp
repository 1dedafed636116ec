/*
 * Fetches cursor 168 from the application's resource fork on every call.
 */
#include "windows/Curseur.h"

#include "app/App.h"
#include "platform/desktop/ResourceFork.h"

std::shared_ptr<platform::MouseCursor> curseur() { return TheApp().GetResourceFork().GetCursor(168); }
