#pragma once
// A script shipped among the application's resources. A script names one call on the session bus (service,
// object path, interface, method and arguments); it runs no program and takes no input from outside.
#include <string>

namespace platform {

class CompiledScript {
 public:
  explicit CompiledScript(std::string source);

  // Makes the script's call and waits briefly for the answer; a call that nobody takes ends it quietly.
  void Run() const;

 private:
  std::string source_;
};

}  // namespace platform
