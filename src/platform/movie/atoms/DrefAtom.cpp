#include "platform/movie/atoms/DrefAtom.h"

#include <algorithm>

#include "platform/movie/atoms/ByteReader.h"

namespace platform::movie {
namespace {

// Flag bit 0 of an entry ('url ', 'alis', 'rsrc', ...): the data is in the same file as the movie.
constexpr std::uint32_t kSelfReference = 1;
// FFmpeg reads an alias record only past this entry size, and skips smaller ones.
constexpr std::uint64_t kSmallestAliasRead = 150;

constexpr FourCC kAlias = MakeFourCC("alis"), kUrl = MakeFourCC("url ");

std::string Text(std::string_view bytes, std::size_t at, std::size_t length) {
  if (at >= bytes.size()) return {};
  return std::string(bytes.substr(at, std::min(length, bytes.size() - at)));
}

// The record as FFmpeg's demuxer takes it: the volume name, the file name, the levels, then tagged items
// until the end marker; the last absolute path item (type 2) counts, relative to the volume.
void ReadAlias(std::string_view entry, DrefAtom::Entry& out) {
  const auto at = [&](std::size_t offset, std::size_t width) {
    return offset + width <= entry.size() ? BigEndian(entry.data() + offset, width) : 0;
  };
  const std::size_t volumeLength = std::min<std::size_t>(at(22, 1), 27);
  const std::string volume = Text(entry, 23, volumeLength);
  out.fileName = Text(entry, 63, std::min<std::size_t>(at(62, 1), 63));
  out.levelsUp = int(at(142, 2));
  out.levelsDown = int(at(144, 2));
  for (std::size_t item = 162; item + 4 <= entry.size();) {
    const std::uint64_t type = at(item, 2), length = (at(item + 2, 2) + 1) & ~std::uint64_t(1);
    if (type == 0xffff) break;
    if (type == 2) {
      std::string path = Text(entry, item + 4, length);
      if (path.size() > volumeLength && path.compare(0, volumeLength, volume) == 0)
        path.erase(0, volumeLength);
      while (!path.empty() && path.back() == '\0') path.pop_back();
      std::replace(path.begin(), path.end(), ':', '/');
      std::replace(path.begin(), path.end(), '\0', '/');
      out.path = path;
    }
    item += 4 + length;
  }
}

}  // namespace

DrefAtom::DrefAtom(const AtomBytes& atom) : OpaqueAtom(atom) {
  const std::string_view payload = atom.payload();
  ByteReader reader(payload, type(), fileOffset());
  reader.Skip(4);
  const std::uint32_t count = reader.U32();
  std::size_t position = reader.position();
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t entryOffset = fileOffset() + atom.header.headerSize + position;
    const std::string_view rest = payload.substr(position);
    const AtomHeader header = AtomHeader::Parse(rest.substr(0, 16), rest.size(), entryOffset, type());
    if (header.size < header.headerSize + 4) throw AtomError::ShortTable(header.type, entryOffset);
    const std::string_view bytes = rest.substr(0, header.size);
    Entry entry;
    entry.kind = header.type;
    entry.size = header.size;
    entry.self = (BigEndian(bytes.data() + header.headerSize + 1, 3) & kSelfReference) != 0;
    if (entry.kind == kAlias && entry.size > kSmallestAliasRead) ReadAlias(bytes, entry);
    if (entry.kind == kUrl) {
      entry.location = Text(bytes, header.headerSize + 4, bytes.size());
      entry.location.erase(std::min(entry.location.find('\0'), entry.location.size()));
    }
    entries_.push_back(std::move(entry));
    position += header.size;
  }
}

bool DrefAtom::SelfContained() const {
  return std::all_of(entries_.begin(), entries_.end(), [](const Entry& entry) { return entry.self; });
}

}  // namespace platform::movie
