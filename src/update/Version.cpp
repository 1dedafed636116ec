/*
 * Splits a version string at dots into at most three fields, each read by ReadField as its leading
 * digits after white space; only the first field must hold digits.
 */
#include "update/Version.h"

#include <charconv>
#include <limits>

namespace {

struct Field {
  std::uint64_t value = 0;
  bool numeric = false;
};

// The field's leading digits after any leading white space; a number too large to hold reads as the largest.
Field ReadField(std::string_view field) {
  const std::size_t digits = field.find_first_not_of(" \t\r\n");
  if (digits == std::string_view::npos) return {};
  field.remove_prefix(digits);
  Field read;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), read.value);
  read.numeric = end != field.data();
  // from_chars leaves the value unchanged on overflow, so it is set to the largest here.
  if (error == std::errc::result_out_of_range) read.value = std::numeric_limits<std::uint64_t>::max();
  return read;
}

}  // namespace

std::optional<Version> ParseVersion(std::string_view text) {
  std::uint64_t fields[3] = {};
  for (int i = 0; i < 3; ++i) {
    const std::size_t dot = text.find('.');
    const Field field = ReadField(text.substr(0, dot));
    // A later field without digits still reads as 0, e.g. '2.x' gives 2.0.0.
    if (i == 0 && !field.numeric) return std::nullopt;
    fields[i] = field.value;
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return Version{fields[0], fields[1], fields[2]};
}
