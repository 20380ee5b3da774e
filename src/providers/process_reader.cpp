/*
 * Builds process samples by comparing two passes over the process list. read() has
 * readRawProcesses() list the pids and readProcess() fetch one record for each, then sets every
 * CPU total against the table left by the previous successful pass. The two CPU tables swap roles
 * after each pass, so the old one must stay intact until all rates are computed. Names come from a
 * cache that is pruned against the sorted list of pids just read. Buffers survive between passes,
 * and each completed pass ends by checking whether they have grown out of proportion.
 */
#include "providers/process_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/byte_layout.h"

namespace hv::providers {

namespace proc = platform::process;

namespace {

// Stops at `limit` even when no terminator is found, so a completely filled buffer is not read
// past its end.
std::size_t boundedStrlen(const char* text, std::size_t limit) { return ::strnlen(text, limit); }

}  // namespace

ProcessReader::ProcessReader(ProcessServices services, const Sysctl& sysctl) : services_(std::move(services)) {
  // An absent or non-positive value leaves the default in place. This number later caps how far
  // pidBuffer may grow.
  if (auto maxproc = sysctl.int32("kern.maxproc"); maxproc && *maxproc > 0) maximumPIDCapacity = *maxproc;
  if (auto frequency = sysctl.uint64("hw.tbfrequency"); frequency && *frequency != 0) {
    nativeTimebaseFrequencyHz = static_cast<double>(*frequency);
  } else {
    // The timebase gives nanoseconds per tick as numer/denom, so ticks per second is the inverse
    // times 1e9: 125/3 gives 24,000,000. Without a usable timebase, one tick counts as one
    // nanosecond.
    platform::TimebaseInfo info;
    if (services_.timebase && services_.timebase->mach_timebase_info(info) && info.numer != 0)
      nativeTimebaseFrequencyHz = 1e9 * static_cast<double>(info.denom) / static_cast<double>(info.numer);
    else
      nativeTimebaseFrequencyHz = 1e9;
  }
}

// ---- Helpers -----------------------------------------------------------------------

std::string_view ProcessReader::lastPathComponent(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  // Trailing slashes are already gone, so "/usr/bin/" yields "bin" and "/" yields an empty view.
  // The result points into the caller's text and must not outlive it.
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string ProcessReader::decodeUTF8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = s[i];
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    // Length of the sequence and the range of its second byte.
    std::size_t length = 0;
    // Only the second byte has a range that depends on the first. The narrowed limits below reject
    // overlong forms (E0, F0), surrogates (ED) and values above U+10FFFF (F4).
    unsigned char low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b == 0xE0) {
      length = 3, low = 0xA0;
    } else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) {
      length = 3;
    } else if (b == 0xED) {
      length = 3, high = 0x9F;
    } else if (b == 0xF0) {
      length = 4, low = 0x90;
    } else if (b >= 0xF1 && b <= 0xF3) {
      length = 4;
    } else if (b == 0xF4) {
      length = 4, high = 0x8F;
    }
    std::size_t valid = 1;  // bytes of the sequence that are well formed so far
    if (length > 0) {
      while (valid < length && i + valid < n) {
        const unsigned char c = s[i + valid];
        const unsigned char lo = valid == 1 ? low : 0x80, hi = valid == 1 ? high : 0xBF;
        if (c < lo || c > hi) break;
        ++valid;
      }
    }
    if (length > 0 && valid == length) {
      out.append(bytes.substr(i, length));
    } else {
      out.append("\xEF\xBF\xBD");  // U+FFFD for the maximal invalid subpart
    }
    // `valid` is at least 1, so the loop always advances. For E2 82 41 it is 2: one U+FFFD
    // replaces both bytes, and 41 is then decoded on its own as "A".
    i += valid;
  }
  return out;
}

