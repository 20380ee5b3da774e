#pragma once

// What the standard tools say about this machine, for tests that compare
// the readers' figures with them.

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace hv::testing {

inline std::string commandOutput(const char* command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command, "r"), ::pclose);
  std::string out;
  std::array<char, 256> chunk{};
  while (pipe && std::fgets(chunk.data(), chunk.size(), pipe.get())) out += chunk.data();
  return out;
}

// `nproc`: the processors this process may run on (online ones here).
inline int nprocCount() { return std::stoi(commandOutput("nproc")); }

// lscpu's cores per socket × sockets.
inline int lscpuPhysicalCores() {
  const int coresPerSocket = std::stoi(commandOutput("lscpu | sed -n 's/^Core(s) per socket: *//p'"));
  const int sockets = std::stoi(commandOutput("lscpu | sed -n 's/^Socket(s): *//p'"));
  return coresPerSocket * sockets;
}

}  // namespace hv::testing
