/*
 * Cuts paths at their last slash and reads short hex fields, with views into the caller's text as
 * path results.
 */
#include "platform/linux/sysfs_names.h"

namespace hv::platform::linux {

std::string_view baseName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view parentOf(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  // A slash at position 0 also gives an empty parent, so "/sda" and "sda" look the same here.
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

std::optional<std::uint32_t> fixedHex(std::string_view field) {
  // Eight digits fill 32 bits exactly, so the multiplication below cannot overflow; "1f" gives 1 *
  // 16 + 15 = 31.
  if (field.empty() || field.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : field) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

}  // namespace hv::platform::linux