template <class Key>
void ProcessReader::insertBounded(std::vector<model::ProcessStats>& list, const model::ProcessStats& entry, Key key) {
  const auto value = key(entry);
  std::size_t place = 0;
  while (place < list.size()) {
    const auto other = key(list[place]);
    // Stops at the first entry that ranks below the new one. On equal values the lower pid goes
    // first, which makes the order independent of the listing order.
    if (other < value || (other == value && list[place].pid > entry.pid)) break;
    ++place;
  }
  // In a full list, a place past the end means the entry does not qualify. Otherwise the last
  // entry is dropped first, so the list never exceeds its limit and `place` is still a valid
  // insertion point.
  if (list.size() >= shortListLength) {
    if (place >= shortListLength) return;
    list.pop_back();
  }
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(place), entry);
}

const CPUTimeSample* ProcessReader::findSample(const CPUTable& table, std::int32_t pid) {
  // The binary search relies on the table being sorted by pid. The returned pointer refers into
  // the table and is valid only until the table changes.
  auto it = std::lower_bound(table.begin(), table.end(), pid,
                             [](const auto& entry, std::int32_t key) { return entry.first < key; });
  return it != table.end() && it->first == pid ? &it->second : nullptr;
}

void ProcessReader::sortByPID(CPUTable& table) {
  auto byPID = [](const auto& a, const auto& b) { return a.first < b.first; };
  // The linear check avoids a sort when the entries already arrive in order.
  if (!std::is_sorted(table.begin(), table.end(), byPID)) std::sort(table.begin(), table.end(), byPID);
}

void ProcessReader::sortPIDs(std::vector<std::int32_t>& pids) {
  if (!std::is_sorted(pids.begin(), pids.end())) std::sort(pids.begin(), pids.end());
}

// ---- Step A: the identifiers --------------------------------------------------------

bool ProcessReader::readRawProcesses(double now) {
  auto& library = *services_.library;
  // The call without a buffer only asks how many pids there are. Processes can start before the
  // real listing, hence the 64 spare slots: a count of 500 asks for 564, unless the maximum is
  // lower.
  const int count = library.proc_listallpids(nullptr, 0);
  if (count < 1 || maximumPIDCapacity < 1) return false;
  const auto maximum = static_cast<std::size_t>(maximumPIDCapacity);
  const std::size_t capacity = std::min(maximum, static_cast<std::size_t>(count) + 64);
  // Grows only; a larger buffer from an earlier pass is used at its full size.
  if (pidBuffer.size() < capacity) pidBuffer.assign(capacity, 0);

  int result = 0;
  for (int enlargements = 0;; ++enlargements) {
    const std::size_t bytes = pidBuffer.size() * sizeof(std::int32_t);
    // The size is passed as an int, so 2^31 bytes or more could not be represented.
    if (bytes >= (std::size_t{1} << 31)) return false;
    result = library.proc_listallpids(pidBuffer.data(), static_cast<int>(bytes));
    if (result < 1) return false;
    // A completely filled buffer may mean that the list was cut off. It is doubled at most twice,
    // for example 564 to 1128 to 2256, and the listing is repeated each time.
    const bool full = static_cast<std::size_t>(result) >= pidBuffer.size();
    if (full && pidBuffer.size() < maximum && enlargements < 2) {
      pidBuffer.resize(std::min(maximum, 2 * pidBuffer.size()), 0);
      continue;
    }
    break;
  }
  // Still full after the retries, so the list may be incomplete and the pass fails. At the maximum
  // size a full buffer is accepted instead, because it may not grow further.
  if (static_cast<std::size_t>(result) >= pidBuffer.size() && pidBuffer.size() < maximum) return false;
  const std::size_t listed = std::min(pidBuffer.size(), static_cast<std::size_t>(result));
  lastListedPIDCount = static_cast<std::int64_t>(listed);

  // Step B: the processes, in listing order.
  rawProcessBuffer.clear();
  activePIDBuffer.clear();
  rawProcessBuffer.reserve(listed);
  activePIDBuffer.reserve(listed);
  for (std::size_t i = 0; i < listed; ++i) {
    const std::int32_t pid = pidBuffer[i];
    if (pid < 1) continue;
    // A pid whose record cannot be read is not counted as active, so its cached name is dropped
    // below as well.
    if (readProcess(pid, now)) activePIDBuffer.push_back(pid);
  }
  // The binary search in the next step needs this order.
  sortPIDs(activePIDBuffer);

  // Step C: cache entries of processes that are gone.
  staleMetadataPIDBuffer.clear();
  // Stale pids are collected first and erased afterwards, because erasing the current element
  // would invalidate the iterator of this loop.
  for (const auto& [pid, metadata] : metadataByPID) {
    if (!std::binary_search(activePIDBuffer.begin(), activePIDBuffer.end(), pid))
      staleMetadataPIDBuffer.push_back(pid);
  }
  for (std::int32_t pid : staleMetadataPIDBuffer) metadataByPID.erase(pid);
  return true;
}

