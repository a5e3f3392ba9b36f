/*
 * Connects the outbox sender to the server through two functions, one that fetches the states of a
 * room and type and one that writes a single state. Both go through runNative(), which obtains the
 * session from the provider and does the counting. The native calls sit in plain coroutines that
 * receive the session and their arguments by value, so their data survives each suspension.
 */
#include "outbox_road.h"

#include "backend/base/backend_errors.h"
#include "base/text.h"
#include "bridge/operations.h"

namespace diz::backend::testing {

namespace {

QCoro::Task<StateContentMap> fetchAll(bridge::DizSession session, QString roomId, QString type) {
  const QList<bridge::StateKeyContent> items = co_await bridge::nativeFetchAll(session, roomId, type);
  StateContentMap out;
  for (const auto& item : items) out.insert(item.stateKey, Json::parse(toStdString(item.contentJson)));
  co_return out;
}

QCoro::Task<void> writeState(bridge::DizSession session, QString roomId, QString type, QString stateKey, QString json) {
  co_await bridge::nativeWriteState(session, roomId, type, stateKey, json);
}

}  // namespace

// The road keeps references to the provider and to the set, so both must outlive it. The set is
// looked up on every write, so a type added later is locked from then on; a null pointer locks
// nothing.
StateOutboxSender::VaultRoad nativeRoad(NativeSessionProvider& provider, const QSet<QString>* lockedTypes) {
  StateOutboxSender::VaultRoad road;
  // Plain functions bound to the arguments: no closure temporaries inside a co_await.
  road.readDecryptedStates = [&provider](const QString& roomId, const QString& type) {
    std::function<QCoro::Task<StateContentMap>(bridge::DizSession)> op = [roomId, type](bridge::DizSession session) {
      return fetchAll(std::move(session), roomId, type);
    };
    return runNative<StateContentMap>(provider, QStringLiteral("fetchAll"), std::move(op));
  };
  road.writeEncryptedState = [&provider, lockedTypes](QString roomId, QString type, QString stateKey, Json content,
                                                      std::optional<QString>) -> QCoro::Task<void> {
    // Comes before the content is turned into text and before runNative(), so a locked write makes
    // no native call and counts nothing. As this is a coroutine, the caller meets the exception
    // when it awaits the task.
    if (lockedTypes && lockedTypes->contains(type)) {
      throw PluginDataLockedException(
          QStringLiteral("Dieser geschützte Bereich ist gerade zu — bitte erst entsperren"));
    }
    const QString json = toQString(content.dump());
    std::function<QCoro::Task<void>(bridge::DizSession)> op = [roomId, type, stateKey,
                                                               json](bridge::DizSession session) {
      return writeState(std::move(session), roomId, type, stateKey, json);
    };
    const QString name = QStringLiteral("write");
    co_await runNative<void>(provider, name, std::move(op));
  };
  return road;
}

}  // namespace diz::backend::testing
