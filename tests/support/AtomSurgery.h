#pragma once
// Builds atoms byte by byte and edits the chunk offsets of a movie atom in place: for synthetic movies and
// for fixtures that ffmpeg does not write (split media data, atoms ahead of 'ftyp', 64-bit sizes).
// Written apart from the engine's reader so that it can check it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

std::string U8(std::uint8_t value);
std::string U16(std::uint16_t value);
std::string U32(std::uint32_t value);
std::string U64(std::uint64_t value);
// Little-endian, as RIFF chunk sizes and APE tags store their numbers.
std::string Le32(std::uint32_t value);
// An ID3v2 tag's size: 28 bits, seven to a byte, so that no byte of it can look like the start of a frame.
std::string SyncSafe(std::uint32_t size);

// The big-endian number of `width` bytes at `at`; throws std::out_of_range past the end of `bytes`.
std::uint64_t ReadBigEndian(const std::string& bytes, std::size_t at, int width);

// An atom with a 32-bit size, or with a 64-bit size when `large`.
std::string MakeAtom(const std::string& type, const std::string& payload, bool large = false);
// An atom whose payload starts with a version byte and 24 bits of flags.
std::string MakeFullAtom(const std::string& type, std::uint8_t version, std::uint32_t flags,
                         const std::string& payload);

std::string Stco(const std::vector<std::uint32_t>& offsets);
std::string Co64(const std::vector<std::uint64_t>& offsets);
// One sample per chunk, every sample `sampleSize` bytes.
std::string SampleTable(const std::string& chunkOffsets, std::uint32_t chunks, std::uint32_t sampleSize);
// 'trak' > 'mdia' > 'minf' > 'stbl' around a sample table's children.
std::string Track(const std::string& sampleTable);

// Calls `move` on every entry of every 'stco' and 'co64' table in the movie atom (moov > trak > mdia >
// minf > stbl) and stores what it returns; the atom keeps its size.
void MoveChunkOffsets(std::string& movieAtom, const std::function<std::uint64_t(std::uint64_t)>& move);
struct ChunkTable {
  std::string type;  // "stco" or "co64"
  std::vector<std::uint64_t> offsets;
};
// The chunk offset tables of the movie atom, in order.
std::vector<ChunkTable> ChunkTables(const std::string& movieAtom);

}  // namespace testsupport
