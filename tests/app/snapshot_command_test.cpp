/*
 * Runs the snapshot and watch commands in this process and checks their exit status, their output
 * and their error text. Each case fills in a CommandLine and passes it to run(), which gives the
 * command temporary streams and returns what was written to them. The fixture supplies a scratch
 * directory for output files and for paths that must fail. Watch output is split into lines and
 * parsed one by one, so the tests can check both the framing and the JSON.
 */
#include "app/snapshot_command.h"
#include "app/watch_command.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "model/app_settings.h"
#include "model/volatile_defaults_store.h"
#include "platform/text.h"

namespace hv::app {
namespace {

namespace fs = std::filesystem;

struct Captured {
  int status;
  std::string out;
  std::string err;
};

using Command = int (*)(const CommandLine&, std::shared_ptr<model::UserDefaultsStore>, std::FILE*, std::FILE*);

// By default the command gets a fresh in-memory settings store, so calls share no settings unless
// a test passes its own store, as the watch test does to inspect it afterwards.
Captured run(const CommandLine& command, Command runCommand = runSnapshotCommand,
             std::shared_ptr<model::UserDefaultsStore> defaults = std::make_shared<model::VolatileDefaultsStore>()) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Captured c;
  c.status = runCommand(command, std::move(defaults), out, err);
  // The command leaves the stream positioned at its end, hence the rewind. Closing a tmpfile also
  // deletes it, so each stream can be slurped just once.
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
  // The process id keeps test processes that run at the same time out of each other's directory.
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
  // A regular file stands where the output path needs a directory, so opening the path fails with
  // "Not a directory" even for root, whom permission bits would not stop.
  std::ofstream(dir / "plain") << "x";
  CommandLine command{.mode = CommandLine::Mode::snapshot,
                      .output = (dir / "plain" / "snapshot.json").string(),
                      .timeoutSeconds = 3};
  const Captured failed = run(command);
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("Not a directory"), std::string::npos) << failed.err;
  EXPECT_FALSE(fs::exists(dir / "plain" / "snapshot.json"));

  // The output is reset so that the missing root is the one fault left. The two kinds of failure
  // have different statuses: 1 for a failed write, 2 with the usage text for a bad root.
  command.output = "-";
  command.sysroot = (dir / "missing").string();
  const Captured badRoot = run(command);
  EXPECT_EQ(badRoot.status, 2);
  EXPECT_NE(badRoot.err.find("usage:"), std::string::npos);
}

// Parsing runs with exceptions off, so a malformed line becomes a discarded value in the list
// instead of ending the test. The caller must check is_discarded() before it uses an entry.
std::vector<nlohmann::json> jsonLines(const std::string& text, std::size_t& lineCount) {
  std::vector<nlohmann::json> documents;
  lineCount = 0;
  platform::text::forEachLine(text, [&](std::string_view line) {
    ++lineCount;
    documents.push_back(nlohmann::json::parse(line, nullptr, false));
  });
  return documents;
}

TEST_F(SnapshotCommandTest, WatchWritesOneCompactDocumentPerCommitOnItsOwnLine) {
  // The user's store says 10 s; the command line's interval wins and is not saved.
  auto userStore = std::make_shared<model::VolatileDefaultsStore>();
  userStore->setValue(model::AppSettings::refreshIntervalKey, model::StoredValue{10.0});
  userStore->setValue(model::AppSettings::includePointToPointInterfacesKey, model::StoredValue{true});
  CommandLine command{.mode = CommandLine::Mode::watch, .durationSeconds = 2.3, .intervalSeconds = 0.5};
  const Captured watched = run(command, runWatchCommand, userStore);
  ASSERT_EQ(watched.status, 0) << watched.err;
  std::size_t lines = 0;
  const auto documents = jsonLines(watched.out, lines);
  // A commit follows each tick whose requests the gates admit (ticks 0.5 s
  // apart, the first at 0.12 s), and each provider of the staggered start
  // may add one.
  EXPECT_GE(lines, 2u);
  // In 2.3 s ticks fall at 0.12, 0.62, 1.12, 1.62 and 2.12 s. Those five leave room for seven more
  // commits from the staggered start.
  EXPECT_LE(lines, 12u);
  EXPECT_EQ(watched.out.back(), '\n');
  std::string previous;
  for (const auto& d : documents) {
    ASSERT_FALSE(d.is_discarded());
    ASSERT_TRUE(d.contains("processes"));
    const std::string timestamp = d["timestamp"];
    // Timestamps are compared as text, and equal neighbours are allowed. The empty starting string
    // lets the first document pass.
    EXPECT_GE(timestamp, previous);
    previous = timestamp;
  }
  EXPECT_FALSE(documents.back()["processes"].empty()) << "the process reader delivered:\n" << watched.out.substr(0, 3000);
  // The store is shared with the command, so a saved 0.5 s interval would show up here.
  EXPECT_EQ(std::get<double>(*userStore->value(model::AppSettings::refreshIntervalKey)), 10.0);

  // To a file, from a captured tree: the capture's processes are listed.
  command.output = (dir / "watch.jsonl").string();
  command.sysroot = std::string(HV_FIXTURES_DIR) + "/captures/procfs/fixtures";
  command.durationSeconds = 2.5;  // the processes join the ticks after the staggered start
  const Captured toFile = run(command, runWatchCommand);
  ASSERT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_TRUE(toFile.out.empty());
  std::ifstream file(command.output);
  const std::string written((std::istreambuf_iterator<char>(file)), {});
  const auto fromCapture = jsonLines(written, lines);
  ASSERT_FALSE(fromCapture.empty());
  bool sawVim = false;
  // Just the last document is searched, since earlier ones may have been written before the
  // processes arrived.
  for (const auto& p : fromCapture.back()["processes"]) sawVim |= p["name"] == "vim";
  EXPECT_TRUE(sawVim) << written.substr(0, 2000);
}

TEST_F(SnapshotCommandTest, WatchReportsAnUnwritableFileAndABadRoot) {
  std::ofstream(dir / "plain") << "x";
  // The path fails as in the snapshot test, but through the watch command, which must report it
  // with the same status and text.
  CommandLine command{.mode = CommandLine::Mode::watch,
                      .output = (dir / "plain" / "watch.jsonl").string(),
                      .durationSeconds = 0.5};
  const Captured failed = run(command, runWatchCommand);
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("Not a directory"), std::string::npos) << failed.err;

  command.output = "-";
  command.sysroot = (dir / "missing").string();
  const Captured badRoot = run(command, runWatchCommand);
  EXPECT_EQ(badRoot.status, 2);
  EXPECT_NE(badRoot.err.find("usage:"), std::string::npos);
}

}  // namespace
}  // namespace hv::app
