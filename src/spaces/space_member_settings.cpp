/*
 * Carries two per-space choices of the account, the do-not-contact notice and the own nickname and
 * avatar, into the account's member event in the rooms of that space. Each choice is stored in
 * account data first and then spread over the rooms that spaceTreeRooms finds. Both services
 * listen to room changes and run a reconcile, which brings rooms joined later into line with the
 * stored choice. Content that already fits is not written again, so a reconcile set off by its own
 * writes comes to rest. After waits in the services a lifetime guard is checked before members are
 * used again.
 */
#include "spaces/space_member_settings.h"

#include "backend/account_data/account_data_store.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/media_service.h"
#include "backend/services/people_service.h"
#include "backend/services/rooms_changes.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "ui/user_error_text.h"

#include <algorithm>
#include <functional>

namespace diz::rooms {

namespace {

// The state key of this event is the user it describes, so a write under the own id changes the
// own entry in that one room.
const QString kMemberType = QStringLiteral("m.room.member");

std::optional<QString> ownUserIdOf(backend::AccountGraph& graph) {
  std::optional<QString> own = graph.mirrorService().userId();
  if (!own || own->isEmpty()) return std::nullopt;
  return own;
}

// Treats an empty text like a missing one, for stored values where empty means "not set".
std::optional<QString> nonEmptyText(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  QString text = toQString(it->get_ref<const std::string&>());
  if (text.isEmpty()) return std::nullopt;
  return text;
}

// Keeps an empty text apart from a missing one, which the comparison in applySpaceProfileToRoom
// relies on: a displayname of "" is not the same as none, so taking the name away still writes.
std::optional<QString> textOf(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return toQString(it->get_ref<const std::string&>());
}

// The rooms that name the space as their parent, then the space's own child entries (an entry
// with empty content is no child any more), each once.
QStringList childrenOf(backend::AccountGraph& graph, const QString& spaceId) {
  QStringList children = graph.roomsFacade().roomsInSpace(spaceId);
  try {
    const backend::StateContentMap entries =
        graph.roomStateAccess().readStates(spaceId, QStringLiteral("m.space.child"));
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
      if (!it.value().is_object() || it.value().empty() || children.contains(it.key())) continue;
      children.append(it.key());
    }
  } catch (...) {
    // Unreadable entries add nothing; the parents the rooms name still count.
  }
  return children;
}

}  // namespace

// Walks the space and its subspaces depth first and collects rooms the account has joined, the
// spaces themselves included. The result is a list of copies, so callers can wait between rooms
// while the mirror changes.
QList<backend::DizRoom> spaceTreeRooms(backend::AccountGraph& graph, const backend::DizRoom& space) {
  QList<backend::DizRoom> result;
  QSet<QString> visited;
  const backend::RoomMirror& mirror = graph.roomMirror();
  // A std::function rather than a plain lambda, because it has to call itself by name.
  const std::function<void(const backend::DizRoom&)> visit = [&](const backend::DizRoom& room) {
    // Ends loops between spaces: if A lists B and B lists A, the second visit to A returns here
    // instead of recursing forever.
    if (visited.contains(room.roomId)) return;
    visited.insert(room.roomId);
    // A space that isn't joined is left out of the result, but its children are still looked at,
    // since the account may have joined those.
    if (room.membership == backend::DizMembership::join) result.append(room);
    for (const QString& childId : childrenOf(graph, room.roomId)) {
      if (!mirror.isLoaded()) continue;
      const std::optional<backend::DizRoom> child = mirror.room(childId);
      if (!child) continue;
      if (child->isSpace) {
        visit(*child);
      } else if (child->membership == backend::DizMembership::join) {
        result.append(*child);
      }
    }
  };
  visit(space);
  return result;
}

// Returns the content to write, or nothing when no write is needed. Only a joined member event is
// changed: the result says "join", so building it from an invitation would accept that invitation.
std::optional<Json> withDoNotContactFlag(const Json& memberContent, bool flag) {
  if (!memberContent.is_object() || textOf(memberContent, "membership") != QStringLiteral("join")) return std::nullopt;
  const std::string key = toStdString(kDoNotContactKey);
  const auto found = memberContent.find(key);
  const bool present = found != memberContent.end();
  const bool current = present && found->is_boolean() && found->get<bool>();
  // Off is stored as a missing key. With flag false and a key that holds false, flag equals
  // current, yet the key is present, so the code goes on and erases it. Only a flag already true,
  // or a key already absent, ends here.
  if (flag == current && (flag || !present)) return std::nullopt;
  // Starts from the full content, since a state event replaces the one before it: name, avatar and
  // foreign keys would otherwise be lost.
  Json next = memberContent;
  next["membership"] = "join";
  if (flag) {
    next[key] = true;
  } else {
    next.erase(key);
  }
  return next;
}

