/*
 * Drives ProcessReader with a fake process library, a fake timebase and a clock moved by hand, so
 * that percentages, name reads and buffer sizes come out as exact numbers. A read lists the pids,
 * reads a task record for each usable one and compares its CPU ticks with the stored baseline. The
 * first read has nothing to compare with and returns the empty sample, so tests that need values
 * read once before calling readAfter(). Later tests cover what the reader keeps between reads:
 * baselines, cached names, the listing buffer and the time it has been oversized.
 */
#include "providers/process_reader.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/doubles/kernel_parameters.h"
#include "tests/doubles/manual_clock.h"
#include "tests/doubles/process_services.h"

namespace hv::providers {
namespace {

using testing::FakeProcessLibrary;

class ProcessReaderTest : public ::testing::Test {
 protected:
  ProcessReaderTest() {
    // Far above the process counts used here, so the limit does not cap a listing unless a test
    // lowers it.
    parameters.setInt32("kern.maxproc", 99999);
    parameters.setUInt64("hw.tbfrequency", 100);  // ticks per second
  }
  // Built on first use, so a test can still change the parameters beforehand. Later calls return
  // the same reader with its baselines and caches.
  ProcessReader& reader() {
    if (!reader_) reader_ = std::make_unique<ProcessReader>(ProcessServices{library, timebase, clock}, Sysctl(parameters));
    return *reader_;
  }
  // The seconds passed here become the elapsed time that CPU ticks are divided by. At 100 ticks
  // per second, one tick over one second is 1 %.
  model::ProcessSample readAfter(double seconds) {
    clock->advance(seconds);
    return reader().read();
  }
  // The pointer refers into the given list, so it is valid only until that sample is replaced or
  // destroyed. It is null when the pid is not listed.
  static const model::ProcessStats* find(const std::vector<model::ProcessStats>& list, std::int32_t pid) {
    for (const auto& p : list)
      if (p.pid == pid) return &p;
    return nullptr;
  }

