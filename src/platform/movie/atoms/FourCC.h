/*
 * Packs four-character atom names into 32-bit codes at compile time, so parsed headers can be
 * compared to them as plain integers, and names the codes the parser tests for.
 */
#pragma once
// Atom types as the big-endian 32-bit codes stored in the file, and their printable names for messages.
#include <cstdint>
#include <string>

namespace platform::movie {

using FourCC = std::uint32_t;

// The array parameter takes only a four-character literal plus its terminating NUL. The first
// character lands in the top byte, so "moov" becomes 0x6D6F6F76, the big-endian order of the file.
// Each char is cast to uint8_t first so that a byte of 0x80 or more is not sign-extended over the
// higher bytes.
constexpr FourCC MakeFourCC(const char (&name)[5]) {
  return FourCC(std::uint8_t(name[0])) << 24 | FourCC(std::uint8_t(name[1])) << 16 |
         FourCC(std::uint8_t(name[2])) << 8 | FourCC(std::uint8_t(name[3]));
}

// "'moov'", with unprintable bytes shown as '?'.
std::string TypeName(FourCC type);

namespace fourcc {
inline constexpr FourCC ftyp = MakeFourCC("ftyp"), moov = MakeFourCC("moov"), mdat = MakeFourCC("mdat"),
                        free = MakeFourCC("free"), skip = MakeFourCC("skip"), wide = MakeFourCC("wide"),
                        pnot = MakeFourCC("pnot"), PICT = MakeFourCC("PICT"), uuid = MakeFourCC("uuid"),
                        meta = MakeFourCC("meta"), moof = MakeFourCC("moof"), mfra = MakeFourCC("mfra"),
                        styp = MakeFourCC("styp"), sidx = MakeFourCC("sidx"), pdin = MakeFourCC("pdin"),
                        junk = MakeFourCC("junk"), trak = MakeFourCC("trak"), mdia = MakeFourCC("mdia"),
                        minf = MakeFourCC("minf"), dinf = MakeFourCC("dinf"), stbl = MakeFourCC("stbl"),
                        edts = MakeFourCC("edts"), mvex = MakeFourCC("mvex"), cmov = MakeFourCC("cmov"),
                        stco = MakeFourCC("stco"), co64 = MakeFourCC("co64"), stsc = MakeFourCC("stsc"),
                        stsz = MakeFourCC("stsz"), stz2 = MakeFourCC("stz2"), dref = MakeFourCC("dref"),
                        iloc = MakeFourCC("iloc"), saio = MakeFourCC("saio"), hdlr = MakeFourCC("hdlr"),
                        stsd = MakeFourCC("stsd");
}  // namespace fourcc

}  // namespace platform::movie
