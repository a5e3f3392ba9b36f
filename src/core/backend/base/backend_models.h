#pragma once

// The backend's value types with their text forms. Each carries only what its text form and
// its equality need so far; the Parts that build a model add its further fields.

#include "backend/base/backend_enums.h"
#include "backend/base/diz_message.h"
#include "backend/base/json.h"
#include "backend/outbox/korb_eintrag.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace diz::backend {

struct DizRoom {
  QString roomId;
  QString name;
  std::optional<QString> topic{};
  std::optional<QUrl> avatar{};
  std::optional<DizMessage> lastMessage{};
  std::optional<QString> canonicalAlias{};
  bool isDirect = false;
  bool isSpace = false;
  bool isEncrypted = false;
  std::optional<QString> directPartnerId{};
  DizMembership membership = DizMembership::leave;
  qint64 ownPowerLevel = 0;
  // False while the own rank is open; such a room counts as one without rights for now.
  bool powerLevelKnown = false;
  qint64 notificationCount = 0;
  qint64 highlightCount = 0;
  qint64 unreadCount = 0;
  DizNotifyState notifyState = DizNotifyState::all;
  // The epoch (0 ms) when the room has no time yet.
  QDateTime lastActivity{};
  std::optional<QString> roomType{};
  qint64 joinedMemberCount = 0;
  std::optional<QString> latestEventId{};
  QStringList parentSpaceIds{};
  std::optional<QString> creatorId{};
  std::optional<QString> inviterId{};

  static DizRoom fromSummary(const bridge::RoomSummary& summary);

  // The room type of the personal status rooms.
  static inline const QString kStatusRoomType = QStringLiteral("com.diz.status_room");
  bool isStatusRoom() const { return roomType == kStatusRoomType; }

  // DizRoom(!id:server, "Name")
  QString toText() const;
  bool operator==(const DizRoom& other) const { return roomId == other.roomId; }
};

// A room member. Two members are the same user when their ids are.
struct DizUser {
  QString userId;
  std::optional<QString> displayName{};
  std::optional<QUrl> avatarUrl{};
  DizMembership membership = DizMembership::join;
  qint64 powerLevel = 0;
  // Set only by the contact list, for accounts it knows to be deleted.
  bool accountDeleted = false;

  QString toText() const;
  bool operator==(const DizUser& other) const { return userId == other.userId; }
};

// The window of an open timeline was replaced; there is no payload.
struct DizTimelineChange {
  DizTimelineChangeType type = DizTimelineChangeType::reload;

  QString toText() const;
  bool operator==(const DizTimelineChange&) const = default;
};

struct ReadMarkerSkip {
  QString reason;

  QString toText() const;
  bool operator==(const ReadMarkerSkip&) const = default;
};

struct ReadMarkerSend {
  QString eventId;
  bool isPublic = false;

  // "ReadMarkerSend($eventId, public: true)"
  QString toText() const;
  bool operator==(const ReadMarkerSend&) const = default;
};

// Progress of the session migration from the earlier local database.
struct Umzug {
  QString phaseName;
  int readCount = 0;
  int arrivedCount = 0;
  bool isSigned = false;
  std::optional<QString> error;

  QString toText() const;
  bool operator==(const Umzug&) const = default;
};

// What moving plugin entries achieved.
struct MoveReport {
  int moved = 0;
  int alreadyPresent = 0;
  int failed = 0;

  // "3 verschoben, 1 schon da, 0 fehlgeschlagen"
  QString toText() const;
  bool operator==(const MoveReport&) const = default;
};

// The agenda's load of one period: the entries due in it, then the other expected or running
// entries whose window touches it.
struct Lastanteil {
  int first = 0;
  int second = 0;

  QString toText() const;
  bool operator==(const Lastanteil&) const = default;
};

}  // namespace diz::backend
