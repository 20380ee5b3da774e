/*
 * Selects, orders and formats the processes shown in the explorer. The typed text is first
 * bounded, then makeVisibleProcesses picks at most 18 rows for it, barScales finds the largest
 * values among those rows, and row divides by them. Nothing is kept between calls, so the caller
 * has to pass the scales computed from the same rows it formats.
 */
#include "ui/viewmodel/process_explorer_model.h"

#include <algorithm>

#include "ui/viewmodel/formatters.h"
#include "ui/viewmodel/metric_texts.h"
#include "ui/viewmodel/text_search.h"

namespace hv::ui::viewmodel {

std::string_view rawValue(SortMode mode) { return mode == SortMode::cpu ? "CPU" : "Memory"; }

std::string ProcessExplorerModel::symbol(platform::SystemVersion version) {
  return version.isAtLeast(12) ? "list.bullet.rectangle.portrait" : "list.bullet.rectangle";
}

std::string ProcessExplorerModel::rowSymbol(platform::SystemVersion version) {
  return version.isAtLeast(12) ? "app.dashed" : "app";
}

// Counts scalars by their first byte: "é" takes two bytes in UTF-8 but adds one to the count,
// because its second byte has the form 10xxxxxx and is skipped. Such a byte at the very start has
// no character to continue, so it is counted.
std::string ProcessExplorerModel::boundedFilterQuery(std::string_view text) {
  std::size_t scalars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A byte that does not continue a character begins the next scalar.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80 && i != 0) continue;
    // Reached when the 257th scalar begins, so cutting before byte i keeps 256 whole ones. A text
    // of exactly 256 leaves the loop and is returned uncut.
    if (scalars == maximumQueryScalars) return std::string(text.substr(0, i));
    ++scalars;
  }
  return std::string(text);
}

bool ProcessExplorerModel::matches(const model::ProcessStats& process, std::string_view query) {
  const CaseInsensitiveNeedle needle(query);
  // The query may lie anywhere in the pid's digits: "12" finds pid 3120.
  return needle.isFoundIn(process.name) || needle.isFoundIn(process.command) ||
         std::to_string(process.pid).find(query) != std::string::npos;
}

// The pid decides between equal values, so rows with the same load keep a fixed order from one
// refresh to the next instead of swapping places.
bool ProcessExplorerModel::precedes(const model::ProcessStats& a, const model::ProcessStats& b, SortMode mode) {
  if (mode == SortMode::cpu) {
    return a.cpuPercent > b.cpuPercent || (a.cpuPercent == b.cpuPercent && a.pid < b.pid);
  }
  return a.residentMemoryBytes > b.residentMemoryBytes ||
         (a.residentMemoryBytes == b.residentMemoryBytes && a.pid < b.pid);
}

std::vector<model::ProcessStats> ProcessExplorerModel::makeVisibleProcesses(
    std::string_view query, SortMode mode, std::span<const model::ProcessStats> processes,
    std::span<const model::ProcessStats> sortedByCPU, std::span<const model::ProcessStats> sortedByMemory) {
  std::vector<model::ProcessStats> result;
  // Without a filter the rows are copied from the list already sorted for the mode; its order is
  // taken as given and `processes` is not read.
  if (query.empty()) {
    const auto source = mode == SortMode::cpu ? sortedByCPU : sortedByMemory;
    const std::size_t n = std::min(source.size(), maximumRows);
    result.assign(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(n));
    return result;
  }
  result.reserve(maximumRows + 1);
  // Built once for the whole pass. The test in the loop repeats the rule of matches(), so a change
  // to one must be made in the other.
  const CaseInsensitiveNeedle needle(query);
  std::string pidText;
  for (const model::ProcessStats& p : processes) {
    pidText = std::to_string(p.pid);
    if (!needle.isFoundIn(p.name) && !needle.isFoundIn(p.command) && pidText.find(query) == std::string::npos) {
      continue;
    }
    // Finds the first kept row that p goes before, which keeps the result sorted after each
    // insertion. With CPU values 30, 20, 10 a new 25 lands before the 20.
    const auto at = std::find_if(result.begin(), result.end(),
                                 [&](const model::ProcessStats& entry) { return precedes(p, entry, mode); });
    if (result.size() == maximumRows) {
      // The list is full and p ranks below every kept row, so it cannot be among the best 18.
      // Otherwise the last row gives up its place.
      if (at == result.end()) continue;
      result.pop_back();
    }
    // pop_back only removes after `at`, so `at` is still valid.
    result.insert(at, p);
  }
  return result;
}

// The scales start at 1, so row() never divides by zero, even for an empty or idle list. If the
// busiest process uses 0.4%, the scale stays 1.0 and its bar is 0.4 long rather than full.
ProcessBarScales ProcessExplorerModel::barScales(std::span<const model::ProcessStats> visible) {
  ProcessBarScales s;
  for (const model::ProcessStats& p : visible) {
    s.maximumCPU = std::max(s.maximumCPU, p.cpuPercent);
    s.maximumMemory = std::max(s.maximumMemory, p.residentMemoryBytes);
  }
  return s;
}

// A process at 50% under a CPU scale of 200 gets a bar of 0.25. Scales taken from other rows could
// give bars above 1.
ProcessRowContent ProcessExplorerModel::row(const model::ProcessStats& process, const ProcessBarScales& scales) {
  return ProcessRowContent{
      .pid = process.pid,
      .name = process.name,
      .command = process.command,
      .pidText = std::to_string(process.pid),
      .cpuBar = process.cpuPercent / scales.maximumCPU,
      .cpuText = processCPUText(process.cpuPercent),
      .memoryBar = static_cast<double>(process.residentMemoryBytes) / static_cast<double>(scales.maximumMemory),
      .memoryText = Formatters::bytes(process.residentMemoryBytes),
  };
}

// With no filter, an empty list can only mean that no processes were supplied, hence the different
// message.
EmptyStateContent ProcessExplorerModel::emptyState(std::string_view debouncedQuery) {
  return EmptyStateContent{
      .title = "No Matching Processes",
      .systemImage = "magnifyingglass",
      .message = debouncedQuery.empty() ? std::string("No process data is available yet.")
                                        : "No process matches “" + std::string(debouncedQuery) + "”.",
  };
}

}  // namespace hv::ui::viewmodel
