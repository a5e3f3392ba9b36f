#pragma once

#include "backend/base/backend_clock.h"
#include "backend/presence/presence_cache.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace diz::shared {

// The installed backend's presence of a user; none when it has no answer.
QCoro::Task<std::optional<backend::PresenceEntry>> fetchPresence(QString userId);

// What a presence indicator shows: the last presence answered for its user. It asks when a user
// is shown, every 60 s while one is, and whenever refresh() is called (the app does so when it
// is resumed). An answer for a user no longer shown, or none at all, leaves what is shown.
class PresenceIndicatorState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY userIdChanged)
  // "online", "unavailable", "offline"; empty until the first answer.
  Q_PROPERTY(QString presence READ presence NOTIFY presenceChanged)
  // The last record shown: whether there is one, and its last activity (invalid when unknown).
  Q_PROPERTY(bool known READ known NOTIFY shownChanged)
  Q_PROPERTY(QDateTime lastActive READ lastActive NOTIFY shownChanged)

 public:
  using FetchFunction = std::function<QCoro::Task<std::optional<backend::PresenceEntry>>(QString userId)>;
  static constexpr std::chrono::seconds kRefreshPeriod{60};

  explicit PresenceIndicatorState(QObject* parent = nullptr);
  PresenceIndicatorState(FetchFunction fetch, backend::Clock clock, QObject* parent = nullptr);
  ~PresenceIndicatorState() override;

  // Every indicator of the process asks again (the app came back to the foreground).
  static void refreshAll();

  QString userId() const { return m_userId; }
  void setUserId(const QString& userId);
  QString presence() const { return m_presence; }
  std::optional<backend::PresenceEntry> shown() const { return m_shown; }
  bool known() const { return m_shown.has_value(); }
  QDateTime lastActive() const { return m_shown && m_shown->lastActive ? *m_shown->lastActive : QDateTime(); }

  // Takes over every announced presence of the shown user (the QML-made indicator watches the
  // installed account's cache); a cache that goes ends the watch.
  void watch(backend::PresenceCache& cache);

  Q_INVOKABLE void refresh();

 signals:
  void userIdChanged();
  void presenceChanged();
  void shownChanged();

 private:
  QCoro::Task<void> fetchFor(QString userId);
  void scheduleTick(int generation);
  void show(const backend::PresenceEntry& entry);

  FetchFunction m_fetch;
  backend::Clock m_clock;
  QString m_userId;
  QString m_presence;
  std::optional<backend::PresenceEntry> m_shown;
  // A new user starts a new chain of ticks; the older chain ends at its next tick.
  int m_tickGeneration = 0;
  QMetaObject::Connection m_watch;
};

}  // namespace diz::shared
