#pragma once

#include "backend/base/lifetime_token.h"

#include <QtQml/qqmlregistration.h>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace diz::keys {

// The home screen's prompt to move to one code: shown once the session has synced with a native
// device session, while the account has no one-code marker and the prompt was not put off in
// the last 14 days. A marker written on another device hides it as soon as it arrives.
class RecoveryPromptController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString text READ text CONSTANT)
  Q_PROPERTY(QString switchLabel READ switchLabel CONSTANT)
  Q_PROPERTY(QString laterLabel READ laterLabel CONSTANT)

 public:
  static inline const QString kSnoozeKey = QStringLiteral("unified_recovery_banner_snoozed_at");
  static constexpr qint64 kSnoozeMs = qint64{14} * 24 * 3600 * 1000;

  explicit RecoveryPromptController(QObject* parent = nullptr);
  ~RecoveryPromptController() override;

  // Decided each time it is read; starts the marker check when that is not known.
  bool shown();
  std::optional<bool> snoozed() const { return m_snoozed; }
  std::optional<bool> unified() const { return m_unified; }
  QString title() const;
  QString text() const;
  QString switchLabel() const;
  QString laterLabel() const;

  // Reads the snooze and follows the marker.
  Q_INVOKABLE void start();
  // "Später": put off for 14 days.
  Q_INVOKABLE void snooze();
  // Whether the prompt was put off less than 14 days ago.
  static bool isSnoozed();

 signals:
  void changed();

 private:
  QCoro::Task<void> checkUnified();

  std::optional<bool> m_snoozed;
  std::optional<bool> m_unified;
  bool m_checking = false;
  QMetaObject::Connection m_markerChanges;
  backend::LifetimeToken m_lifetime{"RecoveryPromptController"};
};

}  // namespace diz::keys
