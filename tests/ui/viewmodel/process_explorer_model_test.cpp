// The process explorer's filter, ordering, bar scales and texts, and the
// debounce of the filter on virtual time.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/doubles/manual_clock.h"
#include "tests/doubles/virtual_main_thread.h"
#include "ui/viewmodel/process_explorer_model.h"
#include "ui/viewmodel/process_filter.h"
#include "ui/viewmodel/text_search.h"

namespace hv::ui::viewmodel {
namespace {

using model::ProcessStats;

ProcessStats process(std::int32_t pid, std::string name, double cpu = 0, std::uint64_t memory = 0,
                     std::string command = "") {
  return ProcessStats{.pid = pid, .name = std::move(name), .command = std::move(command), .cpuPercent = cpu,
                      .residentMemoryBytes = memory};
}

// Reduces a result to its pids, so that one comparison checks both which processes are shown and
// their order.
std::vector<std::int32_t> pids(const std::vector<ProcessStats>& list) {
  std::vector<std::int32_t> out;
  for (const auto& p : list) out.push_back(p.pid);
  return out;
}

// Passes empty provider lists, so any result must come from filtering the full list. This only
// suits a non-empty query, since without one the provider's list is used.
std::vector<ProcessStats> visible(std::string_view query, SortMode mode, const std::vector<ProcessStats>& all) {
  return ProcessExplorerModel::makeVisibleProcesses(query, mode, all, {}, {});
}

TEST(ProcessExplorerModel, WithoutAFilterTheHeadOfTheProvidersListForTheSortOrder) {
  std::vector<ProcessStats> all, byCPU, byMemory;
  for (int i = 0; i < 300; ++i) {
    // The load rises with i, while the factor 37 shares no divisor with 300 and so gives each
    // process a different memory size. The two orders differ and contain no ties.
    all.push_back(process(1000 + i, "p" + std::to_string(i), i * 0.5, 4096ULL * ((i * 37) % 300)));
  }
  byCPU = all;
  std::reverse(byCPU.begin(), byCPU.end());
  byMemory = all;
  std::stable_sort(byMemory.begin(), byMemory.end(),
                   [](const auto& a, const auto& b) { return a.residentMemoryBytes > b.residentMemoryBytes; });
  const auto cpu = ProcessExplorerModel::makeVisibleProcesses("", SortMode::cpu, all, byCPU, byMemory);
  const auto memory = ProcessExplorerModel::makeVisibleProcesses("", SortMode::memory, all, byCPU, byMemory);
  // Without a query the first 18 entries of the matching provider list are shown.
  EXPECT_EQ(cpu, std::vector<ProcessStats>(byCPU.begin(), byCPU.begin() + 18));
  EXPECT_EQ(memory, std::vector<ProcessStats>(byMemory.begin(), byMemory.begin() + 18));
  // Taken as given: the provider's list is not re-sorted.
  EXPECT_TRUE(ProcessExplorerModel::makeVisibleProcesses("", SortMode::cpu, all, {}, byMemory).empty());
  // A list shorter than 18 comes back whole, so the cut must not read past its end.
  const std::vector<ProcessStats> three(byCPU.begin(), byCPU.begin() + 3);
  EXPECT_EQ(ProcessExplorerModel::makeVisibleProcesses("", SortMode::cpu, all, three, byMemory), three);
}

TEST(ProcessExplorerModel, FilterMatchesNameCommandAndPidText) {
  // The loads fall from entry to entry, so the expected pids appear in the order written here.
  const std::vector<ProcessStats> all{
      process(1234, "alpha", 5),
      process(512, "beta", 4),
      process(77, "web", 3, 0, "/opt/browser/bin/Browser"),
      process(78, "Browser", 2),
      process(79, "task12", 1),
      process(80, "gamma", 0),
  };
  // Pid 77 is named "web" and matches only through its command, while 78 matches by name.
  EXPECT_EQ(pids(visible("browser", SortMode::cpu, all)), (std::vector<std::int32_t>{77, 78}));
  EXPECT_EQ(pids(visible("BROWSER", SortMode::cpu, all)), (std::vector<std::int32_t>{77, 78}));
  // "12" is found at the start of pid 1234, at the end of 512 and in the name "task12".
  EXPECT_EQ(pids(visible("12", SortMode::cpu, all)), (std::vector<std::int32_t>{1234, 512, 79}));
  EXPECT_TRUE(visible("zzz", SortMode::cpu, all).empty());
  EXPECT_TRUE(ProcessExplorerModel::matches(all[1], "51"));
  // The pid is searched as plain decimal text, so a minus sign matches nothing.
  EXPECT_FALSE(ProcessExplorerModel::matches(all[1], "-512"));
}

TEST(ProcessExplorerModel, CaseIsIgnoredBeyondASCII) {
  EXPECT_TRUE(containsIgnoringCase("Été à Paris", "ÉTÉ"));
  EXPECT_TRUE(containsIgnoringCase("ΣΟΦΊΑ", "σοφία"));
  EXPECT_TRUE(containsIgnoringCase("Кириллица", "КИРИЛ"));
  EXPECT_TRUE(containsIgnoringCase("/usr/bin/Server", "server"));
  // Only case is ignored; accents still count, so "Ete" does not contain "été".
  EXPECT_FALSE(containsIgnoringCase("Ete", "été"));
  EXPECT_TRUE(containsIgnoringCase("anything", ""));
  // Bytes that are not UTF-8 match only themselves.
  EXPECT_TRUE(containsIgnoringCase("a\xff" "b", "\xff"));
  // The literal is split because a hex escape takes as many digits as follow, and the "b" would
  // otherwise become part of it.
  EXPECT_FALSE(containsIgnoringCase("a\xfe" "b", "\xff"));
}

TEST(ProcessExplorerModel, MatchesAreOrderedByTheMetricWithTiesByLowerPid) {
  // By load, 20 leads with 9, then 10 and 30 tie at 5 and the lower pid goes first. By memory, 5
  // and 10 tie at 300 and 20 and 30 at 100, which again puts the lower pid ahead.
  const std::vector<ProcessStats> all{process(30, "w", 5, 100), process(10, "w", 5, 300), process(20, "w", 9, 100),
                                      process(5, "w", 1, 300)};
  EXPECT_EQ(pids(visible("w", SortMode::cpu, all)), (std::vector<std::int32_t>{20, 10, 30, 5}));
  EXPECT_EQ(pids(visible("w", SortMode::memory, all)), (std::vector<std::int32_t>{5, 10, 20, 30}));
}

TEST(ProcessExplorerModel, FortyMatchesKeepTheEighteenBest) {
  std::vector<ProcessStats> all;
  // Interleaved metrics so that the best arrive early, late and in between.
  for (int i = 0; i < 40; ++i) all.push_back(process(100 + i, "worker", (i * 17) % 40, 0));
  // This process has by far the highest load but does not match, so it must be filtered out before
  // the best 18 are chosen.
  all.push_back(process(1, "other", 1000));
  const auto shown = visible("work", SortMode::cpu, all);
  ASSERT_EQ(shown.size(), 18u);
  // The 40 loads are the numbers 0 to 39 in mixed order, so the best 18 run from 39 down to 22.
  for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].cpuPercent, 39.0 - i);
  EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), [](const auto& p) { return p.pid == 1; }));
}

