/*
 * Supplies the fixed Linux wording for the shared platform texts, as a new value on each call.
 */
#include "platform/linux/platform_words.h"

namespace hv::platform::linux {

model::PlatformWords platformWords() {
  return model::PlatformWords{
      .operatingSystem = "Linux",
      .computer = "Linux computer",
      .processSource = "procfs",
      .graphicsFramework = "DRM",
      .deviceRegistry = "sysfs",
      .translationLayer = "emulation",
  };
}

}  // namespace hv::platform::linux
