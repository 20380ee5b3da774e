/*
 * Builds the objects of a dashboard run in dependency order: settings over the applier, the
 * monitor over settings, clock and main thread, then the window over the monitor. The export
 * services are set last, because their presenter needs the window and the window needs the
 * monitor. The constructor does not show the window; that is left to the caller.
 */
#include "app/gui/dashboard_application.h"

#include <QApplication>

#include "app/linux_monitor.h"
#include "hv/build_config.h"
#include "model/volatile_defaults_store.h"
#include "platform/linux/linux_clock.h"
#include "platform/linux/platform_words.h"
#include "platform/linux/posix_atomic_file_writer.h"
#include "platform/system_version.h"
#include "ui/toolkit/qt_appearance_applier.h"
#include "ui/toolkit/qt_snapshot_export_presenter.h"

namespace hv::app::gui {

DashboardApplication::DashboardApplication(DashboardOptions options)
    : applier_(std::make_shared<ui::toolkit::QtAppearanceApplier>()),
      clock_(std::make_shared<platform::linux::LinuxClock>()) {
  auto defaults = options.defaults ? options.defaults : std::make_shared<model::VolatileDefaultsStore>();
  settings_ = std::make_unique<model::AppSettings>(std::move(defaults), applier_);
  // Comes after the settings are built over the same applier, so that this choice is the later
  // one.
  if (options.appearance) applier_->apply(*options.appearance);
  monitor_ = makeLinuxMonitor(*settings_, mainThread_, clock_, options.sysroot);
  window_ = std::make_unique<DashboardWindow>(ui::dashboard::DashboardEnvironment{
      .monitor = *monitor_,
      .settings = *settings_,
      .mainThread = mainThread_,
      .words = platform::linux::platformWords(),
      .version = platform::SystemVersion::current(),
      .quit = [] { QCoreApplication::quit(); },
      .credit = build::ownerCredit,
  });
  // The export's dialog and alert belong to the dashboard window.
  monitor_->setExportServices(sampling::SnapshotExportServices{
      .presenter = std::make_shared<ui::toolkit::QtSnapshotExportPresenter>(window_.get()),
      .writer = std::make_shared<platform::linux::PosixAtomicFileWriter>(),
      .startDetached = {},
  });
}

DashboardApplication::~DashboardApplication() {
  // The window reads the monitor; the monitor joins its queues, and results
  // they post afterwards find it gone.
  window_.reset();
  // Settings and main thread must outlive the monitor. They do, since members are destroyed only
  // after this body has run.
  monitor_.reset();
}

}  // namespace hv::app::gui
