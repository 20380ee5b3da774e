/*
 * Decodes and encodes UTF-8 one code point at a time, and lower-cases and classifies code points
 * by range tests instead of tables. A caller walks a string by adding decode's returned length to
 * its index, and must handle a return of 0 itself, since that would not advance. The other
 * functions work on single code points and keep no state.
 */
#include "platform/unicode.h"

namespace hv::platform::unicode {

// The index must lie inside the string, because the first byte is read unchecked. On a return of
// 0, cp may already hold a partial value.
std::size_t decode(std::string_view s, std::size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t n = 0;
  char32_t min = 0;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    // The lead byte gives the length, its own payload bits and the smallest code point that needs
    // this length.
    n = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC starts with 0x2, becomes 0x82, then 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  // The minimum rejects overlong forms: C0 80 yields 0, below 0x80.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// Expects a valid code point; surrogates and values above U+10FFFF are not filtered here as they
// are in decode.
void append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

char32_t toLower(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c < 0xC0) return c;
  // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case.
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  // These ranges are treated as pairs with the capital on the even code: 0x100 becomes 0x101, and
  // 0x101 stays.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c % 2 == 0) ? c + 1 : c;
  // Here the parity is reversed: 0x139 becomes 0x13A.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? c + 1 : c;
  // This capital's partner lies back in Latin-1, outside the pair pattern.
  if (c == 0x178) return 0xFF;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
  if (c == 0x386) return 0x3AC;
  // Accented Greek capitals have irregular distances to their small letters: 0x388 + 37 is 0x3AD,
  // and below 0x38E + 63 is 0x3CD.
  if (c >= 0x388 && c <= 0x38A) return c + 37;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 63;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F)) {
    return (c % 2 == 0) ? c + 1 : c;
  }
  if (c >= 0xFF21 && c <= 0xFF3A) return c + 0x20;
  return c;
}

namespace {

bool in(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

}  // namespace

// The tests run mostly upwards, and later ones rely on earlier returns, so their order matters.
bool isLetterOrNumber(char32_t c) {
  if (c < 0x80) return in(c, '0', '9') || in(c, 'A', 'Z') || in(c, 'a', 'z');
  // Accepts the ordinal indicators, the micro sign, superscript digits and the fractions among the
  // Latin-1 symbols.
  if (c < 0xC0) return c == 0xAA || c == 0xB5 || c == 0xBA || c == 0xB2 || c == 0xB3 || c == 0xB9 || in(c, 0xBC, 0xBE);
  if (c == 0xD7 || c == 0xF7) return false;
  if (c < 0x2B0) return true;                                   // Latin-1 letters, Latin Extended, IPA
  if (c < 0x300) return in(c, 0x2B0, 0x2C1) || in(c, 0x2C6, 0x2D1) || in(c, 0x2E0, 0x2E4) || c == 0x2EC || c == 0x2EE;
  if (c < 0x370) return false;                                  // combining marks
  if (c < 0x400) return !(c == 0x375 || c == 0x37E || c == 0x384 || c == 0x385 || c == 0x387 || c == 0x3F6);
  if (c < 0x530) return !(c == 0x482 || in(c, 0x483, 0x489));  // Cyrillic
  if (in(c, 0x2000, 0x206F)) return false;                      // general punctuation
  // Superscript and subscript digits and letters count; the plus, minus, equals and parenthesis
  // forms do not.
  if (in(c, 0x2070, 0x209F)) return !(in(c, 0x207A, 0x207E) || in(c, 0x208A, 0x208E));
  if (in(c, 0x20A0, 0x20FF)) return false;                      // currency, combining marks for symbols
  if (in(c, 0x2100, 0x214F)) {                                  // letterlike symbols: only the letters
    return c == 0x2102 || c == 0x2107 || in(c, 0x210A, 0x2113) || c == 0x2115 || in(c, 0x2119, 0x211D) ||
           c == 0x2124 || c == 0x2126 || c == 0x2128 || in(c, 0x212A, 0x212D) || in(c, 0x212F, 0x2139) ||
           in(c, 0x213C, 0x213F) || in(c, 0x2145, 0x2149) || c == 0x214E;
  }
  if (in(c, 0x2150, 0x2189)) return true;                       // number forms
  // Must precede the next test, whose wide range contains these enclosed numbers and would reject
  // them.
  if (in(c, 0x2460, 0x249B) || in(c, 0x24EA, 0x24FF) || in(c, 0x2776, 0x2793)) return true;  // enclosed numbers
  if (in(c, 0x2190, 0x2BFF)) return false;                      // arrows, maths, technical, shapes, dingbats
  if (in(c, 0x2E00, 0x2E7F)) return false;                      // supplemental punctuation
  if (in(c, 0x3000, 0x303F)) {
    return in(c, 0x3005, 0x3007) || in(c, 0x3021, 0x3029) || in(c, 0x3031, 0x3035) || in(c, 0x3038, 0x303C);
  }
  if (in(c, 0xE000, 0xF8FF) || in(c, 0xFE00, 0xFE6F)) return false;  // private use, selectors, small forms
  if (in(c, 0xFF00, 0xFFEF)) {
    return in(c, 0xFF10, 0xFF19) || in(c, 0xFF21, 0xFF3A) || in(c, 0xFF41, 0xFF5A) || in(c, 0xFF66, 0xFFDC);
  }
  if (in(c, 0xFFF0, 0xFFFF)) return false;
  // Also an exception to the range rejected right after it.
  if (in(c, 0x1F100, 0x1F10C)) return true;
  if (in(c, 0x1F000, 0x1FBFF)) return false;                    // emoji and pictographs
  if (in(c, 0xE0000, 0xE01EF) || in(c, 0xF0000, 0x10FFFF)) return false;
  // Whatever no range above settled, such as CJK ideographs, counts as a letter.
  return true;
}

}  // namespace hv::platform::unicode
