/*
 * Turns the program's arguments into a CommandLine or a UsageError, and holds the usage and help
 * texts. The parser walks the arguments once from left to right, and each option checks its own
 * value on the spot. Rules between options wait until the loop has ended, so their order does not
 * matter: "--width 800 --screenshot a.png" is accepted. The first error found ends the parsing,
 * and nothing is printed here.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cmath>

#include "model/app_settings.h"

#include "platform/text.h"

namespace hv::app {

std::string usageLine() {
  return "usage: host-vitals [--snapshot [FILE|-] [--timeout SECONDS] | --watch [FILE|-] [--interval SECONDS]\n"
         "                   [--duration SECONDS] | --screenshot FILE [--width W] [--height H] [--scale S]\n"
         "                   [--appearance system|dark|light] [--timeout SECONDS]] [--sysroot DIR]\n"
         "                   [--help] [--version]";
}

// Starts with the usage line so that the synopsis is written only once. The limits and defaults in
// the text are literals, not built from CommandLine's constants, so a change to either must be
// made in both.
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
         "  --screenshot FILE    render the dashboard window, once every provider has\n"
         "                       delivered, to the PNG image FILE and exit (works without\n"
         "                       a display on the offscreen platform)\n"
         "  --width W            the window's width in points, 720 to 10000 (default 1280)\n"
         "  --height H           the window's height in points, 560 to 10000 (default 820)\n"
         "  --scale S            image pixels per point, 0.5 to 4 (default 1)\n"
         "  --appearance A       system, dark or light for this picture (default: the\n"
         "                       appearance setting; never saved)\n"
         "  --sysroot DIR        read /proc, /sys and /etc under DIR (a captured tree)\n"
         "  --timeout SECONDS    how long --snapshot or --screenshot waits for every\n"
         "                       provider (default 5)\n"
         "  --help               show this text\n"
         "  --version            show the version\n";
}

namespace {

// A lone "-" is not an option, which lets it stand for standard output as a value. A negative
// number such as "-5" does count as one, so it is never taken as a value.
bool isOption(std::string_view a) { return a.size() > 1 && a.front() == '-'; }

// Compares with the raw value of each appearance in turn; the match is exact, so other spellings
// or letter case give nothing.
std::optional<model::Appearance> appearanceNamed(std::string_view name) {
  for (model::Appearance a : model::allAppearances) {
    if (model::rawValue(a) == name) return a;
  }
  return std::nullopt;
}

}  // namespace

// Works on one CommandLine that starts with its defaults, so an option left out keeps its default.
// A repeated option overwrites the earlier value, except for the three mode options, which are
// refused when given twice.
std::variant<CommandLine, UsageError> parseCommandLine(const std::vector<std::string_view>& arguments) {
  CommandLine command;
  bool sawSnapshot = false;
  bool sawWatch = false;
  bool sawScreenshot = false;
  // The last option given that only a screenshot takes, for the error.
  std::optional<std::string_view> screenshotOnlyOption;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view a = arguments[i];
    // The option's value: the next argument, unless it is another option.
    auto value = [&]() -> std::optional<std::string_view> {
      // Returns without moving the index, so the option that follows is still parsed in its own
      // turn: in "--snapshot --timeout 3", --snapshot gets no file and --timeout is read next.
      if (i + 1 >= arguments.size() || isOption(arguments[i + 1])) return std::nullopt;
      // Steps the loop's own index past the value; without this the value would come round again
      // as an argument. Call it at most once per option, since a second call would consume another
      // argument.
      return arguments[++i];
    };
    // The option's value as a finite number.
    auto number = [&]() -> std::optional<double> {
      // A missing value and text that is not a number both end as nullopt, so callers need a
      // single error for either.
      auto text = value();
      auto parsed = text ? platform::text::parseDouble(*text) : std::nullopt;
      // NaN has to be dropped here: every comparison with it is false, so it would slip through
      // the range checks below.
      if (parsed && !std::isfinite(*parsed)) parsed.reset();
      return parsed;
    };
    if (a == "--help" || a == "-h") {
      // Returns at once, so later arguments are not looked at and the checks after the loop are
      // skipped. An error in an earlier argument still wins.
      command.mode = CommandLine::Mode::help;
      return command;
    }
    if (a == "--version") {
      command.mode = CommandLine::Mode::version;
      return command;
    }
    if (a == "--snapshot" || a == "--watch") {
      const bool watch = a == "--watch";
      // The flags are kept apart from the mode because the mode only remembers the last option
      // given, while the check after the loop must know whether both appeared.
      bool& seen = watch ? sawWatch : sawSnapshot;
      if (seen) return UsageError{std::string(a) + " is given twice"};
      seen = true;
      command.mode = watch ? CommandLine::Mode::watch : CommandLine::Mode::snapshot;
      // The file is optional: the next argument is it unless it is an option.
      if (auto file = value()) command.output = std::string(*file);
      continue;
    }
    if (a == "--screenshot") {
      if (sawScreenshot) return UsageError{"--screenshot is given twice"};
      sawScreenshot = true;
      command.mode = CommandLine::Mode::screenshot;
      auto file = value();
      if (!file || file->empty()) return UsageError{"--screenshot needs a PNG file to write"};
      command.output = std::string(*file);
      continue;
    }
    if (a == "--width" || a == "--height") {
      screenshotOnlyOption = a;
      const bool isWidth = a == "--width";
      // Only the lower bound differs, 720 for the width and 560 for the height; both ends of the
      // range are accepted.
      const int minimum = isWidth ? CommandLine::minimumWidth : CommandLine::minimumHeight;
      auto points = value();
      const auto parsed = points ? platform::text::parseInt(*points) : std::nullopt;
      if (!parsed || *parsed < minimum || *parsed > CommandLine::maximumSide) {
        return UsageError{std::string(a) + " needs a whole number of points from " + std::to_string(minimum) +
                          " to " + std::to_string(CommandLine::maximumSide)};
      }
      (isWidth ? command.width : command.height) = static_cast<int>(*parsed);
      continue;
    }
    if (a == "--scale") {
      screenshotOnlyOption = a;
      const auto parsed = number();
      if (!parsed || *parsed < CommandLine::minimumScale || *parsed > CommandLine::maximumScale) {
        return UsageError{"--scale needs a number of pixels per point from 0.5 to 4"};
      }
      command.scale = *parsed;
      continue;
    }
    if (a == "--appearance") {
      screenshotOnlyOption = a;
      auto name = value();
      const auto appearance = name ? appearanceNamed(*name) : std::nullopt;
      if (!appearance) return UsageError{"--appearance needs system, dark or light"};
      command.appearance = appearance;
      continue;
    }
    if (a == "--duration") {
      const auto parsed = number();
      // The upper bound is 365 days of 86,400 seconds. Zero is refused, the bound itself is
      // accepted.
      if (!parsed || *parsed <= 0 || *parsed > 31'536'000) {
        return UsageError{"--duration needs a number of seconds above 0 (at most a year)"};
      }
      command.durationSeconds = *parsed;
      continue;
    }
    if (a == "--interval") {
      const auto parsed = number();
      const auto& offered = model::AppSettings::refreshIntervals;
      // Exact comparison of doubles works because 0.5, 1, 2, 5 and 10 have exact binary forms. A
      // value in between, such as 3, is refused rather than rounded.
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
    // Reached by whatever no branch above took, such as a second file in "--watch a.json b.json",
    // or a lone "-" that follows no option.
    return UsageError{isOption(a) ? "unknown option " + std::string(a)
                                  : "unexpected argument " + std::string(a)};
  }
  if (sawSnapshot && sawWatch) return UsageError{"--snapshot and --watch cannot be given together"};
  if (sawScreenshot && (sawSnapshot || sawWatch)) {
    // The check above has ruled out both being set, so naming one of them is enough.
    return UsageError{std::string(sawSnapshot ? "--snapshot" : "--watch") + " and --screenshot cannot be given together"};
  }
  // "--width 800 --height 600" alone names --height, the last one given.
  if (screenshotOnlyOption && !sawScreenshot) {
    return UsageError{std::string(*screenshotOnlyOption) + " is only used with --screenshot"};
  }
  // Tests whether the values are present, not what they are; with both given, the error names
  // --duration.
  if (!sawWatch && (command.durationSeconds || command.intervalSeconds)) {
    return UsageError{command.durationSeconds ? "--duration goes with --watch" : "--interval goes with --watch"};
  }
  return command;
}

}  // namespace hv::app
