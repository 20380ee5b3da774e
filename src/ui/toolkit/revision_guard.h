#pragma once

// The equality guard: a widget that shows one section of the dashboard keeps
// the key it last drew (the section's revision counters, or a small value
// such as the header's interval and pause state) and rebuilds only when a
// new key differs. Main thread only.

#include <optional>
#include <utility>

namespace hv::ui::toolkit {

template <class Key>
class RevisionGuard {
 public:
  // True, and remembers `key`, when nothing was drawn yet or `key` differs
  // from the key last drawn; false otherwise.
  bool changed(const Key& key) {
    if (last_ && *last_ == key) return false;
    last_ = key;
    return true;
  }

  // Calls `rebuild` only when `key` changed; returns whether it did.
  template <class Rebuild>
  bool rebuildIfChanged(const Key& key, Rebuild&& rebuild) {
    if (!changed(key)) return false;
    std::forward<Rebuild>(rebuild)();
    return true;
  }

  // Forgets the last key, so that the next key rebuilds (after an appearance
  // change, for example).
  void invalidate() { last_.reset(); }
  const std::optional<Key>& lastKey() const { return last_; }

 private:
  std::optional<Key> last_;
};

}  // namespace hv::ui::toolkit
