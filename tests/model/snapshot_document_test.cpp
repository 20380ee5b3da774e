/*
 * Checks the JSON form of a SystemSnapshot in both directions. Most tests take the sample
 * snapshot, change a field, encode it and look either at the raw text or at a tree parsed by
 * nlohmann::json. The text shows exact spelling, such as escapes and digits, which parsing would
 * hide; the tree shows structure, order and types. The reading tests go the other way: they alter
 * a parsed tree, dump it and decode the result.
 */
#include "model/snapshot_document.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "model/json_writer.h"
#include "tests/doubles/sample_snapshot.h"

namespace hv::model {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using nlohmann::ordered_json;

// Encodes and also parses the document with an independent JSON reader that
// keeps member order, so every test sees a document other readers accept.
struct Encoded {
  std::string text;
  // The ordered variant matters: the library's default object type sorts its members, which would
  // hide a wrong order in the text.
  ordered_json json;
};

// A failed encoding is recorded as a test failure and gives an empty text and a null tree, so the
// calling test carries on with nothing to find.
Encoded encode(const SystemSnapshot& s) {
  auto result = encodedSnapshot(s);
  EXPECT_TRUE(result.hasValue()) << (result ? "" : result.error().message);
  if (!result) return {};
  // The final `false` turns parse exceptions off. Malformed text then gives a discarded value, and
  // the check below can print that text.
  Encoded e{result.value(), ordered_json::parse(result.value(), nullptr, false)};
  EXPECT_FALSE(e.json.is_discarded()) << e.text;
  return e;
}

// Whether one line of the document, without its indent and trailing comma,
// is `expected`.
bool hasLine(const std::string& text, const std::string& expected) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a newline ends at the end of the text; `start` then moves past the size
    // and the loop stops.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // On a line of spaces alone the search gives npos and the erase removes everything, which is
    // why back() is guarded by the empty() check.
    line.erase(0, line.find_first_not_of(' '));
    if (!line.empty() && line.back() == ',') line.pop_back();
    // The whole line must match, so a search for `"pid": 7` does not accept `"pid": 70`.
    if (line == expected) return true;
    start = end + 1;
  }
  return false;
}

// Gives the names in the order they stand in the document, since items() walks an ordered_json in
// insertion order.
std::vector<std::string> memberNames(const ordered_json& object) {
  std::vector<std::string> names;
  for (const auto& [name, value] : object.items()) names.push_back(name);
  return names;
}

