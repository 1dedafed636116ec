#include "platform/movie/remux/MovieClaims.h"

#include <algorithm>
#include <bit>
#include <map>

#include "platform/movie/MovieProbe.h"
#include "platform/movie/atoms/AtomError.h"
#include "platform/movie/atoms/AtomHeader.h"
#include "platform/movie/atoms/ByteReader.h"
#include "platform/movie/atoms/DrefAtom.h"
#include "platform/movie/atoms/TopLevelAtoms.h"
#include "platform/movie/remux/HeaderClaims.h"

namespace platform::movie {
namespace {

constexpr FourCC kSoundHandler = MakeFourCC("soun");
constexpr FourCC kCompressedDescription = MakeFourCC("dcom");
constexpr FourCC kTrackFragmentHeader = MakeFourCC("tfhd");
constexpr FourCC kTrackFragmentRun = MakeFourCC("trun");
constexpr FourCC kTrackDefaults = MakeFourCC("trex");
constexpr FourCC kTimeToSample = MakeFourCC("stts");
// libavformat's own limits: how deep it nests, and how far a walk over a damaged file is worth going.
constexpr int kMaxDepth = 10;
constexpr std::uint64_t kMostAtoms = 1 << 20;
// Far more than a track's list of data references takes.
constexpr std::uint64_t kLargestReferences = 1 << 16;

// The containers that libavformat reads its children from.
bool Container(FourCC type) {
  using namespace fourcc;
  static constexpr FourCC kContainers[] = {moov,
                                           trak,
                                           mdia,
                                           minf,
                                           stbl,
                                           dinf,
                                           edts,
                                           mvex,
                                           moof,
                                           MakeFourCC("traf"),
                                           MakeFourCC("tref"),
                                           MakeFourCC("udta"),
                                           MakeFourCC("sinf"),
                                           MakeFourCC("schi")};
  return std::find(std::begin(kContainers), std::end(kContainers), type) != std::end(kContainers);
}

struct Box {
  FourCC type;
  std::uint64_t start;
  std::uint64_t payload;  // where its bytes start, after the header
  std::uint64_t end;
};

// What one track's tables say, known only once the whole track is read: the demuxer indexes each sample of a
// fixed size on its own, except sound whose every sample lasts one tick, which it reads by the chunk. The
// samples of a track that refers to another file are in that file.
struct TrackFacts {
  FourCC handler = 0;
  bool soundByChunk = false;
  bool elsewhere = false;
  std::uint64_t sampleSize = 0;
  std::uint64_t samples = 0;
};

std::string Count(std::uint64_t value) { return std::to_string(value); }

class ClaimWalk {
 public:
  explicit ClaimWalk(const ByteSource& file) : file_(file) {}

  std::optional<std::string> Run(std::uint64_t start) {
    if (!IsTopLevelType(FourCC(Number(Read(start, 8), 4, 4)))) return std::nullopt;
    Children(start, file_.Size(), 0, 0);
    return std::move(why_);
  }

 private:
  std::string Read(std::uint64_t at, std::size_t count) const { return file_.Read(at, count); }

  static std::uint64_t Number(const std::string& bytes, std::size_t at, std::size_t width) {
    return bytes.size() >= at + width ? BigEndian(bytes.data() + at, width) : 0;
  }

  // As libavformat reads a list of atoms: a size of 0 runs to the parent's end, a size past it is cut to it.
  void Children(std::uint64_t at, std::uint64_t end, FourCC parent, int depth) {
    while (!why_ && end - at >= 8 && ++visited_ <= kMostAtoms) {
      const std::string head = Read(at, 16);
      if (head.size() < 8) return;
      const FourCC type = FourCC(Number(head, 4, 4));
      if (parent != 0 && parent != fourcc::moov && (type == fourcc::trak || type == fourcc::mdat)) return;
      const std::optional<AtomHeader> header = AtomHeader::Claimed(head, end - at);
      if (!header) return;
      const std::uint64_t size = std::min(header->size, end - at);
      Visit({type, at, at + header->headerSize, at + size}, parent, depth);
      at += size;
    }
  }

  void Visit(const Box& box, FourCC parent, int depth) {
    if (box.type == fourcc::trak && parent == fourcc::moov && ++tracks_ > kMostTracks) {
      why_ = TooManyTracks();
      return;
    }
    if (box.type == fourcc::trak) track_ = {};
    if (box.type == fourcc::moof) fragmentSampleSize_ = 0;
    if (Container(box.type) && depth < kMaxDepth) Children(box.payload, box.end, box.type, depth + 1);
    if (box.type == fourcc::trak) CheckFixedSizes(track_);
    // QuickTime has a second 'hdlr' in 'minf', for the data's handler.
    if (box.type == fourcc::hdlr && parent == fourcc::mdia)
      track_.handler = FourCC(Number(Read(box.payload + 8, 4), 0, 4));
    if (box.type == kTimeToSample) {
      const std::string table = Read(box.payload, 16);
      track_.soundByChunk = Number(table, 4, 4) == 1 && Number(table, 12, 4) == 1;
    }
    if (box.type == fourcc::dref) track_.elsewhere = !SelfContained(box);
    if (box.type == fourcc::stsz || box.type == fourcc::stz2) CheckSampleSizes(box);
    if (box.type == kTrackDefaults) ReadTrackDefaults(box);
    if (box.type == kTrackFragmentHeader) ReadFragmentHeader(box);
    if (box.type == kTrackFragmentRun) CheckRun(box);
    if (box.type == fourcc::cmov) CheckCompressedMovie(box);
  }

