#pragma once

// The personal score counter's games: one JSON array of all games in one preference value of
// this device, per account, with the newest created game first. An unreadable stored text is
// set aside once before the first save replaces it.

#include "backend/base/json.h"
#include "plugins/score_counter/score_counter_game.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::backend {
class PreferencesStore;
}

namespace diz::plugins::score_counter {

inline const QString kSoloGamesKey = QStringLiteral("score_counter_solo_games");
inline const QString kSoloGamesUnreadableSuffix = QStringLiteral("_unlesbar");

struct SoloScoreCounterGame {
  QString id;
  QString title;
  QStringList playerNames;
  Rounds rounds;
  GameTime createdAt;

  // None for an object without a text "id" or with a value of another JSON type.
  static std::optional<SoloScoreCounterGame> fromJson(const Json& object, qint64 nowMicros);
  // "id", "title", "playerNames", "rounds", "createdAt".
  Json toJson() const;

  QList<qint64> totals() const { return totalsOf(playerNames, rounds); }
  QList<int> ranking() const { return rankingOf(totals()); }
  std::optional<int> leaderIndex() const { return leaderOf(totals()); }

  bool operator==(const SoloScoreCounterGame&) const = default;
};

// The preference key of the account: the key, "_" and the user id.
QString soloGamesKeyOf(const QString& userId);

// What the stored text held: the games, or none when it could not be read.
struct SoloGamesRead {
  QList<SoloScoreCounterGame> games;
  // The stored text when it could not be read (kept aside before the next save).
  std::optional<QString> unreadable;
};
SoloGamesRead decodeSoloGames(const std::optional<QString>& text, qint64 nowMicros);
QString encodeSoloGames(const QList<SoloScoreCounterGame>& games);

// The account's games from the preferences.
SoloGamesRead loadSoloScoreGames(backend::PreferencesStore& preferences, const QString& userId);
// Writes the whole list; an unreadable text read before is first copied once to the key +
// "_unlesbar", with a log line.
void saveSoloScoreGames(backend::PreferencesStore& preferences, const QString& userId,
                        const QList<SoloScoreCounterGame>& games, std::optional<QString>& unreadable);

}  // namespace diz::plugins::score_counter
