#pragma once

// The command line of host-vitals. Parsing is pure (no I/O) so that every
// accepted and refused form is tested directly.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/app_settings.h"

namespace hv::app {

struct CommandLine {
  enum class Mode { dashboard, snapshot, watch, screenshot, help, version };
  Mode mode = Mode::dashboard;
  // --snapshot / --watch: the file to write, or "-" for standard output;
  // --screenshot: the PNG file to write.
  std::string output = "-";
  // --sysroot DIR: root of every file-based source.
  std::string sysroot = "/";
  // --timeout SECONDS: how long the snapshot or screenshot waits for every
  // provider.
  double timeoutSeconds = 5;
  // --watch: how long to run (absent: until interrupted), and the refresh
  // interval to sample at (absent: the user's setting).
  std::optional<double> durationSeconds;
  std::optional<double> intervalSeconds;

  // --screenshot only: the window's size in points, the device pixels per
  // point of the image, and an appearance for this picture (absent: the
  // settings' appearance).
  static constexpr int minimumWidth = 720;
  static constexpr int minimumHeight = 560;
  static constexpr int maximumSide = 10000;
  static constexpr double minimumScale = 0.5;
  static constexpr double maximumScale = 4;
  int width = 1280;
  int height = 820;
  double scale = 1;
  std::optional<model::Appearance> appearance;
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
