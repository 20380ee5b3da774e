#pragma once

// Values the network reader compares against, as the interface-address list,
// the routing messages and the numeric name service define them. A platform
// implementation translates its own values to these; nothing here comes from
// a system header.

#include <cstddef>
#include <cstdint>

namespace hv::platform::network {

// Address families of a socket address's family byte.
inline constexpr std::uint8_t addressFamilyInet = 2;    // IPv4
inline constexpr std::uint8_t addressFamilyLink = 18;   // link layer (carries the link counters)
inline constexpr std::uint8_t addressFamilyInet6 = 30;  // IPv6

// Interface flags of an address-list entry.
inline constexpr std::uint32_t interfaceFlagUp = 0x1;
inline constexpr std::uint32_t interfaceFlagLoopback = 0x8;
inline constexpr std::uint32_t interfaceFlagPointToPoint = 0x10;
inline constexpr std::uint32_t interfaceFlagRunning = 0x40;

// The kernel parameter whose value is the interface-information message
// stream: {net, route, 0, all families, interface list with 64-bit counters,
// all interfaces}.
inline constexpr int controlNetwork = 4;
inline constexpr int protocolFamilyRoute = 17;
inline constexpr int routeInterfaceList2 = 6;
inline constexpr int interfaceListName[6] = {controlNetwork, protocolFamilyRoute, 0, 0, routeInterfaceList2, 0};

// One interface-information message (little-endian): length (u16 at +0),
// version (u8 at +2), type (u8 at +3), interface index (u16 at +12), then a
// 64-bit statistics record at +32 whose input and output byte counts sit at
// +96 and +104 of the message.
inline constexpr std::uint8_t routeMessageVersion = 5;
inline constexpr std::uint8_t routeMessageInterfaceInfo2 = 18;
inline constexpr std::size_t interfaceMessage2Size = 160;
inline constexpr std::size_t interfaceMessageIndexOffset = 12;
inline constexpr std::size_t interfaceMessageData64Offset = 32;
inline constexpr std::size_t interfaceMessageInputBytesOffset = 96;
inline constexpr std::size_t interfaceMessageOutputBytesOffset = 104;

// The 32-bit link statistics record a link entry's data points to; its input
// and output byte counts sit at +40 and +44.
inline constexpr std::size_t linkDataSize = 96;
inline constexpr std::size_t linkDataInputBytesOffset = 40;
inline constexpr std::size_t linkDataOutputBytesOffset = 44;

// Socket address layout: length byte at +0, family byte at +1; IPv4 address
// bytes at +4 (16-byte record), IPv6 address bytes at +8 and the scope
// identifier at +24 (28-byte record).
inline constexpr std::size_t socketAddressInetSize = 16;
inline constexpr std::size_t socketAddressInetAddressOffset = 4;
inline constexpr std::size_t socketAddressInet6Size = 28;
inline constexpr std::size_t socketAddressInet6AddressOffset = 8;
inline constexpr std::size_t socketAddressInet6ScopeOffset = 24;

// Sizes of the reader's fixed name buffers: an interface name, and the
// longest numeric host text (with its terminating zero).
inline constexpr std::size_t interfaceNameSize = 16;
inline constexpr std::size_t maximumHostNameSize = 1025;

// Flag of the numeric name service: numeric host form only.
inline constexpr int nameInfoNumericHost = 2;

}  // namespace hv::platform::network
