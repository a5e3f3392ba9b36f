/*
 * Runs four room-state operations on the native session and converts between the program's JSON
 * values and the text the bridge carries. Each operation hands runNative a label and a coroutine
 * that makes one bridge call with the session it is given. Writes turn content into text before
 * that call, while the two fetches decode each returned item afterwards. No results are kept
 * between calls.
 */
#include "backend/state/room_state_api.h"

#include "backend/session/native_calls.h"
#include "base/text.h"
#include "bridge/operations.h"
#include "log/dev_log.h"

namespace diz::backend {

namespace {

// Milliseconds since the Unix epoch, read as UTC: 1500 becomes 1970-01-01 00:00:01.500.
QDateTime timeOf(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC); }

}  // namespace

RoomStateApi::RoomStateApi(NativeSessionProvider& sessions) : m_sessions(sessions) {}

Json RoomStateApi::decodeContent(const QString& contentJson) {
  try {
    Json value = Json::parse(toStdString(contentJson));
    if (value.is_object()) return value;
  } catch (const Json::exception& e) {
    // The parse error ends here, so one unreadable item cannot fail a whole fetchStateLog or
    // fetchAll.
    log::devLog(QStringLiteral("NativeRoomState"), QStringLiteral("Inhalt nicht lesbar: ") + toQString(e.what()));
  }
  return Json::object();
}

QCoro::Task<QString> RoomStateApi::write(QString roomId, QString type, QString stateKey, Json content) {
  const QString contentJson = toQString(content.dump());
  // The lambda captures by reference: roomId, type, stateKey and contentJson live in this
  // coroutine's frame, which stays suspended until the call ends.
  co_return co_await runNative<QString>(
      m_sessions, QStringLiteral("write"), [&](bridge::DizSession session) -> QCoro::Task<QString> {
        co_return co_await bridge::nativeWriteState(session, roomId, type, stateKey, contentJson);
      });
}

QCoro::Task<QString> RoomStateApi::redact(QString roomId, QString eventId, std::optional<QString> reason) {
  co_return co_await runNative<QString>(m_sessions, QStringLiteral("redact"),
                                        [&](bridge::DizSession session) -> QCoro::Task<QString> {
                                          co_return co_await bridge::nativeRedact(session, roomId, eventId, reason);
                                        });
}

QCoro::Task<QList<FetchedStateEvent>> RoomStateApi::fetchStateLog(QString roomId) {
  const QList<bridge::StateLogEntry> entries = co_await runNative<QList<bridge::StateLogEntry>>(
      m_sessions, QStringLiteral("fetchStateLog"),
      [&](bridge::DizSession session) -> QCoro::Task<QList<bridge::StateLogEntry>> {
        co_return co_await bridge::nativeFetchStateLog(session, roomId);
      });
  QList<FetchedStateEvent> events;
  events.reserve(entries.size());
  for (const bridge::StateLogEntry& e : entries) {
    // Entries keep the order of the native answer, and one with unreadable content stays in the
    // list with {}.
    events.append(
        FetchedStateEvent{e.eventType, e.stateKey, e.senderId, decodeContent(e.contentJson), timeOf(e.timestamp)});
  }
  co_return events;
}

QCoro::Task<StateContentMap> RoomStateApi::fetchAll(QString roomId, QString type) {
  const QList<bridge::StateKeyContent> items = co_await runNative<QList<bridge::StateKeyContent>>(
      m_sessions, QStringLiteral("fetchAll"),
      [&](bridge::DizSession session) -> QCoro::Task<QList<bridge::StateKeyContent>> {
        co_return co_await bridge::nativeFetchAll(session, roomId, type);
      });
  StateContentMap out;
  // An item with unreadable content keeps its state key, so callers still see that it exists.
  for (const bridge::StateKeyContent& item : items) out.insert(item.stateKey, decodeContent(item.contentJson));
  co_return out;
}

}  // namespace diz::backend
