/*
 * Reads kernel parameters through the service in two ways: integers with one fixed-size query, and
 * text with a size probe followed by a read into a buffer of that size. Text is cut at its first
 * zero byte and checked by isValidUTF8 before it is returned. Failed queries and rejected values
 * come back as nullopt, so callers supply their own fallback.
 */
#include "providers/sysctl.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/unicode.h"

namespace hv::providers {

namespace result = platform::kernel_parameter_result;

namespace {
template <class Int>
std::optional<Int> readInteger(const platform::KernelParameters& parameters, std::string_view name) {
  Int value = 0;
  std::size_t length = sizeof(Int);
  if (parameters.valueByName(name, &value, length) != result::success) return std::nullopt;
  // A 4-byte parameter read as uint64 leaves 4 in length and is refused, not returned half filled.
  if (length != sizeof(Int)) return std::nullopt;
  return value;
}
}  // namespace

std::optional<std::int32_t> Sysctl::int32(std::string_view name) const {
  return readInteger<std::int32_t>(parameters_, name);
}

std::optional<std::uint64_t> Sysctl::uint64(std::string_view name) const {
  return readInteger<std::uint64_t>(parameters_, name);
}

std::optional<std::string> Sysctl::string(std::string_view name) const {
  std::size_t size = 0;
  if (parameters_.valueByName(name, nullptr, size) != result::success || size < 1) return std::nullopt;
  std::vector<char> buffer(size, '\0');
  for (int attempt = 1;; ++attempt) {
    std::size_t length = buffer.size();
    const int status = parameters_.valueByName(name, buffer.data(), length);
    if (status == result::success) {
      // Clamped so that the view cannot reach past the buffer, whatever length was reported.
      length = std::min(length, buffer.size());
      std::string_view bytes(buffer.data(), length);
      if (auto zero = bytes.find('\0'); zero != std::string_view::npos) bytes = bytes.substr(0, zero);
      if (!isValidUTF8(bytes)) return std::nullopt;
      return std::string(bytes);
    }
    if (status != result::noMemory || attempt >= maximumTextReads) return std::nullopt;
    // The value grew between the probe and the read: probe again and retry
    // only with a strictly larger buffer.
    std::size_t grown = 0;
    // After a 16-byte buffer proved too small, a probe answering 16 or less gives no reason to try
    // again.
    if (parameters_.valueByName(name, nullptr, grown) != result::success || grown <= buffer.size()) {
      return std::nullopt;
    }
    buffer.assign(grown, '\0');
  }
}

bool isValidUTF8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t codePoint = 0;
    const std::size_t length = platform::unicode::decode(bytes, i, codePoint);
    // Testing for 0 before advancing also keeps the loop from standing still on malformed input.
    if (length == 0) return false;
    i += length;
  }
  return true;
}

}  // namespace hv::providers
