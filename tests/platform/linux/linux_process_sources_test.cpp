// The Linux process sources: the /proc/[pid]/stat parser, the listing, the
// task record bytes, paths and names, on captured trees and on live children.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "platform/byte_layout.h"
#include "platform/linux/linux_process_library.h"
#include "platform/linux/proc_pid_stat.h"
#include "tests/doubles/capture_tree.h"
#include "tests/doubles/child_processes.h"
#include "tests/doubles/temporary_tree.h"

namespace hv::platform::linux {
namespace {

namespace proc = platform::process;

// Reads a captured file byte for byte. A path that can't be opened gives an empty string and no
// error, so a mistyped path shows up as a failed parse in the test that used it.
std::string fixture(const std::string& path) {
  std::ifstream in(std::string(HV_FIXTURES_DIR) + "/captures/" + path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ProcessStatParser, CapturedLinesAndTraps) {
  // The text stays in a named local while the result is checked, so the checks hold even if the
  // parsed name refers into that text and isn't a copy.
  const std::string vimText = fixture("procfs/fixtures/proc/26231/stat");
  auto vim = parseProcessStat(vimText);
  ASSERT_TRUE(vim);
  EXPECT_EQ(vim->pid, 26231);
  EXPECT_EQ(vim->name, "vim");
  EXPECT_EQ(vim->state, 'R');
  EXPECT_EQ(vim->parentPid, 5392);
  EXPECT_EQ(vim->userTicks, 1677u);
  EXPECT_EQ(vim->systemTicks, 44u);
  EXPECT_EQ(vim->startTicks, 82375u);
  EXPECT_EQ(vim->virtualSizeBytes, 56274944u);
  EXPECT_EQ(vim->residentPages, 1981);
  EXPECT_EQ(vim->priority, 20);

  // Spaces and nested parentheses in the name, then a second line.
  const std::string oddText = fixture("procfs/fixtures/proc/584/stat");
  // The name itself holds ") " and ends with a space, so it can only end at the last closing
  // parenthesis. The pid comes from the line (1020), not from the directory the line was stored
  // under (584).
  auto odd = parseProcessStat(oddText);
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->name, "(a b ) ( c d) ");
  EXPECT_EQ(odd->pid, 1020);
  EXPECT_EQ(odd->startTicks, 10839175u);
  EXPECT_EQ(odd->residentPages, 155);

  // INT64 extremes in fields it does not use; nice -20.
  const std::string kernelText = fixture("procfs/fixtures/proc/26232/stat");
  auto kernel = parseProcessStat(kernelText);
  ASSERT_TRUE(kernel);
  EXPECT_EQ(kernel->name, "ata_sff");
  EXPECT_EQ(kernel->nice, -20);

  // No final newline.
  const std::string noNewlineText = fixture("node_exporter/proc/10/stat");
  auto noNewline = parseProcessStat(noNewlineText);
  ASSERT_TRUE(noNewline);
  EXPECT_EQ(noNewline->name, "khungtaskd");
  EXPECT_EQ(noNewline->startTicks, 24u);
}

TEST(ProcessStatParser, MalformedLinesAreRejected) {
  // Everything after the name, from field 3 (state) to field 24 (resident pages), with a leading
  // space. User and system ticks are 7 and 8, the start is 99 ticks. Put after "42 (ok)" it gives
  // the 24 fields the parser needs; the cases below change one thing at a time.
  const std::string tail = " S 1 1 1 0 -1 0 0 0 0 0 7 8 0 0 20 0 1 0 99 4096 3";
  struct Case {
    std::string text;
    bool ok;
  } cases[] = {
      {"42 (ok)" + tail, true},
      {"42 (a) b) c)" + tail, true},
      {"42 (new\nline)" + tail + "\n", true},
      {"42 ()" + tail, true},
      {"", false},
      {"42 ok" + tail, false},
      {"42 (unterminated" + tail, false},
      {"42 )(" + tail, false},
      {"(nopid)" + tail, false},
      {"42 (x) S 1 1 1 0 -1 0 0 0 0 0 7 8 0 0 20 0 1 0 99 4096", false},  // 23 fields
      {"42 (x)  S 1 1 1 0 -1 0 0 0 0 0 7 8 0 0 20 0 1 0 99 4096 3", false},  // a double space shifts fields
      {"42 (x) S 1 1 1 0 -1 0 0 0 0 0 18446744073709551616 8 0 0 20 0 1 0 99 4096 3", false},  // above 64 bits
      {"42 (x) S 1 1 1 0 -1 0 0 0 0 0 -7 8 0 0 20 0 1 0 99 4096 3", false},  // negative ticks
      {"42 (x) SS 1 1 1 0 -1 0 0 0 0 0 7 8 0 0 20 0 1 0 99 4096 3", false},
      {"42 (x) S 1 1 1 0 -1 0 0 0 0 0 7 8 0 0 20 0 1 0 99 4096 3x", false},
      {"42 (x) S 1 1 1 0 -1 0 0 0 0 0 18446744073709551615 18446744073709551615 0 0 20 0 1 0 "
       "18446744073709551615 18446744073709551615 9223372036854775807",
       true},
  };
  // The line is printed on a failure, since the cases have no names of their own.
  for (const auto& c : cases) EXPECT_EQ(parseProcessStat(c.text).has_value(), c.ok) << c.text;
  const std::string namedText = "42 (a) b) c)" + tail;
  auto named = parseProcessStat(namedText);
  // The name runs from the first "(" to the last ")", so the inner parentheses stay in it. The
  // ticks check shows that the fields after it are still counted from the right place.
  EXPECT_EQ(named->name, "a) b) c");
  EXPECT_EQ(named->userTicks, 7u);
}

// One task record as the library wrote it, with the call's return value in size. The buffer starts
// as zeros, and fields are read by byte offset, so the tests check the raw layout and not a
// struct's idea of it.
struct Record {
  std::array<std::uint8_t, proc::taskAllInfoSize> bytes{};
  int size = 0;
  std::uint64_t u64(std::size_t offset) const { return bytes::load<std::uint64_t>(bytes, offset); }
  std::int32_t i32(std::size_t offset) const { return bytes::load<std::int32_t>(bytes, offset); }
};

// Fills a new record on each call, so bytes of an earlier read can't satisfy a later check. The
// tests read size as the outcome: the full record size for a process that was read, 0 for one that
// was not.
Record taskRecord(LinuxProcessLibrary& library, std::int32_t pid) {
  Record r;
  r.size = library.proc_pidinfo(pid, proc::pidTaskAllInfo, 0, r.bytes.data(), static_cast<int>(r.bytes.size()));
  return r;
}

TEST(LinuxProcessLibrary, CapturedTreeGivesTheListingRecordsPathsAndNames) {
  testing::CaptureTree tree("procfs/fixtures");
  // The tick rate and page size are given here so that the expected numbers don't depend on the
  // host. At 100 ticks a second, 82375 ticks are 823.75 s.
  LinuxProcessLibrary library(FileRoot(tree.root()), {.clockTicksPerSecond = 100, .pageSizeBytes = 4096});

  // A null buffer asks only for the number of pids. The second call gets four spare slots, so a
  // listing that returned more than it had announced would be noticed. The buffer size is in
  // bytes, (7 + 4) * 4 = 44 here, but the result counts pids.
  const int count = library.proc_listallpids(nullptr, 0);
  std::vector<std::int32_t> pids(static_cast<std::size_t>(count) + 4);
  const int listed = library.proc_listallpids(pids.data(), static_cast<int>(pids.size() * 4));
  ASSERT_EQ(listed, count);
  pids.resize(static_cast<std::size_t>(listed));
  EXPECT_EQ(pids, (std::vector<std::int32_t>{584, 26231, 26232, 26233, 26234, 26235, 27079}));

  // The values the capture's own project expects: 1677 + 44 ticks, start
  // 82375 ticks after btime 1418183276 (1418184099.75), RSS 1981 pages.
  Record vim = taskRecord(library, 26231);
  ASSERT_EQ(vim.size, static_cast<int>(proc::taskAllInfoSize));
  // CPU times stay in clock ticks in the record, while the start time is turned into wall-clock
  // seconds and microseconds: 1418183276 + 823.75 gives 1418184099 and 750000.
  EXPECT_EQ(vim.u64(proc::totalUserOffset), 1677u);
  EXPECT_EQ(vim.u64(proc::totalSystemOffset), 44u);
  EXPECT_EQ(vim.u64(proc::startSecondsOffset), 1418184099u);
  EXPECT_EQ(vim.u64(proc::startMicrosecondsOffset), 750000u);
  EXPECT_EQ(vim.u64(proc::residentSizeOffset), 1981u * 4096);
  EXPECT_EQ(vim.u64(proc::virtualSizeOffset), 56274944u);
  EXPECT_EQ(bytes::load<std::uint32_t>(vim.bytes, proc::pidOffset), 26231u);
  EXPECT_EQ(bytes::load<std::uint32_t>(vim.bytes, proc::parentPidOffset), 5392u);
  // Read as a C string, so the name must be followed by a zero byte within the record.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(vim.bytes.data() + proc::commandOffset)), "vim");
  EXPECT_EQ(vim.i32(proc::threadCountOffset), 1);

  // Pid 26233 is in the listing above and still has no record: being listed doesn't promise that a
  // process can be read, and callers must check the size each time.
  EXPECT_EQ(taskRecord(library, 26233).size, 0) << "no stat file";
  EXPECT_EQ(taskRecord(library, 99999).size, 0) << "not listed";
  Record small;
  // A buffer shorter than the record gets 0, not a cut-off record.
  EXPECT_EQ(library.proc_pidinfo(26231, proc::pidTaskAllInfo, 0, small.bytes.data(), 100), 0);
  EXPECT_EQ(library.proc_pidinfo(26231, 4, 0, small.bytes.data(), 232), 0) << "another flavour";

  char path[proc::pathBufferSize] = {};
  // The length leaves out the terminating zero: "/usr/bin/vim" is 12 characters, which is why a
  // 12-byte buffer is refused below.
  ASSERT_EQ(library.proc_pidpath(26231, path, sizeof path), 12);
  EXPECT_STREQ(path, "/usr/bin/vim") << "the link text, never resolved on the host";
  EXPECT_EQ(library.proc_pidpath(26232, path, sizeof path), 0);
  EXPECT_EQ(library.proc_pidpath(26231, path, 12), 0) << "no room for the terminating zero";
  char name[proc::nameBufferSize] = {};
  ASSERT_EQ(library.proc_name(26232, name, sizeof name), 7);
  EXPECT_STREQ(name, "ata_sff");
  // The stat line of 584 does hold a name, as the parser test shows, but proc_name doesn't fall
  // back to it.
  EXPECT_EQ(library.proc_name(584, name, sizeof name), 0) << "no comm file";
}

TEST(LinuxProcessLibrary, DeletedExecutableSuffixIsNotPartOfThePath) {
  testing::TemporaryTree tree;
  // The kernel adds " (deleted)" to the exe link once the program file is unlinked. Only an ending
  // of that form is cut; the same text in the middle of the second link belongs to the name.
  // Neither target has to exist, since only the link text is read.
  tree.symlink("/opt/app/bin/server (deleted)", "/proc/7/exe");
  tree.symlink("/opt/odd (deleted) name", "/proc/8/exe");
  LinuxProcessLibrary library{FileRoot(tree.root())};
  char path[proc::pathBufferSize] = {};
  library.proc_pidpath(7, path, sizeof path);
  EXPECT_STREQ(path, "/opt/app/bin/server");
  library.proc_pidpath(8, path, sizeof path);
  EXPECT_STREQ(path, "/opt/odd (deleted) name");
}

TEST(LinuxProcessLibrary, LiveChildIsReadThroughAKeptFileAndForgottenWhenItIsGone) {
  testing::ChildProcesses children;
  ASSERT_EQ(children.forkSleepers(1), 1u);
  const pid_t child = children.pids()[0];
  LinuxProcessLibrary library{FileRoot()};
  library.proc_listallpids(nullptr, 0);
  ASSERT_EQ(taskRecord(library, child).size, static_cast<int>(proc::taskAllInfoSize));
  // The listing covered the whole host, yet one file is open: a stat file is kept for a process
  // whose record was asked for, not for each pid listed.
  EXPECT_EQ(library.openStatFiles(), 1u);
  Record again = taskRecord(library, child);
  ASSERT_EQ(again.size, static_cast<int>(proc::taskAllInfoSize));
  EXPECT_EQ(library.openStatFiles(), 1u) << "re-read through the same descriptor";

  char path[proc::pathBufferSize] = {};
  ASSERT_GT(library.proc_pidpath(child, path, sizeof path), 0);
  char self[proc::pathBufferSize] = {};
  // readlink writes no terminating zero. The zeroed array and the one byte held back supply it.
  ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
  // A child forked without an exec runs the same executable as the test, so both links must agree.
  EXPECT_STREQ(path, self);

  children.stopAll();
  // The failed read itself drops the kept file; no further listing is needed before the count
  // falls to 0.
  EXPECT_EQ(taskRecord(library, child).size, 0) << "a reaped child reads as gone";
  EXPECT_EQ(library.openStatFiles(), 0u);
}

TEST(LinuxProcessLibrary, KeptFilesStayWithinTheBudgetAndCloseWhenNoLongerRead) {
  testing::ChildProcesses children;
  ASSERT_EQ(children.forkSleepers(5), 5u);
  // Five children against a budget of three: all five must still give full records, but only three
  // files may stay open afterwards. The budget limits what is kept, not what can be read.
  LinuxProcessLibrary library{FileRoot(), {.openFileBudget = 3}};
  library.proc_listallpids(nullptr, 0);
  for (pid_t pid : children.pids()) EXPECT_EQ(taskRecord(library, pid).size, static_cast<int>(proc::taskAllInfoSize));
  EXPECT_EQ(library.openStatFiles(), 3u);
  children.stopAll();
  library.proc_listallpids(nullptr, 0);  // a pass that reads none of them...
  library.proc_listallpids(nullptr, 0);  // ...and the next listing closes their files
  EXPECT_EQ(library.openStatFiles(), 0u);
}

// A pid given to a new process while a file of the old one is kept: the new
// process is read, never the old one. The kernel hands out a chosen pid when
// ns_last_pid is set just before a fork (root only).
TEST(LinuxProcessLibrary, ReusedPIDReadsTheNewProcess) {
  testing::ChildProcesses first;
  ASSERT_EQ(first.forkSleepers(1), 1u);
  const pid_t pid = first.pids()[0];
  LinuxProcessLibrary library{FileRoot()};
  library.proc_listallpids(nullptr, 0);
  // This read leaves the old process's stat file open in the library, which is the state the test
  // needs before the pid is given away.
  Record old = taskRecord(library, pid);
  ASSERT_EQ(old.size, static_cast<int>(proc::taskAllInfoSize));
  first.stopAll();
  ::usleep(30000);  // so the new process starts at least one clock tick later

  pid_t reused = -1;
  // The kernel gives out the pid after ns_last_pid, so writing pid - 1 makes the next fork receive
  // pid. Another process may fork between the write and our fork; then the wrong child is killed
  // and reaped and the loop tries again, up to 200 times.
  for (int attempt = 0; attempt < 200 && reused != pid; ++attempt) {
    const int fd = ::open("/proc/sys/kernel/ns_last_pid", O_WRONLY | O_CLOEXEC);
    if (fd < 0) GTEST_SKIP() << "this machine does not let a test choose the next pid";
    const std::string last = std::to_string(pid - 1);
    const bool written = ::write(fd, last.data(), last.size()) == static_cast<ssize_t>(last.size());
    ::close(fd);
    if (!written) GTEST_SKIP() << "this machine does not let a test choose the next pid";
    reused = ::fork();
    // The child must never return from here, or a second copy of the test program would carry on
    // with the tests. It sleeps until the parent kills it.
    if (reused == 0) {
      for (;;) ::pause();
    }
    if (reused != pid) {
      ::kill(reused, SIGKILL);
      ::waitpid(reused, nullptr, 0);
    }
  }
  if (reused != pid) GTEST_SKIP() << "another process took the pid first";
  // The record is taken while the new process lives, and the checks wait until it has been killed
  // and reaped: a failing ASSERT returns at once and would leave the child behind.
  Record fresh = taskRecord(library, pid);
  ::kill(reused, SIGKILL);
  ::waitpid(reused, nullptr, 0);
  ASSERT_EQ(fresh.size, static_cast<int>(proc::taskAllInfoSize));
  // Compared as a pair, because two starts within the same second differ only in their
  // microseconds.
  EXPECT_NE(std::pair(fresh.u64(proc::startSecondsOffset), fresh.u64(proc::startMicrosecondsOffset)),
            std::pair(old.u64(proc::startSecondsOffset), old.u64(proc::startMicrosecondsOffset)))
      << "the new process's start time";
}

}  // namespace
}  // namespace hv::platform::linux
