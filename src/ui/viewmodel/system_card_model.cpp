/*
 * Assembles the system card: a fixed set of labelled facts, plus a battery section when a power
 * sample exists. content() drives the small helpers, which map states and numbers to colours,
 * symbols and wording. Wording that depends on the platform comes in through PlatformWords, and
 * symbol names depend on the system version.
 */
#include "ui/viewmodel/system_card_model.h"

#include "ui/viewmodel/formatters.h"

namespace hv::ui::viewmodel {

Paint SystemCardModel::thermalColor(const std::string& thermalState) {
  namespace ts = model::thermal_state;
  if (thermalState == ts::nominal) return Paint::of(VitalsTheme::green);
  if (thermalState == ts::fair) return Paint::of(VitalsTheme::orange);
  if (thermalState == ts::serious || thermalState == ts::critical) return Paint::of(VitalsTheme::red);
  // An unrecognised state is not an error: its text is still shown as received, in the secondary
  // style.
  return Paint::secondary();
}

// Each limit belongs to the band above it: 0.19 is red, 0.2 is orange and 0.4 is green.
Color SystemCardModel::batteryBarColor(double chargeFraction) {
  if (chargeFraction < 0.2) return VitalsTheme::red;
  if (chargeFraction < 0.4) return VitalsTheme::orange;
  return VitalsTheme::green;
}

// 135 minutes give 2 hours and 135 − 120 = 15, so "2h 15m". Minutes are not padded (125 gives "2h
// 5m"), and hours do not roll over into days (1500 gives "25h 0m").
std::string SystemCardModel::timeRemainingText(std::int64_t minutes) {
  const std::int64_t hours = minutes / 60;
  return std::to_string(hours) + "h " + std::to_string(minutes - 60 * hours) + "m";
}

std::string SystemCardModel::batterySymbol(bool isCharging, platform::SystemVersion version) {
  if (version.isAtLeast(13)) return isCharging ? "battery.100percent.bolt" : "battery.100percent";
  return isCharging ? "battery.100.bolt" : "battery.100";
}

std::string SystemCardModel::architectureText(const model::SystemInfoStats& stats,
                                              const model::PlatformWords& words) {
  return stats.isRunningUnderRosetta ? stats.architecture + " • " + words.translationLayer : stats.architecture;
}

SystemCardContent SystemCardModel::content(const model::SystemInfoStats& stats,
                                           const std::optional<model::PowerStats>& power,
                                           const model::PlatformWords& words, platform::SystemVersion version) {
  SystemCardContent c;
  c.title = stats.hostName;
  c.subtitle = stats.hardwareModel;
  // The rows are listed in a fixed order and all six are present for every sample; an empty kernel
  // version is replaced by "Unknown" so that its row does not look blank.
  c.rows = {
      SystemRow{"Operating System", stats.operatingSystem, Paint::of(VitalsTheme::blue)},
      SystemRow{"Kernel Build", stats.kernelVersion.empty() ? std::string("Unknown") : stats.kernelVersion,
                std::nullopt},
      SystemRow{"Architecture", architectureText(stats, words), std::nullopt},
      SystemRow{"Uptime", Formatters::uptime(stats.uptimeSeconds), Paint::of(VitalsTheme::green)},
      SystemRow{"Thermal State", stats.thermalState, thermalColor(stats.thermalState)},
      SystemRow{"Low Power Mode", stats.lowPowerModeEnabled ? "Enabled" : "Disabled", std::nullopt},
  };
  // Without a power sample the battery member keeps its default.
  if (power) {
    BatterySection b;
    b.name = power->name;
    b.symbol = batterySymbol(power->isCharging, version);
    b.percent = Formatters::percent(power->chargeFraction, 0);
    // Passed on as received; unlike the memory and storage fractions, it is not limited to 0...1
    // here.
    b.chargeFraction = power->chargeFraction;
    b.barColor = batteryBarColor(power->chargeFraction);
    b.source = power->isConnectedToAC ? "AC connected" : "On battery";
    // Tests for presence, not for a value above zero: a reported 0 becomes "0h 0m", while an
    // absent estimate sets no text.
    if (power->timeRemainingMinutes) b.timeText = timeRemainingText(*power->timeRemainingMinutes);
    c.battery = std::move(b);
  }
  return c;
}

}  // namespace hv::ui::viewmodel
