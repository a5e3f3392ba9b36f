#pragma once

// The state that personal tools keep only on this device, in the preferences store: the games'
// leaderboards and saved games, the solo tally's boards and the solo score counter's games, and
// the avatar picture picked on this device. Each reader says what it accepts and what missing or
// malformed data gives; the records inside (a tally item, a game, a leaderboard entry) belong to
// the tools and stay JSON objects here.

#include "backend/base/json.h"
#include "base/diz_error.h"

#include <QList>
#include <QMap>
#include <QString>

#include <array>
#include <optional>

namespace diz::backend {
class PreferencesStore;
}  // namespace diz::backend

namespace diz::plugins {

inline const QString kSoloTallySessionsKey = QStringLiteral("bierdeckel_solo_sessions");
inline const QString kSoloScoreGamesKey = QStringLiteral("score_counter_solo_games");
inline const QString kRolldownScoresKey = QStringLiteral("rolldown_scores");
inline const QString kRolldownSaveKey = QStringLiteral("rolldown_save");
inline const QString kRolldownFixedLevelKey = QStringLiteral("rolldown_festes_level");
inline const QString k2048ScoresKey = QStringLiteral("puzzle2048_scores");
inline const QString k2048BestKey = QStringLiteral("puzzle2048_hi");
inline const QString kSnakeScoresKey = QStringLiteral("snake_scores");
inline const QString kConnectFourLevelKey = QStringLiteral("vier_gewinnt_stufe");
inline const QString kConnectFourRecordKey = QStringLiteral("vier_gewinnt_bilanz");
inline const QString kConnectFourGameKey = QStringLiteral("vier_gewinnt_spielstand");
inline const QString kLocalAvatarPathKey = QStringLiteral("localAvatarPath");

// Saved data that the tally tool cannot read; the screen shows it through userErrorText.
class SavedStateError : public DizError {
 public:
  using DizError::DizError;
};

// One board of the personal tally.
struct PersonalTallyBoard {
  QString id;
  QString title;
  QString createdAt;
  // The tally items as the tally tool stores them.
  Json items = Json::array();
};
// The personal tally's boards: none when nothing is saved; SavedStateError when the text is no
// JSON list or an entry is no board (an object with texts for "id", "title", "createdAt" and a
// list of "items").
QList<PersonalTallyBoard> loadSoloTallySessions(const backend::PreferencesStore& preferences);

// The solo score counter's games (objects, read by the score counter); a malformed text or entry
// gives none.
QList<Json> loadSoloScoreGames(const backend::PreferencesStore& preferences);

// A game's leaderboard entries under the key (objects, read by the game). None when nothing is
// saved or the text is no list of objects: the leaderboard stays as it is.
std::optional<QList<Json>> loadLeaderboard(const backend::PreferencesStore& preferences, const QString& key);

// The 2048 best score; 0 when none is saved.
qint64 load2048Best(const backend::PreferencesStore& preferences);

struct RolldownSaved {
  // The saved game's text; decoded only when the user continues it.
  std::optional<QString> savedGame;
  // The fixed start level; none below 1.
  std::optional<int> fixedLevel;
};
RolldownSaved loadRolldownSaved(const backend::PreferencesStore& preferences);
// The saved game to restore; none when it is no JSON object.
std::optional<Json> decodeRolldownSave(const QString& text);
// The user starts anew instead: the next start offers no saved game.
void dropRolldownSave(backend::PreferencesStore& preferences);

enum class VierGewinntStufe { leicht = 0, mittel = 1, schwer = 2 };

// 6 rows of 7 cells, row by row from the top; 0 empty, 1 or 2 a player's disc.
using ConnectFourBoard = std::array<int, 42>;

struct ConnectFourOutcome {
  // 1 or 2; 0 for a draw.
  int winner = 0;
  // The winning line's cells (indices into the board); empty for a draw.
  QList<int> cells;
};
// The winner and its cells when four or more equal discs stand in a line, a draw when every cell
// is taken, else none.
std::optional<ConnectFourOutcome> connectFourResult(const ConnectFourBoard& board);

struct ConnectFourGame {
  ConnectFourBoard board{};
  int toMove = 1;
  int startsNext = 2;
};

struct ConnectFourSaved {
  // Only 0, 1 or 2; any other value keeps the screen's default.
  std::optional<VierGewinntStufe> level;
  // Text key → list of integers; a malformed value gives an empty map.
  QMap<QString, QList<int>> record;
  // Only a board of exactly 42 cells (each 0, 1 or 2) that has neither a winner nor a draw.
  std::optional<ConnectFourGame> game;
};
ConnectFourSaved loadConnectFourState(const backend::PreferencesStore& preferences);

// The avatar picture picked on this device, while its file exists; a path whose file is gone is
// removed from the preferences.
std::optional<QString> loadLocalAvatar(backend::PreferencesStore& preferences);

}  // namespace diz::plugins
