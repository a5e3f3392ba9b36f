#pragma once

#include "backend/state/fetched_state_event.h"

#include <QList>
#include <QString>

namespace diz::backend {

// The JSON form in which the native store keeps a room's cached state for the next start: an
// array with one object per state event ("t" type, "k" state key, "s" sender, "z" time in
// ms, "i" content). Member events are left out; they are loaded on their own.
class RoomStateSnapshot {
 public:
  static QString write(const QList<FetchedStateEvent>& records);
  // An entry counts when "t" is text and "i" an object; "k" and "s" that are not text read as
  // "", a "z" that is not an integer as 0. JSON other than an array holds no entries; a text
  // that is not JSON throws std::runtime_error.
  static QList<FetchedStateEvent> read(const QString& snapshot);
};

}  // namespace diz::backend
