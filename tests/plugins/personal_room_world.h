#pragma once

// The steps of a personal room's lookup (the expense reports', the personal notes'), answered by
// the test: the own user, the room list, the pointer as the server holds it (or a read that
// fails), the rooms the mirror knows with their membership, rooms that appear only from a later
// lookup on, and the rooms made and pointers written.

#include "backend/base/backend_models.h"
#include "backend/base/json.h"
#include "base/diz_error.h"
#include "plugins/framework/history/personal_rooms.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::testing {

struct PersonalRoomWorld {
  std::optional<QString> own = QStringLiteral("@ich:fake.test");
  bool roomList = true;
  std::optional<Json> pointer;
  // The server's account data cannot be read yet.
  bool pointerUnread = false;
  bool creationFails = false;
  QHash<QString, backend::DizMembership> known;
  // Rooms that appear only from the given lookup on (1-based).
  QHash<QString, int> appearsAtLookup;
  int lookups = 0;
  QStringList created;
  QList<Json> written;

  plugins::PersonalRoomSteps steps() {
    plugins::PersonalRoomSteps steps;
    steps.ownUserId = [this] { return own; };
    steps.awaitRoomList = [this]() -> QCoro::Task<bool> {
      ++lookups;
      co_return roomList;
    };
    steps.readPointer = [this]() -> QCoro::Task<std::optional<Json>> {
      if (pointerUnread) throw StateError(QStringLiteral("Konto-Daten nicht lesbar"));
      // A copy: g++ 12 moves from a member named in co_return.
      std::optional<Json> stored = pointer;
      co_return stored;
    };
    steps.waitForRoom = [this](QString id) -> QCoro::Task<std::optional<backend::DizRoom>> {
      if (appearsAtLookup.contains(id) && lookups < appearsAtLookup.value(id)) co_return std::nullopt;
      if (!known.contains(id)) co_return std::nullopt;
      backend::DizRoom room;
      room.roomId = id;
      room.membership = known.value(id);
      co_return room;
    };
    steps.createRoom = [this]() -> QCoro::Task<QString> {
      if (creationFails) throw DizError(QStringLiteral("M_FORBIDDEN"));
      const QString id = QStringLiteral("!neu") + QString::number(created.size()) + QStringLiteral(":fake.test");
      created.append(id);
      known.insert(id, backend::DizMembership::join);
      co_return id;
    };
    steps.writePointer = [this](Json content) -> QCoro::Task<void> {
      written.append(content);
      pointer = content;
      co_return;
    };
    return steps;
  }
};

}  // namespace diz::testing
