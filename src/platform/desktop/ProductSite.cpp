/*
 * Holds the site in one static string, taken from the build on first use and replaced by any
 * override.
 */
#include "platform/desktop/ProductSite.h"

#include "BuildInfo.h"

namespace platform {
namespace {

std::string& Site() {
  static std::string site = build::kProductSite;
  return site;
}

}  // namespace

const std::string& ProductSite() { return Site(); }

void OverrideProductSite(std::string site) { Site() = std::move(site); }

}  // namespace platform