  // Sysctl reads through to this object instead of copying it, so it must outlive the reader.
  // Members are destroyed in reverse order, which means reader_ has to stay declared after it.
  testing::ScriptedKernelParameters parameters;
  std::shared_ptr<FakeProcessLibrary> library = std::make_shared<FakeProcessLibrary>();
  std::shared_ptr<testing::FakeTimebase> timebase = std::make_shared<testing::FakeTimebase>();
  std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>(500.0);
  std::unique_ptr<ProcessReader> reader_;
};

TEST_F(ProcessReaderTest, FixedValuesComeFromTheKernelParametersOrTheirFallbacks) {
  struct Case {
    std::optional<std::int32_t> maxproc;
    std::optional<std::uint64_t> frequency;
    std::optional<platform::TimebaseInfo> timebase;
    std::int32_t expectedCapacity;
    // Without a usable hw.tbfrequency the value comes from the timebase, as 1e9 × 3 / 125 = 24e6
    // for {125, 3}. With a zero numerator or no timebase at all it is 1e9.
    double expectedFrequency;
  } cases[] = {
      {4194304, 100, std::nullopt, 4194304, 100},
      {std::nullopt, 24'000'000, std::nullopt, ProcessReader::defaultMaximumPIDCapacity, 24e6},
      {0, 0, platform::TimebaseInfo{125, 3}, ProcessReader::defaultMaximumPIDCapacity, 24e6},
      {-5, std::nullopt, platform::TimebaseInfo{1, 1}, ProcessReader::defaultMaximumPIDCapacity, 1e9},
      {1, std::nullopt, platform::TimebaseInfo{0, 3}, 1, 1e9},
      {1, std::nullopt, std::nullopt, 1, 1e9},
  };
  for (const auto& c : cases) {
    testing::ScriptedKernelParameters p;
    // An empty optional leaves the parameter unset, which is a different case from a value of 0 or
    // below, though both end in the fallback.
    if (c.maxproc) p.setInt32("kern.maxproc", *c.maxproc);
    if (c.frequency) p.setUInt64("hw.tbfrequency", *c.frequency);
    auto tb = std::make_shared<testing::FakeTimebase>();
    tb->info = c.timebase;
    ProcessReader r(ProcessServices{library, tb, clock}, Sysctl(p));
    EXPECT_EQ(r.maximumPIDCapacityValue(), c.expectedCapacity);
    EXPECT_DOUBLE_EQ(r.nativeTimebaseFrequencyHzValue(), c.expectedFrequency);
  }
  // An eight-byte value where four bytes are expected counts as missing, so the 5 is not used.
  testing::ScriptedKernelParameters wrongWidth;
  wrongWidth.setUInt64("kern.maxproc", 5);
  ProcessReader r(ProcessServices{library, timebase, clock}, Sysctl(wrongWidth));
  EXPECT_EQ(r.maximumPIDCapacityValue(), ProcessReader::defaultMaximumPIDCapacity);
}

TEST_F(ProcessReaderTest, FirstReadIsABaselineThenCPUPercentIsTicksOverElapsed) {
  // The reference points into the fake's own table, so changes made through it are seen by the
  // next read.
  auto& busy = library->add(10, "/usr/bin/busy");
  busy.user = 1000;
  busy.system = 500;
  busy.resident = 4096 * 300;
  // Seven ticks before the baseline must not count: the process does nothing afterwards and has to
  // show 0 %.
  library->add(11, "/usr/bin/idle").user = 7;
  EXPECT_EQ(reader().read(), model::ProcessSample::empty());

  busy.user += 300;  // 4 s of CPU at 100 ticks per second...
  busy.system += 100;
  auto sample = readAfter(2.0);  // ...in 2 s
  ASSERT_EQ(sample.all.size(), 2u);
  EXPECT_EQ(sample.all[0].pid, 10) << "listing order";
  // 400 ticks are 4 s of CPU within 2 s, which is 200 %; the value is not capped at 100.
  EXPECT_DOUBLE_EQ(sample.all[0].cpuPercent, 200.0);
  EXPECT_EQ(sample.all[0].residentMemoryBytes, 4096u * 300);
  EXPECT_EQ(sample.all[0].name, "busy");
  EXPECT_EQ(sample.all[0].command, "/usr/bin/busy");
  EXPECT_EQ(sample.all[1].cpuPercent, 0.0);
  EXPECT_EQ(sample.sortedByCPU.front().pid, 10);
}

TEST_F(ProcessReaderTest, NoElapsedTimeMakesTheReadABaselineRead) {
  library->add(10, "/bin/a");
  reader().read();
  library->processes[10].user = 100;
  // With no time elapsed there is nothing to divide by. The read still stores the 100 ticks as the
  // new baseline, so the next one counts 150 - 100 = 50 ticks over 1 s. Measured from the first
  // read it would be 150 %.
  EXPECT_EQ(readAfter(0.0), model::ProcessSample::empty());
  library->processes[10].user = 150;
  auto sample = readAfter(1.0);
  EXPECT_DOUBLE_EQ(sample.all.at(0).cpuPercent, 50.0) << "measured from the baseline read";
}

TEST_F(ProcessReaderTest, LowerCPUTimeOrANewStartTimeGivesZeroAndAReusedPIDIsRenamedAtOnce) {
  library->add(20, "/bin/first").user = 500;
  library->add(21, "/bin/steady").user = 500;
  reader().read();
  readAfter(1.0);
  // Two reads have taken place, but the second used the cached name.
  EXPECT_EQ(library->pathReads[20], 1);

  library->processes[20] = {};
  library->processes[20].startSeconds = 1'800'000'000;  // another process under the same pid
  // More than the 500 ticks of the earlier process, so a fall in CPU time cannot explain the zero
  // below; the new start time has to be noticed.
  library->processes[20].user = 900;
  library->processes[20].path = "/bin/second";
  // The start time is unchanged here, so this is the same process. The tick counts are unsigned,
  // and a plain 100 - 500 would wrap to a huge value.
  library->processes[21].user = 100;  // CPU time went back
  auto sample = readAfter(1.0);
  EXPECT_EQ(find(sample.all, 20)->cpuPercent, 0.0);
  EXPECT_EQ(find(sample.all, 20)->name, "second");
  // A new start time makes the path be read at once instead of at the next scheduled time.
  EXPECT_EQ(library->pathReads[20], 2);
  EXPECT_EQ(find(sample.all, 21)->cpuPercent, 0.0);

  library->processes[20].user = 1000;
  sample = readAfter(1.0);
  // The read above stored 900 ticks for the new process, so 1000 - 900 = 100 ticks over 1 s gives
  // 100 %.
  EXPECT_DOUBLE_EQ(find(sample.all, 20)->cpuPercent, 100.0);
}

TEST_F(ProcessReaderTest, ShortListsHoldEighteenOrderedByValueThenPID) {
  // The fixed seed gives the same numbers on each run.
  std::mt19937 random(7);
  for (std::int32_t pid = 1; pid <= 60; ++pid) {
    auto& p = library->add(pid, "/bin/p" + std::to_string(pid));
    // At most five values are spread over 60 processes, so the pid has to decide the order among
    // equals.
    p.resident = 1000 * (random() % 5);  // many ties
  }
  reader().read();
  for (auto& [pid, p] : library->processes) p.user += 10 * (random() % 4);  // 0, 10, 20 or 30 %
  auto sample = readAfter(1.0);
  ASSERT_EQ(sample.all.size(), 60u);
  ASSERT_EQ(sample.sortedByCPU.size(), 18u);
  ASSERT_EQ(sample.sortedByMemory.size(), 18u);

  // The expected lists are made the plain way, by sorting the whole sample and keeping 18. The
  // lower pid comes first among equal values, so both the order and the cut are fully determined.
  auto expected = sample.all;
  std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
    return a.cpuPercent != b.cpuPercent ? a.cpuPercent > b.cpuPercent : a.pid < b.pid;
  });
  expected.resize(18);
  EXPECT_EQ(sample.sortedByCPU, expected);
  expected = sample.all;
  std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
    return a.residentMemoryBytes != b.residentMemoryBytes ? a.residentMemoryBytes > b.residentMemoryBytes
                                                          : a.pid < b.pid;
  });
  expected.resize(18);
  EXPECT_EQ(sample.sortedByMemory, expected);
}

