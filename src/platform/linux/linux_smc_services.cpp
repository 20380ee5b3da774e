/*
 * Plays the controller's side of a user-client protocol: a caller matches the service, opens a
 * connection, sends request blocks over it and closes it. Opening ties the catalog's current
 * inventory to the connection, so later requests see the same set of sensors even if the catalog
 * moves on. Errors come on two levels: a malformed call fails with an io_return code, while an
 * unknown key or command is reported inside the reply of a call that succeeds. The lock covers
 * just the connection table and its counter.
 */
#include "platform/linux/linux_smc_services.h"

#include <bit>
#include <cstring>

namespace hv::platform::linux {

namespace {

// Sensors without a reading are passed over: 41, none and 55 give 55. The result is absent when no
// accepted sensor gives one.
std::optional<double> hottest(const FileRoot& root, const SensorInventory& inventory,
                              const std::vector<std::size_t>& indices, auto&& accept) {
  std::optional<double> best;
  for (std::size_t i : indices) {
    if (!accept(inventory.sensors[i])) continue;
    if (auto value = readCelsius(root, inventory.sensors[i])) best = best ? std::max(*best, *value) : *value;
  }
  return best;
}

// The value of a key, and whether the machine has the key at all.
struct KeyValue {
  // True with an absent celsius means that the sensor exists but gives no reading now. Key info
  // needs this flag alone, reading bytes needs both.
  bool known = false;
  std::optional<double> celsius;
};

KeyValue valueOfKey(const FileRoot& root, const SensorInventory& inventory, std::uint32_t key) {
  // Labelled keys win over the derived ones below, so a machine that labels its own TC0D is
  // answered from that one sensor.
  if (auto it = inventory.labelledKeys.find(key); it != inventory.labelledKeys.end()) {
    return {true, readCelsius(root, inventory.sensors[it->second])};
  }
  // The first character sits in the top byte: 0x54433243 is "TC2C".
  const char c[4] = {static_cast<char>(key >> 24), static_cast<char>(key >> 16), static_cast<char>(key >> 8),
                     static_cast<char>(key)};
  if (c[0] != 'T' || c[1] != 'C') return {};
  if (c[2] == '0' && c[3] == 'D') {
    if (inventory.packageSensors.empty()) return {};
    // The best kind first: fall to the next kind only when every sensor of
    // this kind fails to give a plausible reading.
    std::size_t i = 0;
    // The list's order decides which kind is tried first. If two sensors of one kind both fail and
    // a third is of another kind, i moves from 0 to 2 and the third is tried.
    while (i < inventory.packageSensors.size()) {
      const int priority = inventory.sensors[inventory.packageSensors[i]].kind.priority;
      auto value = hottest(root, inventory, inventory.packageSensors,
                           [&](const TemperatureSensor& s) { return s.kind.priority == priority; });
      if (value) return {true, value};
      // The sensor at i has this priority itself, so i moves at least once and the outer loop
      // ends.
      while (i < inventory.packageSensors.size() &&
             inventory.sensors[inventory.packageSensors[i]].kind.priority == priority) {
        ++i;
      }
    }
    return {true, std::nullopt};
  }
  if (c[2] >= '0' && c[2] <= '9' && c[3] == 'C') {
    const int digit = c[2] - '0';
    // Cores 2 and 12 both answer to TC2C, since 12 % 10 is 2; at 50 and 60 degrees the key gives
    // 60.
    auto accept = [&](const TemperatureSensor& s) { return s.kind.order % 10 == digit; };
    bool any = false;
    // A digit that no core has makes the key unknown, while cores that all fail to read leave it
    // known without a value.
    for (std::size_t i : inventory.coreSensors) any = any || accept(inventory.sensors[i]);
    if (!any) return {};
    return {true, hottest(root, inventory, inventory.coreSensors, accept)};
  }
  if ((c[2] == '0' || c[2] == '1') && c[3] == 'P') {
    const std::size_t position = static_cast<std::size_t>(c[2] - '0');
    // With one proximity sensor TC0P is known and TC1P is not.
    if (position >= inventory.proximitySensors.size()) return {};
    return {true, readCelsius(root, inventory.sensors[inventory.proximitySensors[position]])};
  }
  return {};
}

}  // namespace

LinuxSMCServices::LinuxSMCServices(std::shared_ptr<TemperatureSensorCatalog> catalog) : catalog_(std::move(catalog)) {}

std::optional<MatchingDictionary> LinuxSMCServices::serviceMatching(std::string_view className) {
  if (className.empty()) return std::nullopt;
  // Any other name gets a dictionary, whether or not such a service exists; getMatchingService
  // decides that.
  return MatchingDictionary{std::string(className)};
}

IOObject LinuxSMCServices::getMatchingService(MatchingDictionary matching) {
  if (matching.className != smc::serviceClassName) return 0;
  return catalog_->current()->hasController() ? controllerService : 0;
}

int LinuxSMCServices::serviceOpen(IOObject service, std::uint32_t type, IOConnection& connection) {
  if (service != controllerService || type != smc::connectionType) return io_return::badArgument;
  auto inventory = catalog_->current();
  // The catalog may have changed since the service was matched, so the controller is looked for
  // again.
  if (!inventory->hasController()) return io_return::notFound;
  std::lock_guard guard(lock_);
  connection = nextConnection_++;
  // Zero is skipped when the counter wraps, so it is never given out as a connection.
  if (nextConnection_ == 0) nextConnection_ = 1;
  connections_[connection] = std::move(inventory);
  return io_return::success;
}

int LinuxSMCServices::connectCallStructMethod(IOConnection connection, std::uint32_t selector,
                                              std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                                              std::size_t& outputLength) {
  std::shared_ptr<const SensorInventory> inventory;
  {
    std::lock_guard guard(lock_);
    // The copied pointer keeps the inventory alive once the lock is released: a close on another
    // thread cannot take it away, and slow sensor reads do not hold up other connections.
    if (auto it = connections_.find(connection); it != connections_.end()) inventory = it->second;
  }
  if (!inventory) return io_return::badArgument;
  // On entry outputLength is the room the caller offers, on success the bytes written. Both it and
  // the span must have room for a whole block.
  if (selector != smc::structMethodSelector || input.size() != smc::parameterBlockSize ||
      outputLength < smc::parameterBlockSize || output.size() < smc::parameterBlockSize) {
    return io_return::badArgument;
  }
  const auto request = smc::decode(input);
  if (!request) return io_return::badArgument;
  const smc::ParameterBlock reply = answer(catalog_->root(), *inventory, *request);
  smc::encode(reply, output.first<smc::parameterBlockSize>());
  outputLength = smc::parameterBlockSize;
  return io_return::success;
}

smc::ParameterBlock LinuxSMCServices::answer(const FileRoot& root, const SensorInventory& inventory,
                                             const smc::ParameterBlock& request) {
  smc::ParameterBlock reply;
  reply.key = request.key;
  reply.command = request.command;
  constexpr std::uint32_t valueSize = 4;
  switch (request.command) {
    case smc::commandReadKeyInfo: {
      if (!valueOfKey(root, inventory, request.key).known) {
        reply.result = smc::resultKeyNotFound;
        break;
      }
      reply.dataSize = valueSize;
      reply.dataType = smc::typeFloat;
      break;
    }
    case smc::commandReadBytes: {
      const KeyValue value = valueOfKey(root, inventory, request.key);
      if (!value.known || !value.celsius) {
        reply.result = smc::resultKeyNotFound;
        break;
      }
      // The caller must state the size that key info reported; an unknown key is reported ahead of
      // a wrong size.
      if (request.dataSize != valueSize) {
        reply.result = smc::resultBadArgument;
        break;
      }
      const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(*value.celsius));
      // Least significant byte first on any host: 45.5 is 0x42360000 and goes out as 00 00 36 42.
      for (std::size_t i = 0; i < valueSize; ++i) reply.bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
      reply.dataSize = valueSize;
      reply.dataType = smc::typeFloat;
      break;
    }
    default: reply.result = smc::resultBadCommand; break;
  }
  return reply;
}

int LinuxSMCServices::serviceClose(IOConnection connection) {
  std::lock_guard guard(lock_);
  // Closing an unknown or already closed connection is an error. A request in progress keeps its
  // own reference to the inventory.
  return connections_.erase(connection) == 1 ? io_return::success : io_return::badArgument;
}

int LinuxSMCServices::objectRelease(IOObject object) {
  // The service is a constant with no count to drop, so a release changes nothing and open
  // connections go on.
  return object == controllerService ? io_return::success : io_return::badArgument;
}

}  // namespace hv::platform::linux
