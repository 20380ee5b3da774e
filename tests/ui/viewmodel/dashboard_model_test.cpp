// The dashboard's header and footer texts.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "model/date.h"
#include "platform/linux/platform_words.h"
#include "tests/doubles/scoped_time_zone.h"
#include "ui/viewmodel/dashboard_model.h"

namespace hv::ui::viewmodel {
namespace {

TEST(DashboardModel, HeaderIdentityAndStatus) {
  EXPECT_EQ(DashboardModel::identitySubtitle(platform::linux::platformWords()),
            "Live Linux performance intelligence");
  EXPECT_EQ(DashboardModel::identitySubtitle(model::PlatformWords::macOS()), "Live macOS performance intelligence");
  // The first text names the current state and the third the action on offer, so a live dashboard
  // shows "Pause" and a paused one "Resume".
  EXPECT_EQ(DashboardModel::headerStatus(false), (HeaderStatus{"Live", VitalsTheme::green, "Pause", "pause.fill"}));
  EXPECT_EQ(DashboardModel::headerStatus(true), (HeaderStatus{"Paused", VitalsTheme::orange, "Resume", "play.fill"}));
}

TEST(DashboardModel, RefreshChoices) {
  const auto options = DashboardModel::refreshOptions();
  ASSERT_EQ(options.size(), 5u);
  const char* labels[] = {"0.5 s", "1 s", "2 s", "5 s", "10 s"};
  const double seconds[] = {0.5, 1, 2, 5, 10};
  for (std::size_t i = 0; i < options.size(); ++i) {
    EXPECT_EQ(options[i], (RefreshOption{seconds[i], labels[i]}));
    // The position is found by the interval's value and must lead back to the same option.
    EXPECT_EQ(DashboardModel::refreshOptionIndex(seconds[i]), i);
  }
  // An interval that is not on offer has no index; it is not moved to the nearest choice. A NaN
  // equals no option, so it finds none either.
  EXPECT_EQ(DashboardModel::refreshOptionIndex(3), std::nullopt);
  EXPECT_EQ(DashboardModel::refreshOptionIndex(std::nan("")), std::nullopt);
}

TEST(DashboardModel, FooterTexts) {
  EXPECT_EQ(DashboardModel::versionText("1.2.3", "Made here"), "Host Vitals 1.2.3 • Made here");
  EXPECT_EQ(DashboardModel::versionText("1.2.3", ""), "Host Vitals 1.2.3");
  // distantPast marks that no update has happened yet.
  EXPECT_EQ(DashboardModel::lastUpdateText(model::distantPast), "Collecting live data…");

  // The local time of day with seconds, in the locale's time format.
  using namespace std::chrono;
  // The 800 milliseconds check that the seconds are cut, not rounded up to 10.
  const model::Date date{sys_days{year{2024} / March / 5} + hours{14} + minutes{7} + seconds{9} + milliseconds{800}};
  {
    // Each zone lives in its own block, so the first override ends before the next one starts.
    testing::ScopedTimeZone utc("UTC0");
    EXPECT_EQ(DashboardModel::lastUpdateText(date, std::locale::classic()), "Updated 14:07:09");
  }
  {
    // POSIX zone strings count westward, so -5:30 lies east of UTC and 14:07 becomes 19:37.
    testing::ScopedTimeZone india("<+0530>-5:30");
    EXPECT_EQ(DashboardModel::lastUpdateText(date, std::locale::classic()), "Updated 19:37:09");
  }
}

}  // namespace
}  // namespace hv::ui::viewmodel
