#pragma once

#include "model/platform_words.h"

namespace hv::platform::linux {

// The Linux values of the words that name the host platform in the system's
// texts (see model::PlatformWords).
model::PlatformWords platformWords();

}  // namespace hv::platform::linux
