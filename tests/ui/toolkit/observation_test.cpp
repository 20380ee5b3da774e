/*
 * Checks two helpers: a bridge that passes the announcements of a model::Signal on to Qt signals
 * or callbacks, and a guard that runs a rebuild only when its key differs from the last one. A
 * bridge depends on both a source and a context object, so the tests cover either of them being
 * destroyed first.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <memory>
#include <vector>

#include "model/signal.h"
#include "ui/toolkit/revision_guard.h"
#include "ui/toolkit/signal_bridge.h"

namespace hv::ui::toolkit {
namespace {

TEST(SignalBridge, OneQtSignalPerAnnouncementWhileTheContextLives) {
  model::Signal<> changed;
  auto context = std::make_unique<QObject>();
  int received = 0;
  // The context owns the bridge, so this pointer must not be used after the reset below.
  auto* bridge = new SignalBridge(changed, context.get());
  QObject::connect(bridge, &SignalBridge::emitted, context.get(), [&] { ++received; });

  changed.emit();
  changed.emit();
  EXPECT_EQ(received, 2);
  EXPECT_EQ(changed.subscriberCount(), 1u);

  context.reset();  // the bridge goes with its context
  EXPECT_EQ(changed.subscriberCount(), 0u);
  changed.emit();
  EXPECT_EQ(received, 2);
}

TEST(SignalBridge, ObserveHandsOnTheAnnouncedValue) {
  // A will-change announcement carries the value before it is stored.
  model::Signal<double> willChange;
  QObject context;
  std::vector<double> values;
  observe(willChange, &context, [&](double v) { values.push_back(v); });
  willChange.emit(5);
  willChange.emit(0.5);
  EXPECT_EQ(values, (std::vector<double>{5, 0.5}));
}

TEST(SignalBridge, OutlivingTheSourceIsSafe) {
  QObject context;
  int received = 0;
  {
    // The inner block makes the source die before the context, the reverse of the first test.
    model::Signal<> source;
    bridge(source, &context, [&] { ++received; });
    source.emit();
  }
  EXPECT_EQ(received, 1);  // and destroying the context later touches nothing
}

TEST(RevisionGuard, RebuildsOnlyWhenTheKeyChanges) {
  struct Key {
    std::uint64_t cpu;
    std::uint64_t processes;
    bool operator==(const Key&) const = default;
  };
  RevisionGuard<Key> guard;
  int rebuilds = 0;
  auto rebuild = [&] { ++rebuilds; };
  EXPECT_TRUE(guard.rebuildIfChanged({0, 0}, rebuild));  // first draw
  EXPECT_FALSE(guard.rebuildIfChanged({0, 0}, rebuild));
  EXPECT_TRUE(guard.rebuildIfChanged({1, 0}, rebuild));
  EXPECT_TRUE(guard.rebuildIfChanged({1, 1}, rebuild));
  EXPECT_FALSE(guard.rebuildIfChanged({1, 1}, rebuild));
  // After invalidate an equal key counts as changed, which gives four rebuilds: {0, 0}, {1, 0},
  // {1, 1} and {1, 1} again.
  guard.invalidate();
  EXPECT_TRUE(guard.rebuildIfChanged({1, 1}, rebuild));
  EXPECT_EQ(rebuilds, 4);
}

}  // namespace
}  // namespace hv::ui::toolkit
