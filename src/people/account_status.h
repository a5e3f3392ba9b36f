#pragma once

#include "accounts/server/account_server.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace diz::backend {
class AccountGraph;
}

namespace diz::people {

// Which accounts of a list no longer exist, as the maker's endpoint on the account's home server
// knows. Kept by the account graph, so its one HTTP client lives as long as the account.
class AccountStatusLookup {
 public:
  static inline const QString kPath = QStringLiteral("/_diz/account/status");
  // The most ids the server takes in one request; longer lists go in batches of this size.
  static constexpr qsizetype kMaxIdsPerRequest = 500;
  using TokenFunction = std::function<std::optional<QString>()>;

  // An empty token function reads the installed backend's (currentAccessToken).
  explicit AccountStatusLookup(accounts::AccountServer server, TokenFunction accessToken = {});

  // The ids the answers list under "deleted", each id asked once, in batches within the server's
  // limit. No token or no ids: empty, without a request; a batch that fails is logged and adds
  // nothing.
  QCoro::Task<QSet<QString>> fetchDeletedAccounts(QStringList ids) const;

  // The graph's, made on first use for its home server and kept by it.
  static AccountStatusLookup& of(backend::AccountGraph& graph);
  // Tests point the graph's lookup at their own server.
  static void installFor(backend::AccountGraph& graph, std::shared_ptr<AccountStatusLookup> lookup);

 private:
  accounts::AccountServer m_server;
  TokenFunction m_accessToken;
};

// On the installed backend's account. Never fails.
QCoro::Task<QSet<QString>> fetchDeletedAccounts(QStringList ids);

}  // namespace diz::people
