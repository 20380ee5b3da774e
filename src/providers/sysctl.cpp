#include "providers/sysctl.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace hv::providers {

namespace result = platform::kernel_parameter_result;

namespace {
template <class Int>
std::optional<Int> readInteger(const platform::KernelParameters& parameters, std::string_view name) {
  Int value = 0;
  std::size_t length = sizeof(Int);
  if (parameters.valueByName(name, &value, length) != result::success) return std::nullopt;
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
    if (parameters_.valueByName(name, nullptr, grown) != result::success || grown <= buffer.size()) {
      return std::nullopt;
    }
    buffer.assign(grown, '\0');
  }
}

bool isValidUTF8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
      ++p;
      continue;
    }
    int extra = 0;
    std::uint32_t code = 0;
    std::uint32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
      extra = 1, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, code = lead & 0x07, minimum = 0x10000;
    } else {
      return false;
    }
    if (end - p <= extra) return false;
    for (int i = 1; i <= extra; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      code = (code << 6) | (p[i] & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    p += extra + 1;
  }
  return true;
}

}  // namespace hv::providers
