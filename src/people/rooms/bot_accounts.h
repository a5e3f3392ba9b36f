#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace diz::rooms {

// The app's own bot accounts, by full Matrix user id. They are configuration: the start passes
// the setting (`resolve`) to `configure` once; an unset setting gives the default local parts on
// the configured home server.
class BotAccounts {
 public:
  // The local parts the bots are created with.
  static const QStringList& defaultLocalparts();
  // "@" + each default local part + ":" + server name; empty for an empty server name.
  static QStringList defaultIdsOn(const QString& serverName);
  // The server name of a home server address: the host (with a port that is given) of
  // "https://matrix.example.org", or the text itself when it is no URL.
  static QString serverNameOf(const QString& homeServerAddress);

  // The setting's ids when it holds any, else the defaults on the home server's name.
  static QStringList resolve(const std::optional<QStringList>& setting, const QString& homeServerAddress);

  // The configured ids; empty until configured.
  static QStringList configured();
  static void configure(const QStringList& userIds);
};

// The user id is exactly one of the configured bot accounts; a bot's local part on another
// server is a different user.
bool isBotAccount(const QString& userId);

}  // namespace diz::rooms
