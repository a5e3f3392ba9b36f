/*
 * Answers reads of a channel's games from the accepted room state and lays the games created here,
 * held in m_pending, over it until the state shows them. acceptedGames feeds the reads, readGame
 * turns content into a game, and the list and the count remember their results per room. Creating,
 * saving and deleting end in writeContent; deleting writes an empty object, which the reads then
 * skip. Because creation runs detached, its coroutine must check the lifetime guard before it
 * touches members again.
 */
#include "plugins/score_counter/score_counter_cache.h"

#include "backend/base/detached_task.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/history/record_fold.h"
#include "plugins/framework/records/iso_micros.h"

#include <algorithm>

namespace diz::plugins::score_counter {

namespace {

QString keyOf(const QString& roomId, const QString& gameId) { return roomId + QLatin1Char(':') + gameId; }

// A content that is no object counts as empty too, so callers can use find() on what is left.
bool isEmptyContent(const Json& content) { return !content.is_object() || content.empty(); }

bool isTextOrNull(const Json& content, const char* key) {
  const auto found = content.find(key);
  return found == content.end() || found->is_null() || found->is_string();
}

// What fromState skips, told without reading the times.
bool isReadableContent(const Json& content) {
  // These checks must refuse the same contents as fromState: countGames relies on them and
  // listGames on fromState, so a difference would make count and list disagree. Times need no
  // check because GameTime::read falls back to the current time instead of refusing.
  if (!isTextOrNull(content, "title") || !isTextOrNull(content, "createdBy")) return false;
  QStringList players;
  Rounds rounds;
  try {
    readPlayersAndRounds(content, players, rounds);
  } catch (const MalformedGame&) {
    return false;
  }
  return true;
}

}  // namespace

// Room ids may contain colons themselves, so the last one is the separator: "!r:host:g1" gives
// "!r:host" and "g1". This holds for m_pending because its game ids come from newGameId, which
// makes no colon.
std::optional<std::pair<QString, QString>> splitGameKey(const QString& key) {
  const qsizetype colon = key.lastIndexOf(QLatin1Char(':'));
  if (colon < 0) return std::nullopt;
  return std::make_pair(key.left(colon), key.mid(colon + 1));
}

// m_games is built from m_parts, not from the moved-out parameter, so m_parts must stay declared
// before m_games in the class.
ScoreCounterCache::ScoreCounterCache(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                                     std::shared_ptr<plugins::PluginPermissionService> permissions, Parts parts)
    : m_state(state),
      m_rooms(rooms),
      m_permissions(std::move(permissions)),
      m_parts(std::move(parts)),
      m_games(m_parts.owners, m_parts.history, kScoreCounterGameType) {}

ScoreCounterCache& ScoreCounterCache::of(backend::AccountGraph& graph) {
  return plugins::accountSpaceService<ScoreCounterCache>(graph, QStringLiteral("score_counter"));
}

// Empty when no source is set or it knows no user; createGame then leaves the creator unset and
// countsOwnVersions answers false.
QString ScoreCounterCache::ownUserId() const {
  return m_parts.ownUserId ? m_parts.ownUserId().value_or(QString()) : QString();
}

// A clock set in the parts gives whole milliseconds: 1500 ms become 1500000 microseconds.
qint64 ScoreCounterCache::nowMicros() const {
  return m_parts.now ? m_parts.now().toMSecsSinceEpoch() * 1000 : currentMicros();
}

qint64 ScoreCounterCache::levelIn(const QString& roomId, const QString& userId) {
  return plugins::memberLevelIn(m_state.readState(roomId, QStringLiteral("m.room.power_levels"), QString()), userId);
}

QMap<QString, Json> ScoreCounterCache::acceptedGames(const QString& roomId) {
  // The levels read once: an unchanged channel (the same entries and levels) answers its last
  // accepted games again.
  const std::optional<Json> levels = m_state.readState(roomId, QStringLiteral("m.room.power_levels"), QString());
  const auto levelOf = [&levels](const QString& userId) { return plugins::memberLevelIn(levels, userId); };
  const auto named = [](const QString&, const Json& content) { return plugins::creatorNamedBy(content, "createdBy"); };
  return m_games.followRead(roomId, m_state.readStatesWithSender(roomId, kScoreCounterGameType), named, levelOf,
                            levels);
}

// A refused content is logged on its first read; its key then stays in m_noted, so repeated list
// refreshes do not flood the log.
std::optional<ScoreCounterGame> ScoreCounterCache::readGame(const QString& roomId, const QString& gameId,
                                                            const Json& content) {
  std::optional<ScoreCounterGame> game = ScoreCounterGame::fromState(gameId, content, nowMicros());
  if (!game) {
    const QString key = keyOf(roomId, gameId);
    if (!m_noted.contains(key)) {
      m_noted.insert(key);
      log::devLog(kScoreCounterLogTag, QStringLiteral("Spiel ") + gameId + QStringLiteral(" in ") + roomId +
                                           QStringLiteral(" übersprungen: ein Wert hat den falschen Typ"));
    }
  }
  return game;
}

std::optional<ScoreCounterGame> ScoreCounterCache::getGame(const QString& roomId, const QString& gameId) {
  const QString key = keyOf(roomId, gameId);
  const QMap<QString, Json> games = acceptedGames(roomId);
  const auto stored = games.constFind(gameId);
  const bool shown = stored != games.cend() && !isEmptyContent(*stored);
  const auto pending = m_pending.constFind(key);
  if (shown) {
    // The state has taken over, so the local copy goes. If it stayed, a game deleted later would
    // come back from m_pending.
    if (pending != m_pending.cend()) m_pending.erase(pending);
    return readGame(roomId, gameId, *stored);
  }
  if (pending != m_pending.cend()) return readGame(roomId, gameId, *pending);
  return std::nullopt;
}

QList<ScoreCounterGame> ScoreCounterCache::listGames(const QString& roomId) {
  QList<ScoreCounterGame> result;
  QSet<QString> seen;
  const QMap<QString, Json> games = acceptedGames(roomId);
  // This reference points into m_readGames, so nothing may insert into that hash during the pass.
  // A decoded game is kept until its content changes, and with it the fallback time given to a
  // game without a readable "updatedAt".
  plugins::DecodedByContent<std::optional<ScoreCounterGame>>& read = m_readGames[roomId];
  read.beginPass();
  for (auto it = games.cbegin(); it != games.cend(); ++it) {
    if (isEmptyContent(it.value())) continue;
    const auto archived = it.value().find("archived");
    if (archived != it.value().end() && archived->is_boolean() && archived->get<bool>()) {
      // An archived game counts as seen although it is not listed; otherwise its pending copy
      // would be listed below as a current game.
      seen.insert(it.key());
      continue;
    }
    // Marked before decoding, so an unreadable stored content also replaces the pending copy.
    seen.insert(it.key());
    std::optional<ScoreCounterGame> game =
        read.decode(it.key(), it.value(), [&] { return readGame(roomId, it.key(), it.value()); });
    if (game) result.append(std::move(*game));
  }
  read.endPass();
  // The iterator advances by hand because erase() already returns the next entry; a further step
  // after it would skip one.
  for (auto it = m_pending.begin(); it != m_pending.end();) {
    const std::optional<std::pair<QString, QString>> parts = splitGameKey(it.key());
    if (!parts || parts->first != roomId) {
      ++it;
      continue;
    }
    if (seen.contains(parts->second)) {
      it = m_pending.erase(it);
      continue;
    }
    if (std::optional<ScoreCounterGame> game = readGame(roomId, parts->second, it.value()); game && !game->archived) {
      result.append(std::move(*game));
    }
    ++it;
  }
  // Newest first. Games with the same time keep their order from above: state games by id, then
  // pending ones.
  std::stable_sort(result.begin(), result.end(), [](const ScoreCounterGame& a, const ScoreCounterGame& b) {
    return a.updatedAt.micros > b.updatedAt.micros;
  });
  return result;
}

qsizetype ScoreCounterCache::countGames(const QString& roomId) {
  qsizetype count = 0;
  QSet<QString> seen;
  const QMap<QString, Json> games = acceptedGames(roomId);
  plugins::DecodedByContent<bool>& readable = m_readable[roomId];
  readable.beginPass();
  for (auto it = games.cbegin(); it != games.cend(); ++it) {
    if (isEmptyContent(it.value())) continue;
    seen.insert(it.key());
    const auto archived = it.value().find("archived");
    if (archived != it.value().end() && archived->is_boolean() && archived->get<bool>()) continue;
    // A content with a value of the wrong type is not listed, so it is not counted either.
    if (readable.decode(it.key(), it.value(), [&] { return isReadableContent(it.value()); })) ++count;
  }
  readable.endPass();
  // Counts without erasing, unlike listGames, and leaves out what the state has shown. With A
  // current and B archived in the state, and B and D pending, the result is 2: A and D. Pending
  // contents need no readability check because createGame built them with toJson.
  for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
    const std::optional<std::pair<QString, QString>> parts = splitGameKey(it.key());
    if (parts && parts->first == roomId && !seen.contains(parts->second)) ++count;
  }
  return count;
}

