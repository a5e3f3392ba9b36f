#pragma once

#include "backend/base/json.h"

#include <QDateTime>
#include <QString>

namespace diz::backend {

// One cached room-state item: its content, who sent it (as the server says) and when.
struct StateRecord {
  Json content = Json::object();
  QString sender;
  QDateTime time;

  bool operator==(const StateRecord&) const = default;
};

}  // namespace diz::backend
