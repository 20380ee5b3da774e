// Fuzzes the interface-information message parser and the network read
// around it: the input is the message stream the kernel table returns.
// Every third interface index has no name, so both paths of the name lookup
// run; the read grows its buffer when the stream is longer than the probe.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/interface_records.h"
#include "platform/network_constants.h"
#include "providers/network_reader.h"
#include "tests/doubles/process_information.h"

namespace {

namespace net = hv::platform::network;

class StreamStatistics final : public hv::platform::InterfaceStatistics {
 public:
  std::vector<std::uint8_t> stream;
  std::size_t probeSize = 0;
  int sysctl(std::span<const int>, std::uint8_t* buffer, std::size_t* length) override {
    if (buffer == nullptr) {
      *length = probeSize;
      return 0;
    }
    if (stream.size() > *length) return hv::platform::kernel_parameter_result::noMemory;
    std::memcpy(buffer, stream.data(), stream.size());
    *length = stream.size();
    return 0;
  }
  const char* if_indextoname(unsigned index, char* nameBuffer) override {
    if (index % 3 == 0) return nullptr;
    const std::string name = "en" + std::to_string(index);
    std::strncpy(nameBuffer, name.c_str(), net::interfaceNameSize - 1);
    return nameBuffer;
  }
};

class OneLink final : public hv::platform::InterfaceAddressList {
 public:
  OneLink() {
    address_ = net::socketAddressLink();
    data_ = net::linkData(1, 2);
    entry_.name = "en1";
    entry_.flags = net::interfaceFlagUp | net::interfaceFlagRunning;
    entry_.address = address_;
    entry_.data = data_;
  }
  bool getifaddrs(const hv::platform::InterfaceAddressEntry*& head) override {
    head = &entry_;
    return true;
  }
  void freeifaddrs(const hv::platform::InterfaceAddressEntry*) override {}

 private:
  hv::platform::InterfaceAddressEntry entry_;
  std::array<std::uint8_t, 2> address_{};
  std::array<std::uint8_t, net::linkDataSize> data_{};
};

class NoNames final : public hv::platform::NumericNameService {
 public:
  int getnameinfo(std::span<const std::uint8_t>, char*, std::size_t, int) override { return 1; }
  int inet_pton(std::uint8_t, const char*, std::uint8_t*) override { return 0; }
};

class NoStore final : public hv::platform::DynamicStore {
 public:
  std::optional<hv::platform::PropertyDictionary> copyValue(std::string_view) override { return std::nullopt; }
};


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto statistics = std::make_shared<StreamStatistics>();
  std::array<char, net::interfaceNameSize> nameBuffer{};
  hv::providers::NameTable<hv::providers::InterfaceCounters> table;
  hv::providers::NetworkReader::parseInterfaceMessages(std::span<const std::uint8_t>(data, size), *statistics,
                                                       nameBuffer, table);

  // The same bytes through a read, probed at half their size so the read
  // has to grow its buffer.
  statistics->stream.assign(data, data + size);
  statistics->probeSize = size / 2 + 1;
  hv::providers::NetworkReader reader({statistics, std::make_shared<OneLink>(), std::make_shared<NoNames>(),
                                       std::make_shared<NoStore>(), std::make_shared<hv::testing::ScriptedProcessInformation>()});
  reader.read(true, 1.0);
  reader.read(false, 2.0);
  return 0;
}
