#pragma once

// Little-endian fields of the fixed byte records that cross the platform
// boundary (interface messages, link statistics, socket addresses, task
// records). Callers check the record's size before they load or store.

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

namespace hv::platform::bytes {

template <class T>
T load(std::span<const std::uint8_t> record, std::size_t offset) {
  T value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(static_cast<T>(record[offset + i]) << (8 * i));
  return value;
}

template <class T>
void store(std::span<std::uint8_t> record, std::size_t offset, T value) {
  using U = std::make_unsigned_t<T>;
  const U bits = static_cast<U>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) record[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

}  // namespace hv::platform::bytes
