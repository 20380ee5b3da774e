#pragma once

// The 64-bit interface table from sysfs: every /sys/class/net/NAME with its
// ifindex and statistics/{rx,tx}_bytes, encoded as the interface-information
// message stream the network reader parses; index-to-name answers from the
// same table, so a name lookup never races with an interface that went away
// after the stream was taken. A size probe takes the table and the read that
// follows it returns exactly that table. Reads under the FileRoot; the
// counter files are kept open between reads (KeptFiles).
// Thread-safe (one mutex); meant for one reader's queue.

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/interface_statistics.h"
#include "platform/linux/file_root.h"
#include "platform/linux/kept_files.h"

namespace hv::platform::linux {

class LinuxInterfaceStatistics final : public InterfaceStatistics {
 public:
  explicit LinuxInterfaceStatistics(FileRoot root);

  int sysctl(std::span<const int> name, std::uint8_t* buffer, std::size_t* length) override;
  const char* if_indextoname(unsigned index, char* nameBuffer) override;

 private:
  void takeTable();  // fills stream_ and names_ from sysfs

  FileRoot root_;
  std::mutex mutex_;
  std::vector<std::uint8_t> stream_;
  bool streamFromProbe_ = false;  // the next read returns stream_ as it is
  std::vector<std::pair<unsigned, std::string>> names_;
  KeptFiles files_;
  std::string fileBuffer_;
};

}  // namespace hv::platform::linux