TEST(ProcessExplorerModel, BoundedFilterQueryCountsUnicodeScalars) {
  // The limit is 256 scalars: longer text is cut, and text of exactly that length is left alone.
  EXPECT_EQ(ProcessExplorerModel::boundedFilterQuery(std::string(1000, 'x')), std::string(256, 'x'));
  EXPECT_EQ(ProcessExplorerModel::boundedFilterQuery(std::string(256, 'y')), std::string(256, 'y'));
  EXPECT_EQ(ProcessExplorerModel::boundedFilterQuery(""), "");
  // Cutting by bytes would keep only 128 of these letters. Counting scalars keeps 256 of them,
  // which is 512 bytes, and never splits a character.
  std::string accents;
  for (int i = 0; i < 300; ++i) accents += "é";  // two bytes each
  EXPECT_EQ(ProcessExplorerModel::boundedFilterQuery(accents), accents.substr(0, 512));
  std::string emoji;
  for (int i = 0; i < 257; ++i) emoji += "\U0001F600";  // four bytes each
  // 256 scalars of four bytes each make 1024 bytes.
  EXPECT_EQ(ProcessExplorerModel::boundedFilterQuery(emoji), emoji.substr(0, 1024));
}

TEST(ProcessExplorerModel, BarScalesAndRowTexts) {
  // The scales never drop below 1. That avoids dividing by zero when nothing is busy, and keeps a
  // load of 0.4 at a 0.4 bar instead of a full one.
  const std::vector<ProcessStats> idle{process(1, "a", 0, 0), process(2, "b", 0.4, 0)};
  const ProcessBarScales s = ProcessExplorerModel::barScales(idle);
  EXPECT_EQ(s.maximumCPU, 1.0);
  EXPECT_EQ(s.maximumMemory, 1u);
  EXPECT_EQ(ProcessExplorerModel::row(idle[0], s).cpuBar, 0);
  EXPECT_DOUBLE_EQ(ProcessExplorerModel::row(idle[1], s).cpuBar, 0.4);

  const std::vector<ProcessStats> busy{process(42, "render", 250, 2048, "/usr/bin/render -j8"),
                                       process(43, "ui", 12.34, 1024)};
  // Above that floor the largest value in the list sets the scale, here 250 and 2048, so the
  // second process gets bars of 12.34 / 250 and 1024 / 2048.
  const ProcessBarScales b = ProcessExplorerModel::barScales(busy);
  EXPECT_EQ(b.maximumCPU, 250);
  EXPECT_EQ(b.maximumMemory, 2048u);
  const ProcessRowContent r = ProcessExplorerModel::row(busy[1], b);
  EXPECT_EQ(r.pidText, "43");
  EXPECT_EQ(r.cpuText, "12.3%");
  EXPECT_DOUBLE_EQ(r.cpuBar, 12.34 / 250);
  EXPECT_DOUBLE_EQ(r.memoryBar, 0.5);
  EXPECT_EQ(r.memoryText, "1 KB");
  EXPECT_EQ(ProcessExplorerModel::row(busy[0], b).cpuText, "250.0%");
}

