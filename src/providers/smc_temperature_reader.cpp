/*
 * Reads temperatures key by key over a connection that readHottest() or readIntelCPU() opens and
 * closes around its whole key loop. For each key, readTemperature() first obtains the data size
 * and type, from the cache or by a key-information request, and then requests the bytes with
 * exactly that size. Both requests pass through call(), which reuses one input and one output
 * block, so results must be taken from the output before the next request. A key that fails at any
 * stage yields no value, and the loops carry on with the next one.
 */
#include "providers/smc_temperature_reader.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace hv::providers {

namespace smc = platform::smc;

SMCTemperatureReader::SMCTemperatureReader(std::shared_ptr<platform::IOServiceClient> services)
    : services_(std::move(services)) {}

const std::vector<std::string>& SMCTemperatureReader::intelDieKeys() {
  static const std::vector<std::string> keys{"TC0D", "TC0E", "TCXC", "TC0F"};
  return keys;
}

const std::vector<std::string>& SMCTemperatureReader::intelPerCoreKeys() {
  // Built once on first use, giving "TC0C" to "TC9C". Initialization of a local static is
  // thread-safe, so callers on different queues may arrive together.
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> out;
    for (char digit = '0'; digit <= '9'; ++digit) out.push_back(std::string("TC") + digit + "C");
    return out;
  }();
  return keys;
}

const std::vector<std::string>& SMCTemperatureReader::intelProximityKeys() {
  static const std::vector<std::string> keys{"TC0P", "TC1P"};
  return keys;
}

std::optional<SMCTemperatureReader::Connection> SMCTemperatureReader::open() {
  auto matching = services_->serviceMatching(smc::serviceClassName);
  if (!matching) return std::nullopt;
  const platform::IOObject service = services_->getMatchingService(std::move(*matching));
  if (service == 0) return std::nullopt;
  platform::IOConnection connection = 0;
  // The service object is already held here. No Connection is returned on failure, so close() will
  // not run and the object has to be released on the spot.
  if (services_->serviceOpen(service, smc::connectionType, connection) != platform::io_return::success) {
    services_->objectRelease(service);
    return std::nullopt;
  }
  return Connection{service, connection};
}

// Gives back both handles obtained by open(), the connection before the service it was opened on.
// Each successful open() needs exactly one call.
void SMCTemperatureReader::close(const Connection& connection) {
  services_->serviceClose(connection.connection);
  services_->objectRelease(connection.service);
}

std::optional<double> SMCTemperatureReader::readHottest(std::span<const std::string> keys) {
  if (keys.empty()) return std::nullopt;
  auto connection = open();
  if (!connection) return std::nullopt;
  Workspace workspace;
  std::optional<double> hottest;
  for (const std::string& key : keys) {
    // Keys without a value are skipped. Readings of none, 61.5 and 58 give 61.5.
    if (auto value = readTemperature(key, connection->connection, workspace)) {
      hottest = hottest ? std::max(*hottest, *value) : *value;
    }
  }
  close(*connection);
  return hottest;
}

std::optional<double> SMCTemperatureReader::readIntelCPU() {
  auto connection = open();
  if (!connection) return std::nullopt;
  Workspace workspace;
  std::optional<double> result;
  for (const std::string& key : intelDieKeys()) {
    // The assignment is the condition: the loop ends at the first key with a value, and `result`
    // stays empty if there is none.
    if ((result = readTemperature(key, connection->connection, workspace))) break;
  }
  // Each further group is tried only while the earlier ones gave nothing. This group is read to
  // its end because the maximum is wanted, not the first value.
  if (!result) {
    for (const std::string& key : intelPerCoreKeys()) {
      if (auto value = readTemperature(key, connection->connection, workspace)) {
        result = result ? std::max(*result, *value) : *value;
      }
    }
  }
  if (!result) {
    for (const std::string& key : intelProximityKeys()) {
      if ((result = readTemperature(key, connection->connection, workspace))) break;
    }
  }
  close(*connection);
  return result;
}

