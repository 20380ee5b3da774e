#include "app/snapshot_command.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "model/volatile_defaults_store.h"

namespace hv::app {
namespace {

namespace fs = std::filesystem;

struct Captured {
  int status;
  std::string out;
  std::string err;
};

Captured run(const CommandLine& command) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Captured c;
  c.status = runSnapshotCommand(command, std::make_shared<model::VolatileDefaultsStore>(), out, err);
  auto slurp = [](std::FILE* f) {
    std::string s;
    std::rewind(f);
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, f)) s.append(buf, n);
    std::fclose(f);
    return s;
  };
  c.out = slurp(out);
  c.err = slurp(err);
  return c;
}

struct SnapshotCommandTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("hv-snapshot-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(SnapshotCommandTest, WritesTheDocumentToStandardOutputOrAFile) {
  CommandLine command{.mode = CommandLine::Mode::snapshot, .timeoutSeconds = 3};
  const Captured printed = run(command);
  ASSERT_EQ(printed.status, 0) << printed.err;
  const auto json = nlohmann::json::parse(printed.out);
  EXPECT_TRUE(json.contains("cpu"));
  EXPECT_TRUE(json.contains("timestamp"));

  command.output = (dir / "snapshot.json").string();
  const Captured written = run(command);
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_TRUE(written.out.empty());
  std::ifstream file(command.output);
  EXPECT_TRUE(nlohmann::json::parse(file).contains("volumes"));
}

TEST_F(SnapshotCommandTest, WriteFailureAndBadRootAreReported) {
  std::ofstream(dir / "plain") << "x";
  CommandLine command{.mode = CommandLine::Mode::snapshot,
                      .output = (dir / "plain" / "snapshot.json").string(),
                      .timeoutSeconds = 3};
  const Captured failed = run(command);
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("Not a directory"), std::string::npos) << failed.err;
  EXPECT_FALSE(fs::exists(dir / "plain" / "snapshot.json"));

  command.output = "-";
  command.sysroot = (dir / "missing").string();
  const Captured badRoot = run(command);
  EXPECT_EQ(badRoot.status, 2);
  EXPECT_NE(badRoot.err.find("usage:"), std::string::npos);
}

}  // namespace
}  // namespace hv::app
