#pragma once

// The shapes in which room state of one type is read: state key → content, and state key →
// content with its sender.

#include "backend/base/json.h"

#include <QMap>
#include <QString>

namespace diz::backend {

using StateContentMap = QMap<QString, Json>;

struct ContentWithSender {
  Json content;
  QString sender;
  bool operator==(const ContentWithSender&) const = default;
};

using StateSenderMap = QMap<QString, ContentWithSender>;

}  // namespace diz::backend
