#pragma once

// Reports the internal battery (or, on machines without one, the first other
// power source) as a PowerStats record. Three outcomes: a source was read
// (update with a record), the machine has no power source (update without a
// record), the information was not readable this time (failure; the monitor
// keeps the last record).
//
// Stateless; runs on the power provider queue.

#include <optional>

#include "model/records.h"
#include "platform/power_sources.h"

namespace hv::providers {

struct PowerReader {
  static model::PowerReadResult read(const platform::PowerSources& sources);

  // The record of one description; absent when its capacities or its power
  // source state are missing or malformed.
  static std::optional<model::PowerStats> stats(const platform::PropertyDictionary& description);
};

}  // namespace hv::providers
