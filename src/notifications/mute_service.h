#pragma once

// Muting rooms from the app: the room's notification level goes to mentions only and the end of
// the mute is kept in the preference "mute_until_" + room id (a local ISO-8601 time, or
// "permanent"). A timed mute is lifted at its end by a timer on the backend's clock, and at the
// start of the account's services and after the first sync for ends that passed meanwhile.

#include "backend/base/backend_clock.h"
#include "backend/base/lifetime_token.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace diz::backend {
class PreferencesStore;
class RoomMirror;
class RoomsFacade;
}  // namespace diz::backend

namespace diz::notifications {

class SpaceStille;

inline const QString kMuteUntilPrefix = QStringLiteral("mute_until_");
inline const QString kPermanentMute = QStringLiteral("permanent");

QString muteUntilKey(const QString& roomId);
// "permanent" without a duration, else now plus the duration as local time without zone.
QString muteUntilText(const std::optional<std::chrono::seconds>& duration, const QDateTime& now);

// How a stored "mute_until_" value reads at a given time.
enum class StoredMute { invalid, permanent, active, expired };
StoredMute classifyMute(const std::optional<QString>& stored, const QDateTime& now);

class MuteService : public QObject {
  Q_OBJECT

 public:
  MuteService(backend::RoomsFacade& rooms, backend::RoomMirror& mirror,
              std::shared_ptr<backend::PreferencesStore> preferences, SpaceStille& stille, backend::Clock clock = {},
              QObject* parent = nullptr);

  // Mentions only; a mute without end also takes the room off the loud list. Failures are
  // logged and passed on.
  QCoro::Task<void> muteRoom(QString roomId, std::optional<std::chrono::seconds> duration);
  // A quiet-level space channel goes onto the loud list; the level back to all.
  QCoro::Task<void> unmuteRoom(QString roomId);
  // Lifts the mutes whose end passed: unreadable values go, keys of rooms the mirror does not
  // know stay for a later run, a channel the quiet level covers stays at mentions only. Never
  // fails. The ends still ahead get their timers.
  QCoro::Task<void> checkExpiredMutes();

  // The stored end of the room's mute: none for no mute, an invalid time for "permanent".
  std::optional<QDateTime> muteEnd(const QString& roomId) const;

 private:
  QCoro::Task<void> mute(QString roomId, std::optional<std::chrono::seconds> duration);
  QCoro::Task<void> unmute(QString roomId);
  // A timer that runs the check just after the end; one per room and end.
  void armTimer(const QString& roomId, const QDateTime& end);

  backend::RoomsFacade& m_rooms;
  backend::RoomMirror& m_mirror;
  std::shared_ptr<backend::PreferencesStore> m_preferences;
  SpaceStille& m_stille;
  backend::Clock m_clock;
  QHash<QString, QDateTime> m_armed;
  backend::LifetimeToken m_lifetime{"MuteService"};
};

}  // namespace diz::notifications
