/*
 * Walks a fixed list of steps in one synchronous pass and calls the function in each step's slot,
 * except for two steps that are put behind delayed calls on the clock. A delayed call is not taken
 * off the clock: it carries the generation number it was armed with and does nothing if that
 * number has moved on when it fires. The arm methods and reset share these counters and flags, so
 * a reset before the delay ends leaves the old call without effect.
 */
#include "app/start/account_service_start.h"

#include "backend/composition/diz_backend.h"
#include "base/diz_error.h"

namespace diz::app {

AccountServiceStart::AccountServiceStart(backend::Clock clock, QObject* parent)
    : QObject(parent), m_clock(std::move(clock)) {}

// The position in this list is the step number, so the order has to match the Step enum and the
// length kStepCount.
QStringList AccountServiceStart::stepNames() {
  return {QStringLiteral("UpdateChecker::check"),
          QStringLiteral("MuteService::checkExpiredMutes"),
          QStringLiteral("applyStoredScreenProtection"),
          QStringLiteral("DmEncryptionRetrofit::start"),
          QStringLiteral("stopAppKeyRequestHandling"),
          QStringLiteral("SpaceProfileService::start"),
          QStringLiteral("SpaceNoticeSync::start"),
          QStringLiteral("ContactCodeService::load"),
          QStringLiteral("RingRoomsPublisher::start"),
          QStringLiteral("leaveStrayRequestRooms"),
          QStringLiteral("RolePermissionService::reconcileRanks in 8 s"),
          QStringLiteral("CallManager::start"),
          QStringLiteral("StickerService::refresh"),
          QStringLiteral("ThemeStore::start"),
          QStringLiteral("VaultExchangeService::start"),
          QStringLiteral("InviteService::start"),
          QStringLiteral("RoomRoundCheck::runRound in 20 s"),
          QStringLiteral("UnreadCounterWatchdog"),
          QStringLiteral("ReminderService::start")};
}

void AccountServiceStart::start() {
  const QStringList names = stepNames();
  for (int step = 0; step < kStepCount; ++step) {
    // Checked before the recorder, so without a backend step 11 is neither recorded nor run, while
    // the rank timer, step 10, is already armed when the exception leaves.
    if (step == kFirstBackendStep && !backend::DizBackend::isInstalled()) {
      throw StateError(backend::DizBackend::notInstalledText());
    }
    if (m_recorder) m_recorder(names.at(step));
    if (step == rankReconcileTimer) {
      armRankTimer();
      continue;
    }
    if (step == roomRoundCheck) {
      armRoomRound();
      continue;
    }
    // A copy: a slot may replace the slots while it runs.
    if (const std::function<void()> run = m_slots.at(step)) run();
  }
}

void AccountServiceStart::armRankTimer() {
  // A repeated start restarts the delay: armed at 0 s and again at 5 s, the call at 8 s holds an
  // old number and returns, and the one at 13 s runs the slot.
  const quint64 generation = ++m_rankGeneration;
  m_rankPending = true;
  m_clock.callLater(kRankReconcileDelay, this, [this, generation] {
    if (generation != m_rankGeneration) return;
    m_rankPending = false;
    // The slot is looked up when the delay ends, so a function set after arming is the one that
    // runs.
    if (const std::function<void()> run = m_slots.at(rankReconcileTimer)) run();
  });
}

void AccountServiceStart::armRoomRound() {
  // Unlike the rank timer, a repeated start keeps the first schedule, even after the delay has
  // ended, until endRoomRound or reset clears the flag.
  if (m_roomRoundStarted) return;
  m_roomRoundStarted = true;
  const quint64 generation = ++m_roomRoundGeneration;
  m_roomRoundPending = true;
  m_clock.callLater(kRoomRoundDelay, this, [this, generation] {
    if (generation != m_roomRoundGeneration) return;
    m_roomRoundPending = false;
    if (const std::function<void()> run = m_slots.at(roomRoundCheck)) run();
  });
}

void AccountServiceStart::reset() {
  ++m_rankGeneration;
  // Besides stopping a pending call, this makes roomRoundWanted false for a round already running,
  // and a late endRoomRound with its old number cannot clear the next account's flag.
  ++m_roomRoundGeneration;
  m_rankPending = false;
  m_roomRoundPending = false;
  m_roomRoundStarted = false;
}

}  // namespace diz::app

#include "moc_account_service_start.cpp"  // NOLINT(bugprone-suspicious-include): moc output
