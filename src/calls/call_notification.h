#pragma once

#include <QString>

#include <functional>

namespace diz::calls {

// The notification of an incoming call through the local notifications. On this desktop they can
// be set up but neither shown nor withdrawn: both fail, are logged, and nothing is shown.
class CallNotification {
 public:
  // What the local notifications do; empty: the refusing stand-in of this platform.
  struct Notifications {
    std::function<void()> initialize;
    std::function<void(const QString& title)> show;
    std::function<void()> withdraw;
  };

  explicit CallNotification(Notifications notifications = {}) : m_notifications(std::move(notifications)) {}

  void show();
  void withdraw();
  bool isInitialized() const { return m_initialized; }

 private:
  Notifications m_notifications;
  bool m_initialized = false;
};

}  // namespace diz::calls
