#pragma once

// A game of the score counter: one "com.diz.score_counter.game" state entry of a channel per
// game (state key = the game id), the players by position and their scores round by round, the
// totals, the ranking and the leader. The older form with "players" is read, never written.

#include "backend/base/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::plugins::score_counter {

inline const QString kScoreCounterGameType = QStringLiteral("com.diz.score_counter.game");
inline const QString kScoreCounterLogTag = QStringLiteral("ScoreCounter");

using Round = QList<int>;
using Rounds = QList<Round>;

// A record's time with microseconds and its form: UTC (written with "Z") or local (without).
struct GameTime {
  qint64 micros = 0;
  bool utc = true;

  // The text as it is written back: the same instant in the same form.
  QString text() const;
  QDateTime dateTime() const;
  // The text read, or the current local time when it is missing or unreadable.
  static GameTime read(const Json* value, qint64 nowMicros);
  static GameTime utcAt(qint64 micros) { return {micros, true}; }
  static GameTime localAt(qint64 micros) { return {micros, false}; }

  bool operator==(const GameTime&) const = default;
};

// A content with a value of another JSON type than the record allows; the record is skipped.
struct MalformedGame {
  const char* key;
};

// Per player the sum of his scores; a round shorter than the players counts the rest as 0, a
// longer one's extra entries are ignored.
QList<qint64> totalsOf(const QStringList& players, const Rounds& rounds);
// The positions by total, highest first; equal totals in play order.
QList<int> rankingOf(const QList<qint64>& totals);
// The position of the unique highest total when it is not 0; none otherwise.
std::optional<int> leaderOf(const QList<qint64>& totals);

// The players and rounds of a content: the current form, or the older "players" form as one
// round of their scores. Throws MalformedGame for a value of the wrong type.
void readPlayersAndRounds(const Json& content, QStringList& players, Rounds& rounds);
// A JSON number cut to a whole number (clamped to the score range); MalformedGame otherwise.
int scoreOf(const Json& value, const char* key);
Json roundsJson(const Rounds& rounds);

struct ScoreCounterGame {
  QString id;
  QString title;
  QStringList playerNames;
  Rounds rounds;
  bool archived = false;
  GameTime createdAt;
  GameTime updatedAt;
  std::optional<QString> createdBy;

  // None, with one developer-log line, for a content with a value of the wrong JSON type.
  // `nowMicros` stands for a missing or unreadable time.
  static std::optional<ScoreCounterGame> fromState(const QString& gameId, const Json& content, qint64 nowMicros);
  // "title", "playerNames", "rounds", "archived", "createdAt", "updatedAt", "createdBy".
  Json toJson() const;

  QList<qint64> totals() const { return totalsOf(playerNames, rounds); }
  QList<int> ranking() const { return rankingOf(totals()); }
  std::optional<int> leaderIndex() const { return leaderOf(totals()); }

  bool operator==(const ScoreCounterGame&) const = default;
};

// A new random version-4 id: 36 characters, lower case, no braces.
QString newGameId();

}  // namespace diz::plugins::score_counter
