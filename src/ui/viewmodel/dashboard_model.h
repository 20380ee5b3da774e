#pragma once

// The dashboard page's fixed measures and derived texts: the card grid, the
// header's identity and status, the refresh choices, and the footer.

#include <cstddef>
#include <locale>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/date.h"
#include "model/platform_words.h"
#include "ui/viewmodel/vitals_theme.h"

namespace hv::ui::viewmodel {

// The header's texts and colours that follow the pause state.
struct HeaderStatus {
  std::string badgeText;  // "Live" or "Paused"
  Color badgeColor;
  std::string toggleTitle;   // "Pause" or "Resume"
  std::string toggleSymbol;  // "pause.fill" or "play.fill"
  bool operator==(const HeaderStatus&) const = default;
};

struct RefreshOption {
  double seconds = 0;
  std::string label;  // "0.5 s", "1 s", ...
  bool operator==(const RefreshOption&) const = default;
};

struct DashboardModel {
  DashboardModel() = delete;

  // The page: padding on every side and spacing between its parts, points.
  static constexpr double pagePadding = 20;
  static constexpr double pageSpacing = 18;
  // The card grid's adaptive columns and row spacing, points.
  static constexpr double gridMinimumColumn = 430;
  static constexpr double gridMaximumColumn = 680;
  static constexpr double gridSpacing = 16;
  // The window's first and smallest content sizes, points.
  static constexpr double windowWidth = 1280;
  static constexpr double windowHeight = 820;
  static constexpr double minimumWindowWidth = 720;
  static constexpr double minimumWindowHeight = 560;

  static constexpr const char* applicationName = "Host Vitals";

  // "Live Linux performance intelligence".
  static std::string identitySubtitle(const model::PlatformWords& words);
  static HeaderStatus headerStatus(bool isPaused);

  // "0.5 s" for 0.5, otherwise the whole number of seconds and " s".
  static std::string refreshIntervalLabel(double seconds);
  // The offered intervals in picker order.
  static std::vector<RefreshOption> refreshOptions();
  // The position of `seconds` among the offered intervals; absent when the
  // setting holds a value that is not offered.
  static std::optional<std::size_t> refreshOptionIndex(double seconds);

  // "Host Vitals 0.1.0 • credit"; without the credit part when it is empty.
  static std::string versionText(std::string_view version, std::string_view credit);

  // "Collecting live data…" before the first commit, else "Updated " and
  // the local time of day with seconds in the user's locale.
  static std::string lastUpdateText(model::Date date);
  static std::string lastUpdateText(model::Date date, const std::locale& locale);
  // The user's locale for times of day (LC_TIME, else LC_ALL/LANG), made once;
  // the classic locale when the environment names none that exists.
  static const std::locale& userTimeLocale();
};

}  // namespace hv::ui::viewmodel
