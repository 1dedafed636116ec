#pragma once
// Holds the worker of a file's open, flatten or file work in the platform's movie-work hook until the test
// lets it go or the work is stopped (Cancel, a quit), so a test reaches a moment inside the work without timing. The
// test's step runs on the GUI thread once the worker is held.
#include <functional>
#include <memory>
#include <string>

class WorkGate {
 public:
  enum class At { Opening, Flattening, Flattened, FileWork };

  // Holds the open of the file of that name, its flatten at the first report with bytes written, the
  // flatten once it has named its movie, or the first file work on the file or folder of that name.
  WorkGate(At at, std::string fileName, std::function<void()> whenHeld);
  ~WorkGate();  // removes the hook
  WorkGate(const WorkGate&) = delete;
  WorkGate& operator=(const WorkGate&) = delete;

  void LetGo();
  bool Held() const;          // the worker came to the gate
  bool Stopped() const;       // the hold ended because the work was stopped, not by LetGo
  bool OffGuiThread() const;  // the worker came on a thread other than the GUI's

 private:
  struct State;
  std::shared_ptr<State> state_;
};
