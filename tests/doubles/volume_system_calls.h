#pragma once

// Scripted answers to the two live system calls of the mounted-volume
// service, for mount points of a captured tree. Records every path asked, so
// a test can check which filesystems were touched.

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/linux/volume_system_calls.h"

namespace hv::testing {

class ScriptedVolumeSystemCalls final : public platform::linux::VolumeSystemCalls {
 public:
  std::map<std::string, platform::linux::FileSystemCapacity> capacities;
  std::set<std::string> enterable;  // directories the user may enter; every path when `enterAll`
  bool enterAll = true;

  std::optional<platform::linux::FileSystemCapacity> capacity(const std::string& path) const override {
    std::lock_guard lock(mutex_);
    capacityAsked.push_back(path);
    auto it = capacities.find(path);
    if (it == capacities.end()) return std::nullopt;
    return it->second;
  }
  bool canEnterDirectory(const std::string& path) const override {
    std::lock_guard lock(mutex_);
    enterAsked.push_back(path);
    return enterAll || enterable.count(path) > 0;
  }

  mutable std::vector<std::string> capacityAsked;
  mutable std::vector<std::string> enterAsked;

 private:
  mutable std::mutex mutex_;
};

}  // namespace hv::testing
