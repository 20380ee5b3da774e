/*
 * Decodes the text one code point at a time, copies the bytes of those it keeps, and trims last,
 * so spaces exposed by dropped characters go too.
 */
#include "platform/linux/firmware_text.h"

#include "platform/text.h"
#include "platform/unicode.h"

namespace hv::platform::linux {

std::string cleanFirmwareText(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  std::size_t i = 0;
  while (i < raw.size()) {
    char32_t cp = 0;
    const std::size_t n = unicode::decode(raw, i, cp);
    // Nothing decodes here, so one byte is skipped and decoding resumes at the next.
    if (n == 0) {
      ++i;
      continue;
    }
    const bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
    if (!control && cp != 0xFFFD) out.append(raw.substr(i, n));
    else if (cp == '\t') out.push_back(' ');
    i += n;
  }
  return std::string(text::trim(out));
}

}  // namespace hv::platform::linux
