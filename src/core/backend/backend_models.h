#pragma once

// The backend's value types with their text forms. Each carries only what its text form and
// its equality need so far; the Parts that build a model add its further fields.

#include "backend_enums.h"

#include <QString>

#include <optional>

namespace diz::backend {

struct DizMessage {
  QString eventId;
  QString eventType;
  DizSendState sendState = DizSendState::sending;

  // "DizMessage($eventId, $eventType, sending)"
  QString toText() const;
  // Messages, rooms and users are the same when their key is.
  bool operator==(const DizMessage& other) const { return eventId == other.eventId; }
};

struct DizRoom {
  QString roomId;
  QString name;

  // DizRoom(!id:server, "Name")
  QString toText() const;
  bool operator==(const DizRoom& other) const { return roomId == other.roomId; }
};

struct DizUser {
  QString userId;

  QString toText() const;
  bool operator==(const DizUser& other) const { return userId == other.userId; }
};

// The window of an open timeline was replaced; there is no payload.
struct DizTimelineChange {
  DizTimelineChangeType type = DizTimelineChangeType::reload;

  QString toText() const;
  bool operator==(const DizTimelineChange&) const = default;
};

// One pending room-state write in the outbox.
struct KorbEintrag {
  QString itemKey;
  bool conflict = false;
  bool refused = false;

  // "KorbEintrag(key, Konflikt, abgelehnt)", each flag only when set.
  QString toText() const;
  bool operator==(const KorbEintrag&) const = default;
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
