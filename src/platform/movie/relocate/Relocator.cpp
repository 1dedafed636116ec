/*
 * Parses each rewritten atom and settles the layout, promoting offset tables until they fit, then
 * writes the destination run by run in layout order. The movie run is written from its tree and
 * followed by the pad. Any other run is copied with FileCopier, broken only where a rewritten atom
 * inside it is written from its tree. One ProgressMeter counts all three kinds of write against
 * the layout's outputSize.
 */
#include "platform/movie/relocate/Relocator.h"

#include <map>
#include <memory>
#include <stdexcept>

#include "platform/movie/io/FileSink.h"
#include "platform/movie/relocate/FileCopier.h"
#include "platform/movie/relocate/ProgressMeter.h"
#include "platform/movie/relocate/RelocationLayout.h"

namespace platform::movie {
namespace {

class Writer {
 public:
  Writer(const FileSource& source, int fd, const std::filesystem::path& destination, std::uint32_t blockSize,
         ProgressMeter& meter)
      : fd_(fd),
        destination_(destination),
        copier_({source.fd(), source.path()}, {fd, destination}, blockSize),
        meter_(meter) {}

  void WriteAtom(const Atom& atom, std::uint64_t at, const OffsetMap& offsets) {
    FileSink sink(fd_, at, destination_);
    atom.Write(sink, offsets);
    sink.Flush();
    // The layout placed everything after this atom on the assumption of Size() bytes; a different
    // amount would leave later runs misplaced.
    if (sink.position() != at + atom.Size()) throw std::logic_error("a rewritten atom changed its size");
    meter_.Advance(atom.Size());
  }

  void WritePad(std::uint64_t at, std::uint64_t size) {
    FileSink sink(fd_, at, destination_);
    // The 8 header bytes plus size - 8 zeros fill exactly `size`; PadFor never returns a nonzero
    // pad under 8.
    WriteAtomHeader(sink, fourcc::free, size - 8, false);
    sink.Write(std::string(size - 8, '\0'));
    sink.Flush();
    meter_.Advance(size);
  }

  void CopyRange(std::uint64_t from, std::uint64_t to, std::uint64_t length) {
    copier_.Copy(from, to, length, [this](std::uint64_t bytes) { meter_.Advance(bytes); });
  }

 private:
  int fd_;
  const std::filesystem::path& destination_;
  FileCopier copier_;
  ProgressMeter& meter_;
};

}  // namespace

void Relocator::WriteTo(int fd, const std::filesystem::path& destination, std::uint32_t blockSize,
                        const ProgressCallback& progress) const {
  std::map<std::size_t, std::unique_ptr<Atom>> trees;
  for (const auto& [index, bytes] : atoms_.rewritten) trees[index] = atoms_.Parse(index);
  const SourceRuns runs(atoms_.atoms, atoms_.moov, atoms_.ftyp);
  RelocationLayout layout(runs);
  // Settle can grow the movie atom by promoting tables, so it must finish before any destination
  // is used or the tree is written.
  layout.Settle(*trees.at(atoms_.moov), blockSize);
  ProgressMeter meter(progress, layout.outputSize());
  // Reports 0 of the total before the first write, which also gives the callback a chance to
  // cancel before anything is written.
  meter.Advance(0);
  Writer writer(source_, fd, destination, blockSize, meter);
  for (const RelocationLayout::Placed& placed : layout.order()) {
    const SourceRuns::Run& run = runs.runs()[placed.run];
    if (run.movie) {
      writer.WriteAtom(*trees.at(atoms_.moov), placed.destination, layout);
      if (layout.padSize() != 0) writer.WritePad(placed.destination + layout.movieSize(), layout.padSize());
      continue;
    }
    // Copy the run in one piece, except the atoms that are rewritten in place.
    std::uint64_t copied = run.begin;
    auto copyUpTo = [&](std::uint64_t end) {
      writer.CopyRange(copied, placed.destination + (copied - run.begin), end - copied);
      copied = end;
    };
    for (std::size_t i = run.firstAtom; i < run.endAtom; ++i) {
      const auto tree = trees.find(i);
      if (tree == trees.end()) continue;
      copyUpTo(atoms_.atoms[i].offset);
      writer.WriteAtom(*tree->second, placed.destination + (copied - run.begin), layout);
      copied = atoms_.atoms[i].end();
    }
    copyUpTo(run.end);
  }
}

}  // namespace platform::movie