QString ScoreCounterCache::createGame(const QString& roomId, const QStringList& playerNames, const QString& title,
                                      CreateFailed failed) {
  QString gameId = newGameId();
  ScoreCounterGame game;
  game.id = gameId;
  game.title = title;
  game.playerNames = playerNames;
  // The game starts with one round of zeros: three players give [[0, 0, 0]].
  game.rounds = {Round(playerNames.size(), 0)};
  game.createdAt = GameTime::utcAt(nowMicros());
  game.updatedAt = game.createdAt;
  const QString own = ownUserId();
  if (!own.isEmpty()) game.createdBy = own;
  Json content = game.toJson();
  // Must come before the write starts. A write failing at once would otherwise remove nothing, and
  // the entry added afterwards would stay.
  m_pending.insert(keyOf(roomId, gameId), content);
  backend::startDetached(writeCreated(roomId, gameId, std::move(content), std::move(failed)));
  return gameId;
}

// The parameters are taken by value because the coroutine can outlive the createGame call that
// started it.
QCoro::Task<void> ScoreCounterCache::writeCreated(QString roomId, QString gameId, Json content, CreateFailed failed) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  std::exception_ptr failure;
  QString text;
  try {
    co_await writeContent(roomId, gameId, std::move(content));
  } catch (const backend::ObjectGone&) {
    // A vanished object is not a refused write, so it is passed on and not told to the callback.
    throw;
  } catch (const std::exception& error) {
    failure = std::current_exception();
    text = QString::fromUtf8(error.what());
  } catch (...) {
    failure = std::current_exception();
  }
  // The cache may have been destroyed during the wait, so this check has to precede the use of
  // m_pending.
  guard.check();
  // After a successful write the pending entry stays until a read finds the game in the state, so
  // the game does not vanish in between.
  if (!failure) co_return;
  m_pending.remove(keyOf(roomId, gameId));
  log::devLog(QStringLiteral("ScoreCounter createGame failed: ") + text);
  if (failed) failed(failure);
}

