// Reading the values of the version file, and which download addresses may reach the browser.
#include <gtest/gtest.h>

#include "update/VersionFile.h"
#include "update/WebAddress.h"

TEST(VersionFile, TagsAreTheNameInAngleBrackets) {
  EXPECT_EQ(startTag("Free"), "<Free>");
  EXPECT_EQ(endTag("Free"), "</Free>");
}

TEST(VersionFile, FindsEachElementByItsFirstExactStartTag) {
  struct Case {
    const char* page;
    const char* name;
    const char* value;
  } const cases[] = {
      {"<CurrentVersion>1.3.0</CurrentVersion>", "CurrentVersion", "1.3.0"},
      {"junk <Free>Yes</Free> more <CurrentVersion>2</CurrentVersion>", "Free", "Yes"},
      {"<Free>No</Free><Free>Yes</Free>", "Free", "No"},
      {"<Free></Free>", "Free", ""},
      {"<Free> Yes\r\n</Free>", "Free", " Yes\r\n"},
      {"<Description>a &amp; b\rline two</Description>", "Description", "a &amp; b\rline two"},
      // a start tag inside another element's value still counts
      {"<Description><Free>Yes</Free></Description><Free>No</Free>", "Free", "Yes"},
      // a start tag with anything before its ">" is another tag
      {"<Free x=\"1\">Yes</Free><Free>No</Free>", "Free", "No"},
      {"<free>Yes</free>", "Free", ""},
      // an end tag before the start tag is not the value's end
      {"</Free><Free>Yes</Free>", "Free", "Yes"},
      // a missing start or end tag gives the empty text
      {"<Description>no end", "Description", ""},
      {"nothing here", "DownloadURLOSX", ""},
      {"", "CurrentVersion", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(returnValue(c.page, c.name), c.value);
  }
}

TEST(DownloadAddress, OnlyHttpAndHttpsAddressesWithAHostGoToTheBrowser) {
  for (const char* address : {"http://example.org/kestrune.dmg", "https://example.org",
                              "HTTPS://Example.org/a?b#c", "http://[::1]:8080/x"}) {
    SCOPED_TRACE(address);
    EXPECT_TRUE(IsWebAddress(address));
  }
  for (const char* address :
       {"", "file:///etc/passwd", "kestrune-test://run", "javascript:alert(1)", "ftp://example.org/",
        "http:example.org", "http://", "https:///etc/passwd", " http://example.org", "http://example.org/\n",
        "http://exa mple.org", "httpx://example.org", "example.org"}) {
    SCOPED_TRACE(address);
    EXPECT_FALSE(IsWebAddress(address));
  }
}
