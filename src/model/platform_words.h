#pragma once

#include <string>

namespace hv::model {

// The words of the system's texts that name the host platform or its
// frameworks. Every other word of a text is used as it stands; only these
// come from the platform implementation (platform/<os>/), so that each
// sentence keeps its form and says the truth on the machine it runs on.
//
// `macOS()` holds the original values; each platform implementation supplies
// its own (platform::linux::platformWords()), and the application hands that
// set to whatever builds a text with one of these words.
struct PlatformWords {
  std::string operatingSystem;    // "macOS"
  std::string computer;           // "Mac", as in "Unknown Mac"
  std::string processSource;      // "libproc"
  std::string graphicsFramework;  // "Metal"
  std::string deviceRegistry;     // "IORegistry"
  std::string translationLayer;   // "Rosetta"

  static PlatformWords macOS();

  bool operator==(const PlatformWords&) const = default;
};

}  // namespace hv::model