TEST_F(ProcessReaderTest, NamesAndCommandsFallBackFromPathToShortNameToPID) {
  // The name comes from the last path component, then the short name, then the pid; the command
  // uses the path whenever it is not empty. For "/" the two part ways: the path has no last
  // component, so the name is "init" while the command stays "/". Empty strings count as missing,
  // text ends at the first zero byte, and an invalid byte becomes a replacement character.
  struct Case {
    std::int32_t pid;
    std::optional<std::string> path, name;
    std::string expectedName, expectedCommand;
  } cases[] = {
      {101, "/usr/bin/vim", "vi", "vim", "/usr/bin/vim"},
      {102, "/opt/tool/", std::nullopt, "tool", "/opt/tool/"},
      {103, "/", "init", "init", "/"},
      {104, std::nullopt, "kworker/0:1", "kworker/0:1", "kworker/0:1"},
      {123, std::nullopt, std::nullopt, "PID 123", "PID 123"},
      {105, std::string(""), std::string(""), "PID 105", "PID 105"},
      {106, "/tmp/caf\xC3\xA9 \xFF\xFEx", std::nullopt, "caf\xC3\xA9 \xEF\xBF\xBD\xEF\xBF\xBDx",
       "/tmp/caf\xC3\xA9 \xEF\xBF\xBD\xEF\xBF\xBDx"},
      {107, std::string("/bin/sh\0junk", 12), std::nullopt, "sh", "/bin/sh"},
  };
  for (const auto& c : cases) library->add(c.pid, c.path, c.name);
  reader().read();
  auto sample = readAfter(1.0);
  for (const auto& c : cases) {
    const auto* p = find(sample.all, c.pid);
    ASSERT_NE(p, nullptr) << c.pid;
    EXPECT_EQ(p->name, c.expectedName) << c.pid;
    EXPECT_EQ(p->command, c.expectedCommand) << c.pid;
  }
}

