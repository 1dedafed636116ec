#pragma once
// The version file as the update check reads it: each element found on its own, by the first occurrence of
// its exact start tag anywhere in the page, its value taken unchanged.
#include <string>
#include <string_view>

std::string startTag(std::string_view name);
std::string endTag(std::string_view name);
// The text between the element's first start tag and the next end tag; empty when either tag is missing.
std::string returnValue(std::string_view page, std::string_view name);