// ---- One process ---------------------------------------------------------------------------

std::optional<std::string> ProcessReader::processPath(std::int32_t pid) {
  // Cleared first so that text from the previously read process cannot show through. A result
  // outside the buffer size counts as failure.
  pathBuffer.fill(0);
  const int written = services_.library->proc_pidpath(pid, pathBuffer.data(), static_cast<std::uint32_t>(pathBuffer.size()));
  if (written < 1 || static_cast<std::size_t>(written) > pathBuffer.size()) return std::nullopt;
  const std::size_t length = boundedStrlen(pathBuffer.data(), static_cast<std::size_t>(written));
  std::string path = decodeUTF8(std::string_view(pathBuffer.data(), length));
  if (path.empty()) return std::nullopt;
  return path;
}

// Returns an empty string on failure, which readProcess() answers with a "PID n" label.
std::string ProcessReader::processName(std::int32_t pid) {
  nameBuffer.fill(0);
  const int written = services_.library->proc_name(pid, nameBuffer.data(), static_cast<std::uint32_t>(nameBuffer.size()));
  if (written < 1 || static_cast<std::size_t>(written) > nameBuffer.size()) return {};
  return decodeUTF8(std::string_view(nameBuffer.data(), boundedStrlen(nameBuffer.data(), static_cast<std::size_t>(written))));
}

bool ProcessReader::readProcess(std::int32_t pid, double now) {
  std::array<std::uint8_t, proc::taskAllInfoSize> record{};
  const int size = services_.library->proc_pidinfo(pid, proc::pidTaskAllInfo, 0, record.data(),
                                                   static_cast<int>(record.size()));
  // Anything but a complete record drops the process from this pass.
  if (size != static_cast<int>(proc::taskAllInfoSize)) return false;
  const std::span<const std::uint8_t> bytes(record);
  const ProcessIdentity identity{platform::bytes::load<std::uint64_t>(bytes, proc::startSecondsOffset),
                                 platform::bytes::load<std::uint64_t>(bytes, proc::startMicrosecondsOffset)};
  const auto user = platform::bytes::load<std::uint64_t>(bytes, proc::totalUserOffset);
  const auto system = platform::bytes::load<std::uint64_t>(bytes, proc::totalSystemOffset);
  // Tests for overflow before adding; a wrapped sum would look like a tiny CPU total.
  if (user > std::numeric_limits<std::uint64_t>::max() - system) return false;

  // The row is added only after all checks that can fail, so a rejected process leaves no
  // half-filled entry.
  RawProcess& raw = rawProcessBuffer.emplace_back();
  raw.pid = pid;
  raw.identity = identity;
  raw.totalMachTime = user + system;
  raw.residentMemoryBytes = platform::bytes::load<std::uint64_t>(bytes, proc::residentSizeOffset);

  auto cached = metadataByPID.find(pid);
  // A reused pid has another start time, so the former owner's name is not taken over even if its
  // refresh is not yet due.
  const bool sameProcess = cached != metadataByPID.end() && cached->second.identity == identity;
  if (sameProcess && now < cached->second.nextRefreshUptime) {
    raw.name = cached->second.name;
    raw.command = cached->second.command;
    return true;
  }

  const std::optional<std::string> path = processPath(pid);
  std::string name;
  std::string command;
  if (path) {
    name = std::string(lastPathComponent(*path));
    if (!name.empty()) command = *path;
  }
  // Reached without a path, or with one that has no last component, such as "/". The path is still
  // kept as the command if there is one; otherwise the name serves as both.
  if (name.empty()) {
    name = processName(pid);
    if (name.empty()) name = "PID " + std::to_string(pid);
    command = path ? *path : name;
  }
  // The first refresh is spread by pid over 2.0 to 9.5 seconds so that processes first seen
  // together are not all looked up again in one pass. Pid 35 gives 35 % 16 = 3, thus 3.5 seconds.
  // Later refreshes use the fixed interval.
  const double interval = sameProcess ? metadataRefreshInterval : 2.0 + 0.5 * static_cast<double>(pid % 16);
  ProcessMetadata& metadata = cached != metadataByPID.end() ? cached->second : metadataByPID[pid];
  metadata.identity = identity;
  metadata.name = name;
  metadata.command = command;
  metadata.nextRefreshUptime = now + interval;
  raw.name = std::move(name);
  raw.command = std::move(command);
  return true;
}

