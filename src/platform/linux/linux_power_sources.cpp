/*
 * Reads the power supplies once, turns them into property dictionaries and returns them as a
 * snapshot that owns its data. Later changes in sysfs do not show up in it; a caller wanting new
 * readings takes another snapshot.
 */
#include "platform/linux/linux_power_sources.h"

#include "platform/linux/power_supply.h"

namespace hv::platform::linux {

namespace {

constexpr const char* supplyClass = "/sys/class/power_supply";

class Snapshot final : public PowerSourcesSnapshot {
 public:
  explicit Snapshot(std::vector<PropertyDictionary> descriptions) : descriptions_(std::move(descriptions)) {}

  std::optional<std::vector<PowerSourceHandle>> copyPowerSourcesList() const override {
    std::vector<PowerSourceHandle> handles;
    handles.reserve(descriptions_.size());
    // A handle is just the index of a description, so it has meaning only within the snapshot that
    // issued it.
    for (std::size_t i = 0; i < descriptions_.size(); ++i) handles.emplace_back(i);
    return handles;
  }
  // The pointer refers into the snapshot and dies with it; an unknown handle gives null.
  const PropertyDictionary* powerSourceDescription(std::size_t handle) const override {
    return handle < descriptions_.size() ? &descriptions_[handle] : nullptr;
  }

 private:
  std::vector<PropertyDictionary> descriptions_;
};

}  // namespace

std::unique_ptr<PowerSourcesSnapshot> LinuxPowerSources::copyPowerSourcesInfo() const {
  // Null means sysfs itself is not available, which callers can tell apart from a snapshot that
  // lists no power sources.
  if (!root_.isDirectory("/sys/class")) return nullptr;
  std::vector<PowerSupply> supplies;
  std::string path;
  for (const std::string& name : root_.list(supplyClass)) {
    const std::string dir = std::string(supplyClass) + "/" + name + "/";
    supplies.push_back(parsePowerSupply(name, [&](std::string_view attribute) {
      path.assign(dir).append(attribute);
      return root_.read(path, 4096);
    }));
  }
  return std::make_unique<Snapshot>(describePowerSupplies(supplies));
}

}  // namespace hv::platform::linux
