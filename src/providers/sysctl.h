#pragma once

// Typed reads of named kernel parameters (processor name, core counts,
// memory size, timebase, process limit, translation state). Size checks,
// buffer growth and text decoding are done here once. Every failure is an
// absent result. Holds no state beyond the service it reads through, so one
// instance may be used from every provider queue at the same time.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/kernel_parameters.h"

namespace hv::providers {

class Sysctl {
 public:
  explicit Sysctl(const platform::KernelParameters& parameters) : parameters_(parameters) {}

  // Absent when the query fails or the value is not exactly 4 bytes.
  std::optional<std::int32_t> int32(std::string_view name) const;
  // Absent when the query fails or the value is not exactly 8 bytes.
  std::optional<std::uint64_t> uint64(std::string_view name) const;
  // Absent when the parameter is missing or empty, still growing after three
  // reads, or not valid UTF-8. The text ends at the first zero byte.
  std::optional<std::string> string(std::string_view name) const;

  // Most reads a text read makes (the first and two after growth).
  static constexpr int maximumTextReads = 3;

 private:
  const platform::KernelParameters& parameters_;
};

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool isValidUTF8(std::string_view bytes);

}  // namespace hv::providers