TEST(ProcessExplorerModel, EmptyStateMessages) {
  // The query is quoted in the message; without one, the text says that there is no data yet,
  // since nothing was filtered out.
  EXPECT_EQ(ProcessExplorerModel::emptyState("zzz"),
            (EmptyStateContent{"No Matching Processes", "magnifyingglass", "No process matches “zzz”."}));
  EXPECT_EQ(ProcessExplorerModel::emptyState("").message, "No process data is available yet.");
  EXPECT_EQ(rawValue(SortMode::cpu), "CPU");
  EXPECT_EQ(rawValue(SortMode::memory), "Memory");
  EXPECT_EQ(ProcessExplorerModel::symbol(platform::SystemVersion::newest()), "list.bullet.rectangle.portrait");
  EXPECT_EQ(ProcessExplorerModel::symbol(platform::SystemVersion{11, 0, 0}), "list.bullet.rectangle");
}

// --- Debounce on virtual time -------------------------------------------------

class ProcessFilterTest : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse. The main thread needs the clock, the
  // filter needs the main thread, and its callback writes to changes, so the filter has to come
  // last.
  std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
  testing::VirtualMainThread mainThread{clock};
  int changes = 0;
  ProcessFilter filter{mainThread, [this] { ++changes; }};
};

TEST_F(ProcessFilterTest, AppliesOnly150msAfterTheLastChange) {
  filter.appear();
  // Each change restarts the wait. When the query is applied, 351 ms have passed since the first
  // change, but only 151 ms since the last.
  filter.setQuery("s");
  mainThread.advance(0.1);
  filter.setQuery("sa");
  mainThread.advance(0.1);
  filter.setQuery("saf");
  // Stopping 1 ms before the deadline and then stepping 1 ms past it avoids depending on how the
  // decimal fractions add up at exactly 150 ms.
  mainThread.advance(0.149);
  EXPECT_EQ(filter.debouncedQuery(), "");
  EXPECT_EQ(changes, 0);
  mainThread.advance(0.002);
  EXPECT_EQ(filter.debouncedQuery(), "saf");
  // A single notification shows that the waits for "s" and "sa" were replaced and not merely
  // delayed.
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(filter.hasPendingApplication());
}

TEST_F(ProcessFilterTest, ClearingAppliesAtOnce) {
  filter.appear();
  filter.setQuery("saf");
  mainThread.advance(0.2);
  filter.setQuery("safa");
  // An empty query skips the delay and also drops the waiting "safa". Together with the earlier
  // "saf" that makes two changes.
  filter.setQuery("");
  EXPECT_EQ(filter.debouncedQuery(), "");
  EXPECT_EQ(changes, 2);
  mainThread.advance(1);
  EXPECT_EQ(filter.debouncedQuery(), "");  // the cancelled "safa" never lands
  EXPECT_EQ(changes, 2);
}

TEST_F(ProcessFilterTest, LeavingTheScreenCancelsAndComingBackSchedules) {
  filter.appear();
  filter.setQuery("abc");
  mainThread.advance(0.1);
  // Disappearing 100 ms into the wait cancels it, so even a full second later nothing has been
  // applied.
  filter.disappear();
  mainThread.advance(1);
  EXPECT_EQ(filter.debouncedQuery(), "");
  filter.setQuery("abcd");  // off screen: stored, not applied
  mainThread.advance(1);
  EXPECT_EQ(filter.debouncedQuery(), "");
  // Appearing again starts a full new delay for the stored query, and no further setQuery call is
  // needed.
  filter.appear();
  mainThread.advance(0.151);
  EXPECT_EQ(filter.debouncedQuery(), "abcd");
}

TEST_F(ProcessFilterTest, StoresAtMost256Scalars) {
  filter.appear();
  // setQuery returns the text it actually stored, so the caller can see the shortened version.
  EXPECT_EQ(filter.setQuery(std::string(1000, 'q')).size(), 256u);
  EXPECT_EQ(filter.query(), std::string(256, 'q'));
  mainThread.advance(0.2);
  EXPECT_EQ(filter.debouncedQuery(), std::string(256, 'q'));
}

}  // namespace
}  // namespace hv::ui::viewmodel
