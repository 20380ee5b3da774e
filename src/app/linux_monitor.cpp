/*
 * Joins the Linux readers to a SystemMonitor by passing it a factory for the sampler instead of a
 * finished sampler. Each call of the factory builds new readers, so no reader state carries over
 * from one sampler to another.
 */
#include "app/linux_monitor.h"

#include "app/linux_readers.h"
#include "platform/linux/platform_words.h"
#include "sampling/serial_queue.h"

namespace hv::app {

std::shared_ptr<sampling::SystemMonitor> makeLinuxMonitor(model::AppSettings& settings,
                                                          sampling::MainThread& mainThread,
                                                          std::shared_ptr<const platform::Clock> clock,
                                                          const std::string& sysroot) {
  // Copies the clock, because the next statement moves the parameter away. The factory captures
  // this environment by value and so does not depend on this function's locals.
  ReaderEnvironment environment{platform::linux::FileRoot(sysroot), clock};
  return sampling::SystemMonitor::create(
      settings, mainThread, std::move(clock),
      [environment] {
        return std::make_unique<sampling::SystemSampler>(makeLinuxReaders(environment), environment.clock,
                                                         sampling::SerialQueue::factory());
      },
      platform::linux::platformWords());
}

}  // namespace hv::app
