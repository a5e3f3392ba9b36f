#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <optional>

namespace diz::calls {

// Keeps the display on while held: org.freedesktop.ScreenSaver's Inhibit on the session bus, and
// UnInhibit with its cookie on release. Where the bus or that service is missing nothing happens.
class ScreenWakeLock : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kService = "org.freedesktop.ScreenSaver";
  static constexpr const char* kPath = "/org/freedesktop/ScreenSaver";

  explicit ScreenWakeLock(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
  // Releases a lock still held.
  ~ScreenWakeLock() override;

  // Asks the screen saver to stay off; the answer's cookie is kept.
  void acquire(const QString& reason);
  void release();
  // The screen saver answered with a cookie, and it was not released since.
  bool held() const { return m_cookie.has_value(); }

 signals:
  void heldChanged();

 private:
  QDBusConnection m_bus;
  bool m_wanted = false;
  std::optional<uint> m_cookie;
  // An answer to an earlier acquire finds a newer number.
  quint64 m_generation = 0;
};

}  // namespace diz::calls
