/*
 * Converts between address bytes and text by handing the work to the C library. Incoming records
 * use the project's own layout and family numbers, so getnameinfo copies the address into a zeroed
 * native structure before the call, and inet_pton maps the family number.
 */
#include "platform/linux/linux_numeric_name_service.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

#include "platform/byte_layout.h"
#include "platform/network_constants.h"

namespace hv::platform::linux {

namespace net = platform::network;

int LinuxNumericNameService::getnameinfo(std::span<const std::uint8_t> address, char* host, std::size_t hostSize,
                                         int flags) {
  // Two bytes are the minimum because the family is read from the second one.
  if (address.size() < 2 || host == nullptr || hostSize == 0) return EAI_FAIL;
  // Without the numeric flag the library may look the host up by name, which can block.
  const int nativeFlags = (flags & net::nameInfoNumericHost) ? NI_NUMERICHOST : 0;
  if (address[1] == net::addressFamilyInet && address.size() >= net::socketAddressInetSize) {
    sockaddr_in in{};
    in.sin_family = AF_INET;
    std::memcpy(&in.sin_addr, address.data() + net::socketAddressInetAddressOffset, 4);
    return ::getnameinfo(reinterpret_cast<const sockaddr*>(&in), sizeof in, host, static_cast<socklen_t>(hostSize),
                         nullptr, 0, nativeFlags);
  }
  // A record too short for its family fails this test or the one above and ends as EAI_FAMILY.
  if (address[1] == net::addressFamilyInet6 && address.size() >= net::socketAddressInet6Size) {
    sockaddr_in6 in6{};
    in6.sin6_family = AF_INET6;
    std::memcpy(&in6.sin6_addr, address.data() + net::socketAddressInet6AddressOffset, 16);
    // The scope has to be carried over, as a link-local address is ambiguous without its
    // interface.
    in6.sin6_scope_id = bytes::load<std::uint32_t>(address, net::socketAddressInet6ScopeOffset);
    return ::getnameinfo(reinterpret_cast<const sockaddr*>(&in6), sizeof in6, host,
                         static_cast<socklen_t>(hostSize), nullptr, 0, nativeFlags);
  }
  return EAI_FAMILY;
}

int LinuxNumericNameService::inet_pton(std::uint8_t family, const char* text, std::uint8_t* out) {
  if (family == net::addressFamilyInet) return ::inet_pton(AF_INET, text, out);
  if (family == net::addressFamilyInet6) return ::inet_pton(AF_INET6, text, out);
  // The same value the C function returns for an unsupported family; 0 means the text did not
  // parse.
  return -1;
}

}  // namespace hv::platform::linux
