#pragma once

// The two accounts of the way to a new direct chat, on the real native core: the signed-in user
// with his mirror and session and a group room the server holds before the sign-in, and the
// partner in a public room, so that a server's directory lists him to strangers too.

#include "native_account.h"

#include <QString>

#include <string>

namespace diz::testing {

struct FlowAccounts {
  NativeAccount me;
  NativeAccount partner;
  QString groupId;

  static FlowAccounts registerNew(const std::string& own, const std::string& other) {
    FlowAccounts made{NativeAccount::registerNew(own), NativeAccount::registerNew(other), {}};
    made.me.openMirror();
    made.me.takeOverSession();
    made.partner.openMirror();
    NewRoom stammtisch;
    stammtisch.name = QStringLiteral("Stammtisch");
    made.groupId = made.me.createRoom(stammtisch);
    NewRoom lobby;
    lobby.name = QStringLiteral("Lobby");
    lobby.open = true;
    made.partner.createRoom(lobby);
    return made;
  }
};

inline QString localpartOf(const QString& userId) { return userId.mid(1).section(QLatin1Char(':'), 0, 0); }

}  // namespace diz::testing
