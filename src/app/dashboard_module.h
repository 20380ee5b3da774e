#pragma once

// The boundary between the host-vitals executable, which links no Qt and
// runs the headless modes itself, and the dashboard module
// (host-vitals-dashboard.so, next to the executable), which holds the Qt
// Widgets application. The executable loads the module only to open the
// dashboard window or to render a screenshot, and calls its one entry with
// the parsed options. Plain C types only, so that the two sides agree on
// the layout whatever each was built with; `interfaceVersion` guards
// against a module from another build.

extern "C" {

struct HostVitalsDashboardRequest {
  int interfaceVersion;  // hostVitalsDashboardInterfaceVersion
  int screenshot;        // 0: open the dashboard window; 1: render `output` and exit
  const char* output;    // the PNG file of a screenshot
  int width;             // screenshot window size, points
  int height;
  double scale;           // screenshot pixels per point
  double timeoutSeconds;  // how long a screenshot waits for every provider
  const char* sysroot;    // root of every file-based source
  int appearance;         // -1: the settings' appearance; else a model::Appearance value
  int argc;               // the process's arguments, for the toolkit
  char** argv;
};

// Runs the request and returns the process's exit status.
typedef int (*HostVitalsDashboardEntry)(const HostVitalsDashboardRequest* request);

}  // extern "C"

namespace hv::app {

inline constexpr int hostVitalsDashboardInterfaceVersion = 1;
inline constexpr const char* dashboardModuleFileName = "host-vitals-dashboard.so";
inline constexpr const char* dashboardEntryName = "hostVitalsRunDashboard";

}  // namespace hv::app
