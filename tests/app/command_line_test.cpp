/*
 * Pins down which argument lists parseCommandLine accepts and which it turns into a UsageError.
 * Accepted lists go through parsed(), which unwraps the result so that a test can read single
 * fields; refused lists call the parser directly and look at the error alternative. Only the
 * screenshot refusals compare the error's message, and they compare it whole, so rewording one
 * means changing its case too.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace hv::app {
namespace {

using Mode = CommandLine::Mode;

// ADD_FAILURE marks the test failed without leaving it, so a refused list still yields a default
// CommandLine and the expectations after the call run against that.
CommandLine parsed(std::vector<std::string_view> args) {
  auto result = parseCommandLine(args);
  if (auto* e = std::get_if<UsageError>(&result)) ADD_FAILURE() << e->message;
  return std::get_if<CommandLine>(&result) ? std::get<CommandLine>(result) : CommandLine{};
}

TEST(CommandLine, AcceptedForms) {
  EXPECT_EQ(parsed({}).mode, Mode::dashboard);
  EXPECT_EQ(parsed({"--snapshot"}).output, "-");
  EXPECT_EQ(parsed({"--snapshot", "-"}).output, "-");
  const auto full = parsed({"--sysroot", "/tmp/tree", "--snapshot", "out.json", "--timeout", "2.5"});
  EXPECT_EQ(full.mode, Mode::snapshot);
  EXPECT_EQ(full.output, "out.json");
  EXPECT_EQ(full.sysroot, "/tmp/tree");
  EXPECT_EQ(full.timeoutSeconds, 2.5);
  // The word after --snapshot is an option here, so it must not be taken as the file name, whereas
  // the lone "-" above is.
  EXPECT_EQ(parsed({"--snapshot", "--timeout", "1"}).output, "-");  // FILE is optional
  // Help wins over the unknown option behind it, although --bogus alone is refused below.
  EXPECT_EQ(parsed({"--help", "--bogus"}).mode, Mode::help);
  EXPECT_EQ(parsed({"--version"}).mode, Mode::version);
  EXPECT_EQ(parsed({"--snapshot"}).timeoutSeconds, 5);

  const auto watch = parsed({"--watch", "out.jsonl", "--interval", "0.5", "--duration", "60"});
  EXPECT_EQ(watch.mode, Mode::watch);
  EXPECT_EQ(watch.output, "out.jsonl");
  EXPECT_EQ(watch.intervalSeconds, 0.5);
  EXPECT_EQ(watch.durationSeconds, 60);
  const auto plainWatch = parsed({"--watch", "--sysroot", "/tmp/tree"});
  EXPECT_EQ(plainWatch.output, "-");
  EXPECT_FALSE(plainWatch.durationSeconds) << "until interrupted";
  EXPECT_FALSE(plainWatch.intervalSeconds) << "the settings' interval";
  // With 0.5 above, these are the intervals expected to pass; 3 is refused below, so being
  // positive is not enough. This checks that a value is present, not which one.
  for (const char* interval : {"1", "2", "5", "10"}) EXPECT_TRUE(parsed({"--watch", "--interval", interval}).intervalSeconds);
}

TEST(CommandLine, RefusedForms) {
  // Each list must hold at least one argument because the failure text calls front(). That text
  // names just the first argument, so the cases that begin with --watch look alike in a report.
  for (std::vector<std::string_view> args : std::vector<std::vector<std::string_view>>{
           {"--bogus"},
           {"stray"},
           {"--snapshot", "a.json", "b.json"},
           {"--snapshot", "--snapshot"},
           {"--sysroot"},
           {"--sysroot", "--snapshot"},
           {"--timeout"},
           {"--timeout", "abc"},
           {"--timeout", "0"},
           {"--timeout", "-1"},
           {"--timeout", "nan"},
           {"--timeout", "1e9"},
           {"--watch", "--watch"},
           {"--watch", "a", "b"},
           {"--snapshot", "--watch"},
           {"--watch", "--interval", "3"},
           {"--watch", "--interval", "0"},
           {"--watch", "--interval"},
           {"--watch", "--duration", "0"},
           {"--watch", "--duration", "-5"},
           {"--watch", "--duration", "inf"},
           {"--duration", "5"},
           {"--interval", "1"},
       }) {
    auto result = parseCommandLine(args);
    EXPECT_TRUE(std::holds_alternative<UsageError>(result)) << args.front();
  }
  EXPECT_NE(usageLine().find("--snapshot"), std::string::npos);
}

TEST(CommandLine, ScreenshotForms) {
  const auto defaults = parsed({"--screenshot", "out.png"});
  EXPECT_EQ(defaults.mode, Mode::screenshot);
  EXPECT_EQ(defaults.output, "out.png");
  EXPECT_EQ(defaults.width, 1280);
  EXPECT_EQ(defaults.height, 820);
  EXPECT_EQ(defaults.scale, 1);
  EXPECT_EQ(defaults.appearance, std::nullopt);
  EXPECT_EQ(defaults.timeoutSeconds, 5);

  // --width comes before the --screenshot it depends on, so it must not be refused until the whole
  // list is known; without --screenshot it is an error in the next test.
  const auto full = parsed({"--width", "720", "--screenshot", "small.png", "--height", "560", "--scale", "2",
                            "--appearance", "light", "--timeout", "8", "--sysroot", "/tmp/tree"});
  EXPECT_EQ(full.mode, Mode::screenshot);
  EXPECT_EQ(full.output, "small.png");
  EXPECT_EQ(full.width, 720);
  EXPECT_EQ(full.height, 560);
  EXPECT_EQ(full.scale, 2);
  EXPECT_EQ(full.appearance, model::Appearance::light);
  EXPECT_EQ(full.timeoutSeconds, 8);
  EXPECT_EQ(full.sysroot, "/tmp/tree");
  EXPECT_EQ(parsed({"--screenshot", "a.png", "--appearance", "dark"}).appearance, model::Appearance::dark);
  // A scale may be fractional, unlike a width, where 1280.5 is refused.
  EXPECT_EQ(parsed({"--screenshot", "a.png", "--scale", "1.5"}).scale, 1.5);
}

TEST(CommandLine, RefusedScreenshotForms) {
  struct Case {
    std::vector<std::string_view> args;
    const char* message;
  };
  // 719 and 559 lie one below the smallest width and height, 10001 one above the largest height;
  // 720 and 560 pass in the test before. Two clashing modes are named in a fixed order:
  // --screenshot typed before --snapshot still gives "--snapshot and --screenshot".
  for (const Case& c : std::vector<Case>{
           {{"--screenshot"}, "--screenshot needs a PNG file to write"},
           {{"--screenshot", "--width", "900"}, "--screenshot needs a PNG file to write"},
           {{"--screenshot", "a.png", "--screenshot", "b.png"}, "--screenshot is given twice"},
           {{"--screenshot", "a.png", "--snapshot"}, "--snapshot and --screenshot cannot be given together"},
           {{"--watch", "--screenshot", "a.png"}, "--watch and --screenshot cannot be given together"},
           {{"--screenshot", "a.png", "--interval", "1"}, "--interval goes with --watch"},
           {{"--screenshot", "a.png", "--width", "719"}, "--width needs a whole number of points from 720 to 10000"},
           {{"--screenshot", "a.png", "--width", "1280.5"},
            "--width needs a whole number of points from 720 to 10000"},
           {{"--screenshot", "a.png", "--height", "559"},
            "--height needs a whole number of points from 560 to 10000"},
           {{"--screenshot", "a.png", "--height", "10001"},
            "--height needs a whole number of points from 560 to 10000"},
           {{"--screenshot", "a.png", "--height"}, "--height needs a whole number of points from 560 to 10000"},
           {{"--screenshot", "a.png", "--scale", "0"}, "--scale needs a number of pixels per point from 0.5 to 4"},
           {{"--screenshot", "a.png", "--scale", "inf"}, "--scale needs a number of pixels per point from 0.5 to 4"},
           {{"--screenshot", "a.png", "--appearance", "sepia"}, "--appearance needs system, dark or light"},
           {{"--width", "900"}, "--width is only used with --screenshot"},
           {{"--snapshot", "--scale", "2"}, "--scale is only used with --screenshot"},
           {{"--appearance", "dark"}, "--appearance is only used with --screenshot"},
       }) {
    auto result = parseCommandLine(c.args);
    const auto* error = std::get_if<UsageError>(&result);
    // The next line dereferences error, so an accepted list has to end the test here; the cases
    // after it then do not run.
    ASSERT_NE(error, nullptr) << c.message;
    EXPECT_EQ(error->message, c.message);
  }
  EXPECT_NE(usageLine().find("--screenshot FILE"), std::string::npos);
  EXPECT_NE(helpText().find("--scale"), std::string::npos);
}

}  // namespace
}  // namespace hv::app
