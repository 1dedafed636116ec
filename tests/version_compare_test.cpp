// Reading a version text and comparing it with the running version.
#include <gtest/gtest.h>

#include "update/Version.h"

namespace {

struct Case {
  Version running;
  const char* offered;
  bool upgrade;
};

const Case kCases[] = {
    {{1, 2, 0}, "1.2.1", true},
    {{1, 2, 0}, "1.2.0", false},
    {{1, 2, 1}, "1.2.0", false},
    {{1, 2, 0}, "2.0.0", true},
    {{1, 2, 0}, "1.3.0.7", true},
    {{1, 2, 0}, "1.2.10", true},
    {{1, 2, 0}, "1.10.0", true},  // joined into one number this read as current
    {{1, 2, 9}, "1.2.10", true},  // joined into one number this read as current
    {{1, 2, 0}, "10.10.10", true},
    {{1, 10, 0}, "1.9.0", false},
    // a fourth field never decides
    {{1, 2, 0}, "1.2.0.99", false},
    // missing fields count as 0
    {{1, 2, 0}, "1.3", true},
    {{1, 0, 0}, "1", false},
    {{1, 0, 1}, "1", false},
    {{0, 9, 0}, "1", true},
    // a field reads as its leading digits, as the file's authors may write "2.0.0b1" or " 1.3.0"
    {{1, 2, 0}, "1.2.0b1", false},
    {{1, 2, 0}, "1.x.5", false},
    {{1, 2, 0}, " 1.3.0", true},
    {{1, 2, 0}, "1.3.0\n", true},
    {{1, 2, 0}, "01.02.01", true},
    {{1, 2, 0}, "1..1", false},
    // a field too large to hold reads as the largest
    {{1, 2, 0}, "1.99999999999999999999999.0", true},
};

}  // namespace

TEST(VersionCompare, OffersTheUpgradeOnlyForANewerVersion) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.offered);
    const std::optional<Version> offered = ParseVersion(c.offered);
    ASSERT_TRUE(offered);
    EXPECT_EQ(c.running < *offered, c.upgrade);
  }
}

TEST(VersionCompare, ATextWithoutALeadingNumberNamesNoVersion) {
  for (const char* text : {"", " ", "v1.2.0", "-1.2.0", ".1.2", "<html>Not found</html>", "Yes"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseVersion(text));
  }
}

TEST(VersionCompare, ReadsTheFirstThreeFields) {
  EXPECT_EQ(ParseVersion("3.14.159.26"), (Version{3, 14, 159}));
  EXPECT_EQ(ParseVersion("7"), (Version{7, 0, 0}));
}
