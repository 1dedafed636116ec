#pragma once
// 'dref', a track's data references. A movie is self-contained only when every entry says "this file".
#include "platform/movie/atoms/Atom.h"

namespace platform::movie {

class DrefAtom : public OpaqueAtom {
 public:
  explicit DrefAtom(const AtomBytes& atom);
  bool SelfContained() const { return selfContained_; }

 private:
  bool selfContained_ = true;
};

}  // namespace platform::movie
