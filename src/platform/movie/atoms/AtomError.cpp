/*
 * Builds each kind of AtomError with a message that names the atom, its byte offset and, where it
 * applies, its parent, ready to sit inside a user's sentence. Parent type 0 stands for the file,
 * and only then is the hint about truncation added.
 */
#include "platform/movie/atoms/AtomError.h"

namespace platform::movie {
namespace {

std::string Where(FourCC type, std::uint64_t offset) {
  return "the " + TypeName(type) + " atom at byte " + std::to_string(offset);
}

std::string Parent(FourCC parent) { return parent == 0 ? "the file" : "its parent " + TypeName(parent); }

}  // namespace

AtomError::AtomError(AtomErrorKind kind, FourCC type, std::uint64_t offset, const std::string& what)
    : std::runtime_error(what), kind_(kind), type_(type), offset_(offset) {}

// The type is 0 because the header that would name the atom was not read in full.
AtomError AtomError::HeaderCut(std::uint64_t offset, FourCC parent) {
  return {AtomErrorKind::HeaderCut, 0, offset,
          "the atom header at byte " + std::to_string(offset) + " runs past the end of " + Parent(parent) +
              (parent == 0 ? " (the file may be truncated)" : "")};
}

AtomError AtomError::SizeTooSmall(FourCC type, std::uint64_t offset, std::uint64_t size) {
  return {AtomErrorKind::SizeTooSmall, type, offset,
          Where(type, offset) + " gives a size of " + std::to_string(size) + ", smaller than its own header"};
}

// With parent 0 the message ends "runs past the end of the file (the file may be truncated)".
AtomError AtomError::PastEnd(FourCC type, std::uint64_t offset, FourCC parent) {
  return {AtomErrorKind::PastEnd, type, offset,
          Where(type, offset) + " runs past the end of " + Parent(parent) +
              (parent == 0 ? " (the file may be truncated)" : "")};
}

AtomError AtomError::ZeroSizedChild(FourCC type, std::uint64_t offset, FourCC parent) {
  return {AtomErrorKind::ZeroSizedChild, type, offset,
          Where(type, offset) + " inside " + TypeName(parent) + " has a size of zero"};
}

AtomError AtomError::TooDeep(FourCC type, std::uint64_t offset, int limit) {
  return {AtomErrorKind::TooDeep, type, offset,
          Where(type, offset) + " is nested more than " + std::to_string(limit) + " atoms deep"};
}

AtomError AtomError::ShortTable(FourCC type, std::uint64_t offset) {
  return {AtomErrorKind::ShortTable, type, offset, Where(type, offset) + " is too short for its table"};
}

// `what` is appended after "has", so it must read as a noun phrase.
AtomError AtomError::BadField(FourCC type, std::uint64_t offset, const std::string& what) {
  return {AtomErrorKind::BadField, type, offset, Where(type, offset) + " has " + what};
}

}  // namespace platform::movie
