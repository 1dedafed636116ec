#include "platform/movie/atoms/StsdAtom.h"

#include "platform/movie/atoms/ByteReader.h"

namespace platform::movie {

// Read leniently: the descriptions are the demuxer's business, and a movie relocates whatever they hold.
StsdAtom::StsdAtom(const AtomBytes& atom) : OpaqueAtom(atom) {
  const std::string_view payload = atom.payload();
  if (payload.size() < 8) return;
  const std::uint64_t count = BigEndian(payload.data() + 4, 4);
  for (std::size_t at = 8, i = 0; i < count && at + 8 <= payload.size(); ++i) {
    const std::uint64_t size = BigEndian(payload.data() + at, 4);
    if (size < 8 || size > payload.size() - at) break;
    // FFmpeg takes a description too short to hold the index as using the first reference.
    dataReferences_.push_back(size >= 16 ? std::uint16_t(BigEndian(payload.data() + at + 14, 2)) : 1);
    at += size;
  }
}

}  // namespace platform::movie
