#pragma once

// The dialog that deletes a whole space: an optional farewell, the space's name typed to
// confirm, then the deletion with its progress; on success the rail has no space selected and
// the home route shows. Only owners of a space other than the community space get it.

#include "backend/base/lifetime_token.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

namespace diz::spacenav {

class SpaceRailState;

class SpaceDeletionController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(QString spaceName READ spaceName NOTIFY changed)
  Q_PROPERTY(QString farewell READ farewell WRITE setFarewell NOTIFY changed)
  Q_PROPERTY(QString typedName READ typedName WRITE setTypedName NOTIFY changed)
  Q_PROPERTY(bool mayDelete READ mayDelete NOTIFY changed)
  Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  // What the last deletion's snack bar said; empty before one ended.
  Q_PROPERTY(QString outcome READ outcome NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit SpaceDeletionController(QObject* parent = nullptr);
  // A given rail instead of the installed account's (tests).
  explicit SpaceDeletionController(SpaceRailState* state, QObject* parent = nullptr);

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString spaceName() const;
  QString farewell() const { return m_farewell; }
  void setFarewell(const QString& text);
  QString typedName() const { return m_typed; }
  void setTypedName(const QString& text);
  bool busy() const { return m_busy; }
  QString outcome() const { return m_outcome; }
  // An owner (level 100 or more) of a mirrored space that is not the community space.
  bool mayDelete() const;
  bool canConfirm() const { return !m_busy && mayDelete() && typedNameMatches(spaceName(), m_typed); }
  QVariantMap texts() const;

  // The typed text, trimmed, equals the name exactly; an empty name never matches.
  static bool typedNameMatches(const QString& name, const QString& typed);
  // "Space gelöscht." or, when steps failed on the way, how many did.
  static QString doneText(int failures);

  // Runs the deletion; nothing unless it may be confirmed.
  Q_INVOKABLE void deleteSpace();

 signals:
  void changed();
  // The deletion ended; on success the rail's selection is reset and the home route shown.
  void finished(bool deleted);

 private:
  SpaceRailState* state() const;

  QPointer<SpaceRailState> m_state;
  bool m_givenState = false;
  QString m_spaceId;
  QString m_farewell;
  QString m_typed;
  bool m_busy = false;
  QString m_outcome;
  backend::LifetimeToken m_lifetime{"SpaceDeletionController"};
};

}  // namespace diz::spacenav
