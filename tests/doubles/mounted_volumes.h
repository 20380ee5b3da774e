#pragma once

// A scripted mounted-volume service: each volume carries the answers of its
// two resource reads (absent: the read fails), and the whole enumeration can
// be made to give no answer. Records which volumes were asked for details.

#include <optional>
#include <string>
#include <vector>

#include "platform/mounted_volumes.h"

namespace hv::testing {

class ScriptedMountedVolumes final : public platform::MountedVolumes {
 public:
  struct Volume {
    std::string path;
    std::string lastPathComponent;
    std::optional<platform::VolumeClassification> classification;
    std::optional<platform::VolumeDetails> details;
  };

  bool enumerationAvailable = true;
  std::vector<Volume> volumes;
  std::vector<std::string> detailsAskedFor;
  unsigned lastOptions = 0;

  // A local, browsable volume with complete details.
  static Volume volume(std::string path, std::string name, std::int64_t total, std::int64_t available,
                       bool internal = true) {
    std::string last = path == "/" ? "/" : path.substr(path.find_last_of('/') + 1);
    return Volume{path, last, platform::VolumeClassification{true, true},
                  platform::VolumeDetails{name.empty() ? std::nullopt : std::optional(name), total, available,
                                          internal, !internal, false}};
  }

  std::optional<std::vector<platform::VolumeURL>> mountedVolumeURLs(unsigned options) override {
    lastOptions = options;
    if (!enumerationAvailable) return std::nullopt;
    std::vector<platform::VolumeURL> urls;
    for (std::size_t i = 0; i < volumes.size(); ++i) {
      urls.push_back({volumes[i].path, volumes[i].lastPathComponent, i});
    }
    return urls;
  }
  std::optional<platform::VolumeClassification> classificationValues(const platform::VolumeURL& url) override {
    return volumes.at(url.handle).classification;
  }
  std::optional<platform::VolumeDetails> detailValues(const platform::VolumeURL& url) override {
    detailsAskedFor.push_back(url.path);
    return volumes.at(url.handle).details;
  }
};

}  // namespace hv::testing
