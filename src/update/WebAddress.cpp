/*
 * Admits only http and https addresses, in any letter case, with no control or space characters
 * and a host before any path, query or fragment.
 */
#include "update/WebAddress.h"

#include <algorithm>
#include <cctype>

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char p, char t) { return std::tolower(static_cast<unsigned char>(t)) == p; });
}

}  // namespace

bool IsWebAddress(std::string_view address) {
  const bool controlOrSpace = std::any_of(address.begin(), address.end(), [](char c) {
    return static_cast<unsigned char>(c) <= ' ' || c == '\x7f';
  });
  if (controlOrSpace) return false;
  std::string_view rest;
  if (StartsWithNoCase(address, "http://"))
    rest = address.substr(7);
  else if (StartsWithNoCase(address, "https://"))
    rest = address.substr(8);
  else
    return false;
  return !rest.empty() && rest.find_first_of("/?#") != 0;
}
