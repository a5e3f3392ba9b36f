#pragma once

#include "backend/base/backend_clock.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <functional>

namespace diz::app {

// The start of a signed-in account's services, in their fixed order, none waiting for another.
// Each step is a named slot. Two steps are timers on the backend clock: the rank reconcile 8 s
// after the start, and the room round check 20 s after it, once per session: its flag stays
// set from the scheduling until the round is over or the sign-out.
class AccountServiceStart : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kRankReconcileDelay{8000};
  static constexpr std::chrono::milliseconds kRoomRoundDelay{20000};
  // Steps from this one on need the installed backend.
  static constexpr int kFirstBackendStep = 11;
  static constexpr int kStepCount = 19;

  enum Step {
    updateCheck,
    expiredMutes,
    screenProtection,
    dmEncryptionRetrofit,
    appKeyRequestHandling,
    spaceProfiles,
    spaceNotices,
    contactCodes,
    ringRooms,
    strayRequestRooms,
    rankReconcileTimer,
    callManager,
    stickers,
    themes,
    vaultExchange,
    invites,
    roomRoundCheck,
    unreadCounterWatchdog,
    reminders,
  };

  // What each step starts; the two timer steps name what their end runs.
  using Slots = std::array<std::function<void()>, kStepCount>;

  explicit AccountServiceStart(backend::Clock clock, QObject* parent = nullptr);

  // The names the developer and the tests read, in the order of the steps.
  static QStringList stepNames();

  void setSlot(Step step, std::function<void()> start) { m_slots.at(step) = std::move(start); }
  const Slots& stepSlots() const { return m_slots; }
  // Hears each step's name before it starts (skipped steps included: they are part of the order).
  void setRecorder(std::function<void(const QString& name)> recorder) { m_recorder = std::move(recorder); }

  // The nineteen steps in their order. Without an installed backend the first eleven start and
  // then this fails with the backend's state error.
  void start();
  // Sign-out: the timers cancelled, the round check to be started again by the next account.
  void reset();

  bool roomRoundStarted() const { return m_roomRoundStarted; }
  // The number of the round scheduled last; a round that runs asks with it whether it is still
  // the one wanted.
  quint64 roomRoundNumber() const { return m_roomRoundGeneration; }
  bool roomRoundWanted(quint64 number) const { return m_roomRoundStarted && number == m_roomRoundGeneration; }
  // The round of that number is over: the next start of the account's services schedules one
  // again.
  void endRoomRound(quint64 number) {
    if (number == m_roomRoundGeneration) m_roomRoundStarted = false;
  }
  bool roomRoundPending() const { return m_roomRoundPending; }
  bool rankReconcilePending() const { return m_rankPending; }

 private:
  void armRankTimer();
  void armRoomRound();

  backend::Clock m_clock;
  Slots m_slots;
  std::function<void(const QString&)> m_recorder;
  bool m_roomRoundStarted = false;
  bool m_roomRoundPending = false;
  bool m_rankPending = false;
  // Each timer carries its number; a cancelled one finds a newer number when it fires.
  quint64 m_roomRoundGeneration = 0;
  quint64 m_rankGeneration = 0;
};

}  // namespace diz::app
