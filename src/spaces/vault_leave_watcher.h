#pragma once

// A new epoch of a space's ring when someone left: the joined member count of each space is
// watched; when it drops, the one member chosen for it (the highest power level, the smaller
// user id among equals; the app's bots never) rotates the ring from one of its devices, at most
// once per 300 s. A leave inside that window rotates when the window ends, and the counts
// survive a restart, so no leave goes without a new epoch.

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
  // Rotations done by this watcher.
  int rotations() const { return m_rotations; }

 signals:
  void rotated(const QString& spaceId);

 private:
  QCoro::Task<void> onMemberLeft(QString spaceId, qint64 before, qint64 after);
  void storeCounts() const;
  void loadCounts();
  QString countsKey() const;

  std::shared_ptr<backend::PreferencesStore> m_preferences;
  std::function<bool(const QString&)> m_isBot;
  QHash<QString, qint64> m_lastCounts;
  QSet<QString> m_inFlight;
  // Spaces whose leave waits for the end of the rotation pause.
  QSet<QString> m_waiting;
  bool m_started = false;
  int m_rotations = 0;
};

}  // namespace diz::rooms
