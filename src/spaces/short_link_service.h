#pragma once

// Short links from the app server ("/_diz/s/create"): one per space, role and token, kept for the
// run. The request carries the account's access token, so it goes only to the account's own home
// server, never to another configured address. Never fails: without an answer the long link
// stands.

#include "accounts/server/account_server.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace diz::rooms {

// What a short link stands for.
struct ShortLinkTarget {
  QString spaceId;  // never empty
  std::optional<QString> roleId;
  std::optional<QString> token;

  bool operator==(const ShortLinkTarget&) const = default;
};

class ShortLinkService {
 public:
  // Where the request goes and with which token; none while nobody is signed in.
  struct Target {
    accounts::AccountServer server;
    QString accessToken;
  };
  using TargetSource = std::function<std::optional<Target>()>;

  // The installed account's home server and token.
  ShortLinkService();
  explicit ShortLinkService(TargetSource target);

  // The process-wide one, made on first use.
  static ShortLinkService& instance();
  // Where its requests go from now on (a run without the installed account's server).
  void setTargetSource(TargetSource target) { m_target = std::move(target); }

  QCoro::Task<QString> create(std::optional<QDateTime> expiresAt, QString longLink, std::optional<QString> slug,
                              QString spaceId, QString token, std::optional<QString> roleId);
  // What the code stands for, asked where codes are made: the account's own home server
  // ("/_diz/s/resolve/<code>", without the access token). None when the server does not know the
  // code, answers otherwise or cannot be reached. The code never reaches the log.
  QCoro::Task<std::optional<ShortLinkTarget>> resolve(QString code);

 private:
  TargetSource m_target;
  QHash<QString, QString> m_cache;
};

}  // namespace diz::rooms
