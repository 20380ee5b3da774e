#pragma once

// Scripted process services: a table of processes served as the listing,
// task records, paths and names, with failures, listings that outgrow their
// buffer, processes that vanish mid-read, and call counts; a timebase.

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/process_library.h"
#include "platform/task_record.h"

namespace hv::testing {

class FakeProcessLibrary final : public platform::ProcessLibrary {
 public:
  struct Process {
    std::uint64_t startSeconds = 1'700'000'000;
    std::uint64_t startMicroseconds = 0;
    std::uint64_t user = 0;    // ticks
    std::uint64_t system = 0;  // ticks
    std::uint64_t resident = 0;
    std::optional<std::string> path;  // bytes as the service returns them
    std::optional<std::string> name;
    int recordSize = static_cast<int>(platform::process::taskAllInfoSize);  // what proc_pidinfo answers
  };
  std::map<std::int32_t, Process> processes;  // listed in pid order

  // The count answer, when set (else the table's size).
  std::optional<int> countAnswer;
  // Identifiers the listing claims beyond the table (fill the buffer).
  int phantomPIDs = 0;
  bool failListing = false;
  // Called at each task-record read, before it is answered (a process can
  // vanish mid-read).
  std::function<void(std::int32_t)> beforeTaskRead;

  std::vector<int> listingBufferEntries;  // entries offered at each listing
  std::map<std::int32_t, int> pathReads, nameReads;

  Process& add(std::int32_t pid, std::optional<std::string> path = std::nullopt,
               std::optional<std::string> name = std::nullopt) {
    Process& p = processes[pid];
    p.path = std::move(path);
    p.name = std::move(name);
    return p;
  }

  int proc_listallpids(std::int32_t* buffer, int bufferSize) override {
    if (buffer == nullptr) return countAnswer ? *countAnswer : static_cast<int>(processes.size());
    const int entries = bufferSize / static_cast<int>(sizeof(std::int32_t));
    listingBufferEntries.push_back(entries);
    if (failListing) return 0;
    int written = 0;
    for (const auto& [pid, process] : processes) {
      if (written >= entries) break;
      buffer[written++] = pid;
    }
    for (int i = 0; i < phantomPIDs && written < entries; ++i) buffer[written++] = 1'000'000 + i;
    return written;
  }

  int proc_pidinfo(std::int32_t pid, int flavor, std::uint64_t, void* buffer, int bufferSize) override {
    if (beforeTaskRead) beforeTaskRead(pid);
    auto it = processes.find(pid);
    if (it == processes.end() || flavor != platform::process::pidTaskAllInfo ||
        bufferSize < static_cast<int>(platform::process::taskAllInfoSize))
      return 0;
    const Process& p = it->second;
    platform::process::TaskRecordFields fields;
    fields.pid = static_cast<std::uint32_t>(pid);
    fields.startSeconds = p.startSeconds;
    fields.startMicroseconds = p.startMicroseconds;
    fields.residentSizeBytes = p.resident;
    fields.totalUser = p.user;
    fields.totalSystem = p.system;
    auto record = platform::process::taskRecord(fields);
    std::memcpy(buffer, record.data(), record.size());
    return p.recordSize;
  }

  int proc_pidpath(std::int32_t pid, char* buffer, std::uint32_t bufferSize) override {
    ++pathReads[pid];
    return answer(pid, &Process::path, buffer, bufferSize);
  }
  int proc_name(std::int32_t pid, char* buffer, std::uint32_t bufferSize) override {
    ++nameReads[pid];
    return answer(pid, &Process::name, buffer, bufferSize);
  }

 private:
  int answer(std::int32_t pid, std::optional<std::string> Process::*field, char* buffer, std::uint32_t size) {
    auto it = processes.find(pid);
    if (it == processes.end() || !(it->second.*field)) return 0;
    const std::string& text = *(it->second.*field);
    if (text.size() + 1 > size) return 0;
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = 0;
    return static_cast<int>(text.size());
  }
};

class FakeTimebase final : public platform::Timebase {
 public:
  std::optional<platform::TimebaseInfo> info;
  bool mach_timebase_info(platform::TimebaseInfo& out) override {
    if (!info) return false;
    out = *info;
    return true;
  }
};

}  // namespace hv::testing
