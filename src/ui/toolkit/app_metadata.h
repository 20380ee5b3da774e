#pragma once

// The application's version and build texts, from the build configuration,
// each computed once per process: the version text when the build gives a
// non-empty one, else "Unknown"; the build text likewise, else "0".

#include <optional>
#include <string>
#include <string_view>

namespace hv::ui::toolkit {

struct AppMetadata {
  AppMetadata() = delete;

  static const std::string& version();
  static const std::string& build();

  // The rules, for any source of the two values.
  static std::string versionText(std::optional<std::string_view> value);
  static std::string buildText(std::optional<std::string_view> value);
};

}  // namespace hv::ui::toolkit
