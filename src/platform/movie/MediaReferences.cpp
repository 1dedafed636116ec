/*
 * Works out, track by track, which file the demuxer will read each track's media from, pairing the
 * first data reference atom in a 'trak' with its first sample description atom. The demuxer keeps
 * only aliases larger than kSmallestAliasRead in its table and numbers them in order, so a sample
 * description's index is mapped through that filtered list rather than through the raw entries.
 * Each alias that can be followed becomes a name relative to the movie's folder, collected once.
 * The first refusal stops the checking of later tracks and is returned as a clause for a message.
 */
#include "platform/movie/MediaReferences.h"

#include <algorithm>
#include <optional>
#include <set>

#include "platform/movie/UserText.h"
#include "platform/movie/atoms/DrefAtom.h"
#include "platform/movie/atoms/StsdAtom.h"

namespace platform::movie {
namespace {

using Entry = DrefAtom::Entry;

constexpr FourCC kAlias = MakeFourCC("alis"), kUrl = MakeFourCC("url "), kResource = MakeFourCC("rsrc");
// The demuxer reads an alias only past this size and drops every other entry from its table.
constexpr std::uint64_t kSmallestAliasRead = 150;

// Both conditions matter: a small alias, or any entry of another kind, is absent from the
// demuxer's table, so no index can reach it there.
bool ReadByDemuxer(const Entry& entry) { return entry.kind == kAlias && entry.size > kSmallestAliasRead; }

// What the reference names, for a message.
std::string Named(const Entry& entry) {
  // Preference order: a 'url ' entry's location, then the entry's file name, then its full path;
  // an entry with none of these is called "elsewhere".
  if (entry.kind == kUrl && !entry.location.empty()) return "at " + InQuotes(entry.location);
  if (!entry.fileName.empty()) return "in " + InQuotes(entry.fileName);
  if (entry.path) return "in " + InQuotes(*entry.path);
  return "elsewhere";
}

// Picks the clause by the entry's kind; any kind not listed falls through to the generic clause,
// which shows its four-character type.
std::string NotFollowed(const Entry& entry) {
  if (entry.kind == kUrl)
    return "refers to media " + Named(entry) +
           " through a 'url ' data reference, which Kestrune does not follow";
  if (entry.kind == kResource)
    return "refers to media in a resource fork ('rsrc'), which Kestrune does not follow";
  if (entry.kind == kAlias)
    return "refers to media " + Named(entry) + " through an alias that gives no path Kestrune can follow";
  return "refers to media through a data reference of a kind Kestrune does not follow (" +
         TypeName(entry.kind) + ")";
}

// The name as the demuxer composes it: up from the movie's folder, then the path's last parts down.
std::optional<std::string> ComposedName(const Entry& alias) {
  // Precondition: the caller has already checked that the path is set and that levelsDown is at
  // least 1.
  const std::string& path = *alias.path;
  int found = 0;
  // Scans back from the end until the slash that leaves levelsDown parts after it. Example:
  // "/a/b/c.mov" with levelsDown 2 skips the slash before "c.mov", stops at the one before "b" and
  // keeps "b/c.mov". When the path has exactly levelsDown - 1 slashes, the loop ends at -1 and the
  // whole path is kept.
  long at = long(path.size()) - 1;
  for (; at >= 0; --at) {
    if (path[std::size_t(at)] != '/') continue;
    if (found == alias.levelsDown - 1) break;
    ++found;
  }
  // The demuxer will not open a name whose own part holds "..".
  if (found != alias.levelsDown - 1 || path.find("..", std::size_t(at + 1)) != std::string::npos)
    return std::nullopt;
  std::string name;
  // Each level up past the first adds one "../": levelsUp 3 with "b/c.mov" gives "../../b/c.mov",
  // and levelsUp 1 adds nothing.
  for (int up = 1; up < alias.levelsUp; ++up) name += "../";
  return name + path.substr(std::size_t(at + 1));
}

// Holds references, not copies, to the entries and to the used indexes, so it must not outlive the
// atoms it was built from. FindMediaReferences builds it and uses it within a single expression.
class TrackReferences {
 public:
  TrackReferences(const DrefAtom& dref, const std::vector<std::uint16_t>& used)
      : entries_(dref.entries()), used_(used), selfContained_(dref.SelfContained()) {}

