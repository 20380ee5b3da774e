/*
 * Checks what lies between a parsed command line and the dashboard module: the paths tried for the
 * module, the request filled from a CommandLine, and the status and message when there is no
 * module to load.
 */
#include "app/dashboard_module_loader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace hv::app {
namespace {

TEST(DashboardModuleLoader, LooksNextToTheExecutableThenInTheLibraryFolder) {
  // The order of the list counts as well as its contents, and the second path keeps its ".."
  // unresolved.
  EXPECT_EQ(dashboardModuleCandidates("/opt/hv/bin/host-vitals"),
            (std::vector<std::string>{"/opt/hv/bin/host-vitals-dashboard.so",
                                      "/opt/hv/bin/../lib/host-vitals/host-vitals-dashboard.so"}));
}

TEST(DashboardModuleLoader, RequestCarriesTheScreenshotOptions) {
  CommandLine command;
  command.mode = CommandLine::Mode::screenshot;
  command.output = "/tmp/out.png";
  command.width = 720;
  command.height = 560;
  command.scale = 2;
  command.appearance = model::Appearance::light;
  command.sysroot = "/tree";
  char name[] = "host-vitals";
  char* argv[] = {name, nullptr};
  const HostVitalsDashboardRequest r = dashboardRequest(command, 1, argv);
  EXPECT_EQ(r.interfaceVersion, hostVitalsDashboardInterfaceVersion);
  EXPECT_EQ(r.screenshot, 1);
  EXPECT_STREQ(r.output, "/tmp/out.png");
  EXPECT_EQ(r.width, 720);
  EXPECT_EQ(r.height, 560);
  EXPECT_EQ(r.scale, 2);
  EXPECT_STREQ(r.sysroot, "/tree");
  EXPECT_EQ(r.appearance, static_cast<int>(model::Appearance::light));

  // The command still holds /tmp/out.png, so the null output below shows that the mode decides
  // whether it is passed on. An appearance that is not set becomes -1 in the request.
  command.mode = CommandLine::Mode::dashboard;
  command.appearance.reset();
  const HostVitalsDashboardRequest window = dashboardRequest(command, 1, argv);
  EXPECT_EQ(window.screenshot, 0);
  EXPECT_EQ(window.output, nullptr);
  EXPECT_EQ(window.appearance, -1);
}

TEST(DashboardModuleLoader, AMissingModuleIsAClearErrorWithStatusOne) {
  // The test executable has no module beside it.
  std::FILE* err = std::tmpfile();
  ASSERT_NE(err, nullptr);
  CommandLine command;
  command.mode = CommandLine::Mode::screenshot;
  command.output = "/nonexistent/out.png";
  EXPECT_EQ(runDashboardModule(command, 0, nullptr, err), 1);
  // A stream that was just written must be repositioned before it is read. At most 511 bytes are
  // then taken, and the message is built from the count read.
  std::rewind(err);
  char buffer[512] = {};
  const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, err);
  std::fclose(err);
  const std::string message(buffer, n);
  EXPECT_NE(message.find("host-vitals-dashboard.so is missing"), std::string::npos) << message;
}

}  // namespace
}  // namespace hv::app
