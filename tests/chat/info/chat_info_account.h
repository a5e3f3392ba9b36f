#pragma once

// A signed-in account on the scriptable double with the chat info screen's hooks caught: the
// snack bars shown and the navigations asked for.

#include "people_account.h"

#include "bridge/operations.h"
#include "chat/info/chat_info_hooks.h"

#include <QStringList>

namespace diz::chatinfo::testing {

using people::testing::kMe;
using people::testing::ok;

class ChatInfoAccount : public people::testing::PeopleAccount {
 protected:
  void SetUp() override {
    PeopleAccount::SetUp();
    ChatInfoHooks hooks;
    hooks.snackBar = [this](const QString& text) { m_snacks.append(text); };
    hooks.push = [this](const QString& route) { m_pushed.append(route); };
    hooks.go = [this](const QString& route) { m_went.append(route); };
    ChatInfoHooks::install(std::move(hooks));
    cacheAccountData();
  }
  void freshInstalledAccount() {
    PeopleAccount::freshInstalledAccount();
    cacheAccountData();
  }
  // The contacts, the ignore list and the own handle (none) as a sync brings them, so that no
  // look at them starts a fetch whose answer would come after the test.
  void cacheAccountData() {
    putAccountData(QStringLiteral("com.diz.handle"), std::nullopt);
    putAccountData(QStringLiteral("com.diz.contacts"), Json{{"ids", Json::array()}});
    putAccountData(QStringLiteral("m.ignored_user_list"), Json{{"ignored_users", Json::object()}});
  }
  void TearDown() override {
    ChatInfoHooks::install({});
    PeopleAccount::TearDown();
  }

  // A joined room of the account at the own level, its power levels and the other types the
  // rules read cached.
  backend::DizRoom joinedRoom(const QString& id, qint64 ownLevel, const Json& powerLevels) {
    backend::DizRoom room{id, id};
    room.membership = backend::DizMembership::join;
    room.ownPowerLevel = ownLevel;
    room.powerLevelKnown = true;
    putState(id, QStringLiteral("m.room.power_levels"), {{QString(), powerLevels}});
    for (const char* type :
         {"m.room.join_rules", "com.diz.verified_only", "com.diz.role", "com.diz.member_roles", "com.diz.role_config",
          "m.room.member", "com.diz.vault", "com.diz.channel_section", "com.diz.space_anschreiben", "m.space.child"}) {
      putState(id, QString::fromUtf8(type), {});
    }
    return room;
  }
  // One member-list load: the count, then the members.
  static void scriptMembers(const QList<bridge::MemberRecord>& records) {
    backend::testing::theDouble().script(58, ok(quint32(records.size())));
    backend::testing::theDouble().script(57, ok(records));
  }
  static bridge::MemberRecord member(const char* id, qint64 level, const char* membership = "join",
                                     std::optional<QString> name = std::nullopt) {
    return bridge::MemberRecord{QString::fromUtf8(id), std::move(name), std::nullopt, QString::fromUtf8(membership),
                                level};
  }

  // The snack bars from here on as "plain: …", "success: …" or "error: …".
  void catchSnackKinds() {
    ChatInfoHooks hooks = ChatInfoHooks::current();
    const auto kinded = [this](const char* kind) {
      return [this, kind](const QString& text) { m_kindedSnacks.append(QString::fromUtf8(kind) + text); };
    };
    hooks.snackBar = kinded("plain: ");
    hooks.successSnackBar = kinded("success: ");
    hooks.errorSnackBar = kinded("error: ");
    ChatInfoHooks::install(std::move(hooks));
  }

  QStringList m_snacks;
  QStringList m_kindedSnacks;
  QStringList m_pushed;
  QStringList m_went;
};

}  // namespace diz::chatinfo::testing
