#pragma once

#include <optional>
#include <string_view>

namespace hv::platform {

// The operating-system version that behaviour with a version threshold tests
// against (thresholds 12, 13 and 14). A platform without such versions
// reports `newest()`, so every test takes its newest side; the environment
// variable HOST_VITALS_SYSTEM_VERSION (for example "12.0") overrides it to run
// and test the older sides.
struct SystemVersion {
  int major = 0;
  int minor = 0;
  int patch = 0;

  static constexpr SystemVersion newest() { return {99, 0, 0}; }
  // "12", "12.3" or "12.3.1"; absent for anything else.
  static std::optional<SystemVersion> parse(std::string_view text);
  // The running version: the override when it is set and well formed, else
  // `newest()`.
  static SystemVersion current();

  bool isAtLeast(int majorVersion, int minorVersion = 0) const {
    return major > majorVersion || (major == majorVersion && minor >= minorVersion);
  }
  auto operator<=>(const SystemVersion&) const = default;
};

}  // namespace hv::platform
