/*
 * Decides from the atoms alone whether a file can be flattened by relocating its movie atom, must
 * go through the remux, or is refused. Prober reads the list of top-level atoms, finds the single
 * 'moov' and the first 'ftyp', loads the movie atom and then runs its checks in order: atoms that
 * block relocation, chunk ranges and offsets, items inside the movie atom, then items in
 * file-level 'meta' atoms. The first verdict wins, and no verdict means relocation. The bytes of
 * each atom that is to be rewritten stay in the result's RelocationSource, and an AtomError in any
 * step becomes a refusal carrying its text.
 */
#include "platform/movie/MovieProbe.h"

#include "platform/movie/atoms/AtomError.h"
#include "platform/movie/atoms/AtomReader.h"
#include "platform/movie/atoms/ChunkOffsetAtom.h"
#include "platform/movie/atoms/ContainerAtom.h"
#include "platform/movie/atoms/DrefAtom.h"
#include "platform/movie/atoms/IlocAtom.h"
#include "platform/movie/relocate/ChunkExtents.h"
#include "platform/movie/relocate/RelocationLayout.h"
#include "platform/movie/relocate/SourceRuns.h"

namespace platform::movie {
namespace {

using Path = ProbeResult::Path;

// The cap handed to ReadTopLevelAtoms; a list cut short by it sends the file to the remux.
constexpr std::size_t kMostTopLevelAtoms = 1 << 20;

struct Verdict {
  Path path;
  std::string reason;
};

// Refuses an atom that the probe reads whole when its claimed size is past any real movie's.
std::optional<Verdict> CheckClaim(const TopLevelAtom& atom) {
  // Only the movie atom and file-level 'meta' atoms are read whole, and only they are passed here.
  if (atom.header.size <= kLargestAtomRead) return std::nullopt;
  const std::string what = atom.header.type == fourcc::moov ? "movie atom" : "file-level 'meta' atom";
  // Rounds up to whole megabytes: 1 MB plus one byte shows as 2 MB.
  const std::uint64_t megabytes = (atom.header.size + (1 << 20) - 1) >> 20;
  return Verdict{Path::Refuse, "its " + what + " claims to be " + std::to_string(megabytes) +
                                   " MB, far more than any real movie's; the file is probably damaged"};
}

// Why an atom somewhere in the movie atom keeps the movie from being relocated as it is.
std::optional<std::string> Unrelocatable(Atom& movie) {
  std::optional<std::string> why;
  bool hasTrack = false;
  // The walk goes on after a reason is found only to learn whether any track exists; the first
  // reason found is kept.
  movie.ForEach([&](Atom& atom) {
    if (atom.type() == fourcc::trak) hasTrack = true;
    if (why) return;
    if (atom.type() == fourcc::cmov) why = "its movie atom is compressed";
    if (atom.type() == fourcc::mvex) why = "it is a fragmented movie";
    if (atom.type() == fourcc::saio) why = "it has auxiliary sample data ('saio') at absolute offsets";
    if (auto* dref = dynamic_cast<DrefAtom*>(&atom); dref && !dref->SelfContained())
      why = "it refers to media data outside the file";
  });
  // The missing-track reason comes last, so any more specific reason wins over it.
  if (!why && !hasTrack) why = "its movie atom has no tracks";
  return why;
}

// A range of the source that must move with the media: inside the file and inside one run.
std::optional<Verdict> CheckRange(const SourceRuns& runs, std::uint64_t offset, std::uint64_t length,
                                  const std::string& what) {
  // Inside passes. PastEnd is refused because the bytes are missing. Data inside or across the
  // movie atom goes to the remux.
  switch (runs.Check(offset, length)) {
    case SourceRuns::Fit::Inside:
      return std::nullopt;
    case SourceRuns::Fit::PastEnd:
      return Verdict{Path::Refuse, what + " runs past the end of the file (the file may be truncated)"};
    case SourceRuns::Fit::InMovie:
      return Verdict{Path::Remux, what + " lies inside the movie atom"};
    case SourceRuns::Fit::Straddles:
      break;
  }
  return Verdict{Path::Remux, what + " spans the movie atom"};
}

// Every chunk must lie inside the file and move with the media; every chunk offset table is rewritten, so
// each of its offsets must land somewhere that moves, wherever the table stands.
std::optional<Verdict> CheckChunks(ContainerAtom& movie, const SourceRuns& runs) {
  // Tracks are numbered from 1 by their order among the 'trak' children, for the message.
  std::optional<Verdict> verdict;
  int track = 0;
  for (const auto& child : movie.children()) {
    if (child->type() != fourcc::trak) continue;
    const std::string what = "the media data of track " + std::to_string(++track);
    child->ForEach([&](Atom& atom) {
      auto* table = dynamic_cast<ContainerAtom*>(&atom);
      if (verdict || !table || table->type() != fourcc::stbl) return;
      // Each chunk's offset and length are checked against the runs; after the first misfit the
      // rest are skipped.
      ForEachChunk(*table, [&](std::uint64_t offset, std::uint64_t length) {
        if (!verdict) verdict = CheckRange(runs, offset, length, what);
      });
    });
  }
  // Offsets are checked with a length of 0, so only where each one lands counts. This covers every
  // chunk offset table anywhere in the movie atom, whichever track holds it.
  movie.ForEach([&](Atom& atom) {
    auto* table = dynamic_cast<ChunkOffsetAtom*>(&atom);
    for (std::uint32_t i = 0; table && !verdict && i < table->Count(); ++i)
      verdict = CheckRange(runs, table->Offset(i), 0, "a chunk offset");
  });
  return verdict;
}

// The largest file a relocation can write: the movie atom grows by its header and its promoted tables.
std::uint64_t LargestOutput(Atom& movie, std::uint64_t fileSize) {
  // 8 bytes for the header plus kLargestPad, then 4 bytes for each entry of a 32-bit offset table,
  // which is promoted to 64 bits. Example: 1000 narrow offsets add 4000 bytes.
  std::uint64_t growth = 8 + kLargestPad;
  movie.ForEach([&](Atom& atom) {
    if (auto* table = dynamic_cast<ChunkOffsetAtom*>(&atom); table && !table->wide())
      growth += 4ull * table->Count();
  });
  return fileSize + growth;
}

std::optional<Verdict> CheckItem(const IlocAtom::Item& item, const SourceRuns& runs,
                                 std::uint64_t largestOutput) {
  // Items that Movable rejects go to the remux before any range is checked.
  if (!item.Movable()) return Verdict{Path::Remux, "it has an item ('iloc') that cannot be moved"};
  // The base offset's width decides when there is a base; otherwise the width of the first
  // extent's offset does.
  const std::size_t width = item.base.width != 0 ? item.base.width : item.extents[0].offset.width;
  // A 4-byte field holds at most UINT32_MAX, so if the output could grow past that, the item's new
  // place might not fit.
  if (width == 4 && largestOutput > UINT32_MAX)
    return Verdict{Path::Remux, "an item's 32-bit offset ('iloc') could not hold its new place"};
  // The run holding the item's anchor; with a base offset, every extent must lie in this same run.
  const std::size_t run = runs.Find(item.Anchor(), 0);
  for (const IlocAtom::Extent& extent : item.extents) {
    const std::uint64_t offset = item.base.value + extent.offset.value;
    if (auto verdict = CheckRange(runs, offset, extent.length, "an item ('iloc')")) return verdict;
    // One base offset moves all extents of the item by the same amount.
    if (item.base.width != 0 && runs.Find(offset, extent.length) != run)
      return Verdict{Path::Remux, "an item ('iloc') is spread over atoms that move apart"};
  }
  return std::nullopt;
}

// Only items stored in this file are checked; the first verdict is kept, though the walk goes on
// to the end.
std::optional<Verdict> CheckItems(Atom& tree, const SourceRuns& runs, std::uint64_t largestOutput) {
  std::optional<Verdict> verdict;
  tree.ForEach([&](Atom& atom) {
    auto* iloc = dynamic_cast<IlocAtom*>(&atom);
    if (!iloc) return;
    for (const IlocAtom::Item& item : iloc->items())
      if (!verdict && item.inThisFile) verdict = CheckItem(item, runs, largestOutput);
  });
  return verdict;
}

class Prober {
 public:
  // The file size is recorded at once, because the relocation's output bound and the run checks
  // depend on it.
  explicit Prober(const ByteSource& source) : source_(source) { result_.source.fileSize = source.Size(); }

