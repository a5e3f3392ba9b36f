/*
 * Goes through the rooms whose timelines have gaps, one at a time, and has their missing keys
 * requested unless nothing is left to ask for. runRound gets the room list through the mirror
 * handle; allKeysGivenUp then weighs a room's findings against the give-up registry, where it also
 * counts the new attempts. An ordinary error in one room is logged and the round goes on with the
 * next. ObjectGone is passed on instead and ends the round.
 */
#include "chat/room_round_check.h"

#include "backend/base/error_text.h"
#include "backend/base/lifetime_token.h"
#include "backend/base/one_shot.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/crypto_service.h"
#include "bridge/operations.h"
#include "chat/key_give_up_registry.h"
#include "log/debug_log.h"

#include <memory>
#include <optional>

namespace diz::chat {

namespace {

log::DebugLog& debugLog() { return log::DebugLog::instance(); }

}  // namespace

RoomRoundCheck::RoomRoundCheck(backend::AccountGraph& graph, KeyGiveUpRegistry& registry)
    : m_graph(graph), m_registry(registry) {}

QCoro::Task<void> RoomRoundCheck::pause() {
  // A shot nobody completes: the wait ends by the clock.
  co_await backend::OneShot::wait(std::make_shared<backend::OneShot>(), m_graph.clock(), kPause);
}

// Not a pure question: each session that is still open gets an attempt noted in the registry, and
// the caller is expected to send the request that belongs to it. With three findings, one in the
// store, one given up and one open, one attempt is noted and the result is false.
QCoro::Task<bool> RoomRoundCheck::allKeysGivenUp(QString roomId) {
  const std::optional<bridge::DizSpiegel> handle = m_graph.mirrorService().handle();
  if (!handle) co_return false;
  QList<bridge::SelfCheckFinding> findings;
  try {
    findings = co_await bridge::nativeDecryptionFindings(*handle, roomId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    debugLog().recordFallback(QStringLiteral("rundlauf:befunde"),
                              roomId + QStringLiteral(": ") + backend::errorText(std::current_exception()));
    co_return false;
  }
  // Without findings the loop would leave givenUp true and the room would be passed without a
  // request.
  if (findings.isEmpty()) co_return false;
  bool givenUp = true;
  for (const bridge::SelfCheckFinding& finding : findings) {
    // These findings have no key left to ask for, so they do not keep the room from being passed.
    if (finding.sessionId.isEmpty() || finding.sessionInStore || finding.refused) continue;
    if (m_registry.isGivenUp(finding.sessionId)) continue;
    m_registry.noteAttempt(finding.sessionId);
    givenUp = false;
  }
  co_return givenUp;
}

QCoro::Task<void> RoomRoundCheck::runRound(Parts parts) {
  // An unset running callback counts as still wanted.
  const auto stillRunning = [&parts] { return !parts.running || parts.running(); };
  // m_graph is a plain reference; this pointer in the coroutine frame keeps the graph alive across
  // the awaits.
  const std::shared_ptr<backend::AccountGraph> anchor = m_graph.shared_from_this();
  try {
    const std::optional<bridge::DizSpiegel> handle = m_graph.mirrorService().handle();
    QStringList rooms;
    if (handle) rooms = co_await bridge::nativeRoomsWithGaps(*handle);
    if (!rooms.isEmpty()) {
      debugLog().note(QStringLiteral("Rundlauf: ") + QString::number(rooms.size()) +
                      QStringLiteral(" Raum/Räume mit Lücken"));
      int fetched = 0;
      int givenUp = 0;
      for (qsizetype index = 0; index < rooms.size(); ++index) {
        if (!stillRunning()) break;
        const QString& roomId = rooms.at(index);
        bool passed = false;
        try {
          passed = co_await allKeysGivenUp(roomId);
          if (passed) {
            ++givenUp;
          } else {
            const backend::MissingKeysResult asked = co_await m_graph.cryptoService().requestMissingKeys(roomId);
            fetched += asked.recovered;
          }
        } catch (const backend::ObjectGone&) {
          throw;
        } catch (...) {
          debugLog().recordFallback(QStringLiteral("rundlauf:raum"),
                                    roomId + QStringLiteral(": ") + backend::errorText(std::current_exception()));
        }
        // A passed room sent no request, so the next one follows at once; a failed room still
        // pauses, because passed stayed false. Nothing waits after the last room.
        if (!passed && index + 1 < rooms.size()) co_await pause();
      }
      debugLog().note(
          QStringLiteral("Rundlauf fertig: ") + QString::number(fetched) + QStringLiteral(" Sitzung(en) geholt") +
          (givenUp > 0 ? QStringLiteral(", ") + QString::number(givenUp) + QStringLiteral(" Raum/Räume aufgegeben")
                       : QString()));
    }
  } catch (const backend::ObjectGone&) {
    // The rethrow skips the call at the end, so finished is told here.
    if (parts.finished) parts.finished();
    throw;
  } catch (...) {
    debugLog().recordFallback(QStringLiteral("rundlauf"), backend::errorText(std::current_exception()));
  }
  if (parts.finished) parts.finished();
}

}  // namespace diz::chat
