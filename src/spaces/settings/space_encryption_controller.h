#pragma once

// The data encryption card of the settings page: whether the vault of the space's ring is on,
// and its switching on, which cannot be undone here. Its texts are German only.

#include "backend/base/lifetime_token.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace diz::spacesettings {

class SpaceEncryptionController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(bool vaultOn READ vaultOn NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  // Empty: no progress row.
  Q_PROPERTY(QString progress READ progress NOTIFY changed)
  Q_PROPERTY(QString description READ description NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  // The two steps of the activation; empty: the vault's and the re-encryption of the space.
  struct Steps {
    std::function<QCoro::Task<bool>(QString spaceId)> enableAndWait;
    std::function<QCoro::Task<void>(QString spaceId)> reencrypt;
  };

  explicit SpaceEncryptionController(QObject* parent = nullptr);
  SpaceEncryptionController(Steps steps, QObject* parent = nullptr);

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool vaultOn() const;
  bool busy() const { return m_busy; }
  QString progress() const { return m_progress; }
  QString description() const;
  QVariantMap texts() const;

  // After the confirmation: the vault switched on and confirmed, then the existing entries
  // sealed; a failure shows "Aktivierung fehlgeschlagen: " with its text. Nothing while busy.
  Q_INVOKABLE void activate();
  QCoro::Task<bool> runActivation();

 signals:
  void changed();
  void activationEnded(bool ok);

 private:
  Steps m_steps;
  QString m_spaceId;
  bool m_busy = false;
  QString m_progress;
  backend::LifetimeToken m_lifetime{"SpaceEncryptionController"};
};

}  // namespace diz::spacesettings
