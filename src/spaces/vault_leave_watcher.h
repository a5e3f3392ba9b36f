#pragma once

// A new epoch of a space's ring when someone left: the joined members of each space are
// watched as a set of user ids (a leave and a join between two looks keep the count but not
// the set), kept per space across restarts; the count is the quick sign between them. When
// someone left, the one member chosen for it (the highest power level, the smaller user id
// among equals; the app's bots never) rotates the ring from one of its devices, at most once
// per 300 s. A leave inside that window rotates when the window ends. Every other member's
// device that holds the ring waits one window and rotates itself when no new epoch came by
// then, so a chosen member who is offline cannot keep the old key in force.

#include "backend/base/backend_models.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class PreferencesStore;
}

namespace diz::rooms {

// None for no one; the app's bots are no candidates.
std::optional<QString> pickRotatingMember(const QList<backend::DizUser>& members,
                                          const std::function<bool(const QString&)>& isBot = {});

class VaultLeaveWatcher : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::seconds kRotationPause{300};

  VaultLeaveWatcher(std::shared_ptr<backend::PreferencesStore> preferences, std::function<bool(const QString&)> isBot);

  // Follows the room mirror's changes and checks at once; a second call does nothing.
  void start();
  bool isStarted() const { return m_started; }
  void check();
  // The count last seen of the space; none before its first sight.
  std::optional<qint64> lastCount(const QString& spaceId) const;
  // The joined members last seen of the space, sorted; none before its first look.
  std::optional<QStringList> lastMembers(const QString& spaceId) const;
  // Whether this device waits out the window to stand in for the chosen member.
  bool isStandingIn(const QString& spaceId) const { return m_standingIn.contains(spaceId); }
  // Rotations done by this watcher.
  int rotations() const { return m_rotations; }

 signals:
  void rotated(const QString& spaceId);

 private:
  QCoro::Task<void> onMemberLeft(QString spaceId, qint64 before, qint64 after, bool standIn = false);
  // The space's joined members loaded and compared with the set last seen.
  QCoro::Task<void> checkMembers(QString spaceId);
  void storeCounts() const;
  void loadCounts();
  QString countsKey() const;
  QString membersKey(const QString& spaceId) const;

  std::shared_ptr<backend::PreferencesStore> m_preferences;
  std::function<bool(const QString&)> m_isBot;
  QHash<QString, qint64> m_lastCounts;
  QHash<QString, QStringList> m_lastMembers;
  QSet<QString> m_inFlight;
  QSet<QString> m_membersInFlight;
  // Spaces whose member set changed again while it was being compared.
  QSet<QString> m_membersAgain;
  // Spaces where this device stands in for the chosen member when the window ends.
  QSet<QString> m_standingIn;
  // Spaces whose leave waits for the end of the rotation pause.
  QSet<QString> m_waiting;
  bool m_started = false;
  int m_rotations = 0;
};

}  // namespace diz::rooms
