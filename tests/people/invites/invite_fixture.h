#pragma once

// Rooms in a real mirror and the invitation rules over plain sets: who is a contact, which rooms
// a joined space lists. The services' calls out are recorded, and fail where a case says so.

#include "backend/base/backend_models.h"
#include "backend/mirror/room_mirror.h"
#include "people/invites/invite_rules.h"
#include "people/rooms/bot_accounts.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <stdexcept>

namespace diz::invites::testing {

inline QStringList texts(std::initializer_list<const char*> items) {
  QStringList list;
  for (const char* item : items) list.append(QString::fromUtf8(item));
  return list;
}

inline backend::DizRoom invitation(const QString& roomId, std::optional<QString> inviter) {
  backend::DizRoom room{roomId, QStringLiteral("Raum ") + roomId};
  room.membership = backend::DizMembership::invite;
  room.inviterId = std::move(inviter);
  return room;
}

inline backend::DizRoom asSpace(backend::DizRoom room) {
  room.isSpace = true;
  room.roomType = QStringLiteral("m.space");
  return room;
}

inline backend::DizRoom asDirect(backend::DizRoom room) {
  room.isDirect = true;
  room.directPartnerId = room.inviterId;
  return room;
}

inline backend::DizRoom asStatusRoom(backend::DizRoom room) {
  room.roomType = QStringLiteral("com.diz.status_room");
  return room;
}

inline backend::DizRoom joined(backend::DizRoom room) {
  room.membership = backend::DizMembership::join;
  return room;
}

// What the rules read, as sets the test fills; the bots as the start configures them.
struct RuleWorld {
  RuleWorld() { rooms::BotAccounts::configure(texts({"@space-bot:other.example", "@support-bot:elsewhere.org"})); }

  QSet<QString> contacts;
  QSet<QString> spaceChildren;
  // Inviters that only the own member event names (direct invitations).
  QHash<QString, QString> directInviters;

  InviteRules rules() {
    InviteRules rules;
    rules.directInviter = [this](const QString& roomId) -> std::optional<QString> {
      if (!directInviters.contains(roomId)) return std::nullopt;
      return directInviters.value(roomId);
    };
    rules.inJoinedSpace = [this](const QString& roomId) { return spaceChildren.contains(roomId); };
    rules.isContact = [this](const QString& userId) { return contacts.contains(userId); };
    return rules;
  }
};

// Joins that are recorded and fail with the text a room is given.
struct Joins {
  QStringList calls;
  QHash<QString, QString> failures;

  QCoro::Task<void> join(QString roomId) {
    calls.append(roomId);
    if (failures.contains(roomId)) throw std::runtime_error(failures.value(roomId).toStdString());
    co_return;
  }
};

}  // namespace diz::invites::testing
