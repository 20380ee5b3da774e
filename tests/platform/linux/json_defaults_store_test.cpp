/*
 * Drives a settings store that keeps its values in one JSON file, partly through its own value and
 * setValue and partly through AppSettings on top of it. Most tests put down a real file in a
 * temporary tree, open a store on its path, read or assign values, then look at the file's text
 * and the folder's contents. A second store opened on the same path shows what reached the file,
 * since the first also holds values in memory. The last test checks how the default path follows
 * from two environment values.
 */
#include "platform/linux/json_defaults_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "model/app_settings.h"
#include "tests/doubles/file_state.h"
#include "tests/doubles/temporary_tree.h"

namespace hv::platform::linux {
namespace {

using model::AppSettings;
using model::OtherValue;
using model::StoredValue;
using testing::ageFile;
using testing::modificationTime;
using testing::readFile;
using testing::TemporaryTree;
using testing::entriesUnder;

// Content that cannot be used must neither cause a failure nor be repaired: each setting falls
// back to its own default, and reading writes nothing. The last case is valid JSON whose members
// are rejected for their kind alone: 45.0 is not taken as a whole number, nor 1 as a boolean.
TEST(JsonDefaultsStore, UnusableFilesGiveTheDefaultsAndStayUntouched) {
  struct Case {
    const char* what;
    std::optional<std::string> contents;  // absent: no file
  };
  const Case cases[] = {
      {"missing", std::nullopt},
      {"empty", ""},
      {"not JSON", "nul"},
      {"an array", "[1,2]"},
      {"a string", "\"refreshInterval\""},
      {"truncated", "{\"refreshInterval\": 2, \"historyLength\": 4"},
      {"wrong kinds",
       R"({"refreshInterval":"2","historyLength":45.0,"showMenuBar":"no","includePointToPointInterfaces":1,"appearance":["light"]})"},
  };
  for (const Case& c : cases) {
    TemporaryTree dir;
    const std::string path = dir.path("/settings.json").string();
    if (c.contents) {
      dir.write("/settings.json", *c.contents);
      ageFile(path);
    }
    const long long mtime = modificationTime(path);

    AppSettings settings(std::make_shared<JsonDefaultsStore>(path), nullptr);
    EXPECT_EQ(settings.refreshInterval(), 0.5) << c.what;
    EXPECT_EQ(settings.historyLength(), 90) << c.what;
    EXPECT_TRUE(settings.showMenuBar()) << c.what;
    EXPECT_FALSE(settings.includePointToPointInterfaces()) << c.what;
    EXPECT_EQ(settings.appearance(), model::Appearance::dark) << c.what;

    if (c.contents) {
      EXPECT_EQ(readFile(path), *c.contents) << c.what;
      EXPECT_EQ(modificationTime(path), mtime) << c.what;
      // The folder listing would also reveal a temporary or backup file left beside the settings.
      EXPECT_EQ(entriesUnder(dir.root()), std::vector<std::string>{"settings.json"}) << c.what;
    } else {
      EXPECT_TRUE(entriesUnder(dir.root()).empty()) << c.what;
    }
  }
}

TEST(JsonDefaultsStore, KeepsTheKindsOfJsonValuesApart) {
  TemporaryTree dir;
  const std::string path = dir.path("/settings.json").string();
  // The byte order mark stands in an ordinary literal because a raw string would keep the
  // backslashes as text. The store has to get past these three bytes before the object begins.
  dir.write("/settings.json", "\xEF\xBB\xBF" R"({"whole": 2, "real": 2.0, "exponent": 1e2, "negative": -3,
      "tooBig": 9223372036854775808, "flag": true, "text": "dark", "list": [1], "object": {},
      "nothing": null, "twice": 1, "twice": "last"})");
  const JsonDefaultsStore store(path);
  struct Case {
    const char* key;
    std::optional<StoredValue> expected;
  };
  // 2 and 2.0 are equal as numbers but must arrive as different kinds. 9223372036854775808 is
  // 2^63, one above the largest int64_t, so it becomes OtherValue instead of a rounded real. A
  // null member is present and gives OtherValue, whereas a missing key gives nullopt. Of two equal
  // keys the last wins.
  const Case cases[] = {
      {"whole", StoredValue{std::int64_t{2}}},
      {"real", StoredValue{2.0}},
      {"exponent", StoredValue{100.0}},
      {"negative", StoredValue{std::int64_t{-3}}},
      {"tooBig", StoredValue{OtherValue{}}},
      {"flag", StoredValue{true}},
      {"text", StoredValue{std::string("dark")}},
      {"list", StoredValue{OtherValue{}}},
      {"object", StoredValue{OtherValue{}}},
      {"nothing", StoredValue{OtherValue{}}},
      {"twice", StoredValue{std::string("last")}},
      {"absent", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(store.value(c.key), c.expected) << c.key;
}

TEST(JsonDefaultsStore, WrittenValuesReadBackWithTheirKind) {
  TemporaryTree dir;
  const std::string path = dir.path("/config/host-vitals/settings.json").string();
  {
    AppSettings settings(std::make_shared<JsonDefaultsStore>(path), nullptr);
    settings.setRefreshInterval(2);
    settings.setHistoryLength(45);
    settings.setShowMenuBar(false);
    settings.setIncludePointToPointInterfaces(true);
    settings.setAppearance(model::Appearance::light);
  }
  const std::string text = readFile(path);
  // The fraction must be written even for 2, because a bare 2 would read back as an integer, as
  // the test above shows. The comma after 45 rules out 45.0 in the same way.
  EXPECT_NE(text.find("\"refreshInterval\": 2.0"), std::string::npos) << text;
  EXPECT_NE(text.find("\"historyLength\": 45,"), std::string::npos) << text;

  const auto store = std::make_shared<JsonDefaultsStore>(path);
  EXPECT_EQ(store->value("refreshInterval"), StoredValue{2.0});
  EXPECT_EQ(store->value("historyLength"), StoredValue{std::int64_t{45}});
  AppSettings reloaded(store, nullptr);
  EXPECT_EQ(reloaded.refreshInterval(), 2);
  EXPECT_EQ(reloaded.historyLength(), 45);
  EXPECT_FALSE(reloaded.showMenuBar());
  EXPECT_TRUE(reloaded.includePointToPointInterfaces());
  EXPECT_EQ(reloaded.appearance(), model::Appearance::light);

  // A fraction and a number that JSON cannot hold.
  store->setValue("refreshInterval", StoredValue{0.1});
  // A new store has to take the value from the file, not from the first store's memory. The
  // comparison is exact: the text written for 0.1 must parse to the same double.
  EXPECT_EQ(JsonDefaultsStore(path).value("refreshInterval"), StoredValue{0.1});
  store->setValue("refreshInterval", StoredValue{std::numeric_limits<double>::quiet_NaN()});
  // NaN has no JSON form. The key stays in the file with a value that is not a number, so the
  // store reports OtherValue rather than nullopt, and AppSettings goes back to 0.5.
  EXPECT_EQ(JsonDefaultsStore(path).value("refreshInterval"), StoredValue{OtherValue{}});
  EXPECT_EQ(AppSettings(std::make_shared<JsonDefaultsStore>(path), nullptr).refreshInterval(), 0.5);

  // New folders are the user's own.
  struct stat st {};
  ASSERT_EQ(::stat(dir.path("/config").string().c_str(), &st), 0);
  // The mask drops the file type bits of st_mode. A folder made with mode 0777 under a umask of
  // 022 would show 0755 here.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(dir.path("/config/host-vitals").string().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(JsonDefaultsStore, ARewriteKeepsUnknownMembersExactly) {
  TemporaryTree dir;
  const std::string path = dir.path("/settings.json").string();
  const std::string huge = R"("huge": 123456789012345678901234567890)";
  const std::string precise = R"("precise": 0.1000000000000000055511151231257827)";
  const std::string nested = R"("window": {"frame": [1, 2.50, "\u00e9"], "z": null})";
  dir.write("/settings.json", "{" + huge + ", \"refreshInterval\": 5, " + precise + ",\n  " + nested + "}");

  JsonDefaultsStore store(path);
  // The first assignment replaces a member that exists and the second adds a new one, so both
  // kinds of edit run over the same file.
  store.setValue("refreshInterval", StoredValue{1.0});
  store.setValue("appearance", StoredValue{std::string("system")});

  const std::string text = readFile(path);
  for (const std::string& member : {huge, precise, nested}) {
    EXPECT_NE(text.find(member), std::string::npos) << member << "\n" << text;
  }
  const auto written = nlohmann::json::parse(text);
  EXPECT_EQ(written["refreshInterval"], 1.0);
  EXPECT_EQ(written["appearance"], "system");
  EXPECT_EQ(written.size(), 5u);
  EXPECT_EQ(entriesUnder(dir.root()), std::vector<std::string>{"settings.json"});
}

TEST(JsonDefaultsStore, ARewriteOfAFileThatWasNotAnObjectHoldsOnlyTheAssignedKeys) {
  TemporaryTree dir;
  const std::string path = dir.path("/settings.json").string();
  dir.write("/settings.json", "[1,2]");
  JsonDefaultsStore store(path);
  store.setValue("historyLength", StoredValue{std::int64_t{45}});
  EXPECT_EQ(nlohmann::json::parse(readFile(path)), nlohmann::json({{"historyLength", 45}}));
}

TEST(JsonDefaultsStore, AFailedWriteKeepsTheValueInMemoryAndLeavesNothingBehind) {
  TemporaryTree dir;
  // A regular file in place of a parent folder makes the write fail for root too, whom folder
  // permissions would not stop.
  dir.write("/config", "a regular file where the folder should be");
  const std::string path = dir.path("/config/host-vitals/settings.json").string();

  auto store = std::make_shared<JsonDefaultsStore>(path);
  AppSettings settings(store, nullptr);
  settings.setHistoryLength(120);

  EXPECT_EQ(settings.historyLength(), 120);
  // The assigned value stays in force although it did not reach the disk. The failure is reported
  // through lastWriteError, not by the setter.
  EXPECT_EQ(store->value("historyLength"), StoredValue{std::int64_t{120}});
  ASSERT_TRUE(store->lastWriteError().has_value());
  EXPECT_EQ(store->lastWriteError()->message, "Could not write \u201C" + path + "\u201D: Not a directory");
  EXPECT_EQ(readFile(dir.path("/config").string()), "a regular file where the folder should be");
  EXPECT_EQ(entriesUnder(dir.root()), std::vector<std::string>{"config"});
}

TEST(JsonDefaultsStore, DefaultPathFollowsTheXdgRules) {
  struct Case {
    const char* xdgConfigHome;
    const char* home;
    std::optional<std::string> expected;
  };
  // An absolute XDG_CONFIG_HOME wins. An empty, unset (null) or relative one falls back to .config
  // under the home folder, and without an absolute home there is no path at all. Trailing slashes
  // are folded, so /cfg// gives the same path as /cfg.
  const Case cases[] = {
      {"/cfg", "/home/u", "/cfg/host-vitals/settings.json"},
      {"/cfg//", "/home/u", "/cfg/host-vitals/settings.json"},
      {"", "/home/u", "/home/u/.config/host-vitals/settings.json"},
      {nullptr, "/home/u/", "/home/u/.config/host-vitals/settings.json"},
      {"relative/cfg", "/home/u", "/home/u/.config/host-vitals/settings.json"},  // relative: ignored
      {nullptr, "relative", std::nullopt},
      {nullptr, nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JsonDefaultsStore::defaultPath(c.xdgConfigHome, c.home), c.expected)
        << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)") << ", " << (c.home ? c.home : "(unset)");
  }

  // The environment's own values (the test runner points XDG_CONFIG_HOME at
  // a scratch folder).
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const std::optional<std::string> fromEnvironment = JsonDefaultsStore::defaultPath();
  if (xdg && xdg[0] == '/') {
    // Home is passed as null to show that it is not needed once XDG_CONFIG_HOME is absolute.
    EXPECT_EQ(fromEnvironment, JsonDefaultsStore::defaultPath(xdg, nullptr));
  } else {
    ASSERT_TRUE(fromEnvironment.has_value());
    EXPECT_TRUE(fromEnvironment->ends_with("/.config/host-vitals/settings.json")) << *fromEnvironment;
  }
}

}  // namespace
}  // namespace hv::platform::linux
