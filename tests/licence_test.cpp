// The licence that the About window names is the one the sources carry: the GPL 3 text as Debian ships it,
// named in the README and in the desktop entry.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/MediaFixtures.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource(KESTRUNE_SOURCE_DIR);

TEST(Licence, SourcesCarryTheGplThreeAndNameItOrLater) {
  EXPECT_EQ(testsupport::ReadFile(kSource / "LICENSE"),
            testsupport::ReadFile("/usr/share/common-licenses/GPL-3"));
  EXPECT_NE(testsupport::ReadFile(kSource / "README.md").find("GPL-3.0-or-later"), std::string::npos);
  EXPECT_TRUE(testsupport::ReadFile(kSource / "resources/kestrune.desktop")
                  .starts_with("# SPDX-License-Identifier: GPL-3.0-or-later\n"));
}

}  // namespace
