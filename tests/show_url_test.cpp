// The browser hand-over and the product site setting.
#include <gtest/gtest.h>

#include "BuildInfo.h"
#include "platform/desktop/ProductSite.h"
#include "platform/desktop/ShowURL.h"
#include "support/UrlCatcher.h"

// The address carries a query and a fragment, so the comparison below also shows that neither is
// dropped or re-encoded on the way to the browser.
TEST(ShowURL, HandsTheAddressToTheBrowserUnchanged) {
  UrlCatcher browser;
  platform::ShowURL("https://kestrune.example.org/kestrune/kestrune.html?from=app#top");
  ASSERT_EQ(browser.Opened().size(), 1u);
  EXPECT_EQ(browser.Opened()[0].toString(),
            "https://kestrune.example.org/kestrune/kestrune.html?from=app#top");
}

TEST(ProductSite, ComesFromTheBuildUntilATestPointsItElsewhere) {
  EXPECT_EQ(platform::ProductSite(), platform::build::kProductSite);
  // The built value is kept so that the last line can restore it; without that, the local address
  // would outlive this test.
  const std::string built = platform::ProductSite();
  platform::OverrideProductSite("http://127.0.0.1:8080");
  EXPECT_EQ(platform::ProductSite(), "http://127.0.0.1:8080");
  platform::OverrideProductSite(built);
}
