#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/linux/file_root.h"
#include "platform/load_average.h"

namespace hv::platform::linux {

// The first three fields of /proc/loadavg ("0.21 0.37 0.39 1/719 19737"):
// how many leading fields parse as numbers (at most `out.size()`, at most 3),
// or −1 when the first does not. Pure over the bytes.
int parseLoadAverage(std::string_view loadavg, std::span<double> out);

// /proc/loadavg under a FileRoot. One instance per reader (its read buffer
// is reused and not shared).
class LinuxLoadAverage final : public LoadAverage {
 public:
  explicit LinuxLoadAverage(FileRoot root) : root_(std::move(root)) {}
  int getloadavg(std::span<double> loadavg) override;

 private:
  FileRoot root_;
  std::string buffer_;
};

}  // namespace hv::platform::linux
