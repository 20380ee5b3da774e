#pragma once

// A card's equality guard with a count of the rebuilds it let through, so
// that the redraw rule (a card is rebuilt only when its revisions change)
// can be observed.

#include <utility>

#include "ui/toolkit/revision_guard.h"

namespace hv::ui::components {

template <class Key>
class SectionGuard {
 public:
  template <class Rebuild>
  bool rebuildIfChanged(const Key& key, Rebuild&& rebuild) {
    if (!guard_.rebuildIfChanged(key, std::forward<Rebuild>(rebuild))) return false;
    ++rebuilds_;
    return true;
  }
  // The next key rebuilds, whatever it is (after a palette change).
  void invalidate() { guard_.invalidate(); }
  int rebuildCount() const { return rebuilds_; }

 private:
  toolkit::RevisionGuard<Key> guard_;
  int rebuilds_ = 0;
};

}  // namespace hv::ui::components
