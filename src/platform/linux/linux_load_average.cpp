/*
 * Reads /proc/loadavg into a reused buffer and parses its leading numbers into the caller's span.
 */
#include "platform/linux/linux_load_average.h"

#include <algorithm>
#include <charconv>

namespace hv::platform::linux {

int parseLoadAverage(std::string_view text, std::span<double> out) {
  // Bytes from the first NUL onward are not part of the text.
  if (auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  int written = 0;
  std::size_t i = 0;
  const std::size_t wanted = std::min<std::size_t>(out.size(), 3);
  while (static_cast<std::size_t>(written) < wanted) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\n') ++end;
    if (end == i) break;
    double value = 0;
    auto [p, error] = std::from_chars(text.data() + i, text.data() + end, value);
    // A field must be a number to its last character: "0.21 0.37x" yields one value, and the
    // return count tells the caller how much of the span is valid.
    if (error != std::errc{} || p != text.data() + end) break;
    out[static_cast<std::size_t>(written++)] = value;
    i = end;
  }
  // An empty span also gives -1.
  return written == 0 ? -1 : written;
}

int LinuxLoadAverage::getloadavg(std::span<double> loadavg) {
  if (!root_.readInto("/proc/loadavg", buffer_, 4096)) return -1;
  return parseLoadAverage(buffer_, loadavg);
}

}  // namespace hv::platform::linux
