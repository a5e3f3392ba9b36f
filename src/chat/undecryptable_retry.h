#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/lifetime_token.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <array>
#include <chrono>
#include <functional>
#include <optional>

namespace diz::backend {
class RoomKeyService;
}

namespace diz::chat {

// How often a session's key was asked for, and when last.
struct SessionRetryState {
  int requests = 1;
  QDateTime lastRequest;
};

// Asks the senders for the keys of undecryptable messages at once and again after 30 s, 2 min,
// 10 min and 30 min, per session, unless the session was given up. One key request runs per
// room at a time; it asks for every key the room misses. The open chat feeds it and is called
// back when a room's retry is due. Attempts live until reset (sign-out).
class UndecryptableRetry : public QObject {
  Q_OBJECT

 public:
  using Callback = std::function<void()>;
  // Whether the key give-up registry has written a session off; empty: none is.
  using GivenUpCheck = std::function<bool(const QString& sessionId)>;

  static constexpr std::array<std::chrono::milliseconds, 4> kRetryDelays{
      std::chrono::seconds(30), std::chrono::minutes(2), std::chrono::minutes(10), std::chrono::minutes(30)};

  explicit UndecryptableRetry(backend::RoomKeyService& keys, backend::Clock clock = {}, GivenUpCheck givenUp = {},
                              QObject* parent = nullptr);

  // Requests the due sessions of the room now and sets the room's timer to the next due one.
  void schedule(const QString& roomId, const QSet<QString>& sessionIds, const Callback& callback);
  // Replaces the room's timer; none only cancels it.
  void setTimer(const QString& roomId, std::optional<std::chrono::milliseconds> delay);
  // One key request for the room; a failure is counted, never passed on.
  QCoro::Task<void> requestNow(QString roomId, int sessionCount);
  // The chat of the room closed: its timer and callback go, its attempts stay.
  void forgetRoom(const QString& roomId);
  void reset();

  std::optional<SessionRetryState> attemptsOf(const QString& sessionId) const;
  bool isInFlight(const QString& roomId) const { return m_inFlight.contains(roomId); }
  bool hasTimer(const QString& roomId) const { return m_timers.contains(roomId); }

 private:
  void fire(const QString& roomId, quint64 timerId);

  backend::RoomKeyService& m_keys;
  backend::Clock m_clock;
  GivenUpCheck m_givenUp;
  QHash<QString, SessionRetryState> m_attempts;
  QSet<QString> m_inFlight;
  QHash<QString, Callback> m_callbacks;
  // The clock's delayed calls cannot be cancelled: a room's timer is the id its call carries.
  QHash<QString, quint64> m_timers;
  quint64 m_nextTimerId = 1;
  backend::LifetimeToken m_lifetime{"UndecryptableRetry"};
};

}  // namespace diz::chat
