/*
 * Reads two kernel clocks and turns their seconds and nanoseconds into a double for uptime and a
 * date for the wall clock.
 */
#include "platform/linux/linux_clock.h"

#include <time.h>

namespace hv::platform::linux {

double LinuxClock::uptime() const {
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

model::Date LinuxClock::now() const {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  // Integer division drops anything below a microsecond: 1999 ns counts as 1.
  return model::Date{std::chrono::seconds{ts.tv_sec} +
                     std::chrono::microseconds{ts.tv_nsec / 1000}};
}

}  // namespace hv::platform::linux
