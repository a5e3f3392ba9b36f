#pragma once

// Two per-space settings of the own account, kept in account data and carried into the own
// member event of every joined room below the space, so that the other members' clients read
// them through their sync: do-not-contact ("com.diz.space_anschreiben_eigen" → the member key
// "com.diz.nicht_anschreiben") and the space profile ("com.diz.space_profiles" → "displayname"
// and "avatar_url"). SpaceNoticeSync and SpaceProfileService keep the member events in line;
// both live with the account's space services, from the start of its services to its sign-out.

#include "backend/base/backend_models.h"
#include "backend/base/json.h"
#include "backend/base/lifetime_token.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace diz::backend {
class AccountGraph;
}

namespace diz::rooms {

inline const QString kContactOptOutType = QStringLiteral("com.diz.space_anschreiben_eigen");
inline const QString kSpaceProfilesType = QStringLiteral("com.diz.space_profiles");
inline const QString kDoNotContactKey = QStringLiteral("com.diz.nicht_anschreiben");

// The joined rooms below a space, depth first: the space itself and nested spaces when joined,
// every joined room of each space visited (a space is visited once, which also ends cycles; a
// room below two spaces of the tree is listed twice).
QList<backend::DizRoom> spaceTreeRooms(backend::AccountGraph& graph, const backend::DizRoom& space);

// The member content to write for the flag, or none when nothing is to change (only a joined
// member changes; false removes the key).
std::optional<Json> withDoNotContactFlag(const Json& memberContent, bool flag);
// The ids in "aus" that are texts; none when "aus" is no list.
QSet<QString> parseContactOptOuts(const std::optional<Json>& content);

struct SpaceProfile {
  std::optional<QString> nickname;
  std::optional<QString> avatarUrl;
  bool isEmpty() const;
  bool operator==(const SpaceProfile&) const = default;
};
// Space id → profile from the cached account data; malformed content gives none.
QMap<QString, SpaceProfile> parseSpaceProfiles(const std::optional<Json>& content);

enum class SpaceProfileOutcome { noChange, noMemberState, written };

// Writes the own member content of every joined room below the space with the flag set or
// removed; the number of rooms whose write failed.
QCoro::Task<int> postDoNotContactInSpace(backend::AccountGraph& graph, QString spaceId, bool flag);
// The own member event of one room made to carry the profile; fails with the write's error.
QCoro::Task<SpaceProfileOutcome> applySpaceProfileToRoom(backend::AccountGraph& graph, QString roomId,
                                                         std::optional<QString> avatar, std::optional<QString> nickname,
                                                         bool setAvatar, bool setNickname);

// Sets "com.diz.nicht_anschreiben" in the opted-out spaces 8 s after the start and 8 s after the
// last of a burst of room changes.
class SpaceNoticeSync {
 public:
  static constexpr std::chrono::seconds kDelay{8};
  static constexpr std::chrono::seconds kFreshChoice{60};

  explicit SpaceNoticeSync(backend::AccountGraph& graph);
  ~SpaceNoticeSync();
  SpaceNoticeSync(const SpaceNoticeSync&) = delete;
  SpaceNoticeSync& operator=(const SpaceNoticeSync&) = delete;

  void start();
  // One pass over the opted-out spaces; a pass while one runs returns at once.
  QCoro::Task<void> reconcile();
  // Subscription, timer and the stored choice forgotten.
  void reset();

  // The set the space details screen just chose, trusted for 60 s over the account data.
  void storeChoice(QSet<QString> spaceIds);
  QSet<QString> ownContactOptOuts() const;
  bool isRunning() const { return m_running; }
  bool isStarted() const { return bool(m_subscription); }

 private:
  void schedule();

  backend::AccountGraph& m_graph;
  QMetaObject::Connection m_subscription;
  std::unique_ptr<QObject> m_pending;
  std::optional<QSet<QString>> m_choice;
  std::optional<qint64> m_choiceAtMs;
  bool m_running = false;
  backend::LifetimeToken m_lifetime{"SpaceNoticeSync"};
};

// Applies the space profiles to the own member events at the start and on every room change.
class SpaceProfileService {
 public:
  explicit SpaceProfileService(backend::AccountGraph& graph);
  ~SpaceProfileService();
  SpaceProfileService(const SpaceProfileService&) = delete;
  SpaceProfileService& operator=(const SpaceProfileService&) = delete;

  void start();
  // One pass over the profiles; a pass while one runs returns at once.
  QCoro::Task<void> reconcile();
  void reset();

  bool isRunning() const { return m_running; }
  bool isStarted() const { return bool(m_subscription); }

 private:
  backend::AccountGraph& m_graph;
  QMetaObject::Connection m_subscription;
  bool m_running = false;
  backend::LifetimeToken m_lifetime{"SpaceProfileService"};
};

}  // namespace diz::rooms
