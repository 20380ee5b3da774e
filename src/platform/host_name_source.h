#pragma once

// The machine's host name as the process-information service reports it.

#include <string>

namespace hv::platform {

class HostNameSource {
 public:
  virtual ~HostNameSource() = default;
  // The host name text (empty when the system has none).
  virtual std::string hostName() = 0;
};

}  // namespace hv::platform
