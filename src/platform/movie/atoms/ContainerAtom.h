#pragma once
// An atom made of child atoms ('moov', 'trak', 'stbl', 'meta', ...), rebuilt from them when written.
#include <memory>
#include <vector>

#include "platform/movie/atoms/Atom.h"

namespace platform::movie {

class ContainerAtom : public Atom {
 public:
  // `prefix` are the bytes ahead of the children (a 'meta' atom's version and flags); `trailer` are
  // fewer than 8 bytes after them (QuickTime ends some lists with a 32-bit zero).
  ContainerAtom(const AtomBytes& atom, std::string_view prefix, std::vector<std::unique_ptr<Atom>> children,
                std::string_view trailer);

  const std::vector<std::unique_ptr<Atom>>& children() const { return children_; }
  std::uint64_t Size() const override;
  void Write(ByteSink& sink, const OffsetMap& offsets) const override;
  void ForEach(const std::function<void(Atom&)>& visit) override;

 private:
  std::uint64_t PayloadSize() const;

  bool largeHeader_;
  std::string_view prefix_;
  std::vector<std::unique_ptr<Atom>> children_;
  std::string_view trailer_;
};

}  // namespace platform::movie
