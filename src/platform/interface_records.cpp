/*
 * Builds byte records by storing each field at its fixed offset in a zero-filled buffer, so bytes
 * that no store reaches read as zero. Multi-byte numbers go through bytes::store, which writes the
 * low byte first whatever the host's own order. Interface messages are appended to a growing
 * stream, while link data and socket addresses are returned by value as fixed-size arrays.
 */
#include "platform/interface_records.h"

#include <algorithm>

#include "platform/byte_layout.h"

namespace hv::platform::network {

void appendInterfaceMessage2(std::vector<std::uint8_t>& stream, std::uint16_t index, std::uint64_t inputBytes,
                             std::uint64_t outputBytes) {
  // The old end of the stream is where the new message starts, so earlier messages keep their
  // contents and repeated calls build a list.
  const std::size_t start = stream.size();
  stream.resize(start + interfaceMessage2Size, 0);
  // Taken after the resize, which may reallocate the vector and would leave an earlier span
  // dangling.
  std::span<std::uint8_t> message(stream.data() + start, interfaceMessage2Size);
  bytes::store<std::uint16_t>(message, 0, static_cast<std::uint16_t>(interfaceMessage2Size));
  message[2] = routeMessageVersion;
  message[3] = routeMessageInterfaceInfo2;
  // Index 258 is stored as the bytes 2, 1.
  bytes::store<std::uint16_t>(message, interfaceMessageIndexOffset, index);
  bytes::store<std::uint64_t>(message, interfaceMessageInputBytesOffset, inputBytes);
  bytes::store<std::uint64_t>(message, interfaceMessageOutputBytesOffset, outputBytes);
}

std::array<std::uint8_t, linkDataSize> linkData(std::uint32_t inputBytes, std::uint32_t outputBytes,
                                                std::uint32_t inputPackets, std::uint32_t outputPackets) {
  std::array<std::uint8_t, linkDataSize> record{};
  // Packet counts sit at +20 (input) and +28 (output) of the record.
  bytes::store<std::uint32_t>(record, 20, inputPackets);
  bytes::store<std::uint32_t>(record, 28, outputPackets);
  bytes::store<std::uint32_t>(record, linkDataInputBytesOffset, inputBytes);
  bytes::store<std::uint32_t>(record, linkDataOutputBytesOffset, outputBytes);
  return record;
}

std::array<std::uint8_t, socketAddressInetSize> socketAddressInet(const std::array<std::uint8_t, 4>& address) {
  std::array<std::uint8_t, socketAddressInetSize> record{};
  // The length byte covers the whole record, itself and the family byte included.
  record[0] = static_cast<std::uint8_t>(socketAddressInetSize);
  record[1] = addressFamilyInet;
  std::copy(address.begin(), address.end(), record.begin() + socketAddressInetAddressOffset);
  return record;
}

std::array<std::uint8_t, socketAddressInet6Size> socketAddressInet6(const std::array<std::uint8_t, 16>& address,
                                                                    std::uint32_t scopeId) {
  std::array<std::uint8_t, socketAddressInet6Size> record{};
  record[0] = static_cast<std::uint8_t>(socketAddressInet6Size);
  record[1] = addressFamilyInet6;
  std::copy(address.begin(), address.end(), record.begin() + socketAddressInet6AddressOffset);
  bytes::store<std::uint32_t>(record, socketAddressInet6ScopeOffset, scopeId);
  return record;
}

// The length 2 counts just these two bytes; no link-layer address follows.
std::array<std::uint8_t, 2> socketAddressLink() { return {2, addressFamilyLink}; }

}  // namespace hv::platform::network
