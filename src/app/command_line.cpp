#include "app/command_line.h"

#include <cmath>

#include "platform/text.h"

namespace hv::app {

std::string usageLine() {
  return "usage: host-vitals [--snapshot [FILE|-]] [--sysroot DIR] [--timeout SECONDS] [--help] [--version]";
}

std::string helpText() {
  return usageLine() + "\n\n" +
         "Host Vitals: a local performance dashboard.\n"
         "\n"
         "  (no options)         open the dashboard window\n"
         "  --snapshot [FILE|-]  read every provider once without a display, write the\n"
         "                       snapshot document to FILE (standard output for - or no\n"
         "                       FILE) and exit\n"
         "  --sysroot DIR        read /proc, /sys and /etc under DIR (a captured tree)\n"
         "  --timeout SECONDS    how long --snapshot waits for every provider (default 5)\n"
         "  --help               show this text\n"
         "  --version            show the version\n";
}

namespace {

bool isOption(std::string_view a) { return a.size() > 1 && a.front() == '-'; }

}  // namespace

std::variant<CommandLine, UsageError> parseCommandLine(const std::vector<std::string_view>& arguments) {
  CommandLine command;
  bool sawSnapshot = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view a = arguments[i];
    // The option's value: the next argument, unless it is another option.
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= arguments.size() || isOption(arguments[i + 1])) return std::nullopt;
      return arguments[++i];
    };
    if (a == "--help" || a == "-h") {
      command.mode = CommandLine::Mode::help;
      return command;
    }
    if (a == "--version") {
      command.mode = CommandLine::Mode::version;
      return command;
    }
    if (a == "--snapshot") {
      if (sawSnapshot) return UsageError{"--snapshot is given twice"};
      sawSnapshot = true;
      command.mode = CommandLine::Mode::snapshot;
      // The file is optional: the next argument is it unless it is an option.
      if (auto file = value()) command.output = std::string(*file);
      continue;
    }
    if (a == "--sysroot") {
      auto dir = value();
      if (!dir || dir->empty()) return UsageError{"--sysroot needs a directory"};
      command.sysroot = std::string(*dir);
      continue;
    }
    if (a == "--timeout") {
      auto seconds = value();
      const auto parsed = seconds ? platform::text::parseDouble(*seconds) : std::nullopt;
      if (!parsed || !std::isfinite(*parsed) || *parsed <= 0 || *parsed > 3600) {
        return UsageError{"--timeout needs a number of seconds between 0 and 3600"};
      }
      command.timeoutSeconds = *parsed;
      continue;
    }
    return UsageError{isOption(a) ? "unknown option " + std::string(a)
                                  : "unexpected argument " + std::string(a)};
  }
  return command;
}

}  // namespace hv::app
