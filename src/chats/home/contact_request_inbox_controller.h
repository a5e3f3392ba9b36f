#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/backend_models.h"
#include "backend/base/lifetime_token.h"
#include "people/invites/contact_request_service.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <chrono>
#include <functional>
#include <optional>

namespace diz::backend {
class RoomMirror;
}

namespace diz::home {

// The requests inbox above the chat list: who asks, accepting (one run per request), and
// dropping, silently or with the sender blocked. Redrawn on every change of the mirror.
class ContactRequestInboxController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int count READ count NOTIFY changed)
  Q_PROPERTY(QString head READ head NOTIFY changed)
  // Per request: "roomId", "title", "subtitle", "isSpace", "accepting".
  Q_PROPERTY(QVariantList requests READ requestRows NOTIFY changed)
  // The drop sheet's request, empty while it is closed, and its texts.
  Q_PROPERTY(QString dropRoomId READ dropRoomId NOTIFY dropChanged)
  Q_PROPERTY(QString dropBlockLabel READ dropBlockLabel NOTIFY dropChanged)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  static constexpr std::chrono::milliseconds kJoinPoll{200};
  static constexpr std::chrono::milliseconds kJoinWait{5000};

  struct Parts {
    std::function<QList<invites::ContactRequest>()> pending;
    std::function<QCoro::Task<invites::AnnahmeAusgang>(invites::ContactRequest)> accept;
    std::function<QCoro::Task<void>(invites::ContactRequest)> dismiss;
    std::function<QCoro::Task<void>(invites::ContactRequest)> dismissAndBlock;
    // The mirrored room (RoomsFacade::room).
    std::function<std::optional<backend::DizRoom>(const QString& roomId)> room;
    // The account's clock, which the wait for a space's join runs on.
    backend::Clock clock;
    // Where the redraw notices come from; none: only the inbox's own actions redraw.
    backend::RoomMirror* mirror = nullptr;
  };

  // Over the installed account's requests.
  explicit ContactRequestInboxController(QObject* parent = nullptr);
  ContactRequestInboxController(Parts parts, QObject* parent = nullptr);

  static Parts installedParts();
  // The inviter's id up to its first ":", without the leading "@".
  static QString titleOf(const invites::ContactRequest& request);
  static QString subtitleOf(const invites::ContactRequest& request);
  static QString headOf(int count);
  static QString failedText();
  static QString goneText();

  int count() const { return int(m_requests.size()); }
  QString head() const { return headOf(count()); }
  QVariantList requestRows() const;
  const QList<invites::ContactRequest>& requests() const { return m_requests; }
  bool isAccepting(const QString& roomId) const { return m_accepting.contains(roomId); }
  QString dropRoomId() const { return m_dropRoomId; }
  QString dropBlockLabel() const;
  QVariantMap texts() const;

  Q_INVOKABLE void refresh();
  // A second tap while the first runs does nothing.
  Q_INVOKABLE void accept(const QString& roomId);
  Q_INVOKABLE void openDrop(const QString& roomId);
  // "weg" drops silently, "block" drops and blocks; anything else changes nothing.
  Q_INVOKABLE void answerDrop(const QString& answer);

 signals:
  void changed();
  void dropChanged();
  // An acceptance or a drop ended.
  void actionFinished();

 private:
  std::optional<invites::ContactRequest> requestOf(const QString& roomId) const;
  QCoro::Task<void> runAccept(invites::ContactRequest request);
  QCoro::Task<void> runDrop(invites::ContactRequest request, bool block);
  QCoro::Task<void> openAcceptedSpace(QString roomId);

  Parts m_parts;
  QList<invites::ContactRequest> m_requests;
  QSet<QString> m_accepting;
  QString m_dropRoomId;
  QMetaObject::Connection m_mirrorChanged;
  backend::LifetimeToken m_lifetime{"ContactRequestInboxController"};
};

}  // namespace diz::home
