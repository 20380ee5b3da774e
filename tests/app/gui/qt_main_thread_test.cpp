// The main-thread interface on Qt's event loop.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <atomic>
#include <thread>
#include <vector>

#include "app/gui/qt_main_thread.h"

namespace hv::app::gui {
namespace {

TEST(QtMainThread, PostsFromWorkerThreadsRunOnTheGUIThreadInOrder) {
  QtMainThread main;
  // order has no lock because the posted calls are expected to run on this thread; onGUIThread is
  // atomic so that a call on the wrong thread can record itself.
  std::vector<int> order;
  std::atomic<bool> onGUIThread{true};
  QThread* gui = QThread::currentThread();
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) {
      main.post([&, i] {
        if (QThread::currentThread() != gui) onGUIThread = false;
        order.push_back(i);
      });
    }
  });
  // Joining blocks this thread without running its event loop, so all 100 calls are posted and
  // none has run yet. qWaitFor then runs the loop, and the ASSERT around it keeps the indexing
  // below within 100 entries.
  worker.join();
  EXPECT_TRUE(order.empty());  // queued, not run on the worker
  ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 100; }, 2000));
  EXPECT_TRUE(onGUIThread);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
}

TEST(QtMainThread, AfterWaitsAtLeastTheDelayAndCancellingStopsIt) {
  QtMainThread main;
  QElapsedTimer clock;
  clock.start();
  qint64 ranAt = -1;
  bool cancelledRan = false;
  main.after(0.05, [&] { ranAt = clock.elapsed(); });
  sampling::TaskHandle cancelled = main.after(0.02, [&] { cancelledRan = true; });
  cancelled.cancel();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ranAt >= 0; }, 2000));
  EXPECT_GE(ranAt, 50);
  // The cancelled call was due at 20 ms; at least 50 have passed, and 30 more give a late one time
  // to show.
  QTest::qWait(30);
  EXPECT_FALSE(cancelledRan);
  EXPECT_TRUE(cancelled.isCancelled());
}

TEST(QtMainThread, DelaysRoundUpToWholeMilliseconds) {
  EXPECT_EQ(QtMainThread::delayMilliseconds(0), 0);
  EXPECT_EQ(QtMainThread::delayMilliseconds(-1), 0);
  // 0.0301 s is 30.1 ms and becomes 31, while 0.15 s stays at 150. 1e12 s is 1e15 ms, more than an
  // int holds, and ends at INT_MAX.
  EXPECT_EQ(QtMainThread::delayMilliseconds(0.0301), 31);
  EXPECT_EQ(QtMainThread::delayMilliseconds(0.15), 150);
  EXPECT_EQ(QtMainThread::delayMilliseconds(1e12), INT_MAX);
  EXPECT_EQ(QtMainThread::delayMilliseconds(std::nan("")), 0);
}

}  // namespace
}  // namespace hv::app::gui
