#include <cstdio>
#include <cstring>

#include "hv/build_config.h"

int main(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "--version") == 0)) {
    std::printf("Host Vitals %s (%s)\n", hv::build::version, hv::build::buildNumber);
    return 0;
  }
  std::fprintf(stderr, "host-vitals: nothing to run yet\n");
  return 2;
}
