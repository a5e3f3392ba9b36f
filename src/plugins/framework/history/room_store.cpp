/*
 * Adds to the timeline store a last-use time for the idle sweep, coroutine writes through the
 * sender in the store's parts, and record ids drawn from one counter. The optional functions in
 * the parts decide what works: without a send a write fails, while a missing admin check or user
 * id just yields false or an empty text.
 */
#include "plugins/framework/history/room_store.h"

#include <QMetaMethod>

#include <atomic>
#include <chrono>

namespace diz::plugins {

QString newRecordId(const QString& prefix, qint64 nowMicros) {
  return prefix + QLatin1Char('_') + QString::number(nowMicros);
}

RoomStore::RoomStore(QString roomId, TimelineStoreParts parts, TimelineStoreOptions options)
    : TimelineRecordStore(std::move(roomId), std::move(parts), std::move(options)),
      m_lastUseMs(this->parts().clock.nowMs()) {}

void RoomStore::touch() { m_lastUseMs = parts().clock.nowMs(); }

bool RoomStore::hasListeners() const {
  return isSignalConnected(QMetaMethod::fromSignal(&TimelineRecordStore::revisionChanged));
}

QCoro::Task<void> RoomStore::sendEvent(QString type, Json content) {
  // Copied into the coroutine's frame, so the callable stays alive while the send is suspended,
  // even if the store goes away.
  const auto send = parts().sendEvent;
  // Thrown inside a coroutine, so the caller gets it on co_await and not from the call itself.
  if (!send) throw std::logic_error("RoomStore without a send");
  co_await send(roomId(), std::move(type), std::move(content));
}

QCoro::Task<void> RoomStore::sendTombstone(QString type, QString recordId) {
  Json tombstone = Json::object();
  tombstone["id"] = recordId.toStdString();
  tombstone["deleted"] = true;
  co_await sendEvent(std::move(type), std::move(tombstone));
}

bool RoomStore::isOwnAdmin() const { return parts().isOwnAdmin && parts().isOwnAdmin(roomId()); }

QString RoomStore::currentUserId() const {
  if (!parts().ownUserId) return {};
  return parts().ownUserId().value_or(QString());
}

qint64 RoomStore::nowMicros() const {
  if (parts().nowMicros) return parts().nowMicros();
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

QString RoomStore::makeRecordId(const QString& prefix) const {
  // Two records made within one microsecond (a list and its first item) still differ.
  static std::atomic<qint64> last{0};
  // The id takes the larger of the clock and the last value plus 1. With 1000 handed out last, a
  // clock still at 1000 or set back to 990 gives 1001, and a clock at 1500 gives 1500.
  qint64 micros = nowMicros();
  qint64 previous = last.load();
  while (true) {
    const qint64 next = micros > previous ? micros : previous + 1;
    // A failed exchange loads the value stored by another thread into `previous`, so the next
    // round counts on from that one.
    if (last.compare_exchange_weak(previous, next)) {
      micros = next;
      break;
    }
  }
  return newRecordId(prefix, micros);
}

}  // namespace diz::plugins

#include "moc_room_store.cpp"  // NOLINT(bugprone-suspicious-include): moc output
