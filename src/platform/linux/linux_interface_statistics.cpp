/*
 * Builds one table of network interfaces from sysfs and serves it in two shapes: a byte stream of
 * messages for the list query and an index-to-name list for lookups. Both are filled in the same
 * pass, so they describe the same set of interfaces until the table is next taken. The two public
 * methods lock the mutex before touching this shared state, and takeTable relies on its caller
 * holding it.
 */
#include "platform/linux/linux_interface_statistics.h"

#include <algorithm>
#include <cstring>

#include "platform/interface_records.h"
#include "platform/network_constants.h"
#include "platform/text.h"

namespace hv::platform::linux {

namespace net = platform::network;

namespace {
// Three files per interface; a machine with hundreds of interfaces reads the
// rest by opening them.
constexpr std::size_t keptCounterFiles = 3 * 64;
}  // namespace

LinuxInterfaceStatistics::LinuxInterfaceStatistics(FileRoot root)
    : root_(std::move(root)), files_(std::min(keptCounterFiles, KeptFiles::budgetWithin(256))) {}

void LinuxInterfaceStatistics::takeTable() {
  stream_.clear();
  names_.clear();
  auto readNumber = [this](const std::string& directory, const char* file) -> std::optional<std::uint64_t> {
    if (!files_.read(root_.resolve(directory + file), fileBuffer_)) return std::nullopt;
    return text::parseUInt(fileBuffer_);
  };
  for (const std::string& name : root_.list("/sys/class/net")) {
    // Longer names cannot be interface names (and would not fit the reader's
    // name buffer); entries without an index are not interfaces.
    if (name.size() >= net::interfaceNameSize) continue;
    const std::string directory = "/sys/class/net/" + name + "/";
    const auto index = readNumber(directory, "ifindex");
    // The index is narrowed to 16 bits for the message, so 65536 would come out as 0; such an
    // interface is left out of both lists.
    if (!index || *index == 0 || *index > 0xFFFF) continue;
    const auto received = readNumber(directory, "statistics/rx_bytes");
    const auto sent = readNumber(directory, "statistics/tx_bytes");
    if (!received || !sent) continue;
    net::appendInterfaceMessage2(stream_, static_cast<std::uint16_t>(*index), *received, *sent);
    names_.emplace_back(static_cast<unsigned>(*index), name);
  }
  files_.sweep();  // interfaces that are gone
}

int LinuxInterfaceStatistics::sysctl(std::span<const int> name, std::uint8_t* buffer, std::size_t* length) {
  // The comparison covers length as well as content, so a name with extra or missing elements is
  // notFound.
  if (length == nullptr || !std::equal(name.begin(), name.end(), std::begin(net::interfaceListName),
                                       std::end(net::interfaceListName)))
    return kernel_parameter_result::notFound;
  std::lock_guard lock(mutex_);
  if (buffer == nullptr) {
    takeTable();
    streamFromProbe_ = true;
    *length = stream_.size();
    return 0;
  }
  if (!streamFromProbe_) takeTable();
  // Cleared before the size check, so a read that ends in noMemory also uses up the probe: a retry
  // without a new probe takes a fresh table, which may have another size.
  streamFromProbe_ = false;
  if (stream_.size() > *length) return platform::kernel_parameter_result::noMemory;
  std::copy(stream_.begin(), stream_.end(), buffer);
  *length = stream_.size();
  return 0;
}

const char* LinuxInterfaceStatistics::if_indextoname(unsigned index, char* nameBuffer) {
  std::lock_guard lock(mutex_);
  for (const auto& [known, name] : names_) {
    if (known != index) continue;
    std::memset(nameBuffer, 0, net::interfaceNameSize);
    // At most interfaceNameSize - 1 bytes are copied over the zeroed buffer, which keeps the
    // terminator; the caller must provide interfaceNameSize bytes.
    std::memcpy(nameBuffer, name.data(), std::min(name.size(), net::interfaceNameSize - 1));
    return nameBuffer;
  }
  return nullptr;
}

}  // namespace hv::platform::linux
