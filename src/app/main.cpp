// host-vitals: the entry. The headless modes run here without Qt; the
// dashboard window and the screenshot run in the dashboard module, loaded
// only for them.

#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/dashboard_module_loader.h"
#include "app/run_environment.h"
#include "app/snapshot_command.h"
#include "app/watch_command.h"
#include "hv/build_config.h"

// Parses the arguments, runs the chosen mode and returns its exit status: 0 for help and version,
// 2 for a usage error or an unusable sysroot, otherwise what the command returned. The parsed
// views point into argv, which lasts for the whole run. Dashboard and screenshot share one path,
// where the sysroot is checked before the module loads because the module relies on that check.
// The final return covers a mode value outside the listed cases.
int main(int argc, char** argv) {
  std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const auto parsed = hv::app::parseCommandLine(arguments);
  if (const auto* error = std::get_if<hv::app::UsageError>(&parsed)) {
    std::fprintf(stderr, "host-vitals: %s\n%s\n", error->message.c_str(), hv::app::usageLine().c_str());
    return 2;
  }
  const auto& command = std::get<hv::app::CommandLine>(parsed);
  using Mode = hv::app::CommandLine::Mode;
  switch (command.mode) {
    case Mode::help:
      std::fputs(hv::app::helpText().c_str(), stdout);
      return 0;
    case Mode::version:
      std::printf("Host Vitals %s (%s)\n", hv::build::version, hv::build::buildNumber);
      return 0;
    case Mode::snapshot:
      return hv::app::runSnapshotCommand(command, hv::app::userDefaultsStore(), stdout, stderr);
    case Mode::watch:
      return hv::app::runWatchCommand(command, hv::app::userDefaultsStore(), stdout, stderr);
    case Mode::dashboard:
    case Mode::screenshot:
      if (!hv::app::sysrootIsUsable(command, stderr)) return 2;
      return hv::app::runDashboardModule(command, argc, argv, stderr);
  }
  return 2;
}
