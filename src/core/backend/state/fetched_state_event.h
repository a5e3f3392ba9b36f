#pragma once

// One room-state event as it is read from the native core or the store and fed into the
// state cache.

#include "backend/base/json.h"

#include <QDateTime>
#include <QString>

namespace diz::backend {

struct FetchedStateEvent {
  QString type;
  QString stateKey;
  QString sender;
  // Always an object; content that is not one arrives as {}.
  Json content = Json::object();
  QDateTime time;

  bool operator==(const FetchedStateEvent&) const = default;
};

}  // namespace diz::backend
