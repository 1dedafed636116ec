#pragma once
// 'iloc', where a 'meta' atom's items lie. Items stored in this file at absolute offsets (construction
// method 0, data reference 0) are moved by rewriting their base offset, or their extent offsets when there
// is no base offset field; the atom keeps its size.
#include <vector>

#include "platform/movie/atoms/Atom.h"

namespace platform::movie {

class IlocAtom : public OpaqueAtom {
 public:
  struct Field {
    std::size_t position = 0;  // within the atom's bytes
    std::size_t width = 0;     // 0: the atom stores no such field
    std::uint64_t value = 0;
  };
  struct Extent {
    Field offset;
    std::uint64_t length = 0;
  };
  struct Item {
    bool inThisFile = false;  // absolute offsets into this file, so moved with the media
    Field base;
    std::vector<Extent> extents;
    // Where the item's first byte lies in the source.
    std::uint64_t Anchor() const { return base.value + (extents.empty() ? 0 : extents[0].offset.value); }
    // True when a field can take the item's move.
    bool Movable() const;
  };

  explicit IlocAtom(const AtomBytes& atom);
  const std::vector<Item>& items() const { return items_; }
  void Write(ByteSink& sink, const OffsetMap& offsets) const override;

 private:
  Field ReadField(class ByteReader& reader, std::size_t width) const;
  void ReadItem(ByteReader& reader, int version);

  std::size_t payloadStart_;
  std::size_t offsetSize_ = 0, lengthSize_ = 0, baseSize_ = 0, indexSize_ = 0;
  std::vector<Item> items_;
};

}  // namespace platform::movie
