// The process reader over the Linux sources on the live machine: CPU
// percentages of busy and sleeping children, names and paths, thousands of
// processes, and a churn of short-lived ones.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <set>
#include <thread>

#include "app/linux_readers.h"
#include "platform/linux/linux_clock.h"
#include "platform/text.h"
#include "tests/doubles/child_processes.h"

extern char** environ;

namespace hv::app {
namespace {

using platform::linux::FileRoot;

const model::ProcessStats* find(const model::ProcessSample& sample, pid_t pid) {
  for (const auto& p : sample.all)
    if (p.pid == pid) return &p;
  return nullptr;
}

std::string executable() {
  char self[4096] = {};
  return ::readlink("/proc/self/exe", self, sizeof self - 1) > 0 ? self : "";
}

std::string commOf(pid_t pid) {
  auto comm = FileRoot().readValue("/proc/" + std::to_string(pid) + "/comm");
  return comm.value_or("");
}

// These tests load the machine (busy children, thousands of forks), so the
// test processes that run them take turns: each holds a lock file while it
// runs, and a busy child's figure is not skewed by a fork storm next door.
class LiveProcesses : public ::testing::Test {
 protected:
  void SetUp() override {
    lock_ = ::open("/tmp/host-vitals-live-process-tests.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (lock_ >= 0) ::flock(lock_, LOCK_EX);
  }
  void TearDown() override {
    children.stopAll();
    if (lock_ >= 0) ::close(lock_);
  }
  int lock_ = -1;

  std::shared_ptr<platform::linux::LinuxClock> clock = std::make_shared<platform::linux::LinuxClock>();
  std::shared_ptr<providers::ProcessReader> reader = makeLinuxProcessReader(FileRoot(), clock);
  testing::ChildProcesses children;
};

TEST_F(LiveProcesses, BusyChildrenShowTheirThreadsWorthOfProcessorAndASleeperShowsNone) {
  const pid_t one = children.spawnChild("busy:1");
  const pid_t two = children.spawnChild("busy:2");
  const pid_t idle = children.spawnChild("sleep");
  ASSERT_GT(one, 0);
  ASSERT_GT(two, 0);
  ASSERT_GT(idle, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // running, not starting

  EXPECT_EQ(reader->read(), model::ProcessSample::empty()) << "the first read is a baseline";
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const auto sample = reader->read();

  const auto* busyOne = find(sample, one);
  const auto* busyTwo = find(sample, two);
  const auto* sleeper = find(sample, idle);
  ASSERT_NE(busyOne, nullptr);
  ASSERT_NE(busyTwo, nullptr);
  ASSERT_NE(sleeper, nullptr);
  EXPECT_NEAR(busyOne->cpuPercent, 100.0, 10.0);
  EXPECT_NEAR(busyTwo->cpuPercent, 200.0, 20.0);
  EXPECT_EQ(sleeper->cpuPercent, 0.0);
  EXPECT_EQ(busyOne->name, commOf(one));
  EXPECT_EQ(busyOne->command, executable());
  EXPECT_EQ(sleeper->name, commOf(idle));
  EXPECT_EQ(sleeper->command, executable());
  EXPECT_EQ(sample.sortedByCPU.front().pid, two);
  EXPECT_GT(busyOne->residentMemoryBytes, 0u);
}

TEST_F(LiveProcesses, KernelThreadsAndTheSelfProcessAppearWithNames) {
  reader->read();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto sample = reader->read();
  const auto* self = find(sample, ::getpid());
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->command, executable());
  EXPECT_EQ(find(sample, 0), nullptr);
  // A kernel thread has no executable: its short name stands for both.
  for (const auto& entry : FileRoot().list("/proc")) {
    const auto pid = platform::text::parseInt(entry);
    if (!pid) continue;
    if (FileRoot().readLink("/proc/" + entry + "/exe") || !FileRoot().exists("/proc/" + entry + "/stat")) continue;
    const auto* p = find(sample, static_cast<pid_t>(*pid));
    if (p == nullptr) continue;  // gone since
    EXPECT_EQ(p->name, commOf(static_cast<pid_t>(*pid)));
    EXPECT_EQ(p->command, p->name);
    return;
  }
  GTEST_SKIP() << "no process without an executable is visible here (no kernel threads in this namespace)";
}

TEST_F(LiveProcesses, FiveThousandSleepersAreAllListed) {
  constexpr std::size_t count = 5000;
  ASSERT_EQ(children.forkSleepers(count), count);
  reader->read();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto sample = reader->read();
  std::set<pid_t> listed;
  for (const auto& p : sample.all) listed.insert(p.pid);
  std::size_t missing = 0;
  for (pid_t pid : children.pids()) missing += listed.count(pid) ? 0 : 1;
  EXPECT_EQ(missing, 0u);
  EXPECT_GE(sample.all.size(), count);
  EXPECT_EQ(sample.sortedByCPU.size(), 18u);
  EXPECT_EQ(sample.sortedByMemory.size(), 18u);
}

// 1,000 short-lived processes started and reaped per second for 30 s while
// the reader runs every 0.5 s: every long-lived process is in every read.
TEST_F(LiveProcesses, ChurnOfShortLivedProcessesLosesNoLongLivedOne) {
  ASSERT_EQ(children.forkSleepers(20), 20u);
  std::vector<pid_t> longLived = children.pids();
  longLived.push_back(::getpid());

  // Four spawners of 250 a second each: batches of 5 every 20 ms (catching
  // up when behind) of `sleep` for 0 to 4 ms, so some children are listed
  // and gone before their files are read. posix_spawn does not copy this
  // process's memory, so the rate holds under the sanitizers too.
  std::atomic<bool> stop{false};
  std::atomic<long> started{0};
  auto spawner = [&](int id) {
    auto next = std::chrono::steady_clock::now();
    std::vector<pid_t> batch;
    while (!stop.load()) {
      batch.clear();
      for (int i = 0; i < 5; ++i) {
        std::string seconds = "0.00" + std::to_string((id + i) % 5);
        char program[] = "/bin/sleep";
        char* argv[] = {program, seconds.data(), nullptr};
        pid_t pid = -1;
        if (::posix_spawn(&pid, program, nullptr, nullptr, argv, environ) == 0) batch.push_back(pid);
      }
      for (pid_t pid : batch) ::waitpid(pid, nullptr, 0);
      started += static_cast<long>(batch.size());
      next += std::chrono::milliseconds(20);
      if (next > std::chrono::steady_clock::now()) std::this_thread::sleep_until(next);
    }
  };
  std::vector<std::thread> spawners;
  for (int id = 0; id < 4; ++id) spawners.emplace_back(spawner, id);

  const auto begin = std::chrono::steady_clock::now();
  auto nextRead = begin;
  int reads = 0;
  while (std::chrono::steady_clock::now() - begin < std::chrono::seconds(30)) {
    const auto sample = reader->read();
    if (reads > 0) {
      std::set<pid_t> listed;
      for (const auto& p : sample.all) listed.insert(p.pid);
      for (pid_t pid : longLived) EXPECT_TRUE(listed.count(pid)) << "read " << reads << " lost pid " << pid;
      EXPECT_EQ(sample.sortedByCPU.size(), 18u);
    }
    ++reads;
    nextRead += std::chrono::milliseconds(500);
    std::this_thread::sleep_until(nextRead);
  }
  stop = true;
  for (auto& t : spawners) t.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  EXPECT_GE(reads, 55);
  const double rate = static_cast<double>(started.load()) / seconds;
  std::printf("churn: %.0f processes per second over %.1f s, %d reads\n", rate, seconds, reads);
  EXPECT_GE(rate, 800.0) << "the churn kept (about) its rate";
}

}  // namespace
}  // namespace hv::app