// Bytes that begin a valid sequence but do not complete it are replaced together: E2 82 before "z"
// gives one replacement. In ED A0 80 the second byte may not follow ED, so the three bytes are
// replaced one by one.
TEST(ProcessReaderText, UTF8DecodingReplacesEachMaximalInvalidSubpart) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"\xE2\x82\xAC", "\xE2\x82\xAC"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"a\x80z", "a\xEF\xBF\xBDz"},
      {"\xE2\x82z", "\xEF\xBF\xBDz"},               // truncated sequence: one replacement
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},    // overlong
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
      {"\xF0\x9F\x98", "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProcessReader::decodeUTF8(c.in), c.out);
  // Trailing slashes are skipped, and a path made of slashes alone gives the empty text.
  EXPECT_EQ(ProcessReader::lastPathComponent("/a/b//"), "b");
  EXPECT_EQ(ProcessReader::lastPathComponent("///"), "");
  EXPECT_EQ(ProcessReader::lastPathComponent("name"), "name");
}

TEST_F(ProcessReaderTest, NamesAreReadForNewProcessesThenOnAStaggeredTenSecondSchedule) {
  // pid 37: first re-read 2 + 0.5 × (37 mod 16) = 4.5 s after it is first seen.
  library->add(37, "/bin/app");
  auto readAt = [this](double uptime) {
    clock->setUptime(uptime);
    return reader().read();
  };
  readAt(500);
  readAt(504);
  EXPECT_EQ(library->pathReads[37], 1);
  // Exactly 4.5 s after 500, so the name is due at the moment itself and not only after it. The
  // following one is due at 514.5, which is why 514.25 still uses the cache.
  readAt(504.5);
  EXPECT_EQ(library->pathReads[37], 2);
  library->processes[37].path = "/bin/renamed";
  readAt(514.25);
  EXPECT_EQ(library->pathReads[37], 2) << "then every 10 s";
  auto sample = readAt(514.5);
  EXPECT_EQ(library->pathReads[37], 3);
  EXPECT_EQ(sample.all.at(0).name, "renamed");

  // Gone from the listing: its cache entry goes, and on return it is new.
  auto saved = library->processes[37];
  library->processes.erase(37);
  library->add(38, "/bin/other");
  // The entry is dropped by this read, since it lists the processes without pid 37.
  readAt(515.5);
  library->processes[37] = saved;
  // The schedule would not have been due before 524.5, so a fourth path read here can only come
  // from the process being treated as new.
  readAt(516.5);
  EXPECT_EQ(library->pathReads[37], 4) << "read again as a new process";
}

// Each process except pid 1 drops out for its own reason: a record of the wrong size, a tick sum
// that overflows 64 bits, a process that ends between listing and reading, and pids that are not
// positive.
TEST_F(ProcessReaderTest, ProcessesWhoseTaskRecordCannotBeReadAreLeftOut) {
  library->add(1, "/sbin/init");
  library->add(2, "/bin/short").recordSize = 100;
  auto& overflow = library->add(3, "/bin/overflow");
  overflow.user = ~0ull;
  overflow.system = 1;
  library->add(4, "/bin/vanishing");
  library->add(0, "/kernel");
  library->add(-7, "/negative");
  // Runs after the listing and before the record is read, so pid 4 is listed and then gone. The
  // hook stays in place, and pid 4 vanishes again in the second read after being added back.
  library->beforeTaskRead = [this](std::int32_t pid) {
    if (pid == 4) library->processes.erase(4);
  };
  reader().read();
  library->add(4, "/bin/vanishing");
  auto sample = readAfter(1.0);
  std::vector<std::int32_t> pids;
  for (const auto& p : sample.all) pids.push_back(p.pid);
  EXPECT_EQ(pids, (std::vector<std::int32_t>{1}));
}

