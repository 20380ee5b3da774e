/*
 * Turns procfs text into the results of the process calls. They hold one mutex while they work,
 * because they share the pid listing, the path and text buffers and the kept stat files. A caller
 * usually counts the pids, fills a buffer from that same listing, then asks for the record, path
 * or name of single pids. A scan that could open /proc also sweeps the kept stat files, so listing
 * regularly is what keeps their number down. Failure is reported as a return of 0.
 */
#include "platform/linux/linux_process_library.h"

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>

#include "platform/linux/linux_kernel_parameters.h"
#include "platform/linux/proc_pid_stat.h"
#include "platform/task_record.h"
#include "platform/text.h"

namespace hv::platform::linux {

namespace {

// The kernel appends this to the exe link of a process whose file has been unlinked.
constexpr std::string_view deletedSuffix = " (deleted)";

// Run states of the task record.
std::uint32_t runState(char state) {
  // A letter outside the list gives 0 and does not fail the record.
  switch (state) {
    case 'R':
      return 2;  // running
    case 'S':
    case 'D':
    case 'I':
    case 'W':
      return 3;  // sleeping
    case 'T':
    case 't':
      return 4;  // stopped
    case 'Z':
    case 'X':
      return 5;  // zombie
    default:
      return 0;
  }
}

// Saturates and does not wrap: 3000000000 becomes 2147483647, where a plain cast would turn it
// negative.
std::int32_t clampToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Copies the whole value or nothing, never a truncated one. The terminator needs room as well, so
// "bash" takes a size of at least 5 and returns 4.
int copyOut(std::string_view value, char* buffer, std::uint32_t size) {
  if (buffer == nullptr || value.empty() || value.size() + 1 > size) return 0;
  std::memcpy(buffer, value.data(), value.size());
  buffer[value.size()] = 0;
  return static_cast<int>(value.size());
}

}  // namespace

ProcessLibraryOptions ProcessLibraryOptions::current() {
  ProcessLibraryOptions options;
  // The same rate the kernel parameters report as the timebase frequency.
  options.clockTicksPerSecond = KernelParameterOptions::userHz();
  const long page = ::sysconf(_SC_PAGESIZE);
  // If sysconf fails, the default of 4096 stays.
  if (page > 0) options.pageSizeBytes = static_cast<std::uint64_t>(page);
  return options;
}

LinuxProcessLibrary::LinuxProcessLibrary(FileRoot root, ProcessLibraryOptions options)
    : root_(std::move(root)),
      options_(options),
      statFiles_(options.openFileBudget.value_or(KeptFiles::budgetWithin(256))) {
  // The rate is a divisor in proc_pidinfo, so a zero must not get past here.
  if (options_.clockTicksPerSecond == 0) options_.clockTicksPerSecond = 100;
}

LinuxProcessLibrary::~LinuxProcessLibrary() = default;

std::size_t LinuxProcessLibrary::openStatFiles() const {
  std::lock_guard lock(mutex_);
  return statFiles_.size();
}

void LinuxProcessLibrary::scan() {
  // Cleared before the open, so a /proc that cannot be opened leaves an empty listing and not the
  // previous one.
  listing_.clear();
  DIR* dir = ::opendir(root_.resolve("/proc").c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    std::int32_t pid = 0;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    // The whole name must be a number: "self" fails to parse and "12a" stops short of its end.
    // Negative numbers do parse, hence the test for a pid below 1.
    if (error != std::errc{} || end != name.data() + name.size() || pid < 1 || name.front() == '+') continue;
    listing_.push_back(pid);
  }
  ::closedir(dir);
  // procfs normally lists pids in ascending order already, so the check usually saves the sort.
  if (!std::is_sorted(listing_.begin(), listing_.end())) std::sort(listing_.begin(), listing_.end());
  statFiles_.sweep();
}

int LinuxProcessLibrary::proc_listallpids(std::int32_t* buffer, int bufferSize) {
  std::lock_guard lock(mutex_);
  if (buffer == nullptr) {
    scan();
    listingFromCount_ = true;
    return static_cast<int>(std::min<std::size_t>(listing_.size(), std::numeric_limits<int>::max()));
  }
  // A listing taken by a count serves one fill; a second fill without a new count scans again.
  if (!listingFromCount_) scan();
  listingFromCount_ = false;
  if (bufferSize < 0) return 0;
  // The size is in bytes and only whole entries count: 10 bytes hold 2 pids.
  const std::size_t entries = static_cast<std::size_t>(bufferSize) / sizeof(std::int32_t);
  const std::size_t written = std::min(entries, listing_.size());
  std::copy_n(listing_.begin(), written, buffer);
  return static_cast<int>(written);
}

// Call with mutex_ held. The result refers to path_ and changes with the next call, so use it
// before then.
const std::string& LinuxProcessLibrary::resolvedPIDPath(std::int32_t pid, const char* file) {
  // The longest 32-bit value takes 11 characters, so the conversion cannot run out of room.
  char digits[16];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, pid);
  (void)error;
  path_ = root_.root();
  path_ += "/proc/";
  path_.append(digits, end);
  path_ += file;
  return path_;
}