// ---- The read --------------------------------------------------------------------------------

model::ProcessSample ProcessReader::read() {
  const double now = services_.clock->uptime();
  // A failed pass leaves the baselines and their time untouched, so the next good pass computes
  // its rates over the longer interval.
  if (!readRawProcesses(now) || rawProcessBuffer.empty()) {
    scratchOversizeSinceUptime.reset();
    return model::ProcessSample::empty();
  }
  const std::size_t count = rawProcessBuffer.size();
  nextCPUByPID.clear();
  nextCPUByPID.reserve(count);

  // Written as a negated comparison so that a NaN difference is caught along with a clock that
  // stood still or went back. Such a pass only replaces the baselines.
  if (!previousReadUptime || !(now - *previousReadUptime > 0)) {
    for (const RawProcess& raw : rawProcessBuffer) nextCPUByPID.push_back({raw.pid, {raw.identity, raw.totalMachTime}});
    sortByPID(nextCPUByPID);
    std::swap(previousCPUByPID, nextCPUByPID);
    previousReadUptime = now;
    trimScratchStorageIfNeeded(count, now);
    return model::ProcessSample::empty();
  }

  const double elapsed = now - *previousReadUptime;
  model::ProcessSample sample;
  sample.all.reserve(count);
  for (RawProcess& raw : rawProcessBuffer) {
    nextCPUByPID.push_back({raw.pid, {raw.identity, raw.totalMachTime}});
    double percent = 0;
    const CPUTimeSample* previous = findSample(previousCPUByPID, raw.pid);
    // A rate needs the same process instance and a total that did not shrink. A process seen for
    // the first time therefore reports 0.
    if (previous && previous->identity == raw.identity && previous->totalMachTime <= raw.totalMachTime) {
      // Ticks become CPU seconds, then a share of the elapsed time. At 24 MHz, 12,000,000 ticks
      // over 2 seconds is 0.5 / 2 * 100 = 25 percent. The value is not divided by the number of
      // cores, so several busy threads can exceed 100.
      percent = static_cast<double>(raw.totalMachTime - previous->totalMachTime) / nativeTimebaseFrequencyHz /
                elapsed * 100.0;
      if (!std::isfinite(percent) || !(percent > 0)) percent = 0;
    }
    // The strings are moved out, so the names in rawProcessBuffer must not be used after this
    // loop.
    sample.all.push_back({.pid = raw.pid,
                          .name = std::move(raw.name),
                          .command = std::move(raw.command),
                          .cpuPercent = percent,
                          .residentMemoryBytes = raw.residentMemoryBytes});
  }
  sortByPID(nextCPUByPID);
  // Must follow the loop above, which still searches the old table. Swapping keeps both
  // allocations for the next pass.
  std::swap(previousCPUByPID, nextCPUByPID);
  previousReadUptime = now;

  sample.sortedByCPU.reserve(shortListLength);
  sample.sortedByMemory.reserve(shortListLength);
  for (const auto& entry : sample.all) {
    insertBounded(sample.sortedByCPU, entry, [](const model::ProcessStats& p) { return p.cpuPercent; });
    insertBounded(sample.sortedByMemory, entry, [](const model::ProcessStats& p) { return p.residentMemoryBytes; });
  }
  trimScratchStorageIfNeeded(count, now);
  return sample;
}

// ---- Storage ---------------------------------------------------------------------------------

