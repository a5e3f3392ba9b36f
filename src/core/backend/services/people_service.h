#pragma once

#include "backend/base/backend_enums.h"
#include "backend/base/backend_models.h"
#include "backend/base/lifetime_token.h"
#include "backend/presence/presence_cache.h"
#include "bridge/native_handle.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace diz::backend {

class NativeSessionProvider;

// The backend's fourth service: what concerns users rather than rooms. The own presence, name,
// avatar and password, other users' profiles, the user directory and the list of ignored users,
// each on the account's native session; the ignore list is read through the mirror.
class PeopleService {
 public:
  using HandleFunction = std::function<std::optional<bridge::DizSpiegel>()>;

  PeopleService(NativeSessionProvider& sessions, HandleFunction mirrorHandle)
      : m_sessions(sessions), m_mirrorHandle(std::move(mirrorHandle)) {}

  NativeSessionProvider& sessions() const { return m_sessions; }

  // Failures are passed on. The presence also goes to the mirror, whose syncs send it from then on.
  QCoro::Task<void> setPresence(DizPresence presence);
  QCoro::Task<void> setDisplayName(QString name);
  QCoro::Task<void> changePassword(QString currentPassword, QString newPassword);
  QCoro::Task<void> setAvatar(QUrl avatarUri);

  // Reads never fail: none, or an empty list, on any failure.
  QCoro::Task<std::optional<PresenceEntry>> presence(QString userId);
  QCoro::Task<std::optional<DizUser>> profile(QString userId);
  // At most ten users, in the server's order.
  QCoro::Task<QList<DizUser>> searchUsers(QString term);

  // Adds the user to, or removes them from, the account's m.ignored_user_list, keeping every
  // other entry as it is. Whatever goes wrong, the caller gets NoSdkPathError with the
  // operation's German name.
  QCoro::Task<void> blockUser(QString userId);
  QCoro::Task<void> unblockUser(QString userId);

  // The ignore list's content after adding (block) or removing the user; `stored` is the
  // account data as the core holds it, none when there is none. Throws on malformed JSON.
  static Json ignoreListWith(const std::optional<QString>& stored, const QString& userId, bool block);

 private:
  QCoro::Task<void> changeIgnoreList(QString userId, bool block);

  NativeSessionProvider& m_sessions;
  HandleFunction m_mirrorHandle;
  LifetimeToken m_lifetime{"PeopleService"};
};

}  // namespace diz::backend
