/*
 * Requests about users are wrapped as operations on a native session and handed to runNative,
 * which supplies the session. The setters let exceptions through, the reads turn them into none or
 * an empty list, and the ignore-list changes replace them with NoSdkPathError. ObjectGone is
 * passed on unchanged wherever failures are caught. blockUser and unblockUser share
 * changeIgnoreList, which reads the stored list through the mirror, edits it with ignoreListWith
 * and writes it back through the session.
 */
#include "backend/services/people_service.h"

#include "backend/base/backend_errors.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/session/native_calls.h"
#include "backend/session/native_session_provider.h"
#include "base/text.h"
#include "bridge/operations.h"
#include "log/debug_log.h"

namespace diz::backend {

namespace {

const QString kIgnoredUserListType = QStringLiteral("m.ignored_user_list");
const QString kBlockKey = QStringLiteral("nutzerSperren");
const QString kUnblockKey = QStringLiteral("nutzerEntsperren");
constexpr int kSearchLimit = 10;

// Text without a scheme, such as "server/id", is dropped here although QUrl accepts it as a
// relative reference; the user then simply has no avatar.
std::optional<QUrl> avatarOf(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  QUrl url(*text, QUrl::StrictMode);
  if (!url.isValid() || url.scheme().isEmpty()) return std::nullopt;
  return url;
}

// Builds a user from directory or profile data, which is not tied to a room. Membership join,
// power level 0 and accountDeleted false are therefore fixed values, not answers from the server,
// and must not be used for permission decisions.
DizUser userOf(const QString& userId, const std::optional<QString>& displayName,
               const std::optional<QString>& avatarUrl) {
  DizUser user{userId};
  user.displayName = displayName;
  user.avatarUrl = avatarOf(avatarUrl);
  user.membership = DizMembership::join;
  user.powerLevel = 0;
  user.accountDeleted = false;
  return user;
}

}  // namespace

QCoro::Task<void> PeopleService::setPresence(DizPresence presence) {
  const QString name = enumValueText(presence);
  // The mirror's syncs say the same from now on: a sync without it counts as "online" and would
  // undo a hidden status on the next poll. Told first, so no poll after the change says otherwise.
  if (const std::optional<bridge::DizSpiegel> handle = m_mirrorHandle ? m_mirrorHandle() : std::nullopt) {
    // An exception here leaves the function before the session request, so the presence is then
    // not set on the session either. Without a mirror handle this step is skipped and the session
    // request still runs.
    co_await bridge::nativeSetSyncPresence(*handle, name);
  }
  std::function<QCoro::Task<void>(bridge::DizSession)> op = [name](bridge::DizSession session) {
    return bridge::nativeSetPresence(std::move(session), name);
  };
  co_await runNative<void>(m_sessions, QStringLiteral("anwesenheitSetzen"), std::move(op));
}

QCoro::Task<void> PeopleService::setDisplayName(QString name) {
  std::function<QCoro::Task<void>(bridge::DizSession)> op = [name](bridge::DizSession session) {
    return bridge::nativeSetDisplayName(std::move(session), name);
  };
  co_await runNative<void>(m_sessions, QStringLiteral("setDisplayName"), std::move(op));
}

QCoro::Task<void> PeopleService::changePassword(QString currentPassword, QString newPassword) {
  std::function<QCoro::Task<void>(bridge::DizSession)> op = [currentPassword, newPassword](bridge::DizSession session) {
    return bridge::nativeChangePassword(std::move(session), currentPassword, newPassword);
  };
  co_await runNative<void>(m_sessions, QStringLiteral("passwortAendern"), std::move(op));
}

QCoro::Task<void> PeopleService::setAvatar(QUrl avatarUri) {
  // The fully encoded form keeps reserved and non-ASCII characters percent-encoded, so the core
  // receives plain ASCII URI text.
  const QString text = avatarUri.toString(QUrl::FullyEncoded);
  std::function<QCoro::Task<void>(bridge::DizSession)> op = [text](bridge::DizSession session) {
    return bridge::nativeSetAvatar(std::move(session), text);
  };
  co_await runNative<void>(m_sessions, QStringLiteral("setAvatar"), std::move(op));
}

QCoro::Task<std::optional<PresenceEntry>> PeopleService::presence(QString userId) {
  const LifetimeGuard guard = m_lifetime.guard();
  const QString key = QStringLiteral("anwesenheit");
  std::function<QCoro::Task<bridge::PresenceRecord>(bridge::DizSession)> op = [userId](bridge::DizSession session) {
    return bridge::nativePresence(std::move(session), userId);
  };
  std::optional<QString> failure;
  try {
    const bridge::PresenceRecord record = co_await runNative<bridge::PresenceRecord>(m_sessions, key, std::move(op));
    co_return PresenceEntry::fromRecord(record);
  } catch (const ObjectGone&) {
    throw;
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  log::DebugLog::instance().recordFallback(key, failure);
  co_return std::nullopt;
}

QCoro::Task<std::optional<DizUser>> PeopleService::profile(QString userId) {
  std::function<QCoro::Task<bridge::ProfileRecord>(bridge::DizSession)> op = [userId](bridge::DizSession session) {
    return bridge::nativeFetchProfile(std::move(session), userId);
  };
  try {
    const bridge::ProfileRecord record =
        co_await runNative<bridge::ProfileRecord>(m_sessions, QStringLiteral("profile"), std::move(op));
    co_return userOf(userId, record.displayName, record.avatarUrl);
  } catch (const ObjectGone&) {
    throw;
  } catch (...) {
    // runNative has counted the failure.
  }
  co_return std::nullopt;
}

QCoro::Task<QList<DizUser>> PeopleService::searchUsers(QString term) {
  std::function<QCoro::Task<QList<bridge::UserSearchRecord>>(bridge::DizSession)> op =
      [term](bridge::DizSession session) { return bridge::nativeSearchUsers(std::move(session), term, kSearchLimit); };
  QList<DizUser> users;
  try {
    const QList<bridge::UserSearchRecord> records =
        co_await runNative<QList<bridge::UserSearchRecord>>(m_sessions, QStringLiteral("searchUsers"), std::move(op));
    for (const bridge::UserSearchRecord& record : records) {
      // The limit sent with the request is enforced again on the answer: of 12 records the first
      // 10 are kept and the order is unchanged.
      if (users.size() == kSearchLimit) break;
      users.append(userOf(record.userId, record.displayName, record.avatarUrl));
    }
  } catch (const ObjectGone&) {
    throw;
  } catch (...) {
    // An empty list stands for failure as well as for no match, so a caller cannot tell the two
    // apart from the result.
    users.clear();
  }
  co_return users;
}

QCoro::Task<void> PeopleService::blockUser(QString userId) { co_await changeIgnoreList(std::move(userId), true); }

QCoro::Task<void> PeopleService::unblockUser(QString userId) { co_await changeIgnoreList(std::move(userId), false); }

// Works on values alone, without session or mirror. For a stored {"ignored_users":{"@a:x":{}}},
// blocking @b:x gives {"ignored_users":{"@a:x":{},"@b:x":{}}}, and unblocking @a:x gives
// {"ignored_users":{}}.
Json PeopleService::ignoreListWith(const std::optional<QString>& stored, const QString& userId, bool block) {
  const Json content = stored ? Json::parse(toStdString(*stored)) : Json::object();
  Json ignored = Json::object();
  // Malformed text has already thrown in parse. JSON that parses but has no "ignored_users" object
  // starts from an empty list instead.
  if (content.is_object()) {
    const auto found = content.find("ignored_users");
    if (found != content.end() && found->is_object()) ignored = *found;
  }
  const std::string id = toStdString(userId);
  if (block) {
    // The user ID is the key and the value is an empty object, so blocking someone twice still
    // leaves one entry.
    ignored[id] = Json::object();
  } else {
    // Erasing by key does nothing when the user is not listed, so unblocking an unblocked user
    // writes the same list again.
    ignored.erase(id);
  }
  return Json{{"ignored_users", std::move(ignored)}};
}

QCoro::Task<void> PeopleService::changeIgnoreList(QString userId, bool block) {
  const LifetimeGuard guard = m_lifetime.guard();
  // The reference stays valid across the waits below because both keys are namespace-scope
  // constants.
  const QString& key = block ? kBlockKey : kUnblockKey;
  const QString operation = block ? QStringLiteral("Blockieren") : QStringLiteral("Blockierung aufheben");
  const std::optional<bridge::DizSpiegel> handle = m_mirrorHandle ? m_mirrorHandle() : std::nullopt;
  if (!handle) {
    log::DebugLog::instance().recordFallback(key);
    throw NoSdkPathError(operation);
  }
  std::optional<QString> failure;
  try {
    const std::optional<QString> stored = co_await bridge::nativeGetAccountData(*handle, kIgnoredUserListType);
    // The object may have gone while the account data was read; this must come before m_sessions
    // is used for the write.
    guard.check();
    // The whole list is serialised because the write sends the complete content of the
    // account-data type, not a single change. A parse error from the stored text is thrown inside
    // this try and ends as NoSdkPathError too.
    const QString content = toQString(ignoreListWith(stored, userId, block).dump());
    std::function<QCoro::Task<void>(bridge::DizSession)> write = [content](bridge::DizSession session) {
      return bridge::nativeSetAccountData(std::move(session), kIgnoredUserListType, content);
    };
    co_await runNative<void>(m_sessions, key, std::move(write));
  } catch (const ObjectGone&) {
    throw;
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  if (!failure) co_return;
  log::DebugLog::instance().recordFallback(key, failure);
  // The underlying error text goes to the DebugLog; the caller receives the operation name.
  throw NoSdkPathError(operation);
}

}  // namespace diz::backend
