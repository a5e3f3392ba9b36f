#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>

namespace diz::backend {

// Where another member has read up to in a room, and when.
struct ReadReceipt {
  QString eventId;
  QDateTime time;

  bool operator==(const ReadReceipt&) const = default;
};

// user id → receipt
using ReceiptMap = QMap<QString, ReadReceipt>;

}  // namespace diz::backend