QCoro::Task<void> ScoreCounterCache::saveRounds(QString roomId, QString gameId, Rounds rounds) {
  std::optional<ScoreCounterGame> game = getGame(roomId, gameId);
  if (!game) co_return;
  // Content is rebuilt from the game as read, so one stored in the older "players" form is written
  // back with "playerNames" and "rounds".
  Json content = game->toJson();
  content["rounds"] = roundsJson(rounds);
  content["updatedAt"] = toStdString(utcMicrosText(nowMicros()));
  co_await writeContent(roomId, gameId, std::move(content));
}

QCoro::Task<void> ScoreCounterCache::deleteScoreCounterGame(QString roomId, QString gameId) {
  co_await writeContent(roomId, gameId, Json::object());
}

QCoro::Task<void> ScoreCounterCache::writeContent(QString roomId, QString gameId, Json content) {
  if (m_write) {
    // A local copy keeps the function alive while its coroutine is suspended, even if
    // setWriteState replaces the member meanwhile.
    const WriteState write = m_write;
    co_await write(std::move(roomId), std::move(gameId), std::move(content));
    co_return;
  }
  co_await m_state.writeState(std::move(roomId), kScoreCounterGameType, std::move(gameId), std::move(content));
}

bool ScoreCounterCache::canWrite(const QString& roomId) { return m_state.canWriteState(roomId, kScoreCounterGameType); }

bool ScoreCounterCache::isOwnAdmin(const QString& roomId) { return m_rooms.isAdmin(roomId); }

bool ScoreCounterCache::countsOwnVersions(const QString& roomId, const ScoreCounterGame& game) {
  const QString own = ownUserId();
  if (own.isEmpty()) return false;
  if (levelIn(roomId, own) >= plugins::AcceptedStates::kEditorLevel) return true;
  // The creator known to m_games outranks the game's own field: if it names someone else, the
  // answer is false even when createdBy is the own user. The field decides when m_games knows no
  // creator.
  const std::optional<QString> creator = m_games.creatorOf(roomId, game.id);
  return creator ? *creator == own : game.createdBy == own;
}

}  // namespace diz::plugins::score_counter
