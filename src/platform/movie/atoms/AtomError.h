#pragma once
// A typed parse error of the atom reader; what() is a clause fit for a user's message.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/movie/atoms/FourCC.h"

namespace platform::movie {

enum class AtomErrorKind {
  HeaderCut,       // the file or the parent atom ends inside an atom's header
  SizeTooSmall,    // the size is smaller than the header itself
  PastEnd,         // the atom runs past the end of the file or of its parent
  ZeroSizedChild,  // size 0 ("to the end") inside another atom
  TooDeep,         // containers nested deeper than the reader allows
  ShortTable,      // an entry count that the atom's bytes cannot hold
  BadField,        // a field with a value the format does not allow
};

class AtomError : public std::runtime_error {
 public:
  AtomErrorKind kind() const { return kind_; }
  FourCC type() const { return type_; }
  std::uint64_t offset() const { return offset_; }

  // parent 0 means the file itself.
  static AtomError HeaderCut(std::uint64_t offset, FourCC parent);
  static AtomError SizeTooSmall(FourCC type, std::uint64_t offset, std::uint64_t size);
  static AtomError PastEnd(FourCC type, std::uint64_t offset, FourCC parent);
  static AtomError ZeroSizedChild(FourCC type, std::uint64_t offset, FourCC parent);
  static AtomError TooDeep(FourCC type, std::uint64_t offset, int limit);
  static AtomError ShortTable(FourCC type, std::uint64_t offset);
  static AtomError BadField(FourCC type, std::uint64_t offset, const std::string& what);

 private:
  AtomError(AtomErrorKind kind, FourCC type, std::uint64_t offset, const std::string& what);
  AtomErrorKind kind_;
  FourCC type_;
  std::uint64_t offset_;
};

}  // namespace platform::movie
