/*
 * Caches picture resource 168 in a function-local shared pointer. The first call loads it through
 * the App, and later calls return that same pointer until Release empties it.
 */
#include "mainwindow/BannerPicture.h"

#include "app/App.h"
#include "platform/desktop/ResourceFork.h"

namespace {

std::shared_ptr<platform::Picture>& Cache() {
  static std::shared_ptr<platform::Picture> picture;
  return picture;
}

}  // namespace

std::shared_ptr<platform::Picture> Kestrune_banner2006_01() {
  if (!Cache()) Cache() = TheApp().GetResourceFork().GetPicture(168);
  return Cache();
}

void ReleaseKestrune_banner2006_01() { Cache().reset(); }
