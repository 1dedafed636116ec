#pragma once
// An atom read into memory: the base of the atoms the engine understands and of the opaque ones it copies.
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/movie/atoms/AtomHeader.h"
#include "platform/movie/io/ByteSink.h"

namespace platform::movie {

// Where a byte of the source lands in the destination; what moves absolute offsets.
class OffsetMap {
 public:
  virtual ~OffsetMap() = default;
  virtual std::uint64_t Map(std::uint64_t sourceOffset) const = 0;
};

// An atom's bytes as read: the header, the whole atom (header included) and where it stood in the source.
struct AtomBytes {
  AtomHeader header;
  std::string_view bytes;
  std::uint64_t fileOffset = 0;
  std::string_view payload() const { return bytes.substr(header.headerSize); }
};

class Atom {
 public:
  Atom(FourCC type, std::uint64_t fileOffset) : type_(type), fileOffset_(fileOffset) {}
  virtual ~Atom() = default;
  Atom(const Atom&) = delete;
  Atom& operator=(const Atom&) = delete;

  FourCC type() const { return type_; }
  std::uint64_t fileOffset() const { return fileOffset_; }
  virtual std::uint64_t Size() const = 0;
  virtual void Write(ByteSink& sink, const OffsetMap& offsets) const = 0;
  // Visits this atom and then, for containers, every atom inside, depth first.
  virtual void ForEach(const std::function<void(Atom&)>& visit) { visit(*this); }

 private:
  FourCC type_;
  std::uint64_t fileOffset_;
};

// An atom kept as the bytes it was read as and written back unchanged.
class OpaqueAtom : public Atom {
 public:
  explicit OpaqueAtom(const AtomBytes& atom) : Atom(atom.header.type, atom.fileOffset), atom_(atom) {}
  std::uint64_t Size() const override { return atom_.bytes.size(); }
  void Write(ByteSink& sink, const OffsetMap&) const override { sink.Write(atom_.bytes); }

 protected:
  const AtomBytes& atom() const { return atom_; }

 private:
  AtomBytes atom_;
};

}  // namespace platform::movie
