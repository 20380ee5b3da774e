/*
 * Splits os-release text into key and unquoted value pairs in file order, and picks the display
 * name from them. Repeated keys are all kept by parseOSRelease(), which leaves it to the caller to
 * choose; prettyName() takes the last.
 */
#include "platform/linux/os_release.h"

#include "platform/linux/firmware_text.h"
#include "platform/text.h"

namespace hv::platform::linux {

namespace {

bool isKeyCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Single quotes keep their content verbatim; in double quotes "a\$b\n" becomes a$b\n, as \n is no
// escape here. The size test stops a lone quote from counting as both opening and closing.
std::string unquote(std::string_view v) {
  if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') return std::string(v.substr(1, v.size() - 2));
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
    v = v.substr(1, v.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (v[i] == '\\' && i + 1 < v.size() && (v[i + 1] == '"' || v[i + 1] == '\\' || v[i + 1] == '$' ||
                                               v[i + 1] == '`')) {
        ++i;
      }
      out.push_back(v[i]);
    }
    return out;
  }
  return std::string(v);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> parseOSRelease(std::string_view content) {
  std::vector<std::pair<std::string, std::string>> out;
  text::forEachLine(content, [&](std::string_view line) {
    line = text::trim(line);
    if (line.empty() || line.front() == '#') return;
    const std::size_t eq = line.find('=');
    if (eq == 0 || eq == std::string_view::npos) return;
    const std::string_view key = line.substr(0, eq);
    for (char c : key) {
      // Leaves the lambda, so one bad key drops its line and not the rest.
      if (!isKeyCharacter(c)) return;
    }
    out.emplace_back(std::string(key), unquote(text::trim(line.substr(eq + 1))));
  });
  return out;
}

std::optional<std::string> prettyName(std::string_view content) {
  std::optional<std::string> found;
  for (auto& [key, value] : parseOSRelease(content)) {
    if (key == "PRETTY_NAME") found = cleanFirmwareText(value);  // the last assignment counts
  }
  // An empty last assignment hides an earlier good one.
  if (found && found->empty()) return std::nullopt;
  return found;
}

}  // namespace hv::platform::linux
