#pragma once

// Finds and loads the dashboard module and runs a dashboard request through
// it. The module sits next to the executable (build/<preset>/bin, or an
// installed bin folder) or in ../lib/host-vitals beside it.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/dashboard_module.h"

namespace hv::app {

// The places looked at for the module, in order, for an executable at
// `executablePath`.
std::vector<std::string> dashboardModuleCandidates(const std::string& executablePath);

// The request for `command` (dashboard or screenshot mode).
HostVitalsDashboardRequest dashboardRequest(const CommandLine& command, int argc, char** argv);

// Loads the module and runs the command through it. A missing or unusable
// module is reported on `err` with exit status 1.
int runDashboardModule(const CommandLine& command, int argc, char** argv, std::FILE* err);

}  // namespace hv::app
