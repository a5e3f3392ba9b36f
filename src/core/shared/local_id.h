#pragma once

#include <QString>

namespace diz::shared {

// A new plugin item's id: the current time in microseconds since the epoch in base 36, "_" and a
// random number from 0 to 65534 in hex of at least four digits. Unique enough for items that one
// user creates by hand; not a secret.
QString generateLocalId();
// The id of a shared item (a board, a cash book, a booking): the same form, its random number
// below 65535 drawn from the one process-wide generator.
QString generateSharedRandomId();
// The same from given parts (microseconds since the epoch, 0 <= random <= 65534).
QString localIdFrom(qint64 microsSinceEpoch, int random);

// Two texts as one lookup key: a + "|" + b.
QString pipeKey(const QString& a, const QString& b);

}  // namespace diz::shared
