/*
 * Pulls one element's text out of the page by plain string search, not by parsing XML.
 */
#include "update/VersionFile.h"

std::string startTag(std::string_view name) { return "<" + std::string(name) + ">"; }

std::string endTag(std::string_view name) { return "</" + std::string(name) + ">"; }

std::string returnValue(std::string_view page, std::string_view name) {
  const std::string start = startTag(name);
  const std::size_t found = page.find(start);
  if (found == std::string_view::npos) return {};
  const std::size_t from = found + start.size();
  const std::size_t to = page.find(endTag(name), from);
  if (to == std::string_view::npos) return {};
  // For example, '<A>1</A>' gives from 3 and to 4, so the value is '1'.
  return std::string(page.substr(from, to - from));
}
