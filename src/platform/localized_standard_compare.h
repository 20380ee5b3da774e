#pragma once

#include <string>

namespace hv::platform {

// The platform's file-browser ordering of names: case-insensitive, runs of
// digits compared by their numeric value ("Disk 9" before "Disk 10").
// Negative, zero or positive like a three-way comparison.
int localizedStandardCompare(const std::string& a, const std::string& b);

}  // namespace hv::platform
