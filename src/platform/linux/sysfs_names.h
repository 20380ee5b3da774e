#pragma once

// Small text operations on the names and link targets the sysfs and /dev
// readers meet: the last component of a link target, its directory part,
// and hex fields of a fixed width ("1002", "0b", "\x20" escapes).

#include <cstdint>
#include <optional>
#include <string_view>

namespace hv::platform::linux {

// "../../devices/…/block/sda/sda1" -> "sda1" (trailing slashes ignored).
std::string_view baseName(std::string_view path);
// "../../devices/…/block/sda/sda1" -> "../../devices/…/block/sda"; empty
// when the path has no directory part.
std::string_view parentOf(std::string_view path);
// The value of a field made only of hex digits (1 to 8 of them, either
// case, no prefix, no sign, no spaces); absent otherwise.
std::optional<std::uint32_t> fixedHex(std::string_view field);

}  // namespace hv::platform::linux
