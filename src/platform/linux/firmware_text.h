#pragma once

#include <string>
#include <string_view>

namespace hv::platform::linux {

// A name that firmware or a driver hands out (a battery's model name, a
// filesystem label), made fit to show: bytes that are not valid UTF-8,
// control characters and replacement characters (U+FFFD, which a capture or
// a lossy decoder leaves for such bytes) are dropped, then surrounding
// whitespace. "LNV-45N1\xEF\xBF\xBD\xEF\xBF\xBD" becomes "LNV-45N1".
std::string cleanFirmwareText(std::string_view raw);

}  // namespace hv::platform::linux