std::optional<double> SMCTemperatureReader::readTemperature(const std::string& key, platform::IOConnection connection,
                                                            Workspace& workspace) {
  const auto code = smc::fourCC(key);
  if (!code) return std::nullopt;
  smc::storeUInt32(workspace.input, smc::keyOffset, *code);

  // The entry is copied out so that the lock can be released before the controller is called.
  std::optional<KeyInfo> info;
  {
    std::lock_guard guard(keyInfoCache_.lock);
    if (auto it = keyInfoCache_.values.find(*code); it != keyInfoCache_.values.end()) info = it->second;
  }
  if (!info) {
    // The input block is shared by all keys, so the size left by the previous key is cleared
    // before asking for this one's.
    smc::storeUInt32(workspace.input, smc::dataSizeOffset, 0);
    workspace.input[smc::commandOffset] = smc::commandReadKeyInfo;
    if (!call(connection, workspace)) return std::nullopt;
    // A refused request is not cached: the key is asked again next time.
    if (workspace.output[smc::resultOffset] != smc::resultSuccess) return std::nullopt;
    const std::uint32_t size = smc::loadUInt32(workspace.output, smc::dataSizeOffset);
    // The size must be non-zero and fit the data area of the block. A size that fails this is not
    // cached either.
    if (size == 0 || size > smc::dataCapacity) return std::nullopt;
    info = KeyInfo{static_cast<std::int32_t>(size), smc::loadUInt32(workspace.output, smc::dataTypeOffset)};
    std::lock_guard guard(keyInfoCache_.lock);
    // If another caller stored the same key in the meantime, emplace keeps that entry.
    keyInfoCache_.values.emplace(*code, *info);
  }

  // Size and command are overwritten for the second request; the key code written at the top is
  // still in place.
  smc::storeUInt32(workspace.input, smc::dataSizeOffset, static_cast<std::uint32_t>(info->dataSize));
  workspace.input[smc::commandOffset] = smc::commandReadBytes;
  const auto length = call(connection, workspace);
  if (!length) return std::nullopt;
  // The reply must be accepted and also reach the end of the value. For a 2-byte value, at least
  // dataOffset + 2 bytes have to come back.
  if (workspace.output[smc::resultOffset] != smc::resultSuccess ||
      *length < smc::dataOffset + static_cast<std::size_t>(info->dataSize)) {
    return std::nullopt;
  }
  const auto value = decodeTemperature(info->dataType, workspace.output, smc::dataOffset, info->dataSize);
  // Both limits are exclusive: -20 and 150 are rejected, 149.9 passes. The finiteness test is
  // needed for NaN, which would slip through both comparisons.
  if (!value || !std::isfinite(*value) || *value <= -20 || *value >= 150) return std::nullopt;
  return value;
}

std::optional<std::size_t> SMCTemperatureReader::call(platform::IOConnection connection, Workspace& workspace) {
  // Clearing the output keeps bytes of an earlier reply from being taken for this one. `length`
  // goes in as the capacity and is then checked as the reply's size.
  workspace.output.fill(0);
  std::size_t length = workspace.output.size();
  if (services_->connectCallStructMethod(connection, smc::structMethodSelector, workspace.input, workspace.output,
                                         length) != platform::io_return::success) {
    return std::nullopt;
  }
  if (length < smc::dataOffset || length > workspace.output.size()) return std::nullopt;
  return length;
}

std::optional<double> SMCTemperatureReader::decodeTemperature(std::uint32_t dataType,
                                                              std::span<const std::uint8_t> buffer,
                                                              std::ptrdiff_t offset, std::ptrdiff_t count) {
  if (offset < 0 || count < 0) return std::nullopt;
  // The offset is checked first, so the subtraction cannot wrap below zero.
  if (static_cast<std::size_t>(offset) > buffer.size() ||
      static_cast<std::size_t>(count) > buffer.size() - static_cast<std::size_t>(offset)) {
    return std::nullopt;
  }
  const std::uint8_t* bytes = buffer.data() + offset;
  if (dataType == smc::typeSP78) {
    if (count < 2) return std::nullopt;
    // Big-endian signed value with 8 fraction bits: 3D 80 is 15744, and 15744 / 256 = 61.5. The
    // cast to int16_t keeps the sign, so FF 00 gives -1.
    const auto raw = static_cast<std::int16_t>(static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]));
    return raw / 256.0;
  }
  if (dataType == smc::typeFloat) {
    if (count < 4) return std::nullopt;
    // The float arrives with its lowest byte first, unlike the type above: 00 00 76 42 forms
    // 0x42760000, which is 61.5.
    const std::uint32_t bits = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                               (static_cast<std::uint32_t>(bytes[2]) << 16) |
                               (static_cast<std::uint32_t>(bytes[3]) << 24);
    return static_cast<double>(std::bit_cast<float>(bits));
  }
  return std::nullopt;
}

}  // namespace hv::providers