// Content that is missing or of the wrong shape reads as no opt-outs, and a list element that
// isn't a string is skipped without losing the others.
QSet<QString> parseContactOptOuts(const std::optional<Json>& content) {
  QSet<QString> ids;
  if (!content || !content->is_object()) return ids;
  const auto list = content->find("aus");
  if (list == content->end() || !list->is_array()) return ids;
  for (const Json& element : *list) {
    if (element.is_string()) ids.insert(toQString(element.get_ref<const std::string&>()));
  }
  return ids;
}

bool SpaceProfile::isEmpty() const {
  return (!nickname || nickname->isEmpty()) && (!avatarUrl || avatarUrl->isEmpty());
}

// Entries without a usable value are dropped, so a space found in the map has at least a nickname
// or an avatar.
QMap<QString, SpaceProfile> parseSpaceProfiles(const std::optional<Json>& content) {
  QMap<QString, SpaceProfile> profiles;
  if (!content || !content->is_object()) return profiles;
  const auto all = content->find("profiles");
  if (all == content->end() || !all->is_object()) return profiles;
  for (auto it = all->begin(); it != all->end(); ++it) {
    if (!it.value().is_object()) continue;
    SpaceProfile profile{nonEmptyText(it.value(), "nickname"), nonEmptyText(it.value(), "avatar_url")};
    if (profile.isEmpty()) continue;
    profiles.insert(toQString(it.key()), profile);
  }
  return profiles;
}

// An error takes precedence, even when other rooms were written. With 5 rooms, 3 written and 1
// without a member event the text reads "In 3/5 Kanälen gesetzt, 1 ohne Member-State"; the fifth
// already had the values and isn't mentioned.
QString profileResultText(const SpaceProfileApplyResult& result) {
  if (result.firstError) return QStringLiteral("Fehler: ") + *result.firstError;
  if (result.rooms == 0) return QStringLiteral("Kein Kanal im Space gefunden (0)");
  QString text = QStringLiteral("In ") + QString::number(result.written) + QLatin1Char('/') +
                 QString::number(result.rooms) + QStringLiteral(" Kanälen gesetzt");
  if (result.withoutMemberEvent > 0)
    text += QStringLiteral(", ") + QString::number(result.withoutMemberEvent) + QStringLiteral(" ohne Member-State");
  return text;
}

// Types other than image/png get the jpg suffix. The suffix is worked out first, because the type
// is moved away in the return.
SpaceAvatarAttachment avatarAttachment(QByteArray bytes, QString mimeType) {
  const QString suffix = mimeType == QLatin1String("image/png") ? QStringLiteral("png") : QStringLiteral("jpg");
  return SpaceAvatarAttachment{std::move(bytes), QStringLiteral("avatar.") + suffix, std::move(mimeType)};
}

// The counterpart of parseSpaceProfiles. It builds the whole "profiles" object, so the map has to
// hold the profiles of all spaces, not just the one being changed.
Json spaceProfilesContent(const QMap<QString, SpaceProfile>& profiles) {
  Json all = Json::object();
  for (auto it = profiles.cbegin(); it != profiles.cend(); ++it) {
    if (it.value().isEmpty()) continue;
    Json entry = Json::object();
    if (it.value().nickname && !it.value().nickname->isEmpty()) entry["nickname"] = toStdString(*it.value().nickname);
    if (it.value().avatarUrl && !it.value().avatarUrl->isEmpty())
      entry["avatar_url"] = toStdString(*it.value().avatarUrl);
    all[toStdString(it.key())] = std::move(entry);
  }
  return Json{{"profiles", std::move(all)}};
}

