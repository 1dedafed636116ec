#pragma once
// Whether a handler is yielding to the event loop right now: what it still uses must stay alive meanwhile.
namespace platform {

class YieldScope {
 public:
  YieldScope() { ++Depth(); }
  ~YieldScope() { --Depth(); }
  YieldScope(const YieldScope&) = delete;
  YieldScope& operator=(const YieldScope&) = delete;
  static int& Depth() {
    static int depth = 0;
    return depth;
  }
};

inline bool Yielding() { return YieldScope::Depth() > 0; }

}  // namespace platform
