#pragma once

// The one SystemMonitor of a run, over the Linux readers, on a given main
// thread: the headless session's small loop or the GUI's Qt event loop.

#include <memory>
#include <string>

#include "model/app_settings.h"
#include "platform/clock.h"
#include "sampling/main_thread.h"
#include "sampling/system_monitor.h"

namespace hv::app {

// `settings` and `mainThread` must outlive the monitor; `sysroot` is the
// root of every file-based source.
std::shared_ptr<sampling::SystemMonitor> makeLinuxMonitor(model::AppSettings& settings,
                                                          sampling::MainThread& mainThread,
                                                          std::shared_ptr<const platform::Clock> clock,
                                                          const std::string& sysroot);

}  // namespace hv::app
