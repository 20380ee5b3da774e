#pragma once

// The little Unicode the readers need for names: decoding UTF-8 one code
// point at a time, simple lower-casing and the letter-or-number test.
//
// Lower-casing covers ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic and
// the full-width Latin letters. The letter-or-number test is exact for
// ASCII, Latin-1, the Latin, Greek and Cyrillic blocks and for the
// punctuation, symbol, mark and private-use blocks; code points of other
// scripts count as letters.

#include <cstddef>
#include <string>
#include <string_view>

namespace hv::platform::unicode {

// Length of the well-formed UTF-8 sequence at `text[index]` (1 to 4), its
// code point in `codePoint`; 0 when the bytes there are not one (overlong
// forms, surrogates and values above U+10FFFF included).
std::size_t decode(std::string_view text, std::size_t index, char32_t& codePoint);
void append(std::string& out, char32_t codePoint);

char32_t toLower(char32_t codePoint);
bool isLetterOrNumber(char32_t codePoint);

}  // namespace hv::platform::unicode