std::size_t ProcessReader::scratchTarget(std::size_t count) const {
  // 100 processes give the floor of 512, 500 give 564; the pid limit caps both.
  const std::size_t wanted = std::max<std::size_t>(count + 64, 512);
  return std::min(wanted, static_cast<std::size_t>(std::max(maximumPIDCapacity, 1)));
}

bool ProcessReader::storageIsOversized(std::size_t target) const {
  const std::size_t limit = 4 * target;
  // pidBuffer is judged by its size, since the whole size is offered to the listing call; the
  // other vectors are judged by capacity, which clear() does not reduce.
  return pidBuffer.size() > limit || rawProcessBuffer.capacity() > limit || activePIDBuffer.capacity() > limit ||
         staleMetadataPIDBuffer.capacity() > limit || previousCPUByPID.capacity() > limit ||
         nextCPUByPID.capacity() > limit || metadataByPID.bucket_count() > limit;
}

void ProcessReader::trimScratchStorageIfNeeded(std::size_t activeProcessCount, double nowUptime) {
  const std::size_t target =
      scratchTarget(std::max(static_cast<std::size_t>(std::max<std::int64_t>(lastListedPIDCount, 0)), activeProcessCount));
  if (!storageIsOversized(target)) {
    scratchOversizeSinceUptime.reset();
    return;
  }
  // Starts the waiting period, or restarts it if the recorded start lies in the future of the
  // given clock value.
  if (!scratchOversizeSinceUptime || *scratchOversizeSinceUptime > nowUptime) {
    scratchOversizeSinceUptime = nowUptime;
    return;
  }
  if (nowUptime - *scratchOversizeSinceUptime < scratchTrimDelay) return;
  scratchOversizeSinceUptime.reset();

  const std::size_t limit = 4 * target;
  // This buffer gets a new working size at once. The vectors released below start from nothing and
  // are reserved again by the next pass.
  if (pidBuffer.size() > limit) {
    std::vector<std::int32_t>(target, 0).swap(pidBuffer);
  }
  if (rawProcessBuffer.capacity() > limit) std::vector<RawProcess>().swap(rawProcessBuffer);
  if (activePIDBuffer.capacity() > limit) std::vector<std::int32_t>().swap(activePIDBuffer);
  if (staleMetadataPIDBuffer.capacity() > limit) std::vector<std::int32_t>().swap(staleMetadataPIDBuffer);
  if (nextCPUByPID.capacity() > limit) CPUTable().swap(nextCPUByPID);
  // Copied into a tight table rather than dropped, because the next read needs these baselines.
  // The table released just before it holds only outdated values after the swap.
  if (previousCPUByPID.capacity() > limit) CPUTable(previousCPUByPID.begin(), previousCPUByPID.end()).swap(previousCPUByPID);
  if (metadataByPID.bucket_count() > limit) compactMetadata();
}

void ProcessReader::compactMetadata() {
  // Erasing entries does not shrink the bucket array, so the entries are moved into a new map
  // sized for their number.
  std::unordered_map<std::int32_t, ProcessMetadata> rebuilt;
  rebuilt.reserve(metadataByPID.size());
  for (auto& entry : metadataByPID) rebuilt.insert(std::move(entry));
  metadataByPID.swap(rebuilt);
}

void ProcessReader::resetDeltas() {
  // Swapping with a temporary frees the memory, which clear() would keep. With previousReadUptime
  // also reset, the next read only stores baselines.
  CPUTable().swap(previousCPUByPID);
  CPUTable().swap(nextCPUByPID);
  previousReadUptime.reset();
  scratchOversizeSinceUptime.reset();
  std::vector<std::int32_t>().swap(pidBuffer);
  std::vector<RawProcess>().swap(rawProcessBuffer);
  std::vector<std::int32_t>().swap(activePIDBuffer);
  std::vector<std::int32_t>().swap(staleMetadataPIDBuffer);
  lastListedPIDCount = 0;
  // The name cache stays; it is compacted only when it is far larger than
  // its own entries need.
  if (metadataByPID.bucket_count() > 4 * scratchTarget(metadataByPID.size())) compactMetadata();
}

}  // namespace hv::providers
