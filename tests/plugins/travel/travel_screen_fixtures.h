/*
 * Supplies inputs and in-memory backends so that travel stores run without real storage. A test
 * sets the fields of `Personal` and hands its `store` to the code under test; reads and writes
 * then come back to those fields through callbacks. For rooms, `storeOver` builds a store on the
 * parts of a `ListTestRoom`. The JSON builders make records for either kind, linked by `trip_id`.
 */
#pragma once

// What the travel screens' tests share: German texts, local moments, a personal store over the
// test's document, a room store over a fed timeline, and the records' JSON.

#include "language_scope.h"
#include "list_test_room.h"
#include "run_task.h"

#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/travel/personal_travel_store.h"
#include "plugins/travel/travel_room_store.h"

#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace diz::plugins::travel::screens_test {

using testing::kRoom;
using testing::ListTestRoom;

inline QString s(const char* text) { return QString::fromUtf8(text); }

// The screens' German texts.
struct German : ::testing::Test {
  diz::testing::LanguageScope german{ui::AppLanguage::german};
};

inline QDateTime local(int year, int month, int day, int hour = 0, int minute = 0) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// Keeps row order; a row without that key gives an empty string, so the list is as long as the
// model.
inline QStringList column(const KeyedRowModel& model, const char* name) {
  QStringList values;
  for (const QVariantMap& row : model.rows()) values << row.value(s(name)).toString();
  return values;
}

// A personal store with the test's document.
struct Personal {
  std::optional<Json> document;
  bool failWrite = false;
  QList<Json> writes;
  // Declared last because its callbacks capture `this` and use the fields above. A copied or moved
  // `Personal` would leave them pointing at the old object.
  PersonalTravelStore store{parts()};

  PersonalTravelStore::Parts parts() {
    PersonalTravelStore::Parts parts;
    // Reads `document` at call time, so a test can set it after construction; nullopt stands for
    // no document.
    parts.readDocument = [this]() -> QCoro::Task<std::optional<Json>> {
      std::optional<Json> copy = document;
      co_return copy;
    };
    parts.writeDocument = [this](Json content) -> QCoro::Task<void> {
      // Throws before the append, so `writes` holds successful writes alone. `document` stays
      // unchanged either way.
      if (failWrite) throw DizError(s("M_LIMIT_EXCEEDED"));
      writes.append(content);
      co_return;
    };
    parts.readSecret = [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    parts.writeSecret = [](QString, QString) -> QCoro::Task<void> { co_return; };
    parts.removeSecret = [](QString) -> QCoro::Task<void> { co_return; };
    parts.secretPrefix = s("travel_stay_pin_@ich:x_");
    return parts;
  }
};

inline Json tripJson(const char* id, const char* name, const char* start, const char* end) {
  return Json{{"id", id},        {"name", name}, {"destination", "Italien"}, {"start_date", start},
              {"end_date", end}, {"notes", ""}};
}
inline Json ofTrip(const char* id, const char* tripId, Json extra = Json::object()) {
  Json content{{"id", id}, {"trip_id", tripId}};
  // Applied last, so a key in `extra` replaces `id` or `trip_id` too.
  for (auto it = extra.begin(); it != extra.end(); ++it) content[it.key()] = it.value();
  return content;
}

inline std::shared_ptr<TravelRoomStore> storeOver(ListTestRoom& room, const QString& roomId = kRoom) {
  TimelineStoreParts parts = room.parts();
  // Leaving completes at once and changes nothing.
  parts.leaveRoom = [](QString) -> QCoro::Task<void> { co_return; };
  return std::make_shared<TravelRoomStore>(roomId, std::move(parts));
}

}  // namespace diz::plugins::travel::screens_test
