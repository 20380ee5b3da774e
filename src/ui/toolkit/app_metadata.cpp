/*
 * Turns the build configuration's two C strings into display texts, with a fallback for a null or
 * empty one. The results sit in function-local statics, so the returned references stay valid
 * while the program runs.
 */
#include "ui/toolkit/app_metadata.h"

#include "hv/build_config.h"

namespace hv::ui::toolkit {
namespace {
// A string_view must not be built from a null pointer, so null becomes nullopt first.
std::optional<std::string_view> configured(const char* value) {
  if (value == nullptr) return std::nullopt;
  return std::string_view(value);
}
}  // namespace

std::string AppMetadata::versionText(std::optional<std::string_view> value) {
  return value && !value->empty() ? std::string(*value) : std::string("Unknown");
}

std::string AppMetadata::buildText(std::optional<std::string_view> value) {
  return value && !value->empty() ? std::string(*value) : std::string("0");
}

const std::string& AppMetadata::version() {
  static const std::string text = versionText(configured(hv::build::version));
  return text;
}

const std::string& AppMetadata::build() {
  static const std::string text = buildText(configured(hv::build::buildNumber));
  return text;
}

}  // namespace hv::ui::toolkit
