#include "plugins/framework/saved_state/saved_screen_state.h"

#include "backend/storage/preferences_store.h"
#include "base/text.h"

#include <QFileInfo>

#include <cstdint>
#include <limits>

namespace diz::plugins {

namespace {

std::optional<Json> decoded(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  Json value = Json::parse(toStdString(*text), nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::optional<QList<Json>> objectList(const std::optional<Json>& value) {
  if (!value || !value->is_array()) return std::nullopt;
  QList<Json> entries;
  entries.reserve(static_cast<qsizetype>(value->size()));
  for (const Json& entry : *value) {
    if (!entry.is_object()) return std::nullopt;
    entries.append(entry);
  }
  return entries;
}

std::optional<QString> textField(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return toQString(found->get_ref<const std::string&>());
}

SavedStateError unreadableTally() {
  return SavedStateError(QStringLiteral("Die gespeicherten Bierdeckel sind nicht lesbar"));
}

}  // namespace

QList<PersonalTallyBoard> loadSoloTallySessions(const backend::PreferencesStore& preferences) {
  const std::optional<QString> text = preferences.getString(kSoloTallySessionsKey);
  if (!text) return {};
  const std::optional<QList<Json>> entries = objectList(decoded(text));
  if (!entries) throw unreadableTally();
  QList<PersonalTallyBoard> boards;
  boards.reserve(entries->size());
  for (const Json& entry : *entries) {
    PersonalTallyBoard board;
    const std::optional<QString> id = textField(entry, "id");
    const std::optional<QString> title = textField(entry, "title");
    const std::optional<QString> createdAt = textField(entry, "createdAt");
    const auto items = entry.find("items");
    if (!id || !title || !createdAt || items == entry.end() || !items->is_array()) throw unreadableTally();
    board.id = *id;
    board.title = *title;
    board.createdAt = *createdAt;
    board.items = *items;
    boards.append(std::move(board));
  }
  return boards;
}

QList<Json> loadSoloScoreGames(const backend::PreferencesStore& preferences) {
  return objectList(decoded(preferences.getString(kSoloScoreGamesKey))).value_or(QList<Json>());
}

std::optional<QList<Json>> loadLeaderboard(const backend::PreferencesStore& preferences, const QString& key) {
  return objectList(decoded(preferences.getString(key)));
}

qint64 load2048Best(const backend::PreferencesStore& preferences) {
  return preferences.getInt(k2048BestKey).value_or(0);
}

RolldownSaved loadRolldownSaved(const backend::PreferencesStore& preferences) {
  RolldownSaved saved;
  saved.savedGame = preferences.getString(kRolldownSaveKey);
  const std::optional<qint64> level = preferences.getInt(kRolldownFixedLevelKey);
  if (level && *level >= 1 && *level <= std::numeric_limits<int>::max()) saved.fixedLevel = static_cast<int>(*level);
  return saved;
}

std::optional<Json> decodeRolldownSave(const QString& text) {
  std::optional<Json> value = decoded(text);
  if (!value || !value->is_object()) return std::nullopt;
  return value;
}

void dropRolldownSave(backend::PreferencesStore& preferences) { preferences.remove(kRolldownSaveKey); }

namespace {

constexpr int kRows = 6;
constexpr int kColumns = 7;

int cellAt(const ConnectFourBoard& board, int row, int column) {
  return board[static_cast<std::size_t>(row) * kColumns + static_cast<std::size_t>(column)];
}

}  // namespace

std::optional<ConnectFourOutcome> connectFourResult(const ConnectFourBoard& board) {
  constexpr std::array<std::array<int, 2>, 4> kDirections{{{0, 1}, {1, 0}, {1, 1}, {1, -1}}};
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const int player = cellAt(board, row, column);
      if (player == 0) continue;
      for (const auto& [dr, dc] : kDirections) {
        // Count only from the line's first cell, so each line is found once and whole.
        const int pr = row - dr;
        const int pc = column - dc;
        if (pr >= 0 && pr < kRows && pc >= 0 && pc < kColumns && cellAt(board, pr, pc) == player) {
          continue;
        }
        QList<int> cells;
        for (int r = row, c = column; r >= 0 && r < kRows && c >= 0 && c < kColumns && cellAt(board, r, c) == player;
             r += dr, c += dc) {
          cells.append(r * kColumns + c);
        }
        if (cells.size() >= 4) return ConnectFourOutcome{player, cells};
      }
    }
  }
  for (const int cell : board) {
    if (cell == 0) return std::nullopt;
  }
  return ConnectFourOutcome{};
}

namespace {

std::optional<ConnectFourGame> savedConnectFourGame(const std::optional<Json>& saved) {
  if (!saved || !saved->is_object()) return std::nullopt;
  const auto cells = saved->find("brett");
  if (cells == saved->end() || !cells->is_array() || cells->size() != 42) return std::nullopt;
  ConnectFourGame game;
  std::size_t at = 0;
  for (const Json& cell : *cells) {
    if (!cell.is_number_integer()) return std::nullopt;
    const auto value = cell.get<std::int64_t>();
    if (value < 0 || value > 2) return std::nullopt;
    game.board[at++] = static_cast<int>(value);
  }
  if (connectFourResult(game.board)) return std::nullopt;
  const auto toMove = saved->find("amZug");
  game.toMove = toMove != saved->end() && toMove->is_number_integer() && toMove->get<std::int64_t>() == 2 ? 2 : 1;
  const auto startsNext = saved->find("beginntNaechstes");
  game.startsNext =
      startsNext != saved->end() && startsNext->is_number_integer() && startsNext->get<std::int64_t>() == 1 ? 1 : 2;
  return game;
}

QMap<QString, QList<int>> connectFourRecord(const std::optional<Json>& saved) {
  QMap<QString, QList<int>> record;
  if (!saved || !saved->is_object()) return record;
  for (auto it = saved->begin(); it != saved->end(); ++it) {
    if (!it->is_array()) return {};
    QList<int> values;
    for (const Json& value : *it) {
      if (!value.is_number_integer()) return {};
      const auto number = value.get<std::int64_t>();
      if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return {};
      values.append(static_cast<int>(number));
    }
    record.insert(toQString(it.key()), values);
  }
  return record;
}

}  // namespace

ConnectFourSaved loadConnectFourState(const backend::PreferencesStore& preferences) {
  ConnectFourSaved saved;
  const std::optional<qint64> level = preferences.getInt(kConnectFourLevelKey);
  if (level && *level >= 0 && *level <= 2) saved.level = static_cast<VierGewinntStufe>(*level);
  saved.record = connectFourRecord(decoded(preferences.getString(kConnectFourRecordKey)));
  saved.game = savedConnectFourGame(decoded(preferences.getString(kConnectFourGameKey)));
  return saved;
}

std::optional<QString> loadLocalAvatar(backend::PreferencesStore& preferences) {
  std::optional<QString> path = preferences.getString(kLocalAvatarPathKey);
  if (!path) return std::nullopt;
  if (!path->isEmpty() && QFileInfo(*path).isFile()) return path;
  preferences.remove(kLocalAvatarPathKey);
  return std::nullopt;
}

}  // namespace diz::plugins
