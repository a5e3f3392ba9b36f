#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/lifetime_token.h"
#include "shared/platform_channel.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>

class QClipboard;

namespace diz::shared {

// Puts a secret (a recovery key) on the clipboard for a minute: the host clears it when it can;
// where it cannot, the app does, and only while the clipboard still holds what was copied.
class SecureCopy : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds kClearAfter{60};

  // `clipboard`: the application's when none, looked up at the copy. The app's one goes over
  // the host's channel (the app's own ScreenGuard here).
  SecureCopy(std::shared_ptr<PlatformChannel> channel, backend::Clock clock = {}, QClipboard* clipboard = nullptr,
             QObject* parent = nullptr);

  // Cancels the app's clear of an earlier copy. A failure other than the host's missing or
  // failing handler is passed on.
  QCoro::Task<void> copySecret(QString text);

 signals:
  // The app's own clear ran (cleared: the clipboard still held the secret and was emptied).
  void clearRan(bool cleared);

 private:
  void clearLater(const QString& text);
  QClipboard* targetClipboard() const;

  std::shared_ptr<PlatformChannel> m_channel;
  backend::Clock m_clock;
  QClipboard* m_clipboard;
  // Each copy counts up; a clear scheduled for an earlier copy finds a newer number and stops.
  quint64 m_copies = 0;
  backend::LifetimeToken m_lifetime{"SecureCopy"};
};

// The copy through the app's SecureCopy while it lives; nothing once it went.
QCoro::Task<void> copySecretWhileAlive(QPointer<SecureCopy> copy, QString text);

}  // namespace diz::shared
