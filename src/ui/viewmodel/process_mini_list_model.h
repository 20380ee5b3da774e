#pragma once

// The short process list that the CPU and memory cards share: a heading and
// one row per process in the given order, each with the process name and
// either its processor share or its resident memory.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/records.h"
#include "platform/system_version.h"

namespace hv::ui::viewmodel {

enum class ProcessMetric { cpu, memory };

struct ProcessMiniRow {
  std::int32_t pid = 0;  // identity
  std::string name;
  std::string value;  // "250.0%" or a byte size
  bool operator==(const ProcessMiniRow&) const = default;
};

struct ProcessMiniListContent {
  std::string title;
  std::string rowSymbol;  // the symbol before each name
  std::vector<ProcessMiniRow> rows;
  // Shown instead of rows when there are none.
  std::optional<std::string> placeholder;
  bool operator==(const ProcessMiniListContent&) const = default;
};

struct ProcessMiniListModel {
  ProcessMiniListModel() = delete;

  static constexpr const char* waitingText = "Waiting for process data…";

  // "app.dashed", or "app" on systems before 12.
  static std::string rowSymbol(platform::SystemVersion version);
  static std::string valueText(const model::ProcessStats& process, ProcessMetric metric);
  static ProcessMiniListContent content(const std::string& title, std::span<const model::ProcessStats> processes,
                                        ProcessMetric metric, platform::SystemVersion version);
};

}  // namespace hv::ui::viewmodel