std::uint64_t LinuxProcessLibrary::bootTime() {
  if (!bootTime_) {
    // Set before the read, so that a missing btime is remembered as 0 and the file is not read
    // again for every process. Start times then count from boot.
    bootTime_ = 0;
    if (auto stat = root_.read("/proc/stat")) {
      text::forEachLine(*stat, [this](std::string_view line) {
        if (!text::startsWith(line, "btime ")) return;
        if (auto value = text::parseUInt(line.substr(6))) bootTime_ = *value;
      });
    }
  }
  return *bootTime_;
}

int LinuxProcessLibrary::proc_pidinfo(std::int32_t pid, int flavor, std::uint64_t, void* buffer, int bufferSize) {
  if (flavor != process::pidTaskAllInfo || buffer == nullptr || bufferSize < static_cast<int>(process::taskAllInfoSize))
    return 0;
  std::lock_guard lock(mutex_);
  if (pid < 1 || !statFiles_.read(resolvedPIDPath(pid, "/stat"), statText_)) return 0;
  const auto fields = parseProcessStat(statText_);
  if (!fields) return 0;

  // A negative page count is taken as 0, since the cast alone would make it huge.
  const std::uint64_t pages = fields->residentPages > 0 ? static_cast<std::uint64_t>(fields->residentPages) : 0;
  // Refuses a count whose size in bytes would not fit in 64 bits.
  if (pages > std::numeric_limits<std::uint64_t>::max() / options_.pageSizeBytes) return 0;
  const std::uint64_t hz = options_.clockTicksPerSecond;

  process::TaskRecordFields record;
  record.status = runState(fields->state);
  record.pid = static_cast<std::uint32_t>(pid);
  record.parentPid = static_cast<std::uint32_t>(clampToInt32(fields->parentPid));
  record.command = fields->name;
  record.processGroup = static_cast<std::uint32_t>(clampToInt32(fields->processGroup));
  record.nice = clampToInt32(fields->nice);
  // With hz 100 and startTicks 12345 this adds 123 seconds to the boot time, and the remaining 45
  // ticks become 450000 microseconds.
  record.startSeconds = bootTime() + fields->startTicks / hz;
  record.startMicroseconds = (fields->startTicks % hz) * 1'000'000 / hz;
  record.virtualSizeBytes = fields->virtualSizeBytes;
  record.residentSizeBytes = pages * options_.pageSizeBytes;
  record.totalUser = fields->userTicks;
  record.totalSystem = fields->systemTicks;
  record.threadCount = clampToInt32(fields->threadCount);
  record.priority = clampToInt32(fields->priority);
  process::encodeTaskRecord(record, std::span<std::uint8_t, process::taskAllInfoSize>(
                                        static_cast<std::uint8_t*>(buffer), process::taskAllInfoSize));
  return static_cast<int>(process::taskAllInfoSize);
}

int LinuxProcessLibrary::proc_pidpath(std::int32_t pid, char* buffer, std::uint32_t bufferSize) {
  std::lock_guard lock(mutex_);
  if (pid < 1) return 0;
  auto target = root_.readLink("/proc/" + std::to_string(pid) + "/exe");
  if (!target) return 0;
  std::string_view path = *target;
  // The strict comparison keeps a target that consists of the suffix alone from becoming empty.
  if (path.size() > deletedSuffix.size() && path.substr(path.size() - deletedSuffix.size()) == deletedSuffix)
    path.remove_suffix(deletedSuffix.size());
  return copyOut(path, buffer, bufferSize);
}

int LinuxProcessLibrary::proc_name(std::int32_t pid, char* buffer, std::uint32_t bufferSize) {
  std::lock_guard lock(mutex_);
  if (pid < 1) return 0;
  std::string comm;
  if (!root_.readInto("/proc/" + std::to_string(pid) + "/comm", comm, 1024)) return 0;
  std::string_view name = comm;
  // The kernel ends comm with a newline that is not part of the name; one is removed and no more.
  if (!name.empty() && name.back() == '\n') name.remove_suffix(1);
  return copyOut(name, buffer, bufferSize);
}

}  // namespace hv::platform::linux
