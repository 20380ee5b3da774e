#pragma once

// Change announcements between core objects and their observers. Main thread
// only: a Signal is neither locked nor meant to be shared across threads.
//
// subscribe() returns a Subscription; the slot stays connected while the
// Subscription lives (or until the Signal is gone). A slot may unsubscribe
// itself or others, or subscribe new slots, while the signal is emitting:
// slots removed during an emission are not called afterwards, slots added
// during it are first called by the next emission.

#include <cstdint>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace hv::model {

class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
  Subscription(Subscription&& other) noexcept : disconnect_(std::exchange(other.disconnect_, {})) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      reset();
      disconnect_ = std::exchange(other.disconnect_, {});
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }

  void reset() {
    if (disconnect_) std::exchange(disconnect_, {})();
  }
  explicit operator bool() const { return static_cast<bool>(disconnect_); }

 private:
  std::function<void()> disconnect_;
};

template <class... Args>
class Signal {
 public:
  using Slot = std::function<void(const Args&...)>;

  Signal() : slots_(std::make_shared<std::vector<Entry>>()) {}
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  [[nodiscard]] Subscription subscribe(Slot slot) {
    const std::uint64_t id = nextId_++;
    slots_->push_back(Entry{id, std::make_shared<Slot>(std::move(slot))});
    std::weak_ptr<std::vector<Entry>> weak = slots_;
    return Subscription([weak, id] {
      if (auto slots = weak.lock()) {
        std::erase_if(*slots, [id](const Entry& e) { return e.id == id; });
      }
    });
  }

  void emit(const Args&... args) const {
    // Snapshot the slots so that (un)subscribing during the emission is safe;
    // a slot removed meanwhile is skipped by checking it is still connected.
    auto slots = slots_;
    std::vector<Entry> current = *slots;
    for (const Entry& e : current) {
      const bool connected = std::any_of(slots->begin(), slots->end(),
                                         [&](const Entry& x) { return x.id == e.id; });
      if (connected) (*e.slot)(args...);
    }
  }

  std::size_t subscriberCount() const { return slots_->size(); }

 private:
  struct Entry {
    std::uint64_t id;
    std::shared_ptr<Slot> slot;
  };
  std::shared_ptr<std::vector<Entry>> slots_;
  std::uint64_t nextId_ = 1;
};

}  // namespace hv::model
