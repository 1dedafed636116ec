/*
 * Builds movie files byte by byte for reference-movie tests. Entry builders make 'alis', 'url '
 * and 'rsrc' data-reference atoms. RewriteMovie splits a movie into its top-level atoms and
 * rebuilds the 'moov' through Rewriter, which walks the container atoms recursively and swaps in
 * new 'dref', 'stsd' or 'edts' atoms as MovieChanges asks. The output is 'ftyp', the chosen media
 * and the rewritten 'moov', in that order.
 */
#include "support/ReferenceMovie.h"

#include <cmath>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>

#include "support/AtomSurgery.h"
#include "support/MediaFixtures.h"

namespace testsupport {
namespace {

// Writes the low BYTES bytes of VALUE, most significant first: 0x1234 in 4 bytes is 00 00 12 34.
// Any higher bits are dropped.
std::string BigEndian(std::uint64_t value, int bytes) {
  std::string out(bytes, '\0');
  for (int i = bytes - 1; i >= 0; --i, value >>= 8) out[i] = static_cast<char>(value & 0xff);
  return out;
}

// The 4-byte size counts the 8-byte header: a 20-byte body gives size 28.
std::string Atom(const std::string& type, const std::string& body) {
  return BigEndian(8 + body.size(), 4) + type + body;
}

std::string AliasEntry(const std::string& fileName, int levelsUp, int levelsDown,
                       const std::vector<std::pair<int, std::string>>& items, std::size_t entrySize) {
  // The record's head as FFmpeg reads it: volume name at 10, file name at 50, levels at 130.
  std::string record(entrySize - 12, '\0');
  // A field that would run past the record is skipped, so a small entrySize leaves it out instead
  // of growing the record.
  const auto put = [&](std::size_t at, const std::string& bytes) {
    if (at + bytes.size() <= record.size()) record.replace(at, bytes.size(), bytes);
  };
  // A length byte, then the name, at offset 50.
  put(10 + 1 + 27 + 12, std::string(1, char(fileName.size())) + fileName);
  // At 50+1+63+16 = 130: levels up, then levels down, 2 bytes each.
  put(10 + 1 + 27 + 12 + 1 + 63 + 16, BigEndian(levelsUp, 2) + BigEndian(levelsDown, 2));
  // Each item is a 2-byte type, a 2-byte length and the bytes, padded to an even length. A 5-byte
  // path takes 4+5+1 = 10 bytes.
  for (const auto& [type, bytes] : items)
    record += BigEndian(type, 2) + BigEndian(bytes.size(), 2) + bytes +
              (bytes.size() % 2 ? std::string(1, '\0') : "");
  // A closing item ends the list, written only when there are items.
  if (!items.empty()) record += std::string("\xff\xff\0\0", 4);
  // The 4 zero bytes are the version and flags, so the atom's size before the items is
  // 8+4+(entrySize-12) = entrySize.
  return Atom("alis", std::string(4, '\0') + record);
}

// The first entry's media time of an edit list: where the track's presentation starts in its media.
std::uint64_t FirstMediaTime(const std::string& elst) {
  // The argument is the elst body: version and flags, then the count, then the first entry's
  // 4-byte duration and media time. 20 bytes are needed to reach the media time at 12.
  return elst.size() >= 20 ? ReadBigEndian(elst, 12, 4) : 0;
}

std::string EditList(const std::vector<Edit>& edits, std::uint64_t movieScale, std::uint64_t trackScale,
                     std::uint64_t offset) {
  std::string body = std::string(4, '\0') + BigEndian(edits.size(), 4);
  for (const Edit& edit : edits)
    body += BigEndian(std::llround(edit.duration * movieScale), 4) +
            BigEndian(offset + std::llround(edit.start * trackScale), 4) + BigEndian(0x10000, 4);
  return Atom("elst", body);
}

// The timescale that a version 0 'mvhd' or 'mdhd' at AT states.
std::uint64_t TimescaleAt(const std::string& moov, std::size_t at) {
  // AT is where the type name starts. The timescale comes after the type (4), version and flags
  // (4), and the creation and modification times (4 each).
  return ReadBigEndian(moov, at + 4 + 12, 4);
}

// The first sample description, once for each index.
std::string Descriptions(const std::string& stsd, const std::vector<std::uint16_t>& indexes) {
  // The first description starts at 8, after the version, flags and count, and begins with its own
  // size.
  const std::string first = stsd.substr(8, ReadBigEndian(stsd, 8, 4));
  std::string body = stsd.substr(0, 4) + BigEndian(indexes.size(), 4);
  for (const std::uint16_t index : indexes)
    body += first.substr(0, 14) + BigEndian(index, 2) + first.substr(16);
  return Atom("stsd", body);
}

class Rewriter {
 public:
  // Timescales are found by text search: the first "mvhd", then each "mdhd" in order, one per
  // track.
  Rewriter(const MovieChanges& changes, const std::string& moov) : changes_(changes) {
    movieScale_ = TimescaleAt(moov, moov.find("mvhd"));
    for (std::size_t at = moov.find("mdhd"); at != std::string::npos; at = moov.find("mdhd", at + 4))
      trackScales_.push_back(TimescaleAt(moov, at));
  }

