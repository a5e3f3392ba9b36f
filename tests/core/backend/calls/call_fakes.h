/*
 * Stands in for the app around a call manager: plain fields hold the rooms, members and events it
 * may read, and lists collect what it sends. A test fills the fields, passes ports() to the
 * manager and later reads the lists. The ports look at the fields on each call, so changes made
 * after that still take effect. None of the coroutines here suspends, so a manager call that waits
 * on nothing else is finished when it returns.
 */
#pragma once

// The call manager's ports over rooms, events and sends held in memory: what it read and sent,
// the invitations it can fetch, the histories it can search.

#include "backend/base/json.h"
#include "backend/calls/call_events.h"
#include "backend/calls/call_manager.h"
#include "base/text.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::backend::testing {

// One call to the sendEvent port, with the flag that tells an immediate send from a queued one.
struct SentCallEvent {
  QString roomId;
  QString type;
  Json content;
  bool immediate = false;
};

class CallFakes {
 public:
  QString own = QStringLiteral("@ich:hs");
  QList<DizRoom> rooms;
  // Room id to the users of that room. It is separate from joinedMemberCount, so a room can claim
  // nine members while two are listed.
  QHash<QString, QList<DizUser>> members;
  // Room id + "|" + event id to the event fetchEvent answers.
  QHash<QString, DizMessage> events;
  QHash<QString, QList<DizMessage>> histories;
  // Counts attempts, including those that then fail.
  int historyReads = 0;
  bool historyFails = false;
  QList<SentCallEvent> sent;
  // Makes sendEvent throw before it records, so `sent` holds successful sends only.
  bool sendFails = false;
  // Receivers and content of each device message; the event type is not kept.
  QList<QPair<QStringList, Json>> deviceMessages;
  QStringList readMarkers;

  // The functions capture this object by pointer, so it must stay alive and in place while a
  // manager uses them. Assigning a new CallFakes to the same variable keeps them valid.
  CallManager::Ports ports() {
    CallManager::Ports ports;
    ports.ownUserId = [this] { return std::optional<QString>(own); };
    ports.rooms = [this] { return rooms; };
    ports.room = [this](const QString& roomId) -> std::optional<DizRoom> {
      for (const DizRoom& room : std::as_const(rooms)) {
        if (room.roomId == roomId) return room;
      }
      return std::nullopt;
    };
    ports.member = [this](const QString& roomId, const QString& userId) -> std::optional<DizUser> {
      // An unknown room gives an empty list, so the search ends without a user instead of failing.
      for (const DizUser& user : members.value(roomId)) {
        if (user.userId == userId) return user;
      }
      return std::nullopt;
    };
    ports.members = [this](const QString& roomId) { return members.value(roomId); };
    ports.fetchEvent = [this](QString roomId, QString eventId) -> QCoro::Task<std::optional<DizMessage>> {
      const auto it = events.constFind(roomId + QLatin1Char('|') + eventId);
      if (it == events.constEnd()) co_return std::nullopt;
      co_return *it;
    };
    ports.history = [this](QString roomId) -> QCoro::Task<QList<DizMessage>> {
      ++historyReads;
      if (historyFails) throw StateError(QStringLiteral("Verlauf kaputt"));
      co_return histories.value(roomId);
    };
    ports.sendEvent = [this](QString roomId, QString type, Json content,
                             bool immediate) -> QCoro::Task<std::optional<QString>> {
      if (sendFails) throw StateError(QStringLiteral("kein Netz"));
      sent.append({roomId, type, content, immediate});
      // An immediate send answers with an event id numbered after the list, $gesendet1 for the
      // first entry. A queued send has no id yet and gives none.
      co_return immediate ? std::optional<QString>(QStringLiteral("$gesendet") + QString::number(sent.size()))
                          : std::nullopt;
    };
    ports.sendToDevices = [this](QStringList users, QString type, Json content) -> QCoro::Task<void> {
      Q_UNUSED(type);
      deviceMessages.append({users, content});
      co_return;
    };
    ports.setPrivateReadMarker = [this](QString roomId, QString eventId) -> QCoro::Task<void> {
      readMarkers.append(roomId + QLatin1Char('|') + eventId);
      co_return;
    };
    return ports;
  }

  // A one-to-one room the partner and the own user are joined to.
  DizRoom& addRoom(const QString& roomId, const QString& partner = QStringLiteral("@anna:hs"), qint64 joined = 2) {
    DizRoom room;
    room.roomId = roomId;
    room.name = roomId;
    room.membership = DizMembership::join;
    room.joinedMemberCount = joined;
    // With an empty partner the room has no known direct partner.
    if (!partner.isEmpty()) room.directPartnerId = partner;
    rooms.append(room);
    members[roomId] = {DizUser{own}, DizUser{partner, QStringLiteral("Anna Alt")}};
    // The reference points into `rooms`; adding another room may move the list and leave it
    // dangling.
    return rooms.last();
  }

  // The invitation the partner sent; fetchEvent answers it.
  DizMessage addInvite(const QString& roomId, const QString& eventId, const QString& callId,
                       const QString& sender = QStringLiteral("@anna:hs"), qint64 timeMs = 0,
                       std::optional<Json> content = std::nullopt) {
    DizMessage message;
    message.eventId = eventId;
    message.eventType = QString::fromLatin1(kCallInviteType);
    message.roomId = roomId;
    message.senderId = sender;
    // Given content replaces the standard one completely, so callId has no effect then. Tests use
    // this for invitations that lack a marker or a key.
    message.content = content ? *content : callInviteContent(callId, QStringLiteral("c2NobMO8c3NlbA=="), false);
    // Zero means that the message carries no time at all, not the start of the epoch.
    if (timeMs > 0) message.time = QDateTime::fromMSecsSinceEpoch(timeMs, Qt::UTC);
    // Must use the same key form as the fetchEvent port. The room's lastMessage is not touched; a
    // test that wants the scan to find the invitation sets it itself.
    events.insert(roomId + QLatin1Char('|') + eventId, message);
    return message;
  }

  // Gives copies in the order of sending.
  QList<SentCallEvent> sentOfType(const char* type) const {
    QList<SentCallEvent> found;
    for (const SentCallEvent& event : sent) {
      if (event.type == QLatin1String(type)) found.append(event);
    }
    return found;
  }
};

// An end of a call as the timeline brings it.
inline DizMessage callEnd(const QString& roomId, const QString& sender, const std::optional<QString>& callId,
                          qint64 timeMs = 0, const char* type = kCallHangupType) {
  DizMessage message;
  message.eventId = QStringLiteral("$ende");
  message.eventType = QString::fromLatin1(type);
  message.roomId = roomId;
  message.senderId = sender;
  Json content = Json::object();
  // Without a call id the key is left out entirely, so the end names no call, and the manager has
  // room and sender to go by.
  if (callId) content["call_id"] = toStdString(*callId);
  message.content = content;
  if (timeMs > 0) message.time = QDateTime::fromMSecsSinceEpoch(timeMs, Qt::UTC);
  return message;
}

}  // namespace diz::backend::testing
