/*
 * Determines which Apple chip the process runs on and picks the temperature keys that go with it.
 * The platform is detected on first use, under a once flag, from kernel parameters and the brand
 * text; its generation then selects one of the constant key lists. Callers check the platform,
 * pass the list to the controller reader, and can turn to the HID reader held beside it when the
 * list is empty or yields nothing.
 */
#include "providers/hardware_temperature_reader.h"

#include <charconv>

namespace hv::providers {

// "Apple M3 Pro" gives the digits "3" and so m3. The whole run of digits is read, so "Apple M12"
// is 12 and unknown rather than m1.
AppleSiliconGeneration generationFromBrand(std::string_view brand) {
  using G = AppleSiliconGeneration;
  if (brand.find("Apple A18") != std::string_view::npos) return G::a18;
  const auto at = brand.find("Apple M");
  if (at == std::string_view::npos) return G::unknown;
  // 7 is the length of "Apple M"; the rest may be empty, which leaves no digits and gives unknown.
  std::string_view rest = brand.substr(at + 7);
  std::size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  if (digits == 0) return G::unknown;
  unsigned number = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + digits, number);
  // A run of digits too long for unsigned is reported as an error and also ends as unknown.
  if (error != std::errc{} || end != rest.data() + digits) return G::unknown;
  switch (number) {
    case 1: return G::m1;
    case 2: return G::m2;
    case 3: return G::m3;
    case 4: return G::m4;
    case 5: return G::m5;
    default: return G::unknown;
  }
}

Platform detectPlatform(const Sysctl& sysctl) {
  const std::string brand = sysctl.string("machdep.cpu.brand_string").value_or("");
  // One sign is enough. sysctl.proc_translated is 1 in an Intel process run by Rosetta, which
  // itself implies Apple silicon.
  const bool appleSilicon = sysctl.int32("sysctl.proc_translated") == 1 || sysctl.int32("hw.optional.arm64") == 1 ||
                            brand.rfind("Apple ", 0) == 0;
  if (!appleSilicon) return {};
  // The generation can still be unknown here; the key lists are then empty, but the HID sensors
  // remain usable.
  return {true, generationFromBrand(brand)};
}

// Keys are case-sensitive: the m5 list holds both "Tp0U" and "Tp0u". Generations without a list,
// a18 among them, get an empty one. The references stay valid because the lists are static.
const std::vector<std::string>& appleSiliconCPUKeys(AppleSiliconGeneration generation) {
  using G = AppleSiliconGeneration;
  static const std::vector<std::string> m1{"Tp09", "Tp0T", "Tp01", "Tp05", "Tp0D", "Tp0H", "Tp0L", "Tp0P", "Tp0X", "Tp0b"};
  static const std::vector<std::string> m2{"Tp1h", "Tp1t", "Tp1p", "Tp1l", "Tp01", "Tp05",
                                           "Tp09", "Tp0D", "Tp0X", "Tp0b", "Tp0f", "Tp0j"};
  static const std::vector<std::string> m3{"Te05", "Te0L", "Te0P", "Te0S", "Tf04", "Tf09", "Tf0A", "Tf0B",
                                           "Tf0D", "Tf0E", "Tf44", "Tf49", "Tf4A", "Tf4B", "Tf4D", "Tf4E"};
  static const std::vector<std::string> m4{"Te05", "Te0S", "Te09", "Te0H", "Tp01", "Tp05",
                                           "Tp09", "Tp0D", "Tp0V", "Tp0Y", "Tp0b", "Tp0e"};
  static const std::vector<std::string> m5{"Tp00", "Tp04", "Tp08", "Tp0C", "Tp0G", "Tp0K", "Tp0O", "Tp0R", "Tp0U",
                                           "Tp0X", "Tp0a", "Tp0d", "Tp0g", "Tp0j", "Tp0m", "Tp0p", "Tp0u", "Tp0y"};
  static const std::vector<std::string> none;
  switch (generation) {
    case G::m1: return m1;
    case G::m2: return m2;
    case G::m3: return m3;
    case G::m4: return m4;
    case G::m5: return m5;
    default: return none;
  }
}

// The prefix does not separate the processors: on m3 both lists use "Tf" keys, with no key in
// common.
const std::vector<std::string>& appleSiliconGPUKeys(AppleSiliconGeneration generation) {
  using G = AppleSiliconGeneration;
  static const std::vector<std::string> m1{"Tg05", "Tg0D", "Tg0L", "Tg0T"};
  static const std::vector<std::string> m2{"Tg0f", "Tg0j"};
  static const std::vector<std::string> m3{"Tf14", "Tf18", "Tf19", "Tf1A", "Tf24", "Tf28", "Tf29", "Tf2A"};
  static const std::vector<std::string> m4{"Tg0G", "Tg0H", "Tg1U", "Tg1k", "Tg0K",
                                           "Tg0L", "Tg0d", "Tg0e", "Tg0j", "Tg0k"};
  static const std::vector<std::string> m5{"Tg0U", "Tg0X", "Tg0d", "Tg0g", "Tg0j", "Tg1Y", "Tg1c", "Tg1g"};
  static const std::vector<std::string> none;
  switch (generation) {
    case G::m1: return m1;
    case G::m2: return m2;
    case G::m3: return m3;
    case G::m4: return m4;
    case G::m5: return m5;
    default: return none;
  }
}

// Detects nothing yet; the kernel parameters are kept until the first platform() call and must not
// be null by then.
HardwareTemperatureReader::HardwareTemperatureReader(TemperatureServices services)
    : kernelParameters_(std::move(services.kernelParameters)),
      smc_(std::move(services.ioServices)),
      hid_(std::move(services.hidLibrary), std::move(services.clock)) {}

const Platform& HardwareTemperatureReader::platform() {
  // When both queues arrive together, one detects and the other waits, after which platform_ is
  // read without a lock because it no longer changes. If detection throws, the next call tries
  // again.
  std::call_once(platformOnce_, [this] { platform_ = detectPlatform(Sysctl(*kernelParameters_)); });
  return platform_;
}

// The key lists follow the platform, which is fixed once detected; the
// lists themselves are process-wide constants.
const std::vector<std::string>& HardwareTemperatureReader::cachedAppleSiliconCPUKeys() {
  return appleSiliconCPUKeys(platform().chipGeneration);
}

// Calls platform() itself, so it may come first. Other hardware has generation unknown and gets
// the empty list.
const std::vector<std::string>& HardwareTemperatureReader::cachedAppleSiliconGPUKeys() {
  return appleSiliconGPUKeys(platform().chipGeneration);
}

}  // namespace hv::providers
