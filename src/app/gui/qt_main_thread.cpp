/*
 * Maps the main-thread interface onto Qt's queued calls and single-shot timers. This object is the
 * context of both, so callbacks run in its thread and are dropped once it is destroyed.
 */
#include "app/gui/qt_main_thread.h"

#include <QMetaObject>
#include <QTimer>
#include <atomic>
#include <climits>
#include <cmath>
#include <memory>

namespace hv::app::gui {

QtMainThread::QtMainThread(QObject* parent) : QObject(parent) {}

void QtMainThread::post(std::function<void()> fn) {
  // Queued to this object's thread; dropped with the object if it is gone.
  QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

int QtMainThread::delayMilliseconds(double seconds) {
  // The negated test also sends NaN to 0.
  if (!(seconds > 0)) return 0;
  const double ms = std::ceil(seconds * 1000.0);
  // 0.0101 s becomes 11 ms. The cap comes before the cast, which would be undefined beyond the
  // range of int.
  return ms >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(ms);
}

sampling::TaskHandle QtMainThread::after(double seconds, std::function<void()> fn) {
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  QTimer::singleShot(delayMilliseconds(seconds), Qt::PreciseTimer, this, [cancelled, fn = std::move(fn)] {
    if (!cancelled->load()) fn();
  });
  return sampling::TaskHandle(cancelled);
}

}  // namespace hv::app::gui
