// Moving chunk offsets on synthetic movie atoms: 'stco' to 'co64' promotion near 4 GiB (also with 'co64'
// tables already there, and promotions that cause others), and the pad that aligns the media for block
// sharing and for fast copies. The media data is only described, never written, so no test needs gigabytes.
#include <gtest/gtest.h>

#include "platform/movie/MovieProbe.h"
#include "platform/movie/relocate/RelocationLayout.h"
#include "support/AtomSurgery.h"

using namespace platform::movie;
using namespace testsupport;

namespace {

constexpr std::uint64_t k4GiB = 1ull << 32;
const std::string kFtyp = MakeAtom("ftyp", "isom" + U32(512) + "isom");

// [ftyp][mdat with a 64-bit size and `media` bytes of payload][moov], laid out but not written.
class SyntheticMovie {
 public:
  SyntheticMovie(const std::string& movieAtom, std::uint64_t media) {
    const std::uint64_t mdatEnd = kFtyp.size() + 16 + media;
    source_.atoms = {{{fourcc::ftyp, 8, kFtyp.size(), false}, 0},
                     {{fourcc::mdat, 16, 16 + media, false}, kFtyp.size()},
                     {{fourcc::moov, 8, movieAtom.size(), false}, mdatEnd}};
    source_.fileSize = mdatEnd + movieAtom.size();
    source_.ftyp = 0;
    source_.moov = 2;
    source_.rewritten[2] = movieAtom;
  }

  // The movie atom as relocation writes it.
  std::string Relocate(std::uint32_t blockSize = 0) {
    const SourceRuns runs(source_.atoms, source_.moov, source_.ftyp);
    RelocationLayout layout(runs);
    std::unique_ptr<Atom> movie = source_.Parse(source_.moov);
    layout.Settle(*movie, blockSize);
    StringSink sink;
    movie->Write(sink, layout);
    EXPECT_EQ(layout.movieSize(), sink.bytes().size());
    pad_ = layout.padSize();
    return sink.bytes();
  }
  std::uint64_t pad() const { return pad_; }
  // How far the media moves: the ftyp stays first, so by the movie atom and the pad.
  std::uint64_t Shift(const std::string& relocated) const { return relocated.size() + pad_; }

 private:
  RelocationSource source_;
  std::uint64_t pad_ = 0;
};

std::string MovieAtom(const std::vector<std::string>& tracks) {
  std::string body = MakeAtom("mvhd", std::string(100, '\0'));
  for (const std::string& track : tracks) body += track;
  return MakeAtom("moov", body);
}

std::vector<std::uint64_t> Moved(const std::vector<std::uint64_t>& offsets, std::uint64_t shift) {
  std::vector<std::uint64_t> moved;
  for (std::uint64_t offset : offsets) moved.push_back(offset + shift);
  return moved;
}

// The mdat payload starts right after ftyp and the 16-byte mdat header.
const std::uint64_t kMediaStart = kFtyp.size() + 16;

}  // namespace

TEST(MovieOffsets, StcoNearFourGibIsPromotedAndExistingCo64MovesByTheGrownSize) {
  // One 'stco' track whose last chunk ends exactly at 4 GiB - 1, and one 'co64' track beside it.
  const std::uint32_t last = std::uint32_t(UINT32_MAX - 100);
  const std::string movie = MovieAtom({Track(SampleTable(Stco({std::uint32_t(kMediaStart), last}), 2, 100)),
                                       Track(SampleTable(Co64({kMediaStart + 100, k4GiB - 100}), 2, 100))});
  SyntheticMovie synthetic(movie, k4GiB);

  const std::string relocated = synthetic.Relocate();

  // The grown movie atom is what everything after it moves by, the 'co64' track's offsets included
  // (qt-faststart leaves those short by the growth).
  ASSERT_EQ(movie.size() + 2 * 4, relocated.size());
  const std::uint64_t shift = synthetic.Shift(relocated);
  const std::vector<ChunkTable> tables = ChunkTables(relocated);
  ASSERT_EQ(2u, tables.size());
  EXPECT_EQ("co64", tables[0].type);
  EXPECT_EQ(Moved({kMediaStart, last}, shift), tables[0].offsets);
  EXPECT_EQ("co64", tables[1].type);
  EXPECT_EQ(Moved({kMediaStart + 100, k4GiB - 100}, shift), tables[1].offsets);
}

