#pragma once
// Runs part of a test in a forked child, for what only a process as a whole shows: its peak memory, or what
// it leaves behind when it is killed halfway.
#include <functional>
#include <string>

namespace testsupport {

struct ChildOutcome {
  bool finished = false;  // the work returned; else the child ended by `signal`
  int signal = 0;
  std::string report;      // what the work returned
  long peakGrowthKib = 0;  // how far the child's peak resident memory rose while it worked
};

ChildOutcome RunInChild(const std::function<std::string()>& work);

}  // namespace testsupport
