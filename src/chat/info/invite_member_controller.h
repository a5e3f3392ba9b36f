#pragma once

#include "backend/base/backend_models.h"
#include "backend/base/lifetime_token.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>

#include <QCoroTask>

#include <chrono>

namespace diz::chatinfo {

// The sheet "Mitglied einladen" of the chat info screen: the user directory searched 300 ms
// after the last keystroke, the own account left out, and an invitation per result, which in a
// room that is no space needs the same contact rule as a direct chat.
class InviteMemberController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY changed)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
  Q_PROPERTY(bool searching READ searching NOTIFY changed)
  // Each result: "userId", "name", "shortId", "avatarUrl".
  Q_PROPERTY(QVariantList results READ results NOTIFY changed)
  // "Benutzer suchen..." while the field is empty, else "Keine Benutzer gefunden".
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  static constexpr std::chrono::milliseconds kDebounce{300};

  explicit InviteMemberController(QObject* parent = nullptr);

  QString roomId() const { return m_roomId; }
  void setRoomId(const QString& roomId);
  QString query() const { return m_query; }
  // A change of the field: the search runs 300 ms later with this text unless another change
  // comes first.
  void setQuery(const QString& query);
  bool searching() const { return m_searching; }
  QVariantList results() const;
  const QList<backend::DizUser>& resultUsers() const { return m_results; }
  QString emptyText() const;
  QVariantMap texts() const { return m_texts; }
  bool searchPending() const { return m_debounce.isActive(); }

  // The clear button: the field emptied and the empty search run at once.
  Q_INVOKABLE void clear();
  Q_INVOKABLE void invite(const QString& userId);

  QCoro::Task<void> search(QString query);
  QCoro::Task<void> inviteFromSheet(QString userId);

 signals:
  void changed();
  // A search's answer was taken.
  void searched();

 private:
  QString m_roomId;
  QString m_query;
  QString m_pendingQuery;
  bool m_searching = false;
  QList<backend::DizUser> m_results;
  QTimer m_debounce;
  QVariantMap m_texts;
  backend::LifetimeToken m_lifetime{"InviteMemberController"};
};

}  // namespace diz::chatinfo
