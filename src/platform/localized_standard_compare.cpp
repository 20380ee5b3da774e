/*
 * Walks both names in step, comparing digit runs by value and other characters as ASCII-folded
 * bytes; the first difference decides.
 */
#include "platform/localized_standard_compare.h"

namespace hv::platform {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
unsigned char folded(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

}  // namespace

int localizedStandardCompare(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      // Compare the two digit runs by value: skip leading zeros, then the
      // longer run is larger, then digit by digit.
      std::size_t ei = i, ej = j;
      while (ei < a.size() && isDigit(a[ei])) ++ei;
      while (ej < b.size() && isDigit(b[ej])) ++ej;
      // Stopping one short of the end keeps a last digit, so "000" becomes "0" and "007" equals
      // "7".
      std::size_t si = i, sj = j;
      while (si + 1 < ei && a[si] == '0') ++si;
      while (sj + 1 < ej && b[sj] == '0') ++sj;
      // Comparing lengths avoids converting to an integer that could overflow: "9" against "10" is
      // 1 < 2, giving -1.
      if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
      for (; si < ei; ++si, ++sj) {
        if (a[si] != b[sj]) return a[si] < b[sj] ? -1 : 1;
      }
      i = ei;
      j = ej;
      continue;
    }
    const unsigned char ca = folded(a[i]), cb = folded(b[j]);
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  // Zero does not mean identical strings: "A01" and "a1" also end here.
  return 0;
}

}  // namespace hv::platform
