#pragma once

// A scripted power-source service: no snapshot at all, no list, a list with
// null handles, and descriptions that are missing or malformed.

#include <memory>
#include <optional>
#include <vector>

#include "platform/power_sources.h"

namespace hv::testing {

class ScriptedPowerSources final : public platform::PowerSources {
 public:
  bool snapshotAvailable = true;
  bool listAvailable = true;
  // One entry per source in list order; an absent entry has no description.
  std::vector<std::optional<platform::PropertyDictionary>> descriptions;
  // Positions in the list that are null handles.
  std::vector<std::size_t> nullHandles;

  mutable int snapshotsTaken = 0;
  mutable int snapshotsReleased = 0;

  std::unique_ptr<platform::PowerSourcesSnapshot> copyPowerSourcesInfo() const override {
    if (!snapshotAvailable) return nullptr;
    ++snapshotsTaken;
    return std::make_unique<Snapshot>(*this);
  }

 private:
  class Snapshot final : public platform::PowerSourcesSnapshot {
   public:
    explicit Snapshot(const ScriptedPowerSources& owner) : owner_(owner) {}
    ~Snapshot() override { ++owner_.snapshotsReleased; }
    std::optional<std::vector<platform::PowerSourceHandle>> copyPowerSourcesList() const override {
      if (!owner_.listAvailable) return std::nullopt;
      std::vector<platform::PowerSourceHandle> handles;
      for (std::size_t i = 0; i < owner_.descriptions.size(); ++i) {
        bool isNull = false;
        for (std::size_t n : owner_.nullHandles) isNull = isNull || n == i;
        handles.push_back(isNull ? platform::PowerSourceHandle{} : platform::PowerSourceHandle{i});
      }
      return handles;
    }
    const platform::PropertyDictionary* powerSourceDescription(std::size_t handle) const override {
      if (handle >= owner_.descriptions.size() || !owner_.descriptions[handle]) return nullptr;
      return &*owner_.descriptions[handle];
    }

   private:
    const ScriptedPowerSources& owner_;
  };
};

}  // namespace hv::testing
