// The atom reader: every malformed atom is a typed error that names the atom and where it is, and what it
// reads it writes back byte for byte when nothing moves.
#include <gtest/gtest.h>

#include "platform/movie/atoms/AtomError.h"
#include "platform/movie/atoms/AtomReader.h"
#include "support/AtomSurgery.h"
#include "support/TestName.h"

using namespace platform::movie;
using namespace testsupport;

namespace {

// An offset map that sends each offset to itself, so written chunk offsets equal the ones read.
class Unmoved : public OffsetMap {
 public:
  std::uint64_t Map(std::uint64_t offset) const override { return offset; }
};

std::unique_ptr<Atom> Read(const std::string& bytes) {
  // Parses the header from at most the first 16 bytes, enough for a 64-bit size, as an atom at
  // file offset 1000; the error messages' byte positions count from there.
  const AtomHeader header = AtomHeader::Parse(bytes.substr(0, 16), bytes.size(), 1000, 0);
  // The header, the atom's bytes and the same base offset go to the reader, which returns the root
  // atom.
  return AtomReader::Read({header, bytes, 1000});
}

// Wraps children in moov, trak, mdia, minf and stbl; with 8-byte headers the first child starts 40
// bytes in, at byte 1040 under Read.
std::string Stbl(const std::string& children) {
  return MakeAtom("moov", MakeAtom("trak", MakeAtom("mdia", MakeAtom("minf", MakeAtom("stbl", children)))));
}

std::string Nested(int depth) {
  std::string atom = MakeAtom("free", "");
  // depth trak layers sit between moov and the innermost free atom; Nested(11) gives eleven.
  for (int i = 0; i < depth; ++i) atom = MakeAtom("trak", atom);
  return MakeAtom("moov", atom);
}

// One malformed input with the error kind and a fragment of the message it must raise.
struct Malformed {
  std::string what;
  std::string bytes;
  AtomErrorKind kind;
  std::string message;  // a part of what()
};

// Lets gtest name a failing case by its what field instead of dumping its bytes.
void PrintTo(const Malformed& malformed, std::ostream* out) { *out << malformed.what; }

// Runs AreTypedAndSayWhere once for each Malformed value listed below.
class AtomReaderErrors : public ::testing::TestWithParam<Malformed> {};

TEST_P(AtomReaderErrors, AreTypedAndSayWhere) {
  try {
    Read(GetParam().bytes);
    // Reaching here means Read returned instead of throwing; an exception other than AtomError
    // escapes the catch and fails the test too.
    FAIL() << "no error";
  } catch (const AtomError& error) {
    EXPECT_EQ(GetParam().kind, error.kind());
    // Only a fragment is matched, so the message may carry more around it.
    EXPECT_NE(std::string::npos, std::string(error.what()).find(GetParam().message)) << error.what();
  }
}

// Worked positions: moov's header takes bytes 1000 to 1007, so its first child is at 1008; after
// an empty 8-byte mvhd the next child is at 1016. Each case's what also names its test through
// TestName.
INSTANTIATE_TEST_SUITE_P(
    Cases, AtomReaderErrors,
    ::testing::Values(
        Malformed{"64-bit header cut", MakeAtom("moov", U32(1) + "trak" + U32(0)), AtomErrorKind::HeaderCut,
                  "the atom header at byte 1008 runs past the end of its parent 'moov'"},
        Malformed{"size below header", MakeAtom("moov", U32(7) + "trak" + U32(0)),
                  AtomErrorKind::SizeTooSmall,
                  "the 'trak' atom at byte 1008 gives a size of 7, smaller than its own header"},
        Malformed{"past parent", MakeAtom("moov", U32(100) + "trak" + U32(0)), AtomErrorKind::PastEnd,
                  "the 'trak' atom at byte 1008 runs past the end of its parent 'moov'"},
        Malformed{"zero size", MakeAtom("moov", MakeAtom("mvhd", "") + U32(0) + "trak"),
                  AtomErrorKind::ZeroSizedChild,
                  "the 'trak' atom at byte 1016 inside 'moov' has a size of zero"},
        Malformed{"too deep", Nested(11), AtomErrorKind::TooDeep, "nested more than 10 atoms deep"},
        Malformed{"stco count", Stbl(MakeFullAtom("stco", 0, 0, U32(1000) + U32(1))),
                  AtomErrorKind::ShortTable, "'stco' atom at byte 1040 is too short for its table"},
        Malformed{"co64 count", Stbl(MakeFullAtom("co64", 0, 0, U32(2) + U64(1) + U32(1))),
                  AtomErrorKind::ShortTable, "'co64'"},
        Malformed{"stsc count", Stbl(MakeFullAtom("stsc", 0, 0, U32(2) + U32(1) + U32(1) + U32(1))),
                  AtomErrorKind::ShortTable, "'stsc'"},
        Malformed{"stsz count", Stbl(MakeFullAtom("stsz", 0, 0, U32(0) + U32(3) + U32(1))),
                  AtomErrorKind::ShortTable, "'stsz'"},
        Malformed{"stz2 field", Stbl(MakeFullAtom("stz2", 0, 0, U32(3) + U32(1) + U8(0))),
                  AtomErrorKind::BadField, "has a field size of 3 bits"},
        Malformed{"stz2 count", Stbl(MakeFullAtom("stz2", 0, 0, U32(16) + U32(3) + U16(1))),
                  AtomErrorKind::ShortTable, "'stz2'"},
        Malformed{"dref entries",
                  MakeAtom("moov", MakeAtom("dinf", MakeFullAtom("dref", 0, 0,
                                                                 U32(2) + MakeFullAtom("url ", 0, 1, "")))),
                  AtomErrorKind::HeaderCut, "its parent 'dref'"},
        Malformed{"iloc version", MakeAtom("moov", MakeAtom("meta", U32(0) + MakeFullAtom("iloc", 3, 0, ""))),
                  AtomErrorKind::BadField, "has version 3"},
        Malformed{"iloc field size",
                  MakeAtom("moov",
                           MakeAtom("meta", U32(0) + MakeFullAtom("iloc", 0, 0, U8(0x24) + U8(0) + U16(0)))),
                  AtomErrorKind::BadField, "a field size of 2 bytes"},
        Malformed{"iloc extents",
                  MakeAtom("moov", MakeAtom("meta", U32(0) + MakeFullAtom("iloc", 0, 0,
                                                                          U8(0x44) + U8(0) + U16(1) + U16(1) +
                                                                              U16(0) + U16(5) + U32(1)))),
                  AtomErrorKind::ShortTable, "'iloc'"}),
    [](const auto& info) { return TestName(info.param.what); });

// Round trip: each movie is read and written back through the identity map, and both its size and
// its bytes must match.
TEST(AtomReader, WritesBackWhatItReadWhenNothingMoves) {
  const std::vector<std::string> movies{
      // QuickTime's 32-bit zero at the end of a list, a 64-bit child header, and both kinds of 'meta'.
      MakeAtom("moov", MakeAtom("trak", MakeAtom("tkhd", std::string(84, 'x')) + U32(0))),
      MakeAtom("moov", MakeAtom("trak", MakeAtom("mdia", MakeAtom("hdlr", "abc"), true))),
      MakeAtom("moov", MakeAtom("meta", MakeAtom("hdlr", std::string(24, '\0')) + MakeAtom("ilst", "tags"))),
      MakeAtom("moov", MakeAtom("meta", U32(0) + MakeAtom("hdlr", std::string(24, '\0')) +
                                            MakeFullAtom("iloc", 1, 0,
                                                         U8(0x44) + U8(0x40) + U16(1) + U16(1) + U16(0) +
                                                             U16(0) + U32(20) + U16(1) + U32(2) + U32(3)))),
      Stbl(MakeFullAtom("stsc", 0, 0, U32(1) + U32(1) + U32(2) + U32(1)) +
           MakeFullAtom("stz2", 0, 0, U32(4) + U32(3) + U16(0x1234)) + Stco({1, 2}) + Co64({3}) +
           MakeAtom("saio", "opaque")),
  };
  for (const std::string& movie : movies) {
    const std::unique_ptr<Atom> atom = Read(movie);
    StringSink sink;
    // With no offsets moving, any difference in the written bytes comes from reading or writing,
    // not from relocation.
    atom->Write(sink, Unmoved());
    // Size must count the whole atom, header included, as the byte string does.
    EXPECT_EQ(movie.size(), atom->Size());
    EXPECT_EQ(movie, sink.bytes());
  }
}

}  // namespace
