/*
 * Serializes big-endian numbers and atoms of a 4-byte size, a 4-byte type and a payload, and finds
 * the chunk offset tables inside a movie atom. The builders nest: Stco or Co64 goes into
 * SampleTable, whose result goes into Track. Walk descends through trak, mdia, minf and stbl and
 * reports each 'stco' or 'co64' table as its first entry, its entry width and its count.
 * MoveChunkOffsets rewrites those entries in place and ChunkTables reads them out, both through
 * Walk.
 */
#include "support/AtomSurgery.h"

#include <stdexcept>

namespace testsupport {
namespace {

// Writes only the low `bytes` bytes, most significant first, and drops the higher ones:
// BigEndian(0x12345, 2) gives 0x23 0x45.
std::string BigEndian(std::uint64_t value, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out += char(value >> (8 * i));
  return out;
}

// Replaces exactly `width` bytes, so the string keeps its length and later offsets stay valid.
void Store(std::string& bytes, std::size_t at, int width, std::uint64_t value) {
  bytes.replace(at, width, BigEndian(value, width));
}

struct TableRef {
  std::size_t firstEntry;
  int width;
  std::uint64_t count;
};

// Visits the offset tables below the atom at `at`, descending only into the containers on the way to them.
void Walk(const std::string& bytes, std::size_t at, std::size_t end,
          const std::function<void(const TableRef&)>& visit) {
  // Fewer than 8 bytes left cannot hold a header and are skipped.
  while (at + 8 <= end) {
    const std::uint64_t size = ReadBigEndian(bytes, at, 4);
    const std::string type = bytes.substr(at + 4, 4);
    // A size below 8 would never advance `at`. A size field of 1, which MakeAtom writes when
    // `large`, also throws here.
    if (size < 8 || at + size > end) throw std::runtime_error("bad atom in movie atom: " + type);
    if (type == "trak" || type == "mdia" || type == "minf" || type == "stbl")
      Walk(bytes, at + 8, at + size, visit);
    if (type == "stco" || type == "co64") {
      // A full atom has 8 header bytes, one version byte and 3 flag bytes, so the entry count sits
      // at +12 and the entries start at +16.
      visit({at + 16, type == "stco" ? 4 : 8, ReadBigEndian(bytes, at + 12, 4)});
    }
    at += size;
  }
}

}  // namespace

std::string U8(std::uint8_t value) { return BigEndian(value, 1); }
std::string U16(std::uint16_t value) { return BigEndian(value, 2); }
std::string U32(std::uint32_t value) { return BigEndian(value, 4); }
std::string U64(std::uint64_t value) { return BigEndian(value, 8); }

// Least significant byte first: 0x01020304 gives 04 03 02 01.
std::string Le32(std::uint32_t value) {
  return {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}

// Only the low 28 bits count. For example, 200 = 1×128 + 72 gives 00 00 01 48.
std::string SyncSafe(std::uint32_t size) {
  return {char(size >> 21 & 0x7f), char(size >> 14 & 0x7f), char(size >> 7 & 0x7f), char(size & 0x7f)};
}

std::uint64_t ReadBigEndian(const std::string& bytes, std::size_t at, int width) {
  std::uint64_t value = 0;
  for (int i = 0; i < width; ++i) value = value << 8 | std::uint8_t(bytes.at(at + i));
  return value;
}

std::string MakeAtom(const std::string& type, const std::string& payload, bool large) {
  // A size field of 1 says that a 64-bit size follows, which makes the header 16 bytes: a 10-byte
  // payload gives a size of 26.
  if (large) return U32(1) + type + U64(payload.size() + 16) + payload;
  return U32(std::uint32_t(payload.size() + 8)) + type + payload;
}

std::string MakeFullAtom(const std::string& type, std::uint8_t version, std::uint32_t flags,
                         const std::string& payload) {
  // The version byte and the 3 flag bytes come before the payload, four bytes in all.
  return MakeAtom(type, U8(version) + BigEndian(flags, 3) + payload);
}

std::string Stco(const std::vector<std::uint32_t>& offsets) {
  std::string table = U32(std::uint32_t(offsets.size()));
  for (std::uint32_t offset : offsets) table += U32(offset);
  return MakeFullAtom("stco", 0, 0, table);
}

std::string Co64(const std::vector<std::uint64_t>& offsets) {
  std::string table = U32(std::uint32_t(offsets.size()));
  for (std::uint64_t offset : offsets) table += U64(offset);
  return MakeFullAtom("co64", 0, 0, table);
}

std::string SampleTable(const std::string& chunkOffsets, std::uint32_t chunks, std::uint32_t sampleSize) {
  // The single 'stsc' entry reads first chunk 1, one sample per chunk and description 1. 'stsz'
  // gives one size for all samples and the sample count, which equals `chunks`.
  return MakeFullAtom("stsc", 0, 0, U32(1) + U32(1) + U32(1) + U32(1)) +
         MakeFullAtom("stsz", 0, 0, U32(sampleSize) + U32(chunks)) + chunkOffsets;
}

std::string Track(const std::string& sampleTable) {
  return MakeAtom("trak", MakeAtom("mdia", MakeAtom("minf", MakeAtom("stbl", sampleTable))));
}

void MoveChunkOffsets(std::string& movieAtom, const std::function<std::uint64_t(std::uint64_t)>& move) {
  // Starts at 8 to pass the movie atom's own header; its size field is not checked.
  Walk(movieAtom, 8, movieAtom.size(), [&](const TableRef& table) {
    for (std::uint64_t i = 0; i < table.count; ++i) {
      const std::size_t entry = table.firstEntry + i * table.width;
      // The value that `move` returns is cut to the table's width, so an 'stco' entry keeps only
      // the low 32 bits.
      Store(movieAtom, entry, table.width, move(ReadBigEndian(movieAtom, entry, table.width)));
    }
  });
}

std::vector<ChunkTable> ChunkTables(const std::string& movieAtom) {
  std::vector<ChunkTable> tables;
  Walk(movieAtom, 8, movieAtom.size(), [&](const TableRef& table) {
    // The width tells the two kinds apart: 4 bytes for 'stco' and 8 for 'co64'.
    tables.push_back({table.width == 4 ? "stco" : "co64", {}});
    for (std::uint64_t i = 0; i < table.count; ++i)
      tables.back().offsets.push_back(
          ReadBigEndian(movieAtom, table.firstEntry + i * table.width, table.width));
  });
  return tables;
}

}  // namespace testsupport
