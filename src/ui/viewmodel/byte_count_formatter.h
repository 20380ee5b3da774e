#pragma once

// Byte counts as short texts with a unit chosen by magnitude ("999 bytes",
// "977 KB", "1.36 TB"), the way the desktop's byte-count formatter writes
// them with its default settings:
//
// - the count style gives the size of a kilobyte: 1024 bytes (memory,
//   binary) or 1000 bytes (file, decimal);
// - the unit is the largest of bytes, KB, MB, GB, TB, PB, EB that the count
//   reaches (one byte is "1 byte");
// - adaptive precision: no fraction digits for bytes and KB, at most one for
//   MB, at most two for GB and above; trailing zeros are dropped and the
//   value is rounded half to even from its shortest decimal form;
// - the integer part is grouped by thousands with commas and the fraction
//   separated by a full stop, whatever the user's locale;
// - zero is "Zero KB".
//
// Immutable after construction, so one instance may be shared by threads.

#include <cstdint>
#include <string>

namespace hv::ui::viewmodel {

class ByteCountFormatter {
 public:
  enum class CountStyle { file, memory, decimal, binary };

  explicit ByteCountFormatter(CountStyle countStyle) : countStyle_(countStyle) {}

  CountStyle countStyle() const { return countStyle_; }
  // Bytes to the kilobyte for the count style: 1024 or 1000.
  std::uint64_t bytesPerKilobyte() const;

  std::string string(std::int64_t byteCount) const;

 private:
  CountStyle countStyle_;
};

}  // namespace hv::ui::viewmodel
