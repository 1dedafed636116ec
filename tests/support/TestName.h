#pragma once
// Turns a table row's description into a GoogleTest parameter name: letters and digits, '_' for the rest.
#include <cctype>
#include <string>

namespace testsupport {

inline std::string TestName(const std::string& text) {
  std::string name;
  for (char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

}  // namespace testsupport