  // A table of sizes must hold an entry for each sample it counts.
  void CheckSampleSizes(const Box& box) {
    const std::string head = Read(box.payload, 12);
    const std::uint64_t samples = Number(head, 8, 4);
    const bool compact = box.type == fourcc::stz2;
    const std::uint64_t fixedSize = compact ? 0 : Number(head, 4, 4);
    if (fixedSize != 0) {
      track_.sampleSize = fixedSize;
      track_.samples = samples;
      return;
    }
    const std::uint64_t bits = compact ? Number(head, 7, 1) : 32;
    const std::uint64_t room = box.end - std::min(box.end, box.payload + 12);
    if ((samples * bits + 4) / 8 > room)
      why_ = "its sample size table (" + TypeName(box.type) + ") claims " + Count(samples) +
             " samples, more than its " + Count(room) + " bytes of entries can list";
  }

  void CheckFixedSizes(const TrackFacts& track) {
    if (why_ || track.sampleSize == 0 || track.elsewhere) return;
    if (track.handler == kSoundHandler && track.soundByChunk) return;
    if (track.samples > file_.Size() / track.sampleSize)
      why_ = "its sample size table ('stsz') claims " + Count(track.samples) + " samples of " +
             Count(track.sampleSize) + " bytes each, more than the file's " + Count(file_.Size()) +
             " bytes can hold";
  }

  // A damaged list of references counts as one to elsewhere: nothing is then claimed of this file.
  bool SelfContained(const Box& box) const {
    const std::string bytes =
        Read(box.start, std::size_t(std::min<std::uint64_t>(box.end - box.start, kLargestReferences)));
    AtomHeader header;
    header.type = fourcc::dref;
    header.headerSize = std::uint32_t(box.payload - box.start);
    header.size = bytes.size();
    try {
      return DrefAtom({header, bytes, box.start}).SelfContained();
    } catch (const AtomError&) {
      return false;
    }
  }

  void ReadTrackDefaults(const Box& box) {
    const std::string fields = Read(box.payload, 24);
    if (trackSampleSizes_.size() < kMostTracks)
      trackSampleSizes_[Number(fields, 4, 4)] = Number(fields, 16, 4);
  }

  void ReadFragmentHeader(const Box& box) {
    const std::string fields = Read(box.payload, 32);
    const std::uint64_t flags = Number(fields, 1, 3);
    // Optional fields in order: base offset (8 bytes), description (4), duration (4), size (4).
    const std::size_t sizeAt = 8 + (flags & 0x1 ? 8 : 0) + (flags & 0x2 ? 4 : 0) + (flags & 0x8 ? 4 : 0);
    const auto defaults = trackSampleSizes_.find(Number(fields, 4, 4));
    fragmentSampleSize_ = flags & 0x10                          ? Number(fields, sizeAt, 4)
                          : defaults != trackSampleSizes_.end() ? defaults->second
                                                                : 0;
  }

  // The demuxer makes room for every sample a run claims before it reads one. A run's samples are described
  // by its own entries, or else by their media bytes of the default size.
  void CheckRun(const Box& box) {
    const std::string head = Read(box.payload, 8);
    const std::uint64_t flags = Number(head, 1, 3), samples = Number(head, 4, 4);
    const std::uint64_t entry = 4 * std::uint64_t(std::popcount(flags & 0xf00));
    if (entry != 0) {
      const std::uint64_t start = box.payload + 8 + (flags & 0x1 ? 4 : 0) + (flags & 0x4 ? 4 : 0);
      const std::uint64_t room = box.end - std::min(box.end, start);
      if (samples > room / entry)
        why_ = "its track fragment run ('trun') claims " + Count(samples) + " samples, more than its " +
               Count(room) + " bytes of entries can list";
      return;
    }
    const std::uint64_t sampleSize = std::max<std::uint64_t>(fragmentSampleSize_, 1);
    if (samples > file_.Size() / sampleSize)
      why_ = "its track fragment run ('trun') claims " + Count(samples) + " samples of " + Count(sampleSize) +
             " bytes each, more than the file's " + Count(file_.Size()) + " bytes can hold";
  }

  // The demuxer inflates the movie atom into memory of the size it claims, read where it expects it.
  void CheckCompressedMovie(const Box& box) {
    const std::string head = Read(box.payload, 24);
    if (FourCC(Number(head, 4, 4)) != kCompressedDescription) return;
    const std::uint64_t inflated = Number(head, 20, 4);
    if (inflated > kLargestAtomRead)
      why_ = "its compressed movie atom ('cmov') claims to inflate to " +
             Count((inflated + (1 << 20) - 1) >> 20) +
             " MB, far more than any real movie's; the file is probably damaged";
  }

  const ByteSource& file_;
  std::optional<std::string> why_;
  std::uint64_t visited_ = 0;
  std::uint64_t tracks_ = 0;
  TrackFacts track_;
  std::map<std::uint64_t, std::uint64_t> trackSampleSizes_;  // 'trex' defaults by track id
  std::uint64_t fragmentSampleSize_ = 0;
};

}  // namespace

std::optional<std::string> ImpossibleMovieClaim(const ByteSource& file, std::uint64_t start) {
  return ClaimWalk(file).Run(start);
}

}  // namespace platform::movie
