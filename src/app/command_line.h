#pragma once

// The command line of host-vitals. Parsing is pure (no I/O) so that every
// accepted and refused form is tested directly.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hv::app {

struct CommandLine {
  enum class Mode { dashboard, snapshot, help, version };
  Mode mode = Mode::dashboard;
  // --snapshot: the file to write, or "-" for standard output.
  std::string output = "-";
  // --sysroot DIR: root of every file-based source.
  std::string sysroot = "/";
  // --timeout SECONDS: how long the snapshot waits for every provider.
  double timeoutSeconds = 5;
};

struct UsageError {
  std::string message;  // what was wrong, one line, e.g. "--timeout needs a number of seconds"
};

// `arguments` without the program name.
std::variant<CommandLine, UsageError> parseCommandLine(const std::vector<std::string_view>& arguments);

// The usage line printed with a usage error.
std::string usageLine();
// The full --help text.
std::string helpText();

}  // namespace hv::app
