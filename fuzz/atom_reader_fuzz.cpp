// libFuzzer target over the atom reader, the probe and the remux's walks over headers (their claims, the
// segment index): any bytes as a source file. When the probe picks relocation, every rewritten atom must
// also write back byte for byte when nothing moves, and lay out and write at the size the layout promised
// when everything moves.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/movie/MovieProbe.h"
#include "platform/movie/atoms/AtomError.h"
#include "platform/movie/relocate/RelocationLayout.h"
#include "platform/movie/remux/HeaderClaims.h"
#include "platform/movie/remux/SegmentIndex.h"

namespace {

using namespace platform::movie;

class Unmoved : public OffsetMap {
 public:
  std::uint64_t Map(std::uint64_t offset) const override { return offset; }
};

void Check(bool condition) {
  if (!condition) std::abort();
}

void Relocate(const RelocationSource& source) {
  for (const auto& [index, bytes] : source.rewritten) {
    StringSink sink;
    source.Parse(index)->Write(sink, Unmoved());
    // A size-0 ("to the end") atom is written with its size; the rest must be the same.
    const std::size_t from = source.atoms[index].header.toEnd ? 4 : 0;
    Check(sink.bytes().substr(from) == bytes.substr(from));
  }
  const SourceRuns runs(source.atoms, source.moov, source.ftyp);
  RelocationLayout layout(runs);
  const auto movie = source.Parse(source.moov);
  layout.Settle(*movie, 4096);
  StringSink sink;
  movie->Write(sink, layout);
  Check(sink.bytes().size() == layout.movieSize());
  for (const auto& [index, bytes] : source.rewritten) {
    if (index == source.moov) continue;
    StringSink other;
    try {
      source.Parse(index)->Write(other, layout);
    } catch (const AtomError&) {
      continue;  // an item that cannot move: a failed flatten, not a fault
    }
    Check(other.bytes().size() == bytes.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const MemorySource source(std::string_view(reinterpret_cast<const char*>(data), size));
  ImpossibleClaim(source);
  ReadSegmentIndex(source);
  const ProbeResult probe = ProbeMovie(source);
  if (probe.path == ProbeResult::Path::Relocate) Relocate(probe.source);
  return 0;
}