TEST(SnapshotDocument, EveryObjectListsItsMembersInDocumentOrder) {
  const Encoded doc = encode(testing::fullSnapshot());
  struct Case {
    const char* pointer;
    std::vector<std::string> members;
  };
  // The empty pointer means the whole document. The others need a sample with at least two GPUs
  // and three processes, because at() throws on an index that is not there. The lists are exact,
  // so a new member of a record has to be added here at its sorted place.
  const std::vector<Case> cases = {
      {"", {"cpu", "gpus", "memory", "network", "power", "processes", "system", "timestamp", "volumes"}},
      {"/cpu",
       {"idleUsage", "loadAverage", "logicalCoreCount", "model", "nominalFrequencyHz", "perCoreUsage",
        "physicalCoreCount", "systemUsage", "temperatureCelsius", "totalUsage", "userUsage"}},
      {"/memory",
       {"activeBytes", "availableBytes", "cachedBytes", "compressedBytes", "totalBytes", "usedBytes",
        "wiredBytes"}},
      // Letter case is ignored: "primaryInterfaceName" before "primaryIPv4Address".
      {"/network",
       {"downloadBytesPerSecond", "hostname", "interfaces", "primaryInterfaceName", "primaryIPv4Address",
        "primaryIPv6Address", "uploadBytesPerSecond"}},
      {"/network/interfaces/0",
       {"downloadBytesPerSecond", "ipv4Address", "ipv6Address", "isPointToPoint", "name", "receivedBytes",
        "sentBytes", "uploadBytesPerSecond"}},
      {"/gpus/1",
       {"id", "isUnifiedMemory", "name", "recommendedWorkingSetBytes", "temperatureCelsius", "utilization",
        "vramTotalBytes", "vramUsedBytes"}},
      {"/volumes/0",
       {"availableBytes", "isInternal", "isReadOnly", "isRemovable", "name", "path", "totalBytes"}},
      {"/processes/2", {"command", "cpuPercent", "name", "pid", "residentMemoryBytes"}},
      {"/system",
       {"architecture", "hardwareModel", "hostName", "isRunningUnderRosetta", "kernelVersion",
        "lowPowerModeEnabled", "operatingSystem", "thermalState", "uptimeSeconds"}},
      {"/power",
       {"chargeFraction", "cycleCount", "isCharging", "isConnectedToAC", "name", "timeRemainingMinutes"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(memberNames(doc.json.at(ordered_json::json_pointer(c.pointer))), c.members) << c.pointer;
  }
}

TEST(SnapshotDocument, MemberNameOrder) {
  struct Case {
    const char* a;
    const char* b;  // a comes strictly before b
  };
  // In the first pair the names part after "primaryI", at "n" against "P". Byte order would put
  // the capital first; ignoring case, n comes before p. "item2" precedes "item10" because 2 is
  // less than 10, although the character 2 is greater than 1. "x01" and "x1" have equal values, so
  // the bytes decide, 0 before 1.
  const Case cases[] = {
      {"primaryInterfaceName", "primaryIPv4Address"},  // case ignored: "in" < "ip"
      {"primaryIPv4Address", "primaryIPv6Address"},
      {"ipv6Address", "isPointToPoint"},
      {"alpha", "Zeta"},
      {"item2", "item10"},  // digit runs by value
      {"v9x", "v10"},
      {"n99999999999999999999999", "n100000000000000000000000"},  // beyond 64 bits
      {"id", "idleUsage"},
      {"A", "a"},  // equal when case is ignored: byte order decides
      {"x01", "x1"},
  };
  // Both directions are checked, so a comparison that answers "less" whichever way it is asked
  // fails.
  for (const Case& c : cases) {
    EXPECT_TRUE(compareMemberNames(c.a, c.b) < 0) << c.a << " < " << c.b;
    EXPECT_TRUE(compareMemberNames(c.b, c.a) > 0) << c.b << " > " << c.a;
  }
  EXPECT_TRUE(compareMemberNames("same", "same") == 0);
}

TEST(SnapshotDocument, PrettyPrintsOneMemberOrElementPerLine) {
  // Members are given out of order on purpose, "list" before "empty" and "b" before "a", to show
  // that the writer sorts at every depth. Empty arrays and objects stay on one line, and the text
  // ends with a newline.
  const JsonValue tree = JsonValue::object({
      {"list", JsonValue::array({JsonValue::integer(1), JsonValue::boolean(false)})},
      {"empty", JsonValue::array({})},
      {"nested", JsonValue::object({{"b", JsonValue::text("x")}, {"a", JsonValue::object({})}})},
  });
  const auto text = prettyJson(tree);
  ASSERT_TRUE(text);
  EXPECT_EQ(text.value(),
            "{\n"
            "  \"empty\": [],\n"
            "  \"list\": [\n"
            "    1,\n"
            "    false\n"
            "  ],\n"
            "  \"nested\": {\n"
            "    \"a\": {},\n"
            "    \"b\": \"x\"\n"
            "  }\n"
            "}\n");
}

// Covers the spelling of single values. Of the control characters, those below 0x20 are escaped,
// while 0x7f passes as it is. In the stray bytes case 0xff is never valid UTF-8 and 0xc3 starts a
// sequence that is cut short, so each becomes the three bytes of U+FFFD. That literal is split
// after \xff because the following "b" would otherwise be read as another hex digit.
TEST(SnapshotDocument, ValueForms) {
  using namespace std::chrono;
  struct Case {
    const char* what;
    std::function<void(SystemSnapshot&)> change;
    std::string expected;  // a line of the document
  };
  // The integers are picked to fail if they pass through a double or a narrower type:
  // 9007199254740993 would come out as 9007199254740992, since a double cannot hold 2^53 + 1.
  const std::vector<Case> cases = {
      {"largest unsigned count", [](SystemSnapshot& s) { s.memory.wiredBytes = 18446744073709551615ULL; },
       "\"wiredBytes\": 18446744073709551615"},
      {"2^53 + 1 exactly", [](SystemSnapshot& s) { s.memory.usedBytes = 9007199254740993ULL; },
       "\"usedBytes\": 9007199254740993"},
      {"smallest signed integer",
       [](SystemSnapshot& s) { s.power->cycleCount = std::numeric_limits<std::int64_t>::min(); },
       "\"cycleCount\": -9223372036854775808"},
      {"negative pid", [](SystemSnapshot& s) { s.processes[0].pid = -2147483647 - 1; },
       "\"pid\": -2147483648"},
      {"root path unescaped", [](SystemSnapshot& s) { s.volumes[0].path = "/"; }, "\"path\": \"/\""},
      {"distant past", [](SystemSnapshot& s) { s.timestamp = distantPast; },
       "\"timestamp\": \"0001-01-01T00:00:00Z\""},
      {"fraction of a second dropped",
       [](SystemSnapshot& s) {
         s.timestamp = Date{sys_days{year{2024} / March / 5} + hours{14} + minutes{7} + seconds{9} +
                            microseconds{999'999}};
       },
       "\"timestamp\": \"2024-03-05T14:07:09Z\""},
      {"year below 1000", [](SystemSnapshot& s) { s.timestamp = Date{sys_days{year{999} / December / 31}}; },
       "\"timestamp\": \"0999-12-31T00:00:00Z\""},
      {"escapes", [](SystemSnapshot& s) { s.processes[0].name = "a\"b\\c/d\n\t\x01\x1f\x7f"; },
       "\"name\": \"a\\\"b\\\\c/d\\n\\t\\u0001\\u001f\x7f\""},
      {"UTF-8 passed through", [](SystemSnapshot& s) { s.volumes[0].name = "Système 💾"; },
       "\"name\": \"Système 💾\""},
      {"stray bytes replaced", [](SystemSnapshot& s) { s.processes[0].name = "a\xff" "b\xc3"; },
       "\"name\": \"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\""},
      {"booleans", [](SystemSnapshot& s) { s.system.lowPowerModeEnabled = false; },
       "\"lowPowerModeEnabled\": false"},
      {"short double", [](SystemSnapshot& s) { s.cpu.userUsage = 0.1; }, "\"userUsage\": 0.1"},
  };
  for (const Case& c : cases) {
    // A fresh sample for each case keeps one change from carrying over into the next.
    SystemSnapshot s = testing::fullSnapshot();
    c.change(s);
    const Encoded doc = encode(s);
    // The line may stand in any object, so a case needs a value that the unchanged sample does not
    // already write under the same name.
    EXPECT_TRUE(hasLine(doc.text, c.expected)) << c.what << "\n" << doc.text;
  }
}

TEST(SnapshotDocument, SolidusIsNeverEscapedAndNoNullIsWritten) {
  const Encoded doc = encode(testing::fullSnapshot());
  // This has to search the raw text, because a parser reads an escaped and a plain solidus as the
  // same character. The next line proves that the sample does contain some.
  EXPECT_THAT(doc.text, Not(HasSubstr("\\/")));
  EXPECT_THAT(doc.text, HasSubstr("\"/usr/bin/proc0 --flag\""));
  EXPECT_THAT(doc.text, Not(HasSubstr("null")));
}

TEST(SnapshotDocument, DoublesReadBackAsTheSameDouble) {
  // The values strain the number writer: 0.1 + 0.2 needs 17 digits to be told from 0.3, 5e-324 is
  // the smallest positive double, and 1.7976931348623157e308 is the largest.
  const std::vector<double> values = {0.1 + 0.2,  1.0 / 3, 1.0, 0.0, -0.0, 2.5e-308, 5e-324,
                                      1.7976931348623157e308, 123456789.0, 1e21, 1e-7, -42.125};
  SystemSnapshot s = testing::fullSnapshot();
  s.cpu.perCoreUsage = values;
  const Encoded doc = encode(s);
  const auto& written = doc.json["cpu"]["perCoreUsage"];
  ASSERT_EQ(written.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Whole values such as 1.0 must keep a fraction or exponent in the text; a bare 1 would be
    // parsed as an integer and stop the test here.
    ASSERT_TRUE(written[i].is_number_float()) << written[i];
    const double back = written[i].get<double>();
    // Bytes are compared because 0.0 == -0.0 holds, so a lost sign would go unnoticed with an
    // ordinary comparison.
    EXPECT_EQ(std::memcmp(&back, &values[i], sizeof back), 0) << values[i] << " read back as " << back;
  }
}

// JSON has no spelling for NaN or infinity. The encoder reports the path of the offending number,
// with list positions counted from zero, and gives no document at all.
TEST(SnapshotDocument, ANonFiniteNumberAnywhereFailsTheWholeEncoding) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::function<void(SystemSnapshot&)> change;
    std::string message;
  };
  const std::vector<Case> cases = {
      {[&](SystemSnapshot& s) { s.cpu.temperatureCelsius = nan; },
       "cpu.temperatureCelsius is not a finite number"},
      {[&](SystemSnapshot& s) { s.cpu.perCoreUsage[2] = inf; }, "cpu.perCoreUsage[2] is not a finite number"},
      {[&](SystemSnapshot& s) { s.processes[1].cpuPercent = -inf; },
       "processes[1].cpuPercent is not a finite number"},
      {[&](SystemSnapshot& s) { s.network.interfaces[1].uploadBytesPerSecond = nan; },
       "network.interfaces[1].uploadBytesPerSecond is not a finite number"},
      {[&](SystemSnapshot& s) { s.gpus[0].utilization = nan; }, "gpus[0].utilization is not a finite number"},
      {[&](SystemSnapshot& s) { s.power->chargeFraction = inf; }, "power.chargeFraction is not a finite number"},
      {[&](SystemSnapshot& s) { s.system.uptimeSeconds = nan; }, "system.uptimeSeconds is not a finite number"},
  };
  for (const Case& c : cases) {
    SystemSnapshot s = testing::fullSnapshot();
    c.change(s);
    const auto result = encodedSnapshot(s);
    // An ASSERT, since error() is read next and has a meaning only for a failed result.
    ASSERT_FALSE(result.hasValue()) << c.message;
    EXPECT_EQ(result.error().message, c.message);
  }
}

TEST(SnapshotDocument, CompactLayoutIsThePrettyDocumentOnOneLine) {
  SystemSnapshot s = testing::fullSnapshot();
  // A compact form made by stripping whitespace from the pretty text would damage this string. Its
  // newline must appear as an escape, or the document would no longer be one line.
  s.processes[0].command = "/opt/my app/bin/run --flag \"x: y\"\n  indented";  // spaces, colon, newline
  const auto pretty = encodedSnapshot(s);
  const auto compact = encodedSnapshot(s, SnapshotLayout::compact);
  ASSERT_TRUE(pretty.hasValue());
  ASSERT_TRUE(compact.hasValue());
  const std::string& line = compact.value();
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(line.back(), '\n');
  // The first newline found is also the last character, so there is no other.
  EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line";
  EXPECT_THAT(line, HasSubstr("{\"cpu\":{"));
  // Same members, same order, same values.
  EXPECT_EQ(ordered_json::parse(line), ordered_json::parse(pretty.value()));
  // The dumps are compared as well because the library's == treats 1 and 1.0 as equal, while their
  // printed forms differ.
  EXPECT_EQ(ordered_json::parse(line).dump(), ordered_json::parse(pretty.value()).dump());

  // The finite-number rule holds in the compact layout too, with the same message.
  s.cpu.temperatureCelsius = std::numeric_limits<double>::quiet_NaN();
  const auto failed = encodedSnapshot(s, SnapshotLayout::compact);
  ASSERT_FALSE(failed.hasValue());
  EXPECT_EQ(failed.error().message, "cpu.temperatureCelsius is not a finite number");
}

TEST(SnapshotDocument, AbsentOptionalsAreOmittedAndEmptyListsStay) {
  SystemSnapshot s = testing::fullSnapshot();
  s.power.reset();  // a machine without a battery
  s.cpu.temperatureCelsius.reset();
  s.cpu.nominalFrequencyHz.reset();
  s.cpu.loadAverage.clear();
  s.network.primaryInterfaceName.reset();
  s.network.primaryIPv6Address.reset();
  s.network.interfaces[0].ipv4Address.reset();
  // Only the id and name are set. `isUnifiedMemory` is still expected in the output below, because
  // it is a plain flag and not an optional.
  s.gpus[0] = GPUStats{.id = "7", .name = "Plain"};
  s.power.reset();

  const Encoded doc = encode(s);
  EXPECT_FALSE(doc.json.contains("power"));
  EXPECT_EQ(memberNames(doc.json["cpu"]),
            (std::vector<std::string>{"idleUsage", "loadAverage", "logicalCoreCount", "model", "perCoreUsage",
                                      "physicalCoreCount", "systemUsage", "totalUsage", "userUsage"}));
  // An empty list is a value of its own and stays as [], unlike an absent optional, whose member
  // disappears.
  EXPECT_EQ(doc.json["cpu"]["loadAverage"], ordered_json::array());
  EXPECT_THAT(doc.text, HasSubstr("\"loadAverage\": [],"));
  EXPECT_EQ(memberNames(doc.json["network"]),
            (std::vector<std::string>{"downloadBytesPerSecond", "hostname", "interfaces", "primaryIPv4Address",
                                      "uploadBytesPerSecond"}));
  EXPECT_FALSE(doc.json["network"]["interfaces"][0].contains("ipv4Address"));
  EXPECT_EQ(memberNames(doc.json["gpus"][0]), (std::vector<std::string>{"id", "isUnifiedMemory", "name"}));
  EXPECT_THAT(doc.text, Not(HasSubstr("null")));
}

TEST(SnapshotDocument, RoundTrips) {
  // The three snapshots cover a filled document, one whose lists are empty, and the placeholder
  // with its distant-past timestamp.
  const std::vector<SystemSnapshot> snapshots = {
      testing::fullSnapshot(),
      testing::fullSnapshot({.processes = 0, .volumes = 0, .interfaces = 0, .gpus = 0, .cores = 0}),
      SystemSnapshot::empty(PlatformWords::macOS()),
  };
  for (const SystemSnapshot& s : snapshots) {
    const Encoded doc = encode(s);
    const auto back = decodedSnapshot(doc.text);
    ASSERT_TRUE(back.hasValue()) << back.error().message;
    // Equality needs snapshots without NaN and with whole-second timestamps, since the text keeps
    // no fraction of a second.
    EXPECT_EQ(back.value(), s);
    // Encoding again catches what == lets through, such as 0.0 read back as -0.0.
    EXPECT_EQ(encode(back.value()).text, doc.text);
  }
}

TEST(SnapshotDocument, ReadingBackRefusesMissingOrMistypedMembers) {
  const Encoded doc = encode(testing::fullSnapshot());
  struct Case {
    std::function<void(ordered_json&)> change;
    std::string message;
  };
  // The integer cases lie just where a careless conversion would pass unnoticed: 4294967296 is
  // 2^32 and would become 0 when cut to 32 bits, and 18446744073709551615 would turn into -1 as a
  // signed 64-bit number. Reading refuses them instead of wrapping.
  const std::vector<Case> cases = {
      {[](ordered_json& j) { j.erase("timestamp"); }, "timestamp is missing"},
      {[](ordered_json& j) { j["timestamp"] = "2024-03-05T14:07:09.5Z"; }, "timestamp is not an ISO 8601 date"},
      {[](ordered_json& j) { j["cpu"].erase("model"); }, "cpu.model is missing"},
      {[](ordered_json& j) { j["cpu"]["loadAverage"] = 1; }, "cpu.loadAverage is not an array"},
      {[](ordered_json& j) { j["cpu"]["perCoreUsage"][1] = "x"; }, "cpu.perCoreUsage[1] is not a number"},
      {[](ordered_json& j) { j["memory"]["totalBytes"] = -1; }, "memory.totalBytes is not an unsigned integer"},
      {[](ordered_json& j) { j["memory"]["totalBytes"] = 1.5; }, "memory.totalBytes is not an unsigned integer"},
      {[](ordered_json& j) { j["network"]["interfaces"][1].erase("isPointToPoint"); },
       "network.interfaces[1].isPointToPoint is missing"},
      {[](ordered_json& j) { j["processes"][0]["pid"] = 4294967296LL; },
       "processes[0].pid is not a signed 32-bit integer"},
      {[](ordered_json& j) { j["power"]["cycleCount"] = 18446744073709551615ULL; },
       "power.cycleCount is not a signed 64-bit integer"},
      {[](ordered_json& j) { j["system"] = ordered_json::array(); }, "system is not an object"},
      {[](ordered_json& j) { j = ordered_json::array(); }, "the document is not an object"},
  };
  for (const Case& c : cases) {
    // Each case alters its own copy of the tree, so the expected message can come only from that
    // one change.
    ordered_json j = doc.json;
    c.change(j);
    const auto back = decodedSnapshot(j.dump());
    ASSERT_FALSE(back.hasValue()) << c.message;
    EXPECT_EQ(back.error().message, c.message);
  }
  // Text that ends too early is reported through the same error result, not as a parser exception.
  EXPECT_EQ(decodedSnapshot("{\"cpu\": ").error().message, "the document is not valid JSON");

  // Optional members read as absent when left out or given as null.
  ordered_json j = doc.json;
  j["cpu"].erase("temperatureCelsius");
  j["cpu"]["nominalFrequencyHz"] = nullptr;
  j["power"] = nullptr;
  const auto back = decodedSnapshot(j.dump());
  ASSERT_TRUE(back.hasValue()) << back.error().message;
  EXPECT_FALSE(back->cpu.temperatureCelsius.has_value());
  EXPECT_FALSE(back->cpu.nominalFrequencyHz.has_value());
  EXPECT_FALSE(back->power.has_value());
  // A required member given as null counts as mistyped, not as missing. The earlier changes to `j`
  // decoded without error, so this message comes from the model alone.
  j["cpu"]["model"] = nullptr;
  EXPECT_EQ(decodedSnapshot(j.dump()).error().message, "cpu.model is not a string");
}

}  // namespace
}  // namespace hv::model
