// Fuzzes the /proc/[pid]/stat parser and everything a process read does with
// its result: the input is written as the stat file of pid 42 in a scratch
// tree, and the Linux process library and the process reader read it twice
// (the second read computes percentages from the first).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/linux/linux_process_library.h"
#include "platform/linux/linux_timebase.h"
#include "platform/linux/proc_pid_stat.h"
#include "providers/process_reader.h"
#include "providers/sysctl.h"

namespace {

class FuzzClock final : public hv::platform::Clock {
 public:
  double uptime() const override { return uptime_ += 1.0; }
  hv::model::Date now() const override { return hv::model::Date{}; }

 private:
  mutable double uptime_ = 100;
};

class NoParameters final : public hv::platform::KernelParameters {
 public:
  int valueByName(std::string_view, void*, std::size_t&) const override {
    return hv::platform::kernel_parameter_result::notFound;
  }
};

struct Tree {
  std::string root;
  std::string stat;
  Tree() {
    char pattern[] = "/tmp/hv-fuzz-stat-XXXXXX";
    root = ::mkdtemp(pattern);
    ::mkdir((root + "/proc").c_str(), 0755);
    ::mkdir((root + "/proc/42").c_str(), 0755);
    stat = root + "/proc/42/stat";
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto fields = hv::platform::linux::parseProcessStat(text)) {
    // The name is a view into the text: it must lie inside it.
    if (fields->name.data() < text.data() || fields->name.data() + fields->name.size() > text.data() + text.size())
      std::abort();
  }

  static Tree tree;
  const int fd = ::open(tree.stat.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return 0;
  if (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size)) {
    ::close(fd);
    return 0;
  }
  ::close(fd);

  static auto library = std::make_shared<hv::platform::linux::LinuxProcessLibrary>(
      hv::platform::linux::FileRoot(tree.root),
      hv::platform::linux::ProcessLibraryOptions{.clockTicksPerSecond = 100, .pageSizeBytes = 4096});
  static NoParameters parameters;
  static hv::providers::ProcessReader reader(
      hv::providers::ProcessServices{library, std::make_shared<hv::platform::linux::LinuxTimebase>(100),
                                     std::make_shared<FuzzClock>()},
      hv::providers::Sysctl(parameters));
  reader.read();
  reader.read();
  return 0;
}
