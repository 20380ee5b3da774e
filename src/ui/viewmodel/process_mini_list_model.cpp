/*
 * Builds the short process list, choosing for each row between CPU and memory text by the
 * requested metric. It neither sorts nor limits the input, so the caller decides the order and the
 * number of rows.
 */
#include "ui/viewmodel/process_mini_list_model.h"

#include "ui/viewmodel/formatters.h"
#include "ui/viewmodel/metric_texts.h"

namespace hv::ui::viewmodel {

// Gives the same names as ProcessExplorerModel::rowSymbol; change both together to keep the two
// lists alike.
std::string ProcessMiniListModel::rowSymbol(platform::SystemVersion version) {
  return version.isAtLeast(12) ? "app.dashed" : "app";
}

std::string ProcessMiniListModel::valueText(const model::ProcessStats& process, ProcessMetric metric) {
  return metric == ProcessMetric::cpu ? processCPUText(process.cpuPercent)
                                      : Formatters::bytes(process.residentMemoryBytes);
}

ProcessMiniListContent ProcessMiniListModel::content(const std::string& title,
                                                     std::span<const model::ProcessStats> processes,
                                                     ProcessMetric metric, platform::SystemVersion version) {
  ProcessMiniListContent c;
  c.title = title;
  c.rowSymbol = rowSymbol(version);
  if (processes.empty()) {
    // Set only on this path, so a result has either rows or a placeholder, never both.
    c.placeholder = waitingText;
    return c;
  }
  c.rows.reserve(processes.size());
  for (const model::ProcessStats& p : processes) {
    c.rows.push_back(ProcessMiniRow{p.pid, p.name, valueText(p, metric)});
  }
  return c;
}

}  // namespace hv::ui::viewmodel