TEST_F(ProcessReaderTest, ListingSizesItsBufferFromTheCountAndGrowsWhenItFills) {
  for (std::int32_t pid = 1; pid <= 10; ++pid) library->add(pid, "/bin/x");
  reader().read();
  EXPECT_EQ(library->listingBufferEntries, (std::vector<int>{74})) << "count + 64";

  // The count says 10 but 300 are listed: 74 fills, 148 fills, 296 fills,
  // and a third enlargement is not made: nothing is used from that read.
  library->phantomPIDs = 290;
  library->listingBufferEntries.clear();
  EXPECT_EQ(readAfter(1.0), model::ProcessSample::empty());
  EXPECT_EQ(library->listingBufferEntries, (std::vector<int>{74, 148, 296}));

  // 140 listed: the second listing (148) holds them. The buffer never
  // shrinks while listing.
  library->phantomPIDs = 130;
  library->listingBufferEntries.clear();
  auto sample = readAfter(1.0);
  // The buffer still has the 296 entries from the read before, so 10 + 130 identifiers fit at the
  // first attempt.
  EXPECT_EQ(library->listingBufferEntries, (std::vector<int>{296}));
  EXPECT_EQ(sample.all.size(), 10u) << "the phantom identifiers have no task record";
}

TEST_F(ProcessReaderTest, ListingIsBoundedByTheProcessLimit) {
  // Has to come before the first call of reader(), which takes the limit over. 90 + 64 = 154
  // entries would be asked for, and the limit brings that down to 100.
  parameters.setInt32("kern.maxproc", 100);
  for (std::int32_t pid = 1; pid <= 90; ++pid) library->add(pid, "/bin/x");
  library->phantomPIDs = 500;
  reader().read();
  EXPECT_EQ(library->listingBufferEntries, (std::vector<int>{100})) << "full at the limit is used as it is";
  library->processes[5].user = 100;
  auto sample = readAfter(1.0);
  EXPECT_EQ(sample.all.size(), 90u);

  testing::ScriptedKernelParameters none;  // no kern.maxproc: 131,072
  FakeProcessLibrary big;
  // With the margin this is above the default limit, so the buffer is held at that default.
  big.countAnswer = 200'000;
  big.processes[1] = {};
  // big lives on the stack, so the shared pointer gets a deleter that does nothing. The reader is
  // declared after big and is therefore destroyed before it.
  auto shared = std::shared_ptr<FakeProcessLibrary>(&big, [](auto*) {});
  ProcessReader r(ProcessServices{shared, timebase, clock}, Sysctl(none));
  r.read();
  EXPECT_EQ(big.listingBufferEntries, (std::vector<int>{ProcessReader::defaultMaximumPIDCapacity}));
}

TEST_F(ProcessReaderTest, AFailedListingGivesEmptyAndTouchesNoBaseline) {
  library->add(5, "/bin/x").user = 100;
  reader().read();
  library->failListing = true;
  EXPECT_EQ(readAfter(1.0), model::ProcessSample::empty());
  library->failListing = false;
  // A count of 0 is handled like a failed listing and does not mean that every process has ended.
  library->countAnswer = 0;
  EXPECT_EQ(readAfter(1.0), model::ProcessSample::empty());
  library->countAnswer.reset();
  library->processes[5].user = 400;
  auto sample = readAfter(1.0);
  ASSERT_EQ(sample.all.size(), 1u);
  // 300 ticks over 3 s give 100 %. Had the failed reads moved the baseline time, the same ticks
  // over 1 s would give 300 %.
  EXPECT_DOUBLE_EQ(sample.all[0].cpuPercent, 100.0) << "3 s of CPU over the 3 s since the baseline";
  EXPECT_EQ(library->pathReads[5], 1) << "the name cache survived";
}

