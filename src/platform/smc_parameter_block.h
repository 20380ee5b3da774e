#pragma once

// The system management controller's parameter block: both the input and
// the output of every controller call are one 80-byte block. Multi-byte
// integers are in the machine's native (little-endian) order. The reader
// encodes requests and decodes answers with these offsets; a controller
// implementation decodes requests and encodes answers with the same ones.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace hv::platform::smc {

inline constexpr std::string_view serviceClassName = "AppleSMC";
inline constexpr std::uint32_t connectionType = 0;
// The struct method that takes and returns one parameter block.
inline constexpr std::uint32_t structMethodSelector = 2;

inline constexpr std::size_t parameterBlockSize = 80;
inline constexpr std::size_t keyOffset = 0;
inline constexpr std::size_t dataSizeOffset = 28;
inline constexpr std::size_t dataTypeOffset = 32;
inline constexpr std::size_t resultOffset = 40;
inline constexpr std::size_t statusOffset = 41;
inline constexpr std::size_t commandOffset = 42;
inline constexpr std::size_t dataOffset = 48;
inline constexpr std::size_t dataCapacity = 32;

inline constexpr std::uint8_t commandReadKeyInfo = 9;
inline constexpr std::uint8_t commandReadBytes = 5;
inline constexpr std::uint8_t resultSuccess = 0;
// Answers a controller gives in the result byte for a key it lacks, a
// request it cannot serve, or an unknown command.
inline constexpr std::uint8_t resultKeyNotFound = 0x84;
inline constexpr std::uint8_t resultBadArgument = 0x89;
inline constexpr std::uint8_t resultBadCommand = 0x8B;

// Four-character code of a text of exactly four bytes: each byte in order,
// code = code × 256 + byte ("TC0P" is 0x54433050). Absent otherwise.
std::optional<std::uint32_t> fourCC(std::string_view text);

// The value types the temperature reader decodes.
inline constexpr std::uint32_t typeSP78 = 0x73703738;   // "sp78": signed 8.8, big-endian
inline constexpr std::uint32_t typeFloat = 0x666C7420;  // "flt ": IEEE-754 single, little-endian

// The block's fields (the bytes not named here are zero).
struct ParameterBlock {
  std::uint32_t key = 0;
  std::uint32_t dataSize = 0;
  std::uint32_t dataType = 0;
  std::uint8_t result = 0;
  std::uint8_t status = 0;
  std::uint8_t command = 0;
  std::array<std::uint8_t, dataCapacity> bytes{};

  bool operator==(const ParameterBlock&) const = default;
};

// Writes `block` into `out` (all 80 bytes, unused ones zero).
void encode(const ParameterBlock& block, std::span<std::uint8_t, parameterBlockSize> out);
// Reads a block; absent when `in` is shorter than 80 bytes.
std::optional<ParameterBlock> decode(std::span<const std::uint8_t> in);

// Native-order 32-bit field access at a byte offset (the caller checks the
// offset lies within the buffer).
std::uint32_t loadUInt32(std::span<const std::uint8_t> buffer, std::size_t offset);
void storeUInt32(std::span<std::uint8_t> buffer, std::size_t offset, std::uint32_t value);

}  // namespace hv::platform::smc