// Returns the number of rooms whose write failed. 0 also comes back when there is no own id or the
// space isn't in the mirror, so it doesn't prove that something was written.
QCoro::Task<int> postDoNotContactInSpace(backend::AccountGraph& graph, QString spaceId, bool flag) {
  const std::optional<QString> own = ownUserIdOf(graph);
  const std::optional<backend::DizRoom> space =
      graph.roomMirror().isLoaded() ? graph.roomMirror().room(spaceId) : std::nullopt;
  if (!own || !space) co_return 0;
  // Keeps the graph alive across the waits below; the reference alone would not.
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  int failed = 0;
  for (const backend::DizRoom& room : spaceTreeRooms(graph, *space)) {
    const std::optional<Json> member = graph.roomStateAccess().readState(room.roomId, kMemberType, *own);
    if (!member) continue;
    std::optional<Json> next = withDoNotContactFlag(*member, flag);
    if (!next) continue;
    // One room that refuses the write is logged and counted, and the loop goes on with the next.
    try {
      co_await graph.roomStateAccess().writeState(room.roomId, kMemberType, *own, std::move(*next));
    } catch (...) {
      log::devLog(QStringLiteral("SpaceAnschreiben: Aushang in ") + room.roomId + QStringLiteral(" gescheitert: ") +
                  backend::errorText(std::current_exception()));
      ++failed;
    }
  }
  co_return failed;
}

// The two set flags say which fields to touch; an empty value together with its flag means "remove
// the field". The arguments have the avatar before the nickname, both of the same type, so a swap
// would compile unnoticed.
QCoro::Task<SpaceProfileOutcome> applySpaceProfileToRoom(backend::AccountGraph& graph, QString roomId,
                                                         std::optional<QString> avatar, std::optional<QString> nickname,
                                                         bool setAvatar, bool setNickname) {
  if (!setNickname && !setAvatar) co_return SpaceProfileOutcome::noChange;
  const std::optional<QString> own = ownUserIdOf(graph);
  if (!own) co_return SpaceProfileOutcome::noChange;
  const std::optional<Json> member = graph.roomStateAccess().readState(roomId, kMemberType, *own);
  if (!member || !member->is_object()) co_return SpaceProfileOutcome::noMemberState;
  // A field that isn't to be set counts as the same. Comparing optionals also covers removal: no
  // value wanted and none there is equal, so nothing is written.
  const bool sameNickname = !setNickname || textOf(*member, "displayname") == nickname;
  const bool sameAvatar = !setAvatar || textOf(*member, "avatar_url") == avatar;
  if (sameNickname && sameAvatar) co_return SpaceProfileOutcome::noChange;
  Json next = *member;
  // The write states "join" whatever was read, so the room must be one the account has joined; the
  // callers here take their rooms from spaceTreeRooms, which returns only such rooms.
  next["membership"] = "join";
  if (setNickname) {
    if (nickname) {
      next["displayname"] = toStdString(*nickname);
    } else {
      next.erase("displayname");
    }
  }
  if (setAvatar) {
    if (avatar) {
      next["avatar_url"] = toStdString(*avatar);
    } else {
      next.erase("avatar_url");
    }
  }
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  co_await graph.roomStateAccess().writeState(std::move(roomId), kMemberType, *own, std::move(next));
  co_return SpaceProfileOutcome::written;
}

SpaceNoticeSync::SpaceNoticeSync(backend::AccountGraph& graph) : m_graph(graph) {}

SpaceNoticeSync::~SpaceNoticeSync() { reset(); }

// A second call adds no second connection, but it does schedule another reconcile.
void SpaceNoticeSync::start() {
  if (!m_subscription) {
    m_subscription =
        QObject::connect(&m_graph.roomsFacade().changes(), &backend::RoomsChanges::changed, [this] { schedule(); });
  }
  schedule();
}

// A burst of room changes leads to one reconcile, kDelay after the last of them, because each call
// starts the wait over.
void SpaceNoticeSync::schedule() {
  // A new context cancels the timer of the one before.
  m_pending = std::make_unique<QObject>();
  m_graph.clock().callLater(kDelay, m_pending.get(), [this] { backend::startDetached(reconcile()); });
}

QCoro::Task<void> SpaceNoticeSync::reconcile() {
  // One run at a time; a call during a run is dropped, not queued.
  if (m_running) co_return;
  m_running = true;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  try {
    // Only puts the notice up, for spaces now opted out. Taking it down is done by setOwnOptOut at
    // the moment of the change.
    for (const QString& spaceId : ownContactOptOuts()) {
      co_await postDoNotContactInSpace(m_graph, spaceId, true);
      guard.check();
    }
  } catch (const backend::ObjectGone&) {
    // The object is gone, so m_running must not be touched any more; that is why this path leaves
    // without resetting it.
    co_return;
  } catch (...) {
    log::devLog(QStringLiteral("SpaceAnschreiben: Abgleich gescheitert: ") +
                backend::errorText(std::current_exception()));
  }
  m_running = false;
}