TEST_F(ProcessReaderTest, ResetDeltasMakesTheNextReadABaselineAndKeepsNames) {
  library->add(5, "/bin/x");
  reader().read();
  readAfter(1.0);
  reader().resetDeltas();
  // This read stores new baselines only; the one after it returns values again. The names stay
  // cached, as pid 5 is not due before 4.5 s.
  EXPECT_EQ(readAfter(0.5), model::ProcessSample::empty());
  EXPECT_EQ(readAfter(0.5).all.size(), 1u);
  EXPECT_EQ(library->pathReads[5], 1);
}

TEST_F(ProcessReaderTest, OversizedScratchIsTrimmedAfterThirtySecondsOversized) {
  for (std::int32_t pid = 1; pid <= 5000; ++pid) library->add(pid, "/bin/x");
  reader().read();
  const int large = library->listingBufferEntries.back();
  // 5000 processes plus the margin of 64.
  EXPECT_EQ(large, 5064);
  for (std::int32_t pid = 11; pid <= 5000; ++pid) library->processes.erase(pid);

  // 10 processes: target 512, and 5064 > 4 × 512.
  readAfter(1.0);  // oversized since now
  readAfter(29.0);
  EXPECT_EQ(library->listingBufferEntries.back(), large);
  readAfter(1.0);  // 30 s: trimmed after this read
  // The trim follows the listing within a read, so the read at 30 s still uses 5064 entries and
  // the one after it is the first to show 512.
  EXPECT_EQ(library->listingBufferEntries.back(), large);
  readAfter(1.0);
  EXPECT_EQ(library->listingBufferEntries.back(), 512);
}

TEST_F(ProcessReaderTest, OneReadWithinBoundsRestartsTheTrimCount) {
  for (std::int32_t pid = 1; pid <= 5000; ++pid) library->add(pid, "/bin/x");
  reader().read();
  // A copy of the whole table, so the 5000 processes can be put back later.
  auto all = library->processes;
  for (std::int32_t pid = 11; pid <= 5000; ++pid) library->processes.erase(pid);
  readAfter(1.0);
  readAfter(20.0);
  library->processes = all;  // back within bounds for one read
  readAfter(1.0);
  for (std::int32_t pid = 11; pid <= 5000; ++pid) library->processes.erase(pid);
  // The count starts anew here, 23 s after the first read. The next reads are 25 s and 30 s after
  // that point; the second of them trims, and the last one shows the smaller buffer.
  readAfter(1.0);
  readAfter(25.0);
  EXPECT_EQ(library->listingBufferEntries.back(), 5064) << "25 s oversized since the restart";
  readAfter(5.0);
  readAfter(1.0);
  EXPECT_EQ(library->listingBufferEntries.back(), 512);
}

TEST_F(ProcessReaderTest, UptimeGoingBackRestartsTheTrimCount) {
  for (std::int32_t pid = 1; pid <= 5000; ++pid) library->add(pid, "/bin/x");
  reader().read();
  for (std::int32_t pid = 11; pid <= 5000; ++pid) library->processes.erase(pid);
  readAfter(1.0);
  clock->setUptime(100.0);  // before the oversize began
  reader().read();
  // The count restarted at uptime 100, so 129 is 29 s in and 130 reaches the 30 s. Measured from
  // the old start at 501, the difference would be negative.
  clock->setUptime(129.0);
  reader().read();
  EXPECT_EQ(library->listingBufferEntries.back(), 5064);
  clock->setUptime(130.0);
  reader().read();
  // No time passes before this read, but it still lists the processes, and so shows the buffer
  // trimmed by the read before it.
  reader().read();
  EXPECT_EQ(library->listingBufferEntries.back(), 512);
}

}  // namespace
}  // namespace hv::providers
