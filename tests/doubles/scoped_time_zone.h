#pragma once

// Sets the process's local time zone (the TZ variable) for a test's scope
// and restores the previous one afterwards.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace hv::testing {

class ScopedTimeZone {
 public:
  // A POSIX zone text: "UTC0", "<+0530>-5:30".
  explicit ScopedTimeZone(const char* zone) {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ScopedTimeZone() {
    if (saved_) {
      ::setenv("TZ", saved_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace hv::testing
