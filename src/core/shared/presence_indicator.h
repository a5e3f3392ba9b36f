#pragma once

#include "backend/base/backend_clock.h"
#include "backend/presence/presence_cache.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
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

  Q_INVOKABLE void refresh();

 signals:
  void userIdChanged();
  void presenceChanged();

 private:
  QCoro::Task<void> fetchFor(QString userId);
  void scheduleTick(int generation);

  FetchFunction m_fetch;
  backend::Clock m_clock;
  QString m_userId;
  QString m_presence;
  std::optional<backend::PresenceEntry> m_shown;
  // A new user starts a new chain of ticks; the older chain ends at its next tick.
  int m_tickGeneration = 0;
};

}  // namespace diz::shared
