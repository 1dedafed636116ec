// Items that 'iloc' places at absolute offsets (in a file-level and a movie-level 'meta') still point at
// their bytes after relocation, whether they are moved through a base offset or their extent offsets.
#include <gtest/gtest.h>

#include "platform/movie/Movie.h"
#include "support/AtomSurgery.h"
#include "support/MediaFixtures.h"

using platform::movie::Movie;
using namespace testsupport;

namespace {

const std::string kHandler = MakeFullAtom("hdlr", 0, 0, std::string(20, '\0'));

// Version 1, 32-bit base offset: one item at `base`, one extent at offset 0.
std::string IlocWithBase(std::uint32_t base, std::uint32_t length) {
  return MakeFullAtom(
      "iloc", 1, 0,
      U8(0x44) + U8(0x40) + U16(1) + U16(1) + U16(0) + U16(0) + U32(base) + U16(1) + U32(0) + U32(length));
}

// Version 0, no base offset: one item whose extent offset is absolute.
std::string IlocWithoutBase(std::uint32_t offset, std::uint32_t length) {
  return MakeFullAtom("iloc", 0, 0,
                      U8(0x44) + U8(0x00) + U16(1) + U16(1) + U16(0) + U16(1) + U32(offset) + U32(length));
}

// Both layouts put the moved offset 22 bytes into the 'iloc' atom.
std::string ItemBytes(const std::string& file, std::size_t ilocAt, std::uint32_t length) {
  std::uint32_t offset = 0;
  for (int i = 0; i < 4; ++i) offset = offset << 8 | std::uint8_t(file.at(ilocAt + 22 + i));
  return file.substr(offset, length);
}

TEST(MovieItems, ItemsPointAtTheirBytesAfterRelocation) {
  const std::string ftyp = MakeAtom("ftyp", "mif1" + U32(0) + "mif1");
  const std::string fileItem = "FILE-ITEM", movieItem = "MOVIE-ITEM", chunk = "CHUNK-DATA";
  // Sizes do not depend on the offsets, so lay out once with zeros and again with the real values.
  auto build = [&](std::uint32_t mdatPayload) {
    const std::string meta = MakeAtom("meta", U32(0) + kHandler + IlocWithBase(mdatPayload, 9));
    const std::string mdat = MakeAtom("mdat", fileItem + movieItem + chunk);
    const std::string trak = Track(SampleTable(Stco({std::uint32_t(mdatPayload + 19)}), 1, 10));
    const std::string moov =
        MakeAtom("moov", MakeAtom("mvhd", std::string(100, '\0')) + trak +
                             MakeAtom("meta", U32(0) + kHandler + IlocWithoutBase(mdatPayload + 9, 10)));
    return ftyp + meta + mdat + moov;
  };
  const std::uint32_t payload = std::uint32_t(build(0).find(fileItem));
  TempDir dir;
  WriteFile(dir / "items.heic", build(payload));

  auto opened = Movie::Open(dir / "items.heic");
  ASSERT_TRUE(opened.value) << opened.error;
  ASSERT_EQ(Movie::Path::Relocation, opened.value->path());
  const auto result = opened.value->FlattenTo(dir / "flat.mov");
  ASSERT_TRUE(result.ok()) << result.message;

  const std::string flat = ReadFile(dir / "flat.mov");
  ASSERT_TRUE(MovieAtomFirst(dir / "flat.mov"));
  const std::size_t movieIloc = flat.find("iloc") - 4, fileIloc = flat.find("iloc", movieIloc + 8) - 4;
  EXPECT_EQ(fileItem, ItemBytes(flat, fileIloc, 9));
  EXPECT_EQ(movieItem, ItemBytes(flat, movieIloc, 10));
  const TopLevelAtom moov = TopLevelAtoms(dir / "flat.mov").at(1);
  ASSERT_EQ("moov", moov.type);
  EXPECT_EQ(chunk, flat.substr(ChunkTables(flat.substr(moov.offset, moov.size)).at(0).offsets.at(0), 10));
}

}  // namespace
