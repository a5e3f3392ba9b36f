#include "spaces/space_member_settings.h"

#include "backend/account_data/account_data_store.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_changes.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "log/dev_log.h"

#include <functional>

namespace diz::rooms {

namespace {

const QString kMemberType = QStringLiteral("m.room.member");

std::optional<QString> ownUserIdOf(backend::AccountGraph& graph) {
  std::optional<QString> own = graph.mirrorService().userId();
  if (!own || own->isEmpty()) return std::nullopt;
  return own;
}

std::optional<QString> nonEmptyText(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  QString text = toQString(it->get_ref<const std::string&>());
  if (text.isEmpty()) return std::nullopt;
  return text;
}

std::optional<QString> textOf(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return toQString(it->get_ref<const std::string&>());
}

}  // namespace

QList<backend::DizRoom> spaceTreeRooms(backend::AccountGraph& graph, const backend::DizRoom& space) {
  QList<backend::DizRoom> result;
  QSet<QString> visited;
  const backend::RoomMirror& mirror = graph.roomMirror();
  const std::function<void(const backend::DizRoom&)> visit = [&](const backend::DizRoom& room) {
    if (visited.contains(room.roomId)) return;
    visited.insert(room.roomId);
    if (room.membership == backend::DizMembership::join) result.append(room);
    for (const QString& childId : graph.roomsFacade().roomsInSpace(room.roomId)) {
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

std::optional<Json> withDoNotContactFlag(const Json& memberContent, bool flag) {
  if (!memberContent.is_object() || textOf(memberContent, "membership") != QStringLiteral("join")) return std::nullopt;
  const std::string key = toStdString(kDoNotContactKey);
  const auto found = memberContent.find(key);
  const bool present = found != memberContent.end();
  const bool current = present && found->is_boolean() && found->get<bool>();
  if (flag == current && (flag || !present)) return std::nullopt;
  Json next = memberContent;
  next["membership"] = "join";
  if (flag) {
    next[key] = true;
  } else {
    next.erase(key);
  }
  return next;
}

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

QCoro::Task<int> postDoNotContactInSpace(backend::AccountGraph& graph, QString spaceId, bool flag) {
  const std::optional<QString> own = ownUserIdOf(graph);
  const std::optional<backend::DizRoom> space =
      graph.roomMirror().isLoaded() ? graph.roomMirror().room(spaceId) : std::nullopt;
  if (!own || !space) co_return 0;
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  int failed = 0;
  for (const backend::DizRoom& room : spaceTreeRooms(graph, *space)) {
    const std::optional<Json> member = graph.roomStateAccess().readState(room.roomId, kMemberType, *own);
    if (!member) continue;
    std::optional<Json> next = withDoNotContactFlag(*member, flag);
    if (!next) continue;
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

QCoro::Task<SpaceProfileOutcome> applySpaceProfileToRoom(backend::AccountGraph& graph, QString roomId,
                                                         std::optional<QString> avatar, std::optional<QString> nickname,
                                                         bool setAvatar, bool setNickname) {
  if (!setNickname && !setAvatar) co_return SpaceProfileOutcome::noChange;
  const std::optional<QString> own = ownUserIdOf(graph);
  if (!own) co_return SpaceProfileOutcome::noChange;
  const std::optional<Json> member = graph.roomStateAccess().readState(roomId, kMemberType, *own);
  if (!member || !member->is_object()) co_return SpaceProfileOutcome::noMemberState;
  const bool sameNickname = !setNickname || textOf(*member, "displayname") == nickname;
  const bool sameAvatar = !setAvatar || textOf(*member, "avatar_url") == avatar;
  if (sameNickname && sameAvatar) co_return SpaceProfileOutcome::noChange;
  Json next = *member;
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

void SpaceNoticeSync::start() {
  if (!m_subscription) {
    m_subscription =
        QObject::connect(&m_graph.roomsFacade().changes(), &backend::RoomsChanges::changed, [this] { schedule(); });
  }
  schedule();
}

void SpaceNoticeSync::schedule() {
  // A new context cancels the timer of the one before.
  m_pending = std::make_unique<QObject>();
  m_graph.clock().callLater(kDelay, m_pending.get(), [this] { backend::startDetached(reconcile()); });
}

QCoro::Task<void> SpaceNoticeSync::reconcile() {
  if (m_running) co_return;
  m_running = true;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  try {
    for (const QString& spaceId : ownContactOptOuts()) {
      co_await postDoNotContactInSpace(m_graph, spaceId, true);
      guard.check();
    }
  } catch (const backend::ObjectGone&) {
    co_return;
  } catch (...) {
    log::devLog(QStringLiteral("SpaceAnschreiben: Abgleich gescheitert: ") +
                backend::errorText(std::current_exception()));
  }
  m_running = false;
}

void SpaceNoticeSync::reset() {
  QObject::disconnect(m_subscription);
  m_subscription = {};
  m_pending.reset();
  m_choice.reset();
  m_choiceAtMs.reset();
}

void SpaceNoticeSync::storeChoice(QSet<QString> spaceIds) {
  m_choice = std::move(spaceIds);
  m_choiceAtMs = m_graph.clock().nowMs();
}

QSet<QString> SpaceNoticeSync::ownContactOptOuts() const {
  if (m_choice && m_choiceAtMs &&
      m_graph.clock().nowMs() - *m_choiceAtMs < std::chrono::milliseconds(kFreshChoice).count()) {
    return *m_choice;
  }
  return parseContactOptOuts(m_graph.accountDataStore().read(kContactOptOutType));
}

SpaceProfileService::SpaceProfileService(backend::AccountGraph& graph) : m_graph(graph) {}

SpaceProfileService::~SpaceProfileService() { reset(); }

void SpaceProfileService::start() {
  reset();
  m_subscription = QObject::connect(&m_graph.roomsFacade().changes(), &backend::RoomsChanges::changed,
                                    [this] { backend::startDetached(reconcile()); });
  backend::startDetached(reconcile());
}

QCoro::Task<void> SpaceProfileService::reconcile() {
  if (m_running) co_return;
  const QMap<QString, SpaceProfile> profiles = parseSpaceProfiles(m_graph.accountDataStore().read(kSpaceProfilesType));
  if (profiles.isEmpty()) co_return;
  m_running = true;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  try {
    for (auto it = profiles.cbegin(); it != profiles.cend(); ++it) {
      const backend::RoomMirror& mirror = m_graph.roomMirror();
      const std::optional<backend::DizRoom> space = mirror.isLoaded() ? mirror.room(it.key()) : std::nullopt;
      if (!space) continue;
      const SpaceProfile& profile = it.value();
      for (const backend::DizRoom& room : spaceTreeRooms(m_graph, *space)) {
        try {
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
    co_return;
  } catch (...) {
    m_running = false;
    throw;
  }
  m_running = false;
}

void SpaceProfileService::reset() {
  QObject::disconnect(m_subscription);
  m_subscription = {};
}

}  // namespace diz::rooms
