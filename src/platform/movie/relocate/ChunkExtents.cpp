/*
 * Walks a sample table's chunk offsets in order and finds each chunk's sample count from the
 * 'stsc' runs. It sums those samples' sizes, so each chunk gets its offset and a length that errs
 * low. The sample counter carries from chunk to chunk, so each chunk's sizes start where the
 * previous chunk's samples ended.
 */
#include "platform/movie/relocate/ChunkExtents.h"

#include "platform/movie/atoms/ChunkOffsetAtom.h"
#include "platform/movie/atoms/SampleSizeAtom.h"
#include "platform/movie/atoms/StscAtom.h"

namespace platform::movie {
namespace {

// Returns the first child of type T, or null; later children of the same type are ignored.
template <typename T>
const T* First(const ContainerAtom& container) {
  for (const auto& child : container.children())
    if (auto* atom = dynamic_cast<const T*>(child.get())) return atom;
  return nullptr;
}

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

// The bytes of `count` samples from `first` on.
std::uint64_t ChunkBytes(const SampleSizeAtom* sizes, std::uint64_t first, std::uint64_t count) {
  if (!sizes || sizes->ConstantSize() == 1) return 0;
  if (sizes->ConstantSize() != 0) return count * sizes->ConstantSize();  // both below 2^32: no overflow
  std::uint64_t bytes = 0;
  // Samples past SampleCount are left out, and the saturating sum caps a huge total at UINT64_MAX
  // instead of wrapping.
  for (std::uint64_t s = first; s < first + count && s < sizes->SampleCount(); ++s)
    bytes = SaturatingAdd(bytes, sizes->SizeOf(std::uint32_t(s)));
  return bytes;
}

}  // namespace

void ForEachChunk(const ContainerAtom& sampleTable,
                  const std::function<void(std::uint64_t offset, std::uint64_t length)>& visit) {
  const auto* offsets = First<ChunkOffsetAtom>(sampleTable);
  if (!offsets) return;
  const auto* chunks = First<StscAtom>(sampleTable);
  const auto* sizes = First<SampleSizeAtom>(sampleTable);
  const std::uint32_t runs = chunks ? chunks->Count() : 0;
  std::uint32_t run = 0;
  std::uint64_t sample = 0;
  for (std::uint32_t chunk = 1; chunk <= offsets->Count(); ++chunk) {
    while (run + 1 < runs && chunks->At(run + 1).firstChunk <= chunk) ++run;
    const bool covered = run < runs && chunks->At(run).firstChunk <= chunk;
    const std::uint64_t count = covered ? chunks->At(run).samplesPerChunk : 0;
    visit(offsets->Offset(chunk - 1), ChunkBytes(sizes, sample, count));
    sample += count;
  }
}

}  // namespace platform::movie
