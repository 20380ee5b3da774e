#pragma once

// The process explorer's ordering, filter and texts: at most 18 rows, either
// the head of the provider's list for the sort order or, with a filter, the
// 18 best matches of every process kept by bounded insertion (one pass, no
// full sort), ties broken by the lower pid.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"
#include "platform/system_version.h"
#include "ui/viewmodel/empty_state_content.h"
#include "ui/viewmodel/vitals_theme.h"

namespace hv::ui::viewmodel {

enum class SortMode { cpu, memory };

inline constexpr SortMode allSortModes[] = {SortMode::cpu, SortMode::memory};
// "CPU", "Memory".
std::string_view rawValue(SortMode mode);

// One row's texts and bar values, the bars relative to the visible rows.
struct ProcessRowContent {
  std::int32_t pid = 0;  // identity
  std::string name;
  std::string command;
  std::string pidText;  // "%d"
  double cpuBar = 0;    // cpuPercent ÷ the CPU scale
  std::string cpuText;  // "%.1f%%"
  double memoryBar = 0;
  std::string memoryText;
  bool operator==(const ProcessRowContent&) const = default;
};

// The bar scales over the visible rows.
struct ProcessBarScales {
  double maximumCPU = 1.0;           // the largest cpuPercent, at least 1.0
  std::uint64_t maximumMemory = 1;  // the largest resident size, at least 1
  bool operator==(const ProcessBarScales&) const = default;
};

struct ProcessExplorerModel {
  ProcessExplorerModel() = delete;

  static constexpr std::size_t maximumRows = 18;
  static constexpr std::size_t maximumQueryScalars = 256;

  static constexpr const char* title = "Process Explorer";
  static constexpr const char* subtitle = "Live process activity";
  static constexpr Color accent = VitalsTheme::cyan;
  static constexpr const char* filterPlaceholder = "Filter processes";

  static std::string symbol(platform::SystemVersion version);
  static std::string rowSymbol(platform::SystemVersion version);

  // The text cut after its 256th Unicode scalar (a text that is not valid
  // UTF-8 counts each stray byte as one and is never cut inside a
  // character).
  static std::string boundedFilterQuery(std::string_view text);

  // Whether the name or the command contains the query, letter case
  // ignored, or the pid's decimal text contains it.
  static bool matches(const model::ProcessStats& process, std::string_view query);
  // Whether `a` goes before `b` in the order of `mode`.
  static bool precedes(const model::ProcessStats& a, const model::ProcessStats& b, SortMode mode);

  // The rows for `query` (the debounced filter) in `mode`.
  static std::vector<model::ProcessStats> makeVisibleProcesses(std::string_view query, SortMode mode,
                                                               std::span<const model::ProcessStats> processes,
                                                               std::span<const model::ProcessStats> sortedByCPU,
                                                               std::span<const model::ProcessStats> sortedByMemory);

  static ProcessBarScales barScales(std::span<const model::ProcessStats> visible);
  static ProcessRowContent row(const model::ProcessStats& process, const ProcessBarScales& scales);

  // "No process matches “query”." or "No process data is available yet.".
  static EmptyStateContent emptyState(std::string_view debouncedQuery);
};

}  // namespace hv::ui::viewmodel
