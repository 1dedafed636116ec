#pragma once
// A version as the update check compares them: the first three dot-separated fields as whole numbers, field
// by field.
#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

struct Version {
  std::uint64_t major = 0, minor = 0, bug = 0;

  auto operator<=>(const Version&) const = default;
};

// A missing field counts as 0, a field reads as its leading digits, and a fourth field and beyond are
// ignored. Nothing when the first field has no leading digits: the text names no version.
std::optional<Version> ParseVersion(std::string_view text);
