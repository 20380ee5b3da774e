/*
 * Converts a ParameterBlock to and from its 80-byte form field by field at the header's offsets,
 * so the struct's own padding and member order do not matter. Both directions share those offsets
 * and the two 32-bit helpers, so decoding an encoded block gives an equal one.
 */
#include "platform/smc_parameter_block.h"

#include <algorithm>
#include <cstring>

namespace hv::platform::smc {

std::optional<std::uint32_t> fourCC(std::string_view text) {
  if (text.size() != 4) return std::nullopt;
  std::uint32_t code = 0;
  // The unsigned cast stops a byte above 0x7F from turning negative and disturbing the higher
  // bytes.
  for (char c : text) code = code * 256 + static_cast<std::uint8_t>(c);
  return code;
}

std::uint32_t loadUInt32(std::span<const std::uint8_t> buffer, std::size_t offset) {
  std::uint32_t value = 0;
  std::memcpy(&value, buffer.data() + offset, sizeof value);
  return value;
}

void storeUInt32(std::span<std::uint8_t> buffer, std::size_t offset, std::uint32_t value) {
  std::memcpy(buffer.data() + offset, &value, sizeof value);
}

void encode(const ParameterBlock& block, std::span<std::uint8_t, parameterBlockSize> out) {
  // The stores below leave gaps, such as bytes 4 to 27, which get their zeros here.
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  storeUInt32(out, keyOffset, block.key);
  storeUInt32(out, dataSizeOffset, block.dataSize);
  storeUInt32(out, dataTypeOffset, block.dataType);
  out[resultOffset] = block.result;
  out[statusOffset] = block.status;
  out[commandOffset] = block.command;
  std::copy(block.bytes.begin(), block.bytes.end(), out.begin() + dataOffset);
}

std::optional<ParameterBlock> decode(std::span<const std::uint8_t> in) {
  // The 32-bit loads check no bounds themselves, so this one test covers them.
  if (in.size() < parameterBlockSize) return std::nullopt;
  ParameterBlock block;
  block.key = loadUInt32(in, keyOffset);
  block.dataSize = loadUInt32(in, dataSizeOffset);
  block.dataType = loadUInt32(in, dataTypeOffset);
  block.result = in[resultOffset];
  block.status = in[statusOffset];
  block.command = in[commandOffset];
  std::copy_n(in.begin() + dataOffset, dataCapacity, block.bytes.begin());
  return block;
}

}  // namespace hv::platform::smc
