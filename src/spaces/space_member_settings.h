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

#include <QByteArray>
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
#include <utility>

namespace diz::backend {
class AccountGraph;
}

namespace diz::rooms {

inline const QString kContactOptOutType = QStringLiteral("com.diz.space_anschreiben_eigen");
inline const QString kSpaceProfilesType = QStringLiteral("com.diz.space_profiles");
inline const QString kDoNotContactKey = QStringLiteral("com.diz.nicht_anschreiben");

// The joined rooms below a space, depth first: the space itself and nested spaces when joined,
// its children the rooms that name it as their parent and its own child entries;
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

// What one change of the space profile did: the rooms of the space visited, those whose member
// event was rewritten, those without an own member event, and the first failure's text.
struct SpaceProfileApplyResult {
  int rooms = 0;
  int written = 0;
  int withoutMemberEvent = 0;
  std::optional<QString> firstError;
  bool operator==(const SpaceProfileApplyResult&) const = default;
};
// The snack bar's text after a change (German, as the space details show it).
QString profileResultText(const SpaceProfileApplyResult& result);

// A picked picture as it is uploaded.
struct SpaceAvatarAttachment {
  QByteArray bytes;
  QString fileName;
  QString mimeType;
};
// "avatar.png" for "image/png", else "avatar.jpg", with the picture's bytes and type.
SpaceAvatarAttachment avatarAttachment(QByteArray bytes, QString mimeType);
// The account data with the profile of the space replaced (an empty one removes its entry);
// only non-empty keys are written.
Json spaceProfilesContent(const QMap<QString, SpaceProfile>& profiles);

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
  // The own choice for one space: the set stored in "com.diz.space_anschreiben_eigen" (loaded
  // first; its other keys kept), then the flag in the member events of the space's rooms. The
  // number of rooms whose member event could not be rewritten; fails when the account data
  // could not be loaded or written.
  QCoro::Task<int> setOwnOptOut(QString spaceId, bool optOut);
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

// Applies the space profiles to the own member events at the start and on every room change,
// and stores and applies the own changes of one space's profile.
class SpaceProfileService : public QObject {
  Q_OBJECT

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

  // The space's entry of the cached account data, or the empty profile.
  SpaceProfile profileFor(const QString& spaceId) const;
  std::optional<QString> nicknameFor(const QString& spaceId) const { return profileFor(spaceId).nickname; }
  std::optional<QString> avatarFor(const QString& spaceId) const { return profileFor(spaceId).avatarUrl; }
  // The profiles as the account data holds them (fetched when not cached).
  QCoro::Task<QMap<QString, SpaceProfile>> loadProfiles();
  // The own normal name and picture: the server's profile, else the handle as name.
  QCoro::Task<std::pair<std::optional<QString>, std::optional<QString>>> globalProfile();
  // A trimmed empty or missing text clears the nickname; the picture is kept.
  QCoro::Task<SpaceProfileApplyResult> setNickname(QString spaceId, std::optional<QString> nickname);
  // None clears the picture; otherwise it is uploaded and set; the nickname is kept. An upload
  // without an address fails with "Fehler" in the current language.
  QCoro::Task<SpaceProfileApplyResult> setAvatar(QString spaceId, std::optional<SpaceAvatarAttachment> attachment);
  // Stores the change in the account data, then applies it to the own member event of every
  // joined room of the space.
  QCoro::Task<SpaceProfileApplyResult> updateOwnProfile(QString spaceId, std::optional<QString> nickname,
                                                        bool clearNickname, std::optional<QString> avatarUrl,
                                                        bool clearAvatar);

 signals:
  // A change of the own profile of a space was stored and applied.
  void changed();

 private:
  backend::AccountGraph& m_graph;
  QMetaObject::Connection m_subscription;
  bool m_running = false;
  backend::LifetimeToken m_lifetime{"SpaceProfileService"};
};

}  // namespace diz::rooms
