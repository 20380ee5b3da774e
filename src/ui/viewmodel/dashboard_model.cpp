/*
 * Derives the dashboard's header, refresh choices and footer texts from plain values. The refresh
 * labels and the index lookup both walk AppSettings::refreshIntervals in the same order, so an
 * index found for a setting fits the list of options. The update time goes through a locale that
 * is chosen from the environment on first use and then kept.
 */
#include "ui/viewmodel/dashboard_model.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <sstream>

#include "model/app_settings.h"

namespace hv::ui::viewmodel {

std::string DashboardModel::identitySubtitle(const model::PlatformWords& words) {
  return "Live " + words.operatingSystem + " performance intelligence";
}

HeaderStatus DashboardModel::headerStatus(bool isPaused) {
  if (isPaused) return HeaderStatus{"Paused", VitalsTheme::orange, "Resume", "play.fill"};
  return HeaderStatus{"Live", VitalsTheme::green, "Pause", "pause.fill"};
}

std::string DashboardModel::refreshIntervalLabel(double seconds) {
  // 0.5 is exact in binary, so comparing with == is reliable. Other fractions are cut off below:
  // 2.9 gives "2 s".
  if (seconds == 0.5) return "0.5 s";
  // The limit also keeps the value within long long, as converting a larger double would be
  // undefined.
  if (!std::isfinite(seconds) || std::abs(seconds) > 1e15) return "— s";
  return std::to_string(static_cast<long long>(seconds)) + " s";
}

std::vector<RefreshOption> DashboardModel::refreshOptions() {
  std::vector<RefreshOption> options;
  for (double s : model::AppSettings::refreshIntervals) options.push_back(RefreshOption{s, refreshIntervalLabel(s)});
  return options;
}

std::optional<std::size_t> DashboardModel::refreshOptionIndex(double seconds) {
  const auto& offered = model::AppSettings::refreshIntervals;
  for (std::size_t i = 0; i < offered.size(); ++i) {
    if (offered[i] == seconds) return i;
  }
  return std::nullopt;
}

std::string DashboardModel::versionText(std::string_view version, std::string_view credit) {
  std::string text = std::string(applicationName) + " " + std::string(version);
  if (!credit.empty()) text += " • " + std::string(credit);
  return text;
}

const std::locale& DashboardModel::userTimeLocale() {
  static const std::locale locale = [] {
    // The first usable name wins, so LC_ALL overrides LC_TIME, and LANG comes last. An empty
    // variable counts as unset.
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
      const char* name = std::getenv(variable);
      if (name == nullptr || *name == '\0') continue;
      try {
        return std::locale(name);
      } catch (const std::exception&) {
        // A locale the machine does not have: the next variable, then the
        // classic one.
      }
    }
    return std::locale::classic();
  }();
  return locale;
}

std::string DashboardModel::lastUpdateText(model::Date date) { return lastUpdateText(date, userTimeLocale()); }

std::string DashboardModel::lastUpdateText(model::Date date, const std::locale& locale) {
  if (model::isDistantPast(date)) return "Collecting live data…";
  // Rounds down, also before 1970, so the clock never shows a second that has not begun.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(date).time_since_epoch().count();
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  // localtime_r fails when the year does not fit in std::tm; the text then leaves out the time.
  if (localtime_r(&t, &local) == nullptr) return "Updated";
  std::ostringstream out;
  // Must come before put_time, which takes the form of %X from the stream's locale.
  out.imbue(locale);
  out << "Updated " << std::put_time(&local, "%X");
  return out.str();
}

}  // namespace hv::ui::viewmodel
