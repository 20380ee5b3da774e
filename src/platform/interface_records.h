#pragma once

// Builders of the byte records the network reader decodes, in the layouts of
// network_constants.h. The platform implementation uses them to present its
// own data; tests use them to script answers.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/network_constants.h"

namespace hv::platform::network {

// Appends one interface-information message (interfaceMessage2Size bytes)
// for interface `index` with 64-bit input and output byte counts.
void appendInterfaceMessage2(std::vector<std::uint8_t>& stream, std::uint16_t index, std::uint64_t inputBytes,
                             std::uint64_t outputBytes);

// A link statistics record with 32-bit byte counts (and packet counts).
std::array<std::uint8_t, linkDataSize> linkData(std::uint32_t inputBytes, std::uint32_t outputBytes,
                                                std::uint32_t inputPackets = 0, std::uint32_t outputPackets = 0);

// Socket addresses: IPv4 from its four bytes, IPv6 from its sixteen bytes
// and scope identifier (the interface index of a link-scope address).
std::array<std::uint8_t, socketAddressInetSize> socketAddressInet(const std::array<std::uint8_t, 4>& address);
std::array<std::uint8_t, socketAddressInet6Size> socketAddressInet6(const std::array<std::uint8_t, 16>& address,
                                                                    std::uint32_t scopeId);
// A link-layer socket address carrying only its length and family.
std::array<std::uint8_t, 2> socketAddressLink();

}  // namespace hv::platform::network
