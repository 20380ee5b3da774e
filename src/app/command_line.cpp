#include "app/command_line.h"

#include <algorithm>
#include <cmath>

#include "model/app_settings.h"

#include "platform/text.h"

namespace hv::app {

std::string usageLine() {
  return "usage: host-vitals [--snapshot [FILE|-] [--timeout SECONDS] | --watch [FILE|-] [--interval SECONDS]\n"
         "                   [--duration SECONDS]] [--sysroot DIR] [--help] [--version]";
}

std::string helpText() {
  return usageLine() + "\n\n" +
         "Host Vitals: a local performance dashboard.\n"
         "\n"
         "  (no options)         open the dashboard window\n"
         "  --snapshot [FILE|-]  read every provider once without a display, write the\n"
         "                       snapshot document to FILE (standard output for - or no\n"
         "                       FILE) and exit\n"
         "  --watch [FILE|-]     run without a display and write one snapshot document\n"
         "                       per update, each on one line, to FILE (standard output\n"
         "                       for - or no FILE), until interrupted or --duration ends\n"
         "  --interval SECONDS   how often --watch samples: 0.5, 1, 2, 5 or 10 (default:\n"
         "                       the refresh interval of the settings; never saved)\n"
         "  --duration SECONDS   how long --watch runs\n"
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
  bool sawWatch = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view a = arguments[i];
    // The option's value: the next argument, unless it is another option.
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= arguments.size() || isOption(arguments[i + 1])) return std::nullopt;
      return arguments[++i];
    };
    // The option's value as a finite number.
    auto number = [&]() -> std::optional<double> {
      auto text = value();
      auto parsed = text ? platform::text::parseDouble(*text) : std::nullopt;
      if (parsed && !std::isfinite(*parsed)) parsed.reset();
      return parsed;
    };
    if (a == "--help" || a == "-h") {
      command.mode = CommandLine::Mode::help;
      return command;
    }
    if (a == "--version") {
      command.mode = CommandLine::Mode::version;
      return command;
    }
    if (a == "--snapshot" || a == "--watch") {
      const bool watch = a == "--watch";
      bool& seen = watch ? sawWatch : sawSnapshot;
      if (seen) return UsageError{std::string(a) + " is given twice"};
      seen = true;
      command.mode = watch ? CommandLine::Mode::watch : CommandLine::Mode::snapshot;
      // The file is optional: the next argument is it unless it is an option.
      if (auto file = value()) command.output = std::string(*file);
      continue;
    }
    if (a == "--duration") {
      const auto parsed = number();
      if (!parsed || *parsed <= 0 || *parsed > 31'536'000) {
        return UsageError{"--duration needs a number of seconds above 0 (at most a year)"};
      }
      command.durationSeconds = *parsed;
      continue;
    }
    if (a == "--interval") {
      const auto parsed = number();
      const auto& offered = model::AppSettings::refreshIntervals;
      if (!parsed || std::find(offered.begin(), offered.end(), *parsed) == offered.end()) {
        return UsageError{"--interval needs one of 0.5, 1, 2, 5 or 10 seconds"};
      }
      command.intervalSeconds = *parsed;
      continue;
    }
    if (a == "--sysroot") {
      auto dir = value();
      if (!dir || dir->empty()) return UsageError{"--sysroot needs a directory"};
      command.sysroot = std::string(*dir);
      continue;
    }
    if (a == "--timeout") {
      const auto parsed = number();
      if (!parsed || *parsed <= 0 || *parsed > 3600) {
        return UsageError{"--timeout needs a number of seconds between 0 and 3600"};
      }
      command.timeoutSeconds = *parsed;
      continue;
    }
    return UsageError{isOption(a) ? "unknown option " + std::string(a)
                                  : "unexpected argument " + std::string(a)};
  }
  if (sawSnapshot && sawWatch) return UsageError{"--snapshot and --watch cannot be given together"};
  if (!sawWatch && (command.durationSeconds || command.intervalSeconds)) {
    return UsageError{command.durationSeconds ? "--duration goes with --watch" : "--interval goes with --watch"};
  }
  return command;
}

}  // namespace hv::app
