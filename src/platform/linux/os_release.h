#pragma once

// os-release(5): newline-separated KEY=value assignments, values optionally
// in double or single quotes (inside double quotes \" \\ \$ \` are escapes),
// "#" comment lines, blank lines. Lines that are not assignments to a valid
// key (letters, digits, underscore) are ignored.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hv::platform::linux {

std::vector<std::pair<std::string, std::string>> parseOSRelease(std::string_view text);

// PRETTY_NAME of the text, cleaned for display; absent when missing or empty.
std::optional<std::string> prettyName(std::string_view text);

}  // namespace hv::platform::linux
