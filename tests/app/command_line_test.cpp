#include "app/command_line.h"

#include <gtest/gtest.h>

namespace hv::app {
namespace {

using Mode = CommandLine::Mode;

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
  EXPECT_EQ(parsed({"--snapshot", "--timeout", "1"}).output, "-");  // FILE is optional
  EXPECT_EQ(parsed({"--help", "--bogus"}).mode, Mode::help);
  EXPECT_EQ(parsed({"--version"}).mode, Mode::version);
  EXPECT_EQ(parsed({"--snapshot"}).timeoutSeconds, 5);
}

TEST(CommandLine, RefusedForms) {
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
       }) {
    auto result = parseCommandLine(args);
    EXPECT_TRUE(std::holds_alternative<UsageError>(result)) << args.front();
  }
  EXPECT_NE(usageLine().find("--snapshot"), std::string::npos);
}

}  // namespace
}  // namespace hv::app
