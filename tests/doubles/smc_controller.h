/*
 * Answers the IOServiceClient calls from a table of keys held in memory. A caller matches the
 * service, opens a connection, sends parameter blocks through connectCallStructMethod, then closes
 * and releases. The test fills the table and failure switches first and reads the tallies
 * afterwards. The mutex guards the per-key request counts but not the table or the open and
 * release tallies, so keys must be set before other threads start calling.
 */
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/io_service_client.h"
#include "platform/smc_parameter_block.h"

namespace hv::testing {

// A controller with scripted keys, speaking the 80-byte parameter block.
// Counts the key-information and read requests per key, and checks that
// every opened connection and service is closed and released.
class ScriptedSMC final : public platform::IOServiceClient {
 public:
  // The declared size and the bytes are independent; a read copies all the bytes into the reply's
  // fixed field, so they must fit it.
  struct Key {
    std::uint32_t dataType = platform::smc::typeSP78;
    std::uint32_t dataSize = 2;
    std::vector<std::uint8_t> bytes;
    std::uint8_t readResult = 0;  // non-zero: the read is refused
  };

  bool hasService = true;
  bool refuseOpen = false;
  bool failCalls = false;
  // Only the length reported back; the whole 80-byte reply is written whatever this says.
  std::size_t answerLength = platform::smc::parameterBlockSize;

  void setKey(const std::string& key, Key value) { keys_[*platform::smc::fourCC(key)] = std::move(value); }
  // Signed fixed point with 8 fraction bits, high byte first: 47.375 * 256 = 12128 = 0x2F60,
  // stored as 2F 60. Finer fractions are cut toward zero, and the value must lie from -128 to
  // below 128 to fit.
  void setSP78(const std::string& key, double celsius) {
    const auto raw = static_cast<std::int16_t>(celsius * 256);
    setKey(key, {platform::smc::typeSP78, 2,
                 {static_cast<std::uint8_t>(static_cast<std::uint16_t>(raw) >> 8), static_cast<std::uint8_t>(raw)}});
  }

  int keyInfoRequests(const std::string& key) const { return count(infoRequests_, key); }
  int readRequests(const std::string& key) const { return count(readRequests_, key); }
  int opens() const { return opens_; }
  // Also true before anything was opened, so check opens() as well.
  bool allReleased() const { return openConnections_ == 0 && heldServices_ == 0; }

  std::optional<platform::MatchingDictionary> serviceMatching(std::string_view name) override {
    return platform::MatchingDictionary{std::string(name)};
  }
  platform::IOObject getMatchingService(platform::MatchingDictionary m) override {
    if (!hasService || m.className != "AppleSMC") return 0;
    ++heldServices_;
    return 7;
  }
  int serviceOpen(platform::IOObject service, std::uint32_t type, platform::IOConnection& c) override {
    if (refuseOpen || service != 7 || type != 0) return platform::io_return::error;
    ++opens_;
    ++openConnections_;
    c = 42;
    return 0;
  }
  int connectCallStructMethod(platform::IOConnection c, std::uint32_t selector, std::span<const std::uint8_t> input,
                              std::span<std::uint8_t> output, std::size_t& length) override {
    namespace smc = platform::smc;
    // The size test must precede decode, whose result is dereferenced unchecked. Calls refused
    // here are not counted.
    if (failCalls || c != 42 || selector != 2 || input.size() != 80 || length != 80) return platform::io_return::error;
    const auto request = *smc::decode(input);
    smc::ParameterBlock reply;
    reply.key = request.key;
    auto it = keys_.find(request.key);
    std::lock_guard lock(mutex_);
    if (request.command == smc::commandReadKeyInfo) {
      ++infoRequests_[request.key];
      if (it == keys_.end()) {
        reply.result = smc::resultKeyNotFound;
      } else {
        reply.dataSize = it->second.dataSize;
        reply.dataType = it->second.dataType;
      }
    } else if (request.command == smc::commandReadBytes) {
      ++readRequests_[request.key];
      // A read must carry the exact data size, which a caller can learn from a key-information
      // request.
      if (it == keys_.end() || it->second.readResult != 0 || request.dataSize != it->second.dataSize) {
        // A size mismatch on a key with readResult 0 still answers 1, since max keeps the failure
        // from looking like success.
        reply.result = it == keys_.end() ? smc::resultKeyNotFound : std::max<std::uint8_t>(1, it->second.readResult);
      } else {
        std::copy(it->second.bytes.begin(), it->second.bytes.end(), reply.bytes.begin());
        reply.dataSize = it->second.dataSize;
      }
    } else {
      reply.result = smc::resultBadCommand;
    }
    smc::encode(reply, output.first<80>());
    length = answerLength;
    // A missing key or refused read also returns 0 here; the failure travels in reply.result.
    return 0;
  }
  int serviceClose(platform::IOConnection) override {
    --openConnections_;
    return 0;
  }
  int objectRelease(platform::IOObject) override {
    --heldServices_;
    return 0;
  }

 private:
  int count(const std::map<std::uint32_t, int>& m, const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = m.find(*platform::smc::fourCC(key));
    return it == m.end() ? 0 : it->second;
  }
  std::map<std::uint32_t, Key> keys_;
  mutable std::mutex mutex_;
  std::map<std::uint32_t, int> infoRequests_, readRequests_;
  int opens_ = 0, openConnections_ = 0, heldServices_ = 0;
};

}  // namespace hv::testing
