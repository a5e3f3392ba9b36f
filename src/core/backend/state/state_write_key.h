#pragma once

#include "backend/base/json_fwd.h"

#include <QString>

namespace diz::backend {

// The key of one state item: room id + "|" + type + "|" + state key. It names the item in the
// pending writes, the outbox and the vault's authenticated data. Not escaped: ids with "|" are
// not expected.
QString stateWriteKey(const QString& roomId, const QString& type, const QString& stateKey);

// The prefix shared by every item key of one room and type.
QString stateWriteKeyPrefix(const QString& roomId, const QString& type);

// A deletion content: {} or an object whose only key is "deleted" with the value true.
bool isDeletionContent(const Json& content);

}  // namespace diz::backend
