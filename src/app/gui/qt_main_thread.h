#pragma once

// The main-thread interface on Qt's event loop: the thread that created the
// QtMainThread (the GUI thread) runs every callback. post() may be called
// from any thread; the callback is queued to the GUI thread's event loop.
// after() uses precise single-shot timers (never early: the delay is rounded
// up to whole milliseconds), so that a provider asked again one interval
// later is not refused by its gate for arriving a little too soon.
// Cancelling a handle stops its callback; the timer's wakeup still comes but
// does nothing.

#include <QObject>

#include "sampling/main_thread.h"

namespace hv::app::gui {

class QtMainThread final : public QObject, public sampling::MainThread {
  Q_OBJECT

 public:
  explicit QtMainThread(QObject* parent = nullptr);

  void post(std::function<void()> fn) override;
  sampling::TaskHandle after(double seconds, std::function<void()> fn) override;

  // Milliseconds a delay of `seconds` waits for: rounded up, at least 0.
  static int delayMilliseconds(double seconds);
};

}  // namespace hv::app::gui