  // An AtomError thrown by any step becomes a refusal that carries the error's text.
  ProbeResult Run() {
    try {
      if (const std::optional<Verdict> verdict = Probe()) {
        result_.path = verdict->path;
        result_.reason = verdict->reason;
      } else {
        result_.path = Path::Relocate;
      }
    } catch (const AtomError& error) {
      result_.path = Path::Refuse;
      result_.reason = error.what();
    }
    return std::move(result_);
  }

 private:
  std::optional<Verdict> Probe() {
    // An empty file is refused before anything is read.
    if (source_.Size() == 0) return Verdict{Path::Refuse, "the file is empty"};
    // A file whose start is not a known top-level type goes to the remux, which may still read it.
    if (!LooksLikeAtoms()) return Verdict{Path::Remux, "it is not a QuickTime or ISO media file"};
    RelocationSource& s = result_.source;
    s.atoms = ReadTopLevelAtoms(source_, kMostTopLevelAtoms);
    // The list ending before the file does means the count cap was reached.
    if (s.atoms.back().end() < source_.Size()) return Verdict{Path::Remux, "it has too many top-level atoms"};
    std::optional<std::size_t> moov;
    for (std::size_t i = 0; i < s.atoms.size(); ++i) {
      const FourCC type = s.atoms[i].header.type;
      if (type == fourcc::moof) return Verdict{Path::Remux, "it is a fragmented movie"};
      // Only the first 'ftyp' is kept.
      if (type == fourcc::ftyp && !s.ftyp) s.ftyp = i;
      if (type == fourcc::moov && moov) return Verdict{Path::Remux, "it has more than one movie atom"};
      if (type == fourcc::moov) moov = i;
      // Claims are checked during the scan, before anything is loaded, so a huge size is refused
      // without being read.
      if (type == fourcc::moov || type == fourcc::meta)
        if (auto verdict = CheckClaim(s.atoms[i])) return verdict;
    }
    // Without a movie atom the file is refused rather than sent to the remux.
    if (!moov) return Verdict{Path::Refuse, "it has no movie atom ('moov')"};
    s.moov = *moov;
    return CheckMovie();
  }

