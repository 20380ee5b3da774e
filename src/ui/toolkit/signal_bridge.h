#pragma once

// Core change announcements (model::Signal) as Qt signals. Main thread only,
// like the Signals themselves.
//
// A SignalBridge subscribes for as long as it lives and re-emits every
// announcement as `emitted()`, synchronously. Signals that announce a value
// before it is stored (the settings' will-change signals) carry it as their
// argument: use observe() to receive it, or connect to `emitted()` with
// Qt::QueuedConnection to read the stored value once the setter returned.

#include <QObject>
#include <functional>
#include <utility>

#include "model/signal.h"

namespace hv::ui::toolkit {

class SignalBridge : public QObject {
  Q_OBJECT

 public:
  template <class... Args>
  SignalBridge(model::Signal<Args...>& signal, QObject* parent) : QObject(parent) {
    subscription_ = signal.subscribe([this](const Args&...) { Q_EMIT emitted(); });
  }

  // Also calls `slot` with the announcement's arguments, before `emitted()`.
  template <class... Args, class Slot>
  SignalBridge(model::Signal<Args...>& signal, QObject* parent, Slot slot) : QObject(parent) {
    subscription_ = signal.subscribe([this, slot = std::move(slot)](const Args&... args) {
      slot(args...);
      Q_EMIT emitted();
    });
  }

  // Ends the subscription early (destruction ends it too).
  void disconnectFromSource() { subscription_.reset(); }
  bool isConnectedToSource() const { return static_cast<bool>(subscription_); }

 Q_SIGNALS:
  void emitted();

 private:
  model::Subscription subscription_;
};

// Calls `slot` with the signal's arguments for every announcement while
// `context` lives (the bridge is a child of `context`).
template <class... Args, class Slot>
SignalBridge* observe(model::Signal<Args...>& signal, QObject* context, Slot slot) {
  return new SignalBridge(signal, context, std::move(slot));
}

// Calls `slot` (without arguments) for every announcement while `context`
// lives.
template <class... Args, class Slot>
SignalBridge* bridge(model::Signal<Args...>& signal, QObject* context, Slot slot) {
  auto* b = new SignalBridge(signal, context);
  QObject::connect(b, &SignalBridge::emitted, context, std::move(slot));
  return b;
}

}  // namespace hv::ui::toolkit
