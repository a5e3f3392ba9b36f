#pragma once

#include "backend/base/backend_models.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

namespace diz::people {

// Blocking through the account's m.ignored_user_list: the server and the core stop delivering
// the user's messages; on top, the one-to-one chats with him are left and forgotten. Holds
// nothing; each call fails with the backend's state error when none is installed.
class BlockService {
 public:
  // The keys of "ignored_users" in the cached list, in map order; a miss starts a fetch.
  static QStringList ignoredUsers();
  static bool isBlocked(const QString& userId);
  // The one-to-one chats left. Blocking oneself fails ("Cannot block yourself."); an already
  // blocked user changes nothing.
  static QCoro::Task<QStringList> block(QString userId);
  static QCoro::Task<void> unblock(QString userId);
  // Mirrored direct chats with him of at most two joined members, in mirror order.
  static QStringList directChatsWith(const QString& userId);
};

// The home server's user directory, at most ten users in its order; the query goes as typed.
// Blank: nothing, without asking. Never fails.
QCoro::Task<QList<backend::DizUser>> searchUserDirectory(QString query);

}  // namespace diz::people