TEST(MovieOffsets, PromotionThatPushesAnotherTablePastFourGibIsFollowedToTheEnd) {
  // Track 1 passes 4 GiB at once; its 1000 entries grow the movie atom by 4000 bytes. A filler sizes the
  // movie atom so that the 64 KiB alignment pad is only 100 bytes at first: the growth makes it wrap around,
  // which moves the media 64 KiB further and only then pushes track 2 past 4 GiB. Track 3 keeps its 32-bit
  // table.
  std::vector<std::uint32_t> many;
  for (std::uint32_t i = 0; i < 999; ++i) many.push_back(std::uint32_t(kMediaStart + i * 100));
  many.push_back(std::uint32_t(UINT32_MAX - 100));
  auto build = [&](std::uint32_t second, std::size_t filler) {
    return MovieAtom({Track(SampleTable(Stco(many), 1000, 100)), Track(SampleTable(Stco({second}), 1, 100)),
                      Track(SampleTable(Stco({std::uint32_t(kMediaStart + 5)}), 1, 1)),
                      MakeAtom("free", std::string(filler, '\0'))});
  };
  const std::size_t filler = (65536 - 100 - build(0, 0).size() % 65536) % 65536;
  const std::uint64_t firstShift = build(0, filler).size() + 100;
  ASSERT_EQ(0u, firstShift % 65536);
  const std::uint32_t second = std::uint32_t(UINT32_MAX - firstShift - 1000);
  const std::string movie = build(second, filler);
  SyntheticMovie synthetic(movie, k4GiB);

  const std::string relocated = synthetic.Relocate();

  ASSERT_EQ(movie.size() + 1000 * 4 + 4, relocated.size());
  const std::uint64_t shift = synthetic.Shift(relocated);
  EXPECT_EQ(firstShift + 65536, shift);
  const std::vector<ChunkTable> tables = ChunkTables(relocated);
  ASSERT_EQ(3u, tables.size());
  EXPECT_EQ("co64", tables[0].type);
  EXPECT_EQ(Moved({many.begin(), many.end()}, shift), tables[0].offsets);
  EXPECT_EQ("co64", tables[1].type);
  EXPECT_EQ(Moved({second}, shift), tables[1].offsets);
  EXPECT_EQ("stco", tables[2].type);
  EXPECT_EQ(Moved({kMediaStart + 5}, shift), tables[2].offsets);
}

TEST(MovieOffsets, OffsetsThatStayBelowFourGibKeepTheirTable) {
  const std::string movie =
      MovieAtom({Track(SampleTable(Stco({std::uint32_t(kMediaStart), 3000000000u}), 2, 100))});
  SyntheticMovie synthetic(movie, 3500000000ull);

  const std::string relocated = synthetic.Relocate();

  ASSERT_EQ(movie.size(), relocated.size());
  const std::vector<ChunkTable> tables = ChunkTables(relocated);
  ASSERT_EQ(1u, tables.size());
  EXPECT_EQ("stco", tables[0].type);
  EXPECT_EQ(Moved({kMediaStart, 3000000000u}, synthetic.Shift(relocated)), tables[0].offsets);
}

TEST(MovieOffsets, PadKeepsTheMediaAtItsOffsetModuloTheBlockSize) {
  const std::vector<std::uint64_t> offsets{kMediaStart, kMediaStart + 70000};
  const std::string movie = MovieAtom({Track(SampleTable(Co64(offsets), 2, 1000))});
  for (std::uint32_t block : {512u, 4096u, 65536u}) {
    SyntheticMovie synthetic(movie, 1 << 20);
    const std::string relocated = synthetic.Relocate(block);
    SCOPED_TRACE(block);
    EXPECT_GE(synthetic.pad(), 8u);
    EXPECT_LT(synthetic.pad(), block + 8u);
    const std::vector<std::uint64_t> moved = ChunkTables(relocated).at(0).offsets;
    EXPECT_EQ(Moved(offsets, relocated.size() + synthetic.pad()), moved);
    EXPECT_EQ(offsets[0] % block, moved[0] % block);
  }
  SyntheticMovie unaligned(movie, 1 << 20);
  unaligned.Relocate(0);
  EXPECT_EQ(0u, unaligned.pad());
}

TEST(MovieOffsets, LargeCopiesAreAlignedTo64KibAndTheirPadTakesPartInThePromotion) {
  // Without the pad the offset stays just below 4 GiB; the pad pushes it over, so the table must grow and
  // the pad be worked out again for the grown atom.
  const std::string probe = MovieAtom({Track(SampleTable(Stco({0}), 1, 10))});
  const std::uint32_t offset = std::uint32_t(UINT32_MAX - probe.size() - 20);
  const std::string movie = MovieAtom({Track(SampleTable(Stco({offset}), 1, 10))});
  SyntheticMovie synthetic(movie, k4GiB);

  const std::string relocated = synthetic.Relocate();

  const std::vector<ChunkTable> tables = ChunkTables(relocated);
  EXPECT_EQ("co64", tables.at(0).type);
  EXPECT_EQ(offset + synthetic.Shift(relocated), tables.at(0).offsets.at(0));
  EXPECT_EQ(offset % 65536, tables.at(0).offsets.at(0) % 65536);
}
