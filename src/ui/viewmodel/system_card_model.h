#pragma once

// The system card's texts and colours: the host facts, the thermal state's
// colour, and the battery section when the machine has a battery.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/platform_words.h"
#include "model/records.h"
#include "platform/system_version.h"
#include "ui/viewmodel/paint.h"

namespace hv::ui::viewmodel {

struct SystemRow {
  std::string label;
  std::string value;
  std::optional<Paint> dot;
  bool operator==(const SystemRow&) const = default;
};

struct BatterySection {
  std::string name;
  std::string symbol;  // a full battery, with a bolt while charging
  std::string percent;
  double chargeFraction = 0;
  Color barColor;
  std::string source;                   // "AC connected" or "On battery"
  std::optional<std::string> timeText;  // "2h 5m"; nothing when absent
  bool operator==(const BatterySection&) const = default;
};

struct SystemCardContent {
  std::string title;
  std::string subtitle;
  std::vector<SystemRow> rows;
  std::optional<BatterySection> battery;
  bool operator==(const SystemCardContent&) const = default;
};

struct SystemCardModel {
  SystemCardModel() = delete;

  static constexpr const char* symbol = "desktopcomputer";
  static constexpr Color accent = VitalsTheme::orange;

  // Green for "Nominal", orange for "Fair", red for "Serious" and
  // "Critical", the secondary style for any other text.
  static Paint thermalColor(const std::string& thermalState);
  // Red below 0.2, orange below 0.4, green otherwise (also for NaN).
  static Color batteryBarColor(double chargeFraction);
  // "2h 5m" for 125 minutes.
  static std::string timeRemainingText(std::int64_t minutes);
  static std::string batterySymbol(bool isCharging, platform::SystemVersion version);
  // The architecture, followed by " • " and the translation layer's name
  // when the application runs translated.
  static std::string architectureText(const model::SystemInfoStats& stats, const model::PlatformWords& words);

  static SystemCardContent content(const model::SystemInfoStats& stats, const std::optional<model::PowerStats>& power,
                                   const model::PlatformWords& words, platform::SystemVersion version);
};

}  // namespace hv::ui::viewmodel
