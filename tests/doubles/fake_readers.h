/*
 * A test fills the public slots, passes the result of readers() to the code under test, and then
 * inspects the log through calls(). The lambdas in that result hold a plain pointer to this
 * object, so it must outlive them. One mutex guards the log, and a read copies its slot under the
 * same lock in which it notes the time.
 */
#pragma once

// Scripted readers for the sampler and monitor: each operation returns what
// the test last put in its slot, counts its calls and notes the uptime of
// each call. Thread-safe, so the same fakes serve tests on real queues.

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

#include "model/records.h"
#include "platform/clock.h"
#include "sampling/sampler_readers.h"

namespace hv::testing {

class FakeReaders {
 public:
  explicit FakeReaders(std::shared_ptr<const platform::Clock> clock) : clock_(std::move(clock)) {
    systemInfo.hostName = "host";
    systemInfo.operatingSystem = "Test OS";
  }

  // Scripted results (set before the read runs).
  std::optional<model::CPUStats> cpu;
  std::optional<model::MemoryStats> memory;
  std::optional<model::NetworkStats> network;
  model::SystemInfoStats systemInfo;
  model::ProcessSample processes;
  std::optional<std::vector<model::GPUStats>> gpus;
  std::optional<std::vector<model::VolumeStats>> volumes;
  model::PowerReadResult power = model::PowerReadResult::failure();

  struct Calls {
    std::vector<double> cpu, memory, network, system, processes, gpus, volumes, power;
    // Resets are only counted; their uptime is not noted.
    int resetCPU = 0, resetNetwork = 0, resetProcesses = 0;
    std::vector<bool> networkIncludePointToPoint;
    std::vector<double> networkUptime;
  };
  // Returns a copy, so a test can examine the log while queues go on adding to it.
  Calls calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

  sampling::SamplerReaders readers() {
    sampling::SamplerReaders r;
    r.cpu = [this] { return record(calls_.cpu, cpu); };
    r.resetCPU = [this] { count(calls_.resetCPU); };
    r.memory = [this] { return record(calls_.memory, memory); };
    // Does its own locking instead of calling record(), which would lock the non-recursive mutex a
    // second time. networkUptime keeps the uptime the caller passed in, network the clock's at the
    // moment of the call.
    r.network = [this](bool includePointToPoint, double uptime) {
      std::lock_guard lock(mutex_);
      calls_.networkIncludePointToPoint.push_back(includePointToPoint);
      calls_.networkUptime.push_back(uptime);
      calls_.network.push_back(clock_->uptime());
      return network;
    };
    r.resetNetwork = [this] { count(calls_.resetNetwork); };
    r.systemInfo = [this] { return record(calls_.system, systemInfo); };
    r.processes = [this] { return record(calls_.processes, processes); };
    r.resetProcesses = [this] { count(calls_.resetProcesses); };
    r.gpus = [this] { return record(calls_.gpus, gpus); };
    r.volumes = [this] { return record(calls_.volumes, volumes); };
    r.power = [this] { return record(calls_.power, power); };
    return r;
  }

 private:
  // `value` refers to the slot itself, so a result changed between two reads shows in the second.
  template <class T>
  T record(std::vector<double>& times, const T& value) {
    std::lock_guard lock(mutex_);
    times.push_back(clock_->uptime());
    return value;
  }
  void count(int& counter) {
    std::lock_guard lock(mutex_);
    ++counter;
  }

  std::shared_ptr<const platform::Clock> clock_;
  mutable std::mutex mutex_;
  Calls calls_;
};

}  // namespace hv::testing
