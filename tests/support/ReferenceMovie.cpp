#include "support/ReferenceMovie.h"

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>

#include "support/MediaFixtures.h"

namespace testsupport {
namespace {

std::string BigEndian(std::uint64_t value, int bytes) {
  std::string out(bytes, '\0');
  for (int i = bytes - 1; i >= 0; --i, value >>= 8) out[i] = static_cast<char>(value & 0xff);
  return out;
}

std::string Atom(const std::string& type, const std::string& body) {
  return BigEndian(8 + body.size(), 4) + type + body;
}

// An 'alis' entry without the self-reference flag. FFmpeg reads the path record (type 2) and, one level up
// from the alias and one down to the target, looks for the file name beside the movie.
std::string AliasEntry(const std::string& fileName) {
  std::string record(150, '\0');
  record[10 + 1 + 27 + 12] = static_cast<char>(fileName.size());
  record.replace(10 + 1 + 27 + 12 + 1, fileName.size(), fileName);
  record.replace(10 + 1 + 27 + 12 + 1 + 63 + 16, 4, std::string("\0\1\0\1", 4));
  std::string path = "/Movies/" + fileName;
  record +=
      BigEndian(2, 2) + BigEndian(path.size(), 2) + path + (path.size() % 2 ? std::string(1, '\0') : "");
  record += std::string("\xff\xff\0\0", 4);
  return Atom("alis", std::string(4, '\0') + record);
}

// Rebuilds the atoms in BYTES, descending into containers down to 'dref', whose entries it replaces.
std::string Rewrite(const std::string& bytes, const std::string& fileName) {
  static const std::set<std::string> containers{"moov", "trak", "mdia", "minf", "dinf"};
  std::string out;
  for (std::size_t at = 0; at + 8 <= bytes.size();) {
    std::uint64_t size = 0;
    for (int i = 0; i < 4; ++i) size = size << 8 | static_cast<unsigned char>(bytes[at + i]);
    if (size < 8 || at + size > bytes.size()) throw std::runtime_error("atom does not fit");
    const std::string type = bytes.substr(at + 4, 4), body = bytes.substr(at + 8, size - 8);
    if (type == "dref")
      out += Atom(type, std::string(4, '\0') + BigEndian(1, 4) + AliasEntry(fileName));
    else
      out += containers.count(type) ? Atom(type, Rewrite(body, fileName)) : Atom(type, body);
    at += size;
  }
  return out;
}

}  // namespace

void WriteReferenceMovie(const std::filesystem::path& media, const std::filesystem::path& reference) {
  const std::string bytes = ReadFile(media);
  std::string out;
  for (const TopLevelAtom& atom : TopLevelAtoms(media)) {
    if (atom.type == "ftyp") out += bytes.substr(atom.offset, atom.size);
    if (atom.type == "moov") out += Rewrite(bytes.substr(atom.offset, atom.size), media.filename().string());
  }
  if (out.find("moov") == std::string::npos) throw std::runtime_error(media.string() + " has no movie atom");
  WriteFile(reference, out);
}

}  // namespace testsupport
