#pragma once

// The chat list of one signed-in account as the screens find it: its model and the verified
// badges the model narrows by; kept by the account graph and gone with it.

#include "accounts/server/account_server.h"
#include "chats/chat_list_model.h"
#include "people/verification_badge_service.h"

#include <QMetaObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class AccountGraph;
class PreferencesStore;
}  // namespace diz::backend

namespace diz::chatlist {

// The per-account switch that lets only verified accounts start a chat.
inline const QString kContactVerifiedOnlyKey = QStringLiteral("contactVerifiedOnly");

class AccountChatList {
 public:
  struct Options {
    std::shared_ptr<backend::PreferencesStore> preferences;
    // Where the badges are asked; unset: the account's own home server.
    std::optional<accounts::AccountServer> badgeServer;
    // The app's language for the time labels; unset: German.
    std::function<QString()> languageCode;
  };

  AccountChatList(backend::AccountGraph& graph, const Options& options);
  ~AccountChatList();
  AccountChatList(const AccountChatList&) = delete;
  AccountChatList& operator=(const AccountChatList&) = delete;

  // The graph's, made on first use and kept by it; later options are ignored.
  static AccountChatList& of(backend::AccountGraph& graph, const Options& options = {});
  static AccountChatList* find(backend::AccountGraph& graph);

  people::VerificationBadgeService& badges() { return m_badges; }
  ChatListModel& model() { return m_model; }

  // The switch as the preferences hold it for this account (off when unset).
  bool contactVerifiedOnly() const;

 private:
  std::shared_ptr<backend::PreferencesStore> m_preferences;
  std::optional<QString> m_ownUserId;
  people::VerificationBadgeService m_badges;
  ChatListModel m_model;
  QMetaObject::Connection m_contacts;
};

// After sign-in, once the native mirror is under way: the chat list made (with the badge cache
// read back).
void startAccountChatList(backend::AccountGraph& graph, const AccountChatList::Options& options = {});
// Sign-out: the account's chat list goes.
void endAccountChatList(backend::AccountGraph& graph);

// The graph's parts when its chat list was made, else null.
ChatListModel* chatListModelOf(backend::AccountGraph& graph);
people::VerificationBadgeService* badgeServiceOf(backend::AccountGraph& graph);

}  // namespace diz::chatlist
