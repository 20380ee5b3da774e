#pragma once

// Everything the dashboard window runs with, on the Qt event loop: the
// main-thread interface, the appearance applier, the one AppSettings (the
// user's settings file), the one SystemMonitor over the Linux readers, and
// the window. QApplication must exist first and outlive it.

#include <QObject>
#include <memory>
#include <optional>
#include <string>

#include "app/gui/dashboard_window.h"
#include "app/gui/qt_main_thread.h"
#include "model/app_settings.h"
#include "model/user_defaults_store.h"
#include "platform/clock.h"
#include "sampling/system_monitor.h"

namespace hv::ui::toolkit {
class QtAppearanceApplier;
}

namespace hv::app::gui {

struct DashboardOptions {
  std::string sysroot = "/";
  // Null: built-in defaults, nothing written.
  std::shared_ptr<model::UserDefaultsStore> defaults;
  // Applied over the setting for this run (screenshots); the setting stays.
  std::optional<model::Appearance> appearance;
};

class DashboardApplication {
 public:
  explicit DashboardApplication(DashboardOptions options);
  ~DashboardApplication();
  DashboardApplication(const DashboardApplication&) = delete;
  DashboardApplication& operator=(const DashboardApplication&) = delete;

  QtMainThread& mainThread() { return mainThread_; }
  model::AppSettings& settings() { return *settings_; }
  sampling::SystemMonitor& monitor() { return *monitor_; }
  DashboardWindow& window() { return *window_; }

 private:
  QtMainThread mainThread_;
  std::shared_ptr<ui::toolkit::QtAppearanceApplier> applier_;
  std::shared_ptr<const platform::Clock> clock_;
  std::unique_ptr<model::AppSettings> settings_;
  std::shared_ptr<sampling::SystemMonitor> monitor_;
  std::unique_ptr<DashboardWindow> window_;
};

}  // namespace hv::app::gui
