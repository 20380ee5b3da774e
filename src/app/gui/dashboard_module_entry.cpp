// The dashboard module's entry: the Qt Widgets application behind
// host-vitals' dashboard window and its --screenshot mode. The executable
// loads this module only for those modes (see app/dashboard_module.h).

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/dashboard_module.h"
#include "app/delivery_watch.h"
#include "app/gui/dashboard_application.h"
#include "app/gui/window_screenshot.h"
#include "app/run_environment.h"
#include "hv/build_config.h"
#include "ui/viewmodel/dashboard_model.h"

namespace {
using namespace hv::app;
using namespace hv::app::gui;

bool hasEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

bool hasDisplay() { return hasEnvironment("DISPLAY") || hasEnvironment("WAYLAND_DISPLAY"); }

int runWindow(DashboardApplication& application) {
  application.window().show();
  return QApplication::exec();
}

int runScreenshot(DashboardApplication& application, const HostVitalsDashboardRequest& request) {
  DashboardWindow& window = application.window();
  window.resize(request.width, request.height);
  // Watch before the window's first show starts the monitor.
  bool timedOut = false;
  DeliveryWatch watch(application.monitor(), application.mainThread(), [] { QCoreApplication::quit(); });
  QTimer timeout;
  timeout.setSingleShot(true);
  timeout.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timeout, &QTimer::timeout, [&] {
    timedOut = true;
    QCoreApplication::quit();
  });
  timeout.start(QtMainThread::delayMilliseconds(request.timeoutSeconds));
  window.show();
  if (!watch.isDone()) QApplication::exec();
  timeout.stop();
  if (application.monitor().hasPendingCommit()) application.monitor().commitPendingUpdate();
  // Let the last commit's layout and geometry settle before rendering.
  QCoreApplication::processEvents();

  if (timedOut) {
    std::string names;
    for (auto p : watch.missing()) names += (names.empty() ? "" : ", ") + std::string(hv::sampling::providerName(p));
    if (!names.empty()) {
      std::fprintf(stderr, "host-vitals: no reading within %g s from: %s\n", request.timeoutSeconds, names.c_str());
    }
  }
  const QImage image = renderWindow(window, request.scale);
  if (auto error = savePNG(image, QString::fromLocal8Bit(request.output))) {
    std::fprintf(stderr, "host-vitals: could not write %s: %s\n", request.output, error->toLocal8Bit().constData());
    return 1;
  }
  return 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int hostVitalsRunDashboard(
    const HostVitalsDashboardRequest* request) {
  if (request == nullptr || request->interfaceVersion != hostVitalsDashboardInterfaceVersion) {
    std::fprintf(stderr, "host-vitals: the dashboard module belongs to another build of host-vitals\n");
    return 1;
  }
  // The executable has checked the sysroot.
  const std::string sysroot = request->sysroot ? request->sysroot : "/";
  const bool screenshot = request->screenshot != 0;
  if (!hasEnvironment("QT_QPA_PLATFORM")) {
    if (screenshot) {
      // A screenshot is drawn without a display, and shows no window on one.
      qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (!hasDisplay()) {
      std::fprintf(stderr,
                   "host-vitals: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                   "--snapshot reads this machine without one\n");
      return 1;
    }
  }

  // QApplication keeps a reference to the count for its whole life.
  int argc = request->argc > 0 ? 1 : 0;
  char* argv[] = {request->argc > 0 ? request->argv[0] : nullptr, nullptr};
  QApplication::setApplicationName(QString::fromUtf8(hv::ui::viewmodel::DashboardModel::applicationName));
  QApplication::setApplicationVersion(QString::fromUtf8(hv::build::version));
  QApplication::setDesktopFileName(QString::fromUtf8(hv::build::appIdentifier));
  QApplication qt(argc, argv);

  DashboardOptions options;
  options.sysroot = sysroot;
  options.defaults = userDefaultsStore();
  if (request->appearance >= 0) options.appearance = static_cast<hv::model::Appearance>(request->appearance);
  DashboardApplication application(std::move(options));
  return screenshot ? runScreenshot(application, *request) : runWindow(application);
}