  std::string Rewrite(const std::string& bytes) {
    static const std::set<std::string> containers{"moov", "trak", "mdia", "minf", "dinf", "stbl"};
    std::string out;
    // Bytes left over that are too few for a header are not copied.
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
      const std::uint64_t size = ReadBigEndian(bytes, at, 4);
      if (size < 8 || at + size > bytes.size()) throw std::runtime_error("atom does not fit");
      const std::string type = bytes.substr(at + 4, 4), body = bytes.substr(at + 8, size - 8);
      // track_ counts 'trak' atoms as the walk meets them, so it is the 1-based number of the
      // current track.
      if (type == "trak") ++track_;
      // The same entries replace the 'dref' of every track, after zero version and flags and the
      // count.
      if (type == "dref" && !changes_.entries.empty()) {
        std::string entries;
        for (const std::string& entry : changes_.entries) entries += entry;
        out += Atom(type, std::string(4, '\0') + BigEndian(changes_.entries.size(), 4) + entries);
      } else if (type == "stsd" && track_ == 1 && !changes_.descriptions.empty()) {
        out += Descriptions(body, changes_.descriptions);
      } else if (type == "edts" && !changes_.edits.empty()) {
        // The 'edts' is rebuilt to hold only the new 'elst', offset by the old list's first media
        // time. at() throws when there are more tracks than 'mdhd' timescales.
        out += Atom(type, EditList(changes_.edits, movieScale_, trackScales_.at(track_ - 1),
                                   FirstMediaTime(body.substr(8))));
      } else {
        // Only the listed containers are rewritten recursively; any other atom is copied with its
        // body unchanged.
        out += containers.count(type) ? Atom(type, Rewrite(body)) : Atom(type, body);
      }
      at += size;
    }
    return out;
  }

 private:
  const MovieChanges& changes_;
  std::uint64_t movieScale_ = 0;
  std::vector<std::uint64_t> trackScales_;
  int track_ = 0;
};

}  // namespace

std::string Alias(const std::string& path, int levelsUp, int levelsDown) {
  // Without a '/', rfind gives npos and adding 1 wraps it to 0, so the whole path is the name.
  const std::string name = path.substr(path.rfind('/') + 1);
  return AliasEntry(name, levelsUp, levelsDown, {{2, path}}, 162);
}

std::string AliasWithItems(const std::string& fileName, const std::vector<std::pair<int, std::string>>& items,
                           std::size_t entrySize) {
  return AliasEntry(fileName, 1, 1, items, entrySize);
}

std::string UrlEntry(const std::string& location, bool self) {
  // Version 0, with flag 1 in the low byte when the media is in the movie's own file. A nonempty
  // location is terminated by a NUL byte.
  return Atom("url ", std::string(3, '\0') + char(self ? 1 : 0) + location +
                          (location.empty() ? "" : std::string(1, '\0')));
}

std::string ResourceEntry() { return Atom("rsrc", std::string(4, '\0')); }

void RewriteMovie(const std::filesystem::path& media, const std::filesystem::path& out,
                  const MovieChanges& changes) {
  const std::string bytes = ReadFile(media);
  std::string head, moov, rest;
  for (const TopLevelAtom& atom : TopLevelAtoms(media)) {
    const std::string whole = bytes.substr(atom.offset, atom.size);
    if (atom.type == "moov") {
      moov = Rewriter(changes, whole).Rewrite(whole);
    } else if (atom.type == "ftyp") {
      head += whole;
    } else if (changes.withMedia) {
      (moov.empty() ? head : rest) += whole;
    }
  }
  if (moov.empty()) throw std::runtime_error(media.string() + " has no movie atom");
  // The optional second movie atom is an exact copy of the rewritten one.
  WriteFile(out, head + moov + rest + (changes.secondMovieAtom ? moov : ""));
}

void WriteReferenceMovie(const std::filesystem::path& media, const std::filesystem::path& reference) {
  // With only entries set, the reference holds just 'ftyp' and 'moov', and its alias points one
  // level up and one level down to the media's name.
  RewriteMovie(media, reference, {.entries = {Alias("/Movies/" + media.filename().string())}});
}

}  // namespace testsupport