  // Parses a header from the first 16 bytes with no size limit; any AtomError here only means the
  // file does not start like atoms.
  bool LooksLikeAtoms() const {
    try {
      // Only the type counts here: a damaged first atom is still refused with its reason later.
      return IsTopLevelType(AtomHeader::Parse(source_.Read(0, 16), UINT64_MAX, 0, 0).type);
    } catch (const AtomError&) {
      return false;
    }
  }

  std::unique_ptr<Atom> Load(std::size_t index) {
    const TopLevelAtom& atom = result_.source.atoms[index];
    // Reads the atom whole; a short read means the file ends inside it and is raised as an
    // AtomError.
    std::string bytes = source_.Read(atom.offset, atom.header.size);
    if (bytes.size() != atom.header.size) throw AtomError::PastEnd(atom.header.type, atom.offset, 0);
    // Bytes left in rewritten mark an atom that the relocation writes again; 'meta' atoms without
    // items are erased from it further down.
    result_.source.rewritten[index] = std::move(bytes);
    return result_.source.Parse(index);
  }

  std::optional<Verdict> CheckMovie() {
    RelocationSource& s = result_.source;
    // Checks run from the cheapest to the most costly, and each returns the first verdict it
    // finds.
    std::unique_ptr<Atom> movie = Load(s.moov);
    if (std::optional<std::string> why = Unrelocatable(*movie)) return Verdict{Path::Remux, *why};
    const SourceRuns runs(s.atoms, s.moov, s.ftyp);
    // Its children are walked one by one, so the loaded movie atom is treated as a container.
    if (auto verdict = CheckChunks(static_cast<ContainerAtom&>(*movie), runs)) return verdict;
    // The bound is worked out once and used for the items in both the movie atom and the
    // file-level atoms.
    const std::uint64_t largestOutput = LargestOutput(*movie, s.fileSize);
    if (auto verdict = CheckItems(*movie, runs, largestOutput)) return verdict;
    return CheckTopLevelItems(runs, largestOutput);
  }

  // A file-level 'meta' atom with items at absolute offsets is rewritten too.
  std::optional<Verdict> CheckTopLevelItems(const SourceRuns& runs, std::uint64_t largestOutput) {
    RelocationSource& s = result_.source;
    for (std::size_t i = 0; i < s.atoms.size(); ++i) {
      // Every file-level 'meta' is loaded and checked, not just the first.
      if (s.atoms[i].header.type != fourcc::meta) continue;
      std::unique_ptr<Atom> meta;
      try {
        meta = Load(i);
      } catch (const AtomError& error) {
        // Not the movie's own structure: libavformat may still make a movie of the file.
        return Verdict{Path::Remux,
                       std::string("its file-level 'meta' atom cannot be read: ") + error.what()};
      }
      bool hasItems = false;
      // Any 'iloc' anywhere inside marks the atom as one to rewrite.
      meta->ForEach([&](Atom& atom) { hasItems |= dynamic_cast<IlocAtom*>(&atom) != nullptr; });
      if (auto verdict = CheckItems(*meta, runs, largestOutput)) return verdict;
      // The tree is released before its bytes may be erased from rewritten just below.
      meta.reset();
      if (!hasItems) s.rewritten.erase(i);  // copied as it is
    }
    return std::nullopt;
  }

  const ByteSource& source_;
  ProbeResult result_;
};

}  // namespace

ProbeResult ProbeMovie(const ByteSource& source) { return Prober(source).Run(); }

}  // namespace platform::movie
