#pragma once
// 'dref', a track's data references. A movie is self-contained only when every entry says "this file".
#include <optional>
#include <string>
#include <vector>

#include "platform/movie/atoms/Atom.h"

namespace platform::movie {

class DrefAtom : public OpaqueAtom {
 public:
  struct Entry {
    FourCC kind = 0;  // 'alis', 'url ', 'rsrc', ...
    bool self = false;
    std::uint64_t size = 0;
    // A Mac alias, read as FFmpeg's demuxer reads one: only when the entry is larger than 150 bytes.
    std::string fileName;
    std::optional<std::string> path;  // the absolute path record (type 2), with '/' between its parts
    int levelsUp = 0;                 // from the alias's folder to the folder both share
    int levelsDown = 0;               // from that folder to the target
    std::string location;             // what a 'url ' entry names, if anything
  };

  explicit DrefAtom(const AtomBytes& atom);
  bool SelfContained() const;
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

}  // namespace platform::movie
