#pragma once

// Case-insensitive containment of UTF-8 texts, for the process filter: both
// texts are compared after mapping every character to its lower case
// (Unicode simple case mapping), so "browser" finds "Browser" and "ÉTÉ" finds
// "été". Texts that are plain ASCII take a path without any conversion.
// Bytes that are not valid UTF-8 stand for themselves.

#include <string>
#include <string_view>

namespace hv::ui::viewmodel {

class CaseInsensitiveNeedle {
 public:
  explicit CaseInsensitiveNeedle(std::string_view needle);

  bool isEmpty() const { return folded_.empty(); }
  // Whether `haystack` contains the needle, letter case ignored.
  bool isFoundIn(std::string_view haystack) const;

 private:
  std::u32string folded_;
  std::string asciiFolded_;  // the needle in ASCII lower case, when it is ASCII
  bool isASCII_ = true;
};

// One-off form of CaseInsensitiveNeedle.
bool containsIgnoringCase(std::string_view haystack, std::string_view needle);

}  // namespace hv::ui::viewmodel
