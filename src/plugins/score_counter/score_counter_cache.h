#pragma once

// The score counter's store of one signed-in account: reads, lists, creates, saves and deletes
// the games of a channel through the account's room state access. A game this client created
// shows at once, from the store's own entry, until the room state shows it. A game's versions
// count only from its creator or from a member of level 50 or more (the framework's rule for
// records that members write), on every client and after every restart. Kept by the account
// graph and released at sign-out.

#include "backend/base/lifetime_token.h"
#include "plugins/framework/boards/accepted_states.h"
#include "plugins/framework/records/read_memo.h"
#include "plugins/framework/space_record_parts.h"
#include "plugins/score_counter/score_counter_game.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class AccountGraph;
class RoomStateAccess;
class RoomsFacade;
}  // namespace diz::backend

namespace diz::plugins {
class PluginPermissionService;
}

namespace diz::plugins::score_counter {

class ScoreCounterCache {
 public:
  using Parts = plugins::SpaceRecordParts;
  // Told when a creating write failed; the game is gone from the lists by then.
  using CreateFailed = std::function<void(std::exception_ptr failure)>;

  ScoreCounterCache(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                    std::shared_ptr<plugins::PluginPermissionService> permissions, Parts parts);

  // The account's, made on first use; gone at sign-out.
  static ScoreCounterCache& of(backend::AccountGraph& graph);

  std::optional<ScoreCounterGame> getGame(const QString& roomId, const QString& gameId);
  // The room's games without the empty and archived ones, the own new ones the state does not
  // show yet among them, the most recently updated first.
  QList<ScoreCounterGame> listGames(const QString& roomId);
  // How many games listGames would give, without reading them.
  qsizetype countGames(const QString& roomId);
  // The new game's id at once; the write runs on. A failed write removes the entry, is logged
  // and is told to `failed`.
  QString createGame(const QString& roomId, const QStringList& playerNames, const QString& title,
                     CreateFailed failed = {});
  // Re-reads the game and writes it with the rounds and the current time as "updatedAt";
  // nothing when it cannot be read. Fails when the write is refused.
  QCoro::Task<void> saveRounds(QString roomId, QString gameId, Rounds rounds);
  // Writes the empty content. Fails when the write is refused.
  QCoro::Task<void> deleteScoreCounterGame(QString roomId, QString gameId);

  // Whether the own user may write the game type in the room (joined, level, vault).
  bool canWrite(const QString& roomId);
  // Whether the own user's versions of the game count for everyone: its creator or level 50.
  bool countsOwnVersions(const QString& roomId, const ScoreCounterGame& game);
  // Whether the own power level in the room is at least 50.
  bool isOwnAdmin(const QString& roomId);
  QString ownUserId() const;
  // How many games this client created that the state does not show yet.
  qsizetype pendingCount() const { return m_pending.size(); }

  // The write of a content (RoomStateAccess::writeState unless set); tests refuse writes here.
  using WriteState = std::function<QCoro::Task<void>(QString roomId, QString gameId, Json content)>;
  void setWriteState(WriteState write) { m_write = std::move(write); }

 private:
  QMap<QString, Json> acceptedGames(const QString& roomId);
  std::optional<ScoreCounterGame> readGame(const QString& roomId, const QString& gameId, const Json& content);
  qint64 nowMicros() const;
  qint64 levelIn(const QString& roomId, const QString& userId);
  QCoro::Task<void> writeCreated(QString roomId, QString gameId, Json content, CreateFailed failed);
  QCoro::Task<void> writeContent(QString roomId, QString gameId, Json content);

  backend::RoomStateAccess& m_state;
  backend::RoomsFacade& m_rooms;
  std::shared_ptr<plugins::PluginPermissionService> m_permissions;
  Parts m_parts;
  plugins::AcceptedStates m_games;
  // room id + ":" + game id → content of a game created here that the state has not shown.
  QHash<QString, Json> m_pending;
  WriteState m_write;
  // room id + ":" + game id of a content skipped for a value of the wrong type, logged once.
  QSet<QString> m_noted;
  // room id → each accepted game as read from its content, and whether it is listed (readable);
  // a game is read again only when its content changed.
  QHash<QString, plugins::DecodedByContent<std::optional<ScoreCounterGame>>> m_readGames;
  QHash<QString, plugins::DecodedByContent<bool>> m_readable;
  backend::LifetimeToken m_lifetime{"ScoreCounterCache"};
};

// The room id and game id of a cache key, split at its last ":"; none without one.
std::optional<std::pair<QString, QString>> splitGameKey(const QString& key);

}  // namespace diz::plugins::score_counter
