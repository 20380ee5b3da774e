#pragma once

// Runs a standard tool for comparison (tests only; the product never runs a
// command): its standard output, and whether it exited with status 0.

#include <cstdio>
#include <string>

namespace hv::testing {

struct CommandResult {
  bool ok = false;
  std::string output;
};

inline CommandResult runCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char chunk[4096];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) result.output.append(chunk, n);
  result.ok = ::pclose(pipe) == 0;
  return result;
}

}  // namespace hv::testing
