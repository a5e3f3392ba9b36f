/*
 * Builds ids from the wall clock and a random draw, both generators handing their parts to one
 * formatter, and joins text pairs into lookup keys.
 */
#include "shared/local_id.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <chrono>
#include <random>

namespace diz::shared {

QString localIdFrom(qint64 microsSinceEpoch, int random) {
  // Zero padding keeps the tail at four digits: 1000000 and 255 give "lfls_00ff".
  return QString::number(microsSinceEpoch, 36) + QLatin1Char('_') +
         QStringLiteral("%1").arg(random, 4, 16, QLatin1Char('0'));
}

QString generateLocalId() {
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  // A new generator per call, seeded from the device.
  std::mt19937 generator{std::random_device{}()};
  // Both bounds are inclusive, so the largest tail is "fffe".
  std::uniform_int_distribution<int> draw(0, 65534);
  return localIdFrom(static_cast<qint64>(micros), draw(generator));
}

QString generateSharedRandomId() {
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  // The bound is exclusive here, giving the same 0 to 65534.
  return localIdFrom(static_cast<qint64>(micros), static_cast<int>(QRandomGenerator::global()->bounded(0xffffU)));
}

// Order counts, and pairs stay distinct as long as the first text holds no "|".
QString pipeKey(const QString& a, const QString& b) { return a + QLatin1Char('|') + b; }

}  // namespace diz::shared