// Drops the connection, the pending timer and the remembered choice, so a later start reads the
// stored list. A reconcile already under way is not stopped.
void SpaceNoticeSync::reset() {
  QObject::disconnect(m_subscription);
  m_subscription = {};
  m_pending.reset();
  m_choice.reset();
  m_choiceAtMs.reset();
}

// Set and time belong together: the readers use the set only while the time is less than
// kFreshChoice ago.
void SpaceNoticeSync::storeChoice(QSet<QString> spaceIds) {
  m_choice = std::move(spaceIds);
  m_choiceAtMs = m_graph.clock().nowMs();
}

QCoro::Task<int> SpaceNoticeSync::setOwnOptOut(QString spaceId, bool optOut) {
  const std::shared_ptr<backend::AccountGraph> anchor = m_graph.shared_from_this();
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<Json> loaded = co_await m_graph.accountDataStore().load(kContactOptOutType);
  guard.check();
  QSet<QString> ids;
  // A recent choice outranks the loaded list, which may not show the last write yet. If A was
  // opted out a moment ago and B follows, a list still lacking A would give {B}; from the
  // remembered {A} it becomes {A, B}.
  if (m_choice && m_choiceAtMs &&
      m_graph.clock().nowMs() - *m_choiceAtMs < std::chrono::milliseconds(kFreshChoice).count()) {
    ids = *m_choice;
  } else {
    ids = parseContactOptOuts(loaded);
  }
  if (optOut) {
    ids.insert(spaceId);
  } else {
    ids.remove(spaceId);
  }
  // Remembered before the write is awaited, so a second change or a reconcile during the wait
  // already builds on it.
  storeChoice(ids);
  // A QSet has no fixed order; sorting makes the same choice give the same content.
  QStringList sorted(ids.cbegin(), ids.cend());
  std::sort(sorted.begin(), sorted.end());
  // Keeps the other keys of the stored object; only "aus" is replaced.
  Json content = loaded && loaded->is_object() ? *loaded : Json::object();
  Json list = Json::array();
  for (const QString& id : sorted) list.push_back(toStdString(id));
  content["aus"] = std::move(list);
  co_await m_graph.accountDataStore().write(kContactOptOutType, std::move(content));
  guard.check();
  const int failed = co_await postDoNotContactInSpace(m_graph, std::move(spaceId), optOut);
  co_return failed;
}

// Has to apply the same freshness rule as setOwnOptOut. If the account opts back in to A while the
// stored list still names A, a reconcile going by that list would put the notice up again.
QSet<QString> SpaceNoticeSync::ownContactOptOuts() const {
  if (m_choice && m_choiceAtMs &&
      m_graph.clock().nowMs() - *m_choiceAtMs < std::chrono::milliseconds(kFreshChoice).count()) {
    return *m_choice;
  }
  return parseContactOptOuts(m_graph.accountDataStore().read(kContactOptOutType));
}

SpaceProfileService::SpaceProfileService(backend::AccountGraph& graph) : m_graph(graph) {}

SpaceProfileService::~SpaceProfileService() { reset(); }

// The reset first makes repeated calls end up with one connection. Changes start a reconcile
// directly, without a delay; those that arrive during a run are turned away by m_running.
void SpaceProfileService::start() {
  reset();
  m_subscription = QObject::connect(&m_graph.roomsFacade().changes(), &backend::RoomsChanges::changed,
                                    [this] { backend::startDetached(reconcile()); });
  backend::startDetached(reconcile());
}