  // The name the track's media is read from, nothing for the movie itself, or a refusal.
  std::optional<std::string> Check(std::string& refusal) const {
    // A track whose sample descriptions name no data reference has nothing to follow.
    if (used_.empty()) return std::nullopt;
    // Only the first used index is judged on its own; the others count only through the mixed
    // check below.
    const std::uint16_t index = used_.front();
    const bool mixed =
        std::any_of(used_.begin(), used_.end(), [index](std::uint16_t other) { return other != index; });
    // The demuxer reads such a track from the movie, which is where a self-contained movie has it anyway.
    if (index == 0 || index > entries_.size()) {
      if (!selfContained_) refusal = "refers to media through a data reference that it does not have";
      return std::nullopt;
    }
    const Entry& entry = entries_[index - 1];
    // The entry the demuxer actually uses for this index. It differs from entries_[index - 1]
    // whenever an earlier entry is dropped from its table.
    const Entry* demuxed = Demuxed(index);
    // Mixed indexes pass only when every used index is in range and points at the movie itself;
    // otherwise the refusal names the first index's entry.
    if (mixed && std::any_of(used_.begin(), used_.end(), [&](std::uint16_t other) {
          return other == 0 || other > entries_.size() || !entries_[other - 1].self;
        })) {
      refusal = "refers to media " + Named(entry) +
                " for only some of a track's samples, which Kestrune does not follow";
      return std::nullopt;
    }
    // A self reference would be read from the movie itself, but the demuxer follows the alias it
    // maps this index to, so that case is refused when that alias has a path.
    if (entry.self) {
      if (demuxed && demuxed->path)
        refusal =
            "refers to media " + Named(*demuxed) +
            " through a data reference that says it is in the movie itself, which Kestrune does not follow";
      return std::nullopt;
    }
    return External(entry, demuxed, refusal);
  }

 private:
  // The entry the demuxer takes for an index: it keeps the aliases it reads, in order, and drops the rest.
  const Entry* Demuxed(std::uint16_t index) const {
    std::size_t kept = 0;
    for (const Entry& entry : entries_)
      if (ReadByDemuxer(entry) && ++kept == index) return &entry;
    return nullptr;
  }

  // Accepts only an alias the demuxer reads that has a path, is the very entry the demuxer maps
  // the index to, has both levels positive and gives a name that can be composed. Each failed step
  // sets its own refusal.
  std::optional<std::string> External(const Entry& entry, const Entry* demuxed, std::string& refusal) const {
    if (!ReadByDemuxer(entry) || !entry.path) {
      refusal = NotFollowed(entry);
      return std::nullopt;
    }
    // A dropped entry ahead shifts the demuxer's numbering, so it would read a different file. The
    // first dropped entry is named as the cause.
    if (demuxed != &entry) {
      const auto ahead = std::find_if(entries_.begin(), entries_.end(),
                                      [](const Entry& other) { return !ReadByDemuxer(other); });
      refusal = "refers to media " + Named(entry) +
                " through a data reference that follows one Kestrune does not follow (" +
                TypeName(ahead->kind) + ")";
      return std::nullopt;
    }
    // ComposedName needs at least one part down; levels of zero or below are reported as outside
    // the folder.
    if (entry.levelsUp <= 0 || entry.levelsDown <= 0) {
      refusal = OutsideFolder(*entry.path);
      return std::nullopt;
    }
    const std::optional<std::string> name = ComposedName(entry);
    if (!name) {
      refusal = NotFollowed(entry);
      return std::nullopt;
    }
    return name;
  }

  const std::vector<Entry>& entries_;
  const std::vector<std::uint16_t>& used_;
  bool selfContained_;
};

}  // namespace

std::string OutsideFolder(const std::string& name) {
  return "refers to media in " + InQuotes(name) +
         ", outside its folder; Kestrune only follows references to files beside the movie or in folders "
         "below it";
}

MediaReferences FindMediaReferences(Atom& movie) {
  MediaReferences found;
  std::set<std::string> names;
  movie.ForEach([&](Atom& track) {
    // Once a refusal is set, the remaining tracks are skipped, so the refusal describes the first
    // failing track. Names from tracks checked before it stay in names.
    if (track.type() != fourcc::trak || !found.refusal.empty()) return;
    const DrefAtom* dref = nullptr;
    const StsdAtom* stsd = nullptr;
    track.ForEach([&](Atom& atom) {
      // Only the first atom of each kind in a track is used; later ones are ignored.
      if (auto* d = dynamic_cast<DrefAtom*>(&atom); d && !dref) dref = d;
      if (auto* s = dynamic_cast<StsdAtom*>(&atom); s && !stsd) stsd = s;
    });
    // A track without either atom adds nothing and is not refused.
    if (!dref || !stsd) return;
    const std::optional<std::string> name =
        TrackReferences(*dref, stsd->dataReferences()).Check(found.refusal);
    // The set keeps names unique across tracks, while the vector keeps them in first-seen order.
    if (name && names.insert(*name).second) found.names.push_back(*name);
  });
  return found;
}

}  // namespace platform::movie
