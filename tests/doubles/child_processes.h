#pragma once

// Child processes for tests that read the live process table.
//
// spawnChild(mode) starts this test executable again with HV_TEST_CHILD set;
// the initializer below turns that copy into the child before main() runs:
//   "busy:N"  N threads spinning on the processor
//   "sleep"   a process that waits, using no processor time
// So a child's short name (comm) is this executable's name and its
// executable path is this executable's.
//
// forkSleepers(n) forks n children that only wait (cheap in numbers).
// Children are killed and reaped when their ChildProcesses goes away.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace hv::testing {

inline int runChildModeIfAsked() {
  const char* mode = std::getenv("HV_TEST_CHILD");
  if (mode == nullptr) return 0;
  if (std::strncmp(mode, "busy:", 5) == 0) {
    const int threads = std::atoi(mode + 5);
    auto spin = [] {
      volatile unsigned long counter = 0;
      for (;;) counter = counter + 1;
    };
    for (int i = 1; i < threads; ++i) std::thread(spin).detach();
    spin();
  }
  for (;;) ::pause();
}

inline const int childModeHandled = runChildModeIfAsked();

class ChildProcesses {
 public:
  ChildProcesses() = default;
  ChildProcesses(const ChildProcesses&) = delete;
  ChildProcesses& operator=(const ChildProcesses&) = delete;
  ~ChildProcesses() { stopAll(); }

  // This executable as a child in `mode`; -1 when it cannot be started.
  pid_t spawnChild(const std::string& mode) {
    std::string self(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (n <= 0) return -1;
    self.resize(static_cast<std::size_t>(n));
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "HV_TEST_CHILD=", 14) != 0) env.emplace_back(*e);
    env.push_back("HV_TEST_CHILD=" + mode);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {self.data(), nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    pids_.push_back(pid);
    return pid;
  }

  // `count` forked children that only wait; returns how many started.
  std::size_t forkSleepers(std::size_t count) {
    std::size_t started = 0;
    for (; started < count; ++started) {
      const pid_t pid = ::fork();
      if (pid < 0) break;
      if (pid == 0) {
        for (;;) ::pause();
      }
      pids_.push_back(pid);
    }
    return started;
  }

  const std::vector<pid_t>& pids() const { return pids_; }

  void stopAll() {
    for (pid_t pid : pids_) ::kill(pid, SIGKILL);
    for (pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
    pids_.clear();
  }

 private:
  std::vector<pid_t> pids_;
};

}  // namespace hv::testing