QCoro::Task<void> SpaceProfileService::reconcile() {
  if (m_running) co_return;
  const QMap<QString, SpaceProfile> profiles = parseSpaceProfiles(m_graph.accountDataStore().read(kSpaceProfilesType));
  // Leaves before m_running is set, so this path has nothing to undo.
  if (profiles.isEmpty()) co_return;
  m_running = true;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  try {
    for (auto it = profiles.cbegin(); it != profiles.cend(); ++it) {
      const backend::RoomMirror& mirror = m_graph.roomMirror();
      const std::optional<backend::DizRoom> space = mirror.isLoaded() ? mirror.room(it.key()) : std::nullopt;
      // A space the mirror doesn't know yet is passed over; a later room change tries it again.
      if (!space) continue;
      const SpaceProfile& profile = it.value();
      for (const backend::DizRoom& room : spaceTreeRooms(m_graph, *space)) {
        try {
          // Only fields with an override are set. A missing one leaves the room's value alone
          // here; putting the normal value back is up to updateOwnProfile.
          co_await applySpaceProfileToRoom(m_graph, room.roomId, profile.avatarUrl, profile.nickname,
                                           profile.avatarUrl.has_value(), profile.nickname.has_value());
          guard.check();
        } catch (const backend::ObjectGone&) {
          throw;
        } catch (...) {
          log::devLog(QStringLiteral("[SpaceProfile] Reconcile-Override fehlgeschlagen in ") + room.roomId +
                      QStringLiteral(": ") + backend::errorText(std::current_exception()));
        }
      }
    }
  } catch (const backend::ObjectGone&) {
    // As the object no longer exists, m_running is left alone.
    co_return;
  } catch (...) {
    // Cleared before the error goes on; otherwise each later reconcile would return at its first
    // line.
    m_running = false;
    throw;
  }
  m_running = false;
}

// A space without an override gives an empty profile, not an error.
SpaceProfile SpaceProfileService::profileFor(const QString& spaceId) const {
  return parseSpaceProfiles(m_graph.accountDataStore().read(kSpaceProfilesType)).value(spaceId);
}

QCoro::Task<QMap<QString, SpaceProfile>> SpaceProfileService::loadProfiles() {
  const std::optional<Json> content = co_await m_graph.accountDataStore().load(kSpaceProfilesType);
  co_return parseSpaceProfiles(content);
}

// The account's normal name and avatar, in that order. Both are empty without an own id or when
// the service answers with no profile; the handle is used only when the request fails.
QCoro::Task<std::pair<std::optional<QString>, std::optional<QString>>> SpaceProfileService::globalProfile() {
  const std::optional<QString> own = ownUserIdOf(m_graph);
  if (!own) co_return std::pair<std::optional<QString>, std::optional<QString>>{};
  const backend::LifetimeGuard guard = m_lifetime.guard();
  bool failed = false;
  std::optional<backend::DizUser> profile;
  try {
    profile = co_await m_graph.peopleService().profile(*own);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failed = true;
  }
  // Stands after the try block so that it covers both outcomes: the fallback below uses m_graph
  // again as well.
  guard.check();
  if (!failed) {
    if (!profile) co_return std::pair<std::optional<QString>, std::optional<QString>>{};
    std::optional<QString> avatar;
    if (profile->avatarUrl) avatar = profile->avatarUrl->toString();
    co_return std::pair{profile->displayName, avatar};
  }
  // The handle the account chose stands in for the name.
  std::optional<QString> handle;
  try {
    const std::optional<Json> content = m_graph.accountDataStore().read(QStringLiteral("com.diz.handle"));
    if (content && content->is_object()) handle = nonEmptyText(*content, "handle");
  } catch (...) {
    handle.reset();
  }
  co_return std::pair<std::optional<QString>, std::optional<QString>>{handle, std::nullopt};
}

// The name is trimmed first: "  abc " is stored as "abc", while "   " counts as no name and takes
// the override away. The avatar stays as it is in both cases.
QCoro::Task<SpaceProfileApplyResult> SpaceProfileService::setNickname(QString spaceId,
                                                                      std::optional<QString> nickname) {
  const QString trimmed = nickname.value_or(QString()).trimmed();
  if (trimmed.isEmpty())
    co_return co_await updateOwnProfile(std::move(spaceId), std::nullopt, true, std::nullopt, false);
  co_return co_await updateOwnProfile(std::move(spaceId), trimmed, false, std::nullopt, false);
}

// No attachment means removing the avatar override. Otherwise the upload comes first, and a
// missing or empty address ends with an error before the stored profile or a room is changed.
QCoro::Task<SpaceProfileApplyResult> SpaceProfileService::setAvatar(QString spaceId,
                                                                    std::optional<SpaceAvatarAttachment> attachment) {
  if (!attachment) co_return co_await updateOwnProfile(std::move(spaceId), std::nullopt, false, std::nullopt, true);
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<QUrl> uploaded =
      co_await m_graph.mediaService().upload(attachment->bytes, attachment->fileName, attachment->mimeType);
  guard.check();
  if (!uploaded || uploaded->isEmpty()) throw backend::UserMessageError(ui::labelError());
  co_return co_await updateOwnProfile(std::move(spaceId), std::nullopt, false, uploaded->toString(), false);
}

