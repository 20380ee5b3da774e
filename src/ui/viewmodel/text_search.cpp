#include "ui/viewmodel/text_search.h"

#include <algorithm>
#include <locale>
#include <optional>

namespace hv::ui::viewmodel {
namespace {

bool isASCII(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The character set's case mapping, taken from a UTF-8 locale made once:
// independent of the locale the process runs in, and without a UTF-8 locale
// on the machine, the ASCII letters only.
const std::ctype<wchar_t>* unicodeCase() {
  // Kept for the life of the process: the facet belongs to it.
  static const std::optional<std::locale> locale = []() -> std::optional<std::locale> {
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
      try {
        return std::locale(name);
      } catch (const std::exception&) {
        // Not installed; try the next name.
      }
    }
    return std::nullopt;
  }();
  static const std::ctype<wchar_t>* facet = locale ? &std::use_facet<std::ctype<wchar_t>>(*locale) : nullptr;
  return facet;
}

char32_t lower(char32_t c) {
  if (c < 0x80) return static_cast<char32_t>(asciiLower(static_cast<char>(c)));
  const auto* facet = unicodeCase();
  if (facet == nullptr || c > 0x10FFFF) return c;
  return static_cast<char32_t>(facet->tolower(static_cast<wchar_t>(c)));
}

// Decodes UTF-8, every invalid byte as itself (in the range U+DC80...U+DCFF
// no valid text produces), each character in lower case.
void foldInto(std::string_view s, std::u32string& out) {
  out.clear();
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    auto cont = [&](std::size_t k) {
      return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    auto at = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
    char32_t c = 0;
    std::size_t n = 1;
    if (b0 < 0x80) {
      c = b0;
    } else if (b0 >= 0xC2 && b0 < 0xE0 && cont(1)) {
      c = (static_cast<char32_t>(b0 & 0x1F) << 6) | at(1);
      n = 2;
    } else if (b0 >= 0xE0 && b0 < 0xF0 && cont(1) && cont(2)) {
      c = (static_cast<char32_t>(b0 & 0x0F) << 12) | (at(1) << 6) | at(2);
      n = 3;
      if (c < 0x800 || (c >= 0xD800 && c < 0xE000)) c = 0xDC00 | b0, n = 1;
    } else if (b0 >= 0xF0 && b0 < 0xF5 && cont(1) && cont(2) && cont(3)) {
      c = (static_cast<char32_t>(b0 & 0x07) << 18) | (at(1) << 12) | (at(2) << 6) | at(3);
      n = 4;
      if (c < 0x10000 || c > 0x10FFFF) c = 0xDC00 | b0, n = 1;
    } else {
      c = 0xDC00 | b0;
    }
    out.push_back(lower(c));
    i += n;
  }
}

}  // namespace

CaseInsensitiveNeedle::CaseInsensitiveNeedle(std::string_view needle) : isASCII_(isASCII(needle)) {
  foldInto(needle, folded_);
  if (isASCII_) {
    asciiFolded_.resize(needle.size());
    std::transform(needle.begin(), needle.end(), asciiFolded_.begin(), asciiLower);
  }
}

bool CaseInsensitiveNeedle::isFoundIn(std::string_view haystack) const {
  if (folded_.empty()) return true;
  if (isASCII_ && isASCII(haystack)) {
    const auto it = std::search(haystack.begin(), haystack.end(), asciiFolded_.begin(), asciiFolded_.end(),
                                [](char h, char n) { return asciiLower(h) == n; });
    return it != haystack.end();
  }
  // One scratch buffer per thread: the filter runs on the main thread, once
  // per process and evaluation.
  thread_local std::u32string scratch;
  foldInto(haystack, scratch);
  return std::search(scratch.begin(), scratch.end(), folded_.begin(), folded_.end()) != scratch.end();
}

bool containsIgnoringCase(std::string_view haystack, std::string_view needle) {
  return CaseInsensitiveNeedle(needle).isFoundIn(haystack);
}

}  // namespace hv::ui::viewmodel
