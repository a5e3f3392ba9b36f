/*
 * Holds one process-wide list of bot user ids and builds the value for it from a setting or the
 * home server address. resolve only computes a list; nothing is stored until configure gets it,
 * and before that isBotAccount is false for any id.
 */
#include "people/rooms/bot_accounts.h"

#include <QUrl>

namespace diz::rooms {

namespace {

QStringList& configuredIds() {
  static QStringList ids;
  return ids;
}

}  // namespace

const QStringList& BotAccounts::defaultLocalparts() {
  static const QStringList localparts{QStringLiteral("admin"), QStringLiteral("support-bot"),
                                      QStringLiteral("space-bot"), QStringLiteral("sub-bot")};
  return localparts;
}

QStringList BotAccounts::defaultIdsOn(const QString& serverName) {
  QStringList ids;
  if (serverName.isEmpty()) return ids;
  for (const QString& localpart : defaultLocalparts())
    ids.append(QLatin1Char('@') + localpart + QLatin1Char(':') + serverName);
  return ids;
}

QString BotAccounts::serverNameOf(const QString& homeServerAddress) {
  const QUrl url(homeServerAddress.trimmed());
  if (url.isValid() && !url.host().isEmpty()) {
    return url.port() < 0 ? url.host() : url.host() + QLatin1Char(':') + QString::number(url.port());
  }
  return homeServerAddress.trimmed();
}

QStringList BotAccounts::resolve(const std::optional<QStringList>& setting, const QString& homeServerAddress) {
  if (setting) {
    QStringList ids;
    for (const QString& id : *setting) {
      if (!id.trimmed().isEmpty()) ids.append(id.trimmed());
    }
    // A setting with nothing but blank entries counts as unset and gives the defaults.
    if (!ids.isEmpty()) return ids;
  }
  return defaultIdsOn(serverNameOf(homeServerAddress));
}

QStringList BotAccounts::configured() { return configuredIds(); }

void BotAccounts::configure(const QStringList& userIds) {
  QStringList ids;
  for (const QString& id : userIds) {
    const QString trimmed = id.trimmed();
    if (!trimmed.isEmpty() && !ids.contains(trimmed)) ids.append(trimmed);
  }
  // Replaces the earlier list instead of adding to it.
  configuredIds() = ids;
}

bool isBotAccount(const QString& userId) {
  if (!userId.startsWith(QLatin1Char('@')) || !userId.contains(QLatin1Char(':'))) return false;
  return configuredIds().contains(userId);
}

}  // namespace diz::rooms