// An absent value means "keep the old one"; taking it away needs the clear flag, which wins over a
// value given with it.
QCoro::Task<SpaceProfileApplyResult> SpaceProfileService::updateOwnProfile(QString spaceId,
                                                                           std::optional<QString> nickname,
                                                                           bool clearNickname,
                                                                           std::optional<QString> avatarUrl,
                                                                           bool clearAvatar) {
  const std::optional<QString> own = ownUserIdOf(m_graph);
  if (!own) co_return SpaceProfileApplyResult{};
  const std::shared_ptr<backend::AccountGraph> anchor = m_graph.shared_from_this();
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Loads the profiles of all spaces, because the write below replaces them all; starting from
  // this space alone would delete the others.
  QMap<QString, SpaceProfile> profiles = co_await loadProfiles();
  guard.check();
  // Kept from before the change, to tell an override that is now taken away from one that never
  // existed.
  const SpaceProfile old = profiles.value(spaceId);
  SpaceProfile next;
  if (!clearNickname) next.nickname = nickname ? nickname : old.nickname;
  if (!clearAvatar) next.avatarUrl = avatarUrl ? avatarUrl : old.avatarUrl;
  if (next.nickname && next.nickname->isEmpty()) next.nickname.reset();
  if (next.avatarUrl && next.avatarUrl->isEmpty()) next.avatarUrl.reset();
  if (next.isEmpty()) {
    profiles.remove(spaceId);
  } else {
    profiles.insert(spaceId, next);
  }
  // Stored before the rooms are touched, so a room that fails below can still be brought into line
  // by a later reconcile.
  co_await m_graph.accountDataStore().write(kSpaceProfilesType, spaceProfilesContent(profiles));
  guard.check();

  const backend::RoomMirror& mirror = m_graph.roomMirror();
  const std::optional<backend::DizRoom> space = mirror.isLoaded() ? mirror.room(spaceId) : std::nullopt;
  // The override is stored at this point, and a reconcile applies it once the space is mirrored.
  // The empty result has 0 rooms, which profileResultText words as no channel found.
  if (!space) co_return SpaceProfileApplyResult{};

  // What the rooms get: the new values, or the normal ones where an override is taken away.
  std::optional<QString> name = next.nickname;
  std::optional<QString> avatar = next.avatarUrl;
  bool setName = name.has_value();
  bool setAvatar = avatar.has_value();
  // True only when an override existed and is now gone. Going from "abc" to none sets the rooms
  // back to the normal name, or erases the field if there is none. With no override before or
  // after, setName stays false and the rooms keep what they have.
  const bool nameReturns = !next.nickname && old.nickname;
  const bool avatarReturns = !next.avatarUrl && old.avatarUrl;
  if (nameReturns || avatarReturns) {
    const std::pair<std::optional<QString>, std::optional<QString>> normal = co_await globalProfile();
    guard.check();
    if (nameReturns) {
      name = normal.first;
      setName = true;
    }
    if (avatarReturns) {
      avatar = normal.second;
      setAvatar = true;
    }
  }

  SpaceProfileApplyResult result;
  for (const backend::DizRoom& room : spaceTreeRooms(m_graph, *space)) {
    // Counts each room tried, also those that need no change, so written can be lower than rooms
    // without any error.
    ++result.rooms;
    try {
      const SpaceProfileOutcome outcome =
          co_await applySpaceProfileToRoom(m_graph, room.roomId, avatar, name, setAvatar, setName);
      guard.check();
      if (outcome == SpaceProfileOutcome::written) ++result.written;
      if (outcome == SpaceProfileOutcome::noMemberState) ++result.withoutMemberEvent;
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      const QString error = backend::errorText(std::current_exception());
      log::devLog(QStringLiteral("[SpaceProfile] Override fehlgeschlagen in ") + room.roomId + QStringLiteral(": ") +
                  error);
      // Keeps the first error for the user's text; the later ones are found in the log only.
      if (!result.firstError) result.firstError = error;
    }
  }
  // Sent once after all rooms were tried, even if some of them failed, since the stored profile
  // has changed in any case.
  emit changed();
  co_return result;
}

// Only ends listening to room changes; a reconcile already running goes on.
void SpaceProfileService::reset() {
  QObject::disconnect(m_subscription);
  m_subscription = {};
}

}  // namespace diz::rooms

#include "moc_space_member_settings.cpp"  // NOLINT(bugprone-suspicious-include): moc output
