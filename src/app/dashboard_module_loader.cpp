/*
 * Finds the dashboard module near the running executable, loads it and hands control to its entry
 * function, whose result becomes the exit status. The path of the executable gives the candidate
 * files, and the first one that exists decides the outcome. Failures before the entry call are
 * reported on the given stream and return 1.
 */
#include "app/dashboard_module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace hv::app {
namespace {

std::optional<std::string> executablePath() {
  char buffer[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the returned length.
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(n));
}

// "/host-vitals" gives "/", and a path without a slash gives the current folder.
std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// For /usr/bin/host-vitals the order is /usr/bin first, then /usr/bin/../lib/host-vitals.
std::vector<std::string> dashboardModuleCandidates(const std::string& executable) {
  const std::string folder = folderOf(executable);
  return {folder + "/" + dashboardModuleFileName, folder + "/../lib/host-vitals/" + dashboardModuleFileName};
}

// The output and sysroot pointers borrow from the command's strings, so the command must outlive
// the request and stay unchanged.
HostVitalsDashboardRequest dashboardRequest(const CommandLine& command, int argc, char** argv) {
  const bool screenshot = command.mode == CommandLine::Mode::screenshot;
  return HostVitalsDashboardRequest{
      .interfaceVersion = hostVitalsDashboardInterfaceVersion,
      .screenshot = screenshot ? 1 : 0,
      .output = screenshot ? command.output.c_str() : nullptr,
      .width = command.width,
      .height = command.height,
      .scale = command.scale,
      .timeoutSeconds = command.timeoutSeconds,
      .sysroot = command.sysroot.c_str(),
      .appearance = command.appearance ? static_cast<int>(*command.appearance) : -1,
      .argc = argc,
      .argv = argv,
  };
}

int runDashboardModule(const CommandLine& command, int argc, char** argv, std::FILE* err) {
  const auto self = executablePath();
  if (!self) {
    std::fprintf(err, "host-vitals: cannot find the dashboard module: the executable's path is unknown\n");
    return 1;
  }
  std::string tried;
  std::string reason;
  void* module = nullptr;
  for (const std::string& candidate : dashboardModuleCandidates(*self)) {
    tried += (tried.empty() ? "" : ", ") + candidate;
    // A candidate that does not exist leaves the reason empty, which later selects the "missing"
    // message over the load error.
    if (::access(candidate.c_str(), F_OK) != 0) continue;
    // RTLD_NOW resolves the symbols here, so an unresolved function fails the load instead of a
    // later call; RTLD_LOCAL keeps the module's symbols out of later lookups.
    module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module != nullptr) break;
    const char* e = ::dlerror();
    reason = e ? e : "it could not be loaded";
    break;  // present but unusable: say why rather than look further
  }
  if (module == nullptr) {
    if (reason.empty()) {
      std::fprintf(err,
                   "host-vitals: the dashboard module %s is missing (looked at %s); this build can only "
                   "write snapshots (--snapshot)\n",
                   dashboardModuleFileName, tried.c_str());
    } else {
      std::fprintf(err, "host-vitals: the dashboard module cannot be loaded: %s\n", reason.c_str());
    }
    return 1;
  }
  auto entry = reinterpret_cast<HostVitalsDashboardEntry>(::dlsym(module, dashboardEntryName));
  if (entry == nullptr) {
    std::fprintf(err, "host-vitals: the dashboard module has no entry %s\n", dashboardEntryName);
    return 1;
  }
  const HostVitalsDashboardRequest request = dashboardRequest(command, argc, argv);
  // The module stays loaded until the process ends: its objects (the Qt
  // application, static data) live until then.
  return entry(&request);
}

}  // namespace hv::app
