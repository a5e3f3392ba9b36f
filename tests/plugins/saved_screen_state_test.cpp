// The readers of the state personal tools keep on this device: what each accepts from the
// preferences file and what missing or malformed data gives.

#include "plugins/framework/saved_state/saved_screen_state.h"
#include "backend/storage/preferences_store.h"
#include "failure_text.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace diz::plugins {
namespace {

class SavedState : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  // The preferences as the file holds them after a fresh start.
  backend::PreferencesStore& reopened() {
    preferences = std::make_unique<backend::PreferencesStore>(dir.filePath(QStringLiteral("prefs.json")));
    return *preferences;
  }
  void put(const QString& key, const char* text) { prefs().setString(key, QString::fromUtf8(text)); }
  backend::PreferencesStore& prefs() { return preferences ? *preferences : reopened(); }

  QTemporaryDir dir;
  std::unique_ptr<backend::PreferencesStore> preferences;
};

TEST_F(SavedState, PersonalTallyBoards) {
  EXPECT_TRUE(loadSoloTallySessions(prefs()).isEmpty()) << "nothing saved";
  put(kSoloTallySessionsKey,
      R"([{"id":"s1","title":"Stammtisch","createdAt":"2026-12-01T20:00:00","items":[{"name":"Bier","count":3}]},)"
      R"({"id":"s2","title":"Leer","createdAt":"2026-12-02T20:00:00","items":[]}])");
  const QList<PersonalTallyBoard> boards = loadSoloTallySessions(reopened());
  ASSERT_EQ(boards.size(), 2);
  EXPECT_EQ(boards.at(0).id, QStringLiteral("s1"));
  EXPECT_EQ(boards.at(0).title, QStringLiteral("Stammtisch"));
  EXPECT_EQ(boards.at(0).createdAt, QStringLiteral("2026-12-01T20:00:00"));
  EXPECT_EQ(boards.at(0).items.dump(), R"([{"name":"Bier","count":3}])");
  EXPECT_TRUE(boards.at(1).items.empty());

  const char* malformed[] = {
      "kein JSON",
      R"({"id":"s1"})",
      R"([{"id":"s1","title":"T","createdAt":"x"}])",
      R"([{"id":1,"title":"T","createdAt":"x","items":[]}])",
      R"([{"id":"s1","title":"T","createdAt":"x","items":{}}])",
      R"(["s1"])",
  };
  for (const char* text : malformed) {
    put(kSoloTallySessionsKey, text);
    EXPECT_FALSE(testing::failureText<SavedStateError>([&] { loadSoloTallySessions(prefs()); }).isEmpty()) << text;
  }
}

TEST_F(SavedState, ScoreCounterGamesAndLeaderboards) {
  EXPECT_TRUE(loadSoloScoreGames(prefs()).isEmpty());
  EXPECT_FALSE(loadLeaderboard(prefs(), kSnakeScoresKey)) << "nothing saved: the leaderboard stays";
  struct Case {
    const char* name;
    const char* text;
    int entries;  // -1: not readable
  };
  const Case cases[] = {
      {"entries", R"([{"name":"Ana","score":120},{"name":"Ben","score":80}])", 2},
      {"an empty list", "[]", 0},
      {"no JSON", "[{", -1},
      {"no list", R"({"name":"Ana"})", -1},
      {"an entry that is no object", R"([{"name":"Ana"},7])", -1},
  };
  for (const Case& c : cases) {
    put(kSoloScoreGamesKey, c.text);
    EXPECT_EQ(loadSoloScoreGames(prefs()).size(), std::max(c.entries, 0)) << c.name;
    for (const QString& key : {kRolldownScoresKey, k2048ScoresKey, kSnakeScoresKey}) {
      put(key, c.text);
      const std::optional<QList<Json>> board = loadLeaderboard(prefs(), key);
      ASSERT_EQ(board.has_value(), c.entries >= 0) << c.name;
      if (board) {
        EXPECT_EQ(board->size(), c.entries) << c.name;
      }
    }
  }
}

TEST_F(SavedState, TheBest2048ScoreAndRolldown) {
  EXPECT_EQ(load2048Best(prefs()), 0);
  prefs().setInt(k2048BestKey, 4096);
  EXPECT_EQ(load2048Best(reopened()), 4096);

  struct LevelCase {
    const char* name;
    std::optional<qint64> stored;
    std::optional<int> fixed;
  };
  const LevelCase levels[] = {
      {"none", std::nullopt, std::nullopt},
      {"0 means none", 0, std::nullopt},
      {"negative", -3, std::nullopt},
      {"1", 1, 1},
      {"7", 7, 7},
  };
  for (const LevelCase& c : levels) {
    if (c.stored) {
      prefs().setInt(kRolldownFixedLevelKey, *c.stored);
    } else {
      prefs().remove(kRolldownFixedLevelKey);
    }
    EXPECT_EQ(loadRolldownSaved(prefs()).fixedLevel, c.fixed) << c.name;
  }

  EXPECT_FALSE(loadRolldownSaved(prefs()).savedGame) << "no saved game: a new one starts";
  put(kRolldownSaveKey, R"({"score":300,"level":2})");
  const RolldownSaved saved = loadRolldownSaved(reopened());
  ASSERT_TRUE(saved.savedGame);
  EXPECT_EQ(decodeRolldownSave(*saved.savedGame), (Json{{"score", 300}, {"level", 2}}));
  EXPECT_FALSE(decodeRolldownSave(QStringLiteral("[1]")));
  EXPECT_FALSE(decodeRolldownSave(QStringLiteral("{kaputt")));
  // Declining to go on removes the saved game, so the next start offers none.
  dropRolldownSave(prefs());
  EXPECT_FALSE(loadRolldownSaved(reopened()).savedGame);
}

std::string boardJson(const ConnectFourBoard& board) {
  Json cells = Json::array();
  for (int cell : board) cells.push_back(cell);
  return cells.dump();
}

ConnectFourBoard boardOf(std::initializer_list<std::pair<int, int>> discs) {
  ConnectFourBoard board{};
  for (const auto& [cell, player] : discs) board[static_cast<std::size_t>(cell)] = player;
  return board;
}

// A full board without four in a row: columns alternate in pairs.
ConnectFourBoard fullDrawBoard() {
  ConnectFourBoard board{};
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 7; ++column) {
      board[static_cast<std::size_t>(row * 7 + column)] = ((row / 2 + column) % 2 == 0) ? 1 : 2;
    }
  }
  return board;
}

TEST_F(SavedState, ConnectFourResult) {
  struct Case {
    const char* name;
    ConnectFourBoard board;
    std::optional<int> winner;  // 0: a draw
    QList<int> cells;
  };
  const Case cases[] = {
      {"empty", ConnectFourBoard{}, std::nullopt, {}},
      {"three in a row", boardOf({{35, 1}, {36, 1}, {37, 1}}), std::nullopt, {}},
      {"a row of four", boardOf({{35, 2}, {36, 2}, {37, 2}, {38, 2}}), 2, {35, 36, 37, 38}},
      {"a row of five", boardOf({{36, 1}, {37, 1}, {38, 1}, {39, 1}, {40, 1}}), 1, {36, 37, 38, 39, 40}},
      {"a column", boardOf({{20, 1}, {27, 1}, {34, 1}, {41, 1}}), 1, {20, 27, 34, 41}},
      {"a diagonal down right", boardOf({{14, 2}, {22, 2}, {30, 2}, {38, 2}}), 2, {14, 22, 30, 38}},
      {"a diagonal down left", boardOf({{6, 1}, {12, 1}, {18, 1}, {24, 1}}), 1, {6, 12, 18, 24}},
      {"no wrap across rows", boardOf({{5, 1}, {6, 1}, {7, 1}, {8, 1}}), std::nullopt, {}},
      {"full without a line", fullDrawBoard(), 0, {}},
  };
  for (const Case& c : cases) {
    const std::optional<ConnectFourOutcome> outcome = connectFourResult(c.board);
    ASSERT_EQ(outcome.has_value(), c.winner.has_value()) << c.name;
    if (!outcome) continue;
    EXPECT_EQ(outcome->winner, *c.winner) << c.name;
    EXPECT_EQ(outcome->cells, c.cells) << c.name;
  }
}

TEST_F(SavedState, ConnectFourState) {
  const ConnectFourSaved nothing = loadConnectFourState(prefs());
  EXPECT_FALSE(nothing.level);
  EXPECT_TRUE(nothing.record.isEmpty());
  EXPECT_FALSE(nothing.game);

  struct LevelCase {
    qint64 stored;
    std::optional<VierGewinntStufe> level;
  };
  for (const LevelCase& c :
       {LevelCase{0, VierGewinntStufe::leicht}, LevelCase{1, VierGewinntStufe::mittel},
        LevelCase{2, VierGewinntStufe::schwer}, LevelCase{3, std::nullopt}, LevelCase{-1, std::nullopt}}) {
    prefs().setInt(kConnectFourLevelKey, c.stored);
    EXPECT_EQ(loadConnectFourState(prefs()).level, c.level) << c.stored;
  }

  put(kConnectFourRecordKey, R"({"leicht":[3,1,0],"schwer":[]})");
  const QMap<QString, QList<int>> record = loadConnectFourState(reopened()).record;
  EXPECT_EQ(record.value(QStringLiteral("leicht")), (QList<int>{3, 1, 0}));
  EXPECT_TRUE(record.contains(QStringLiteral("schwer")));
  for (const char* malformed : {R"({"leicht":[1,"x"]})", R"({"leicht":4})", "[1]", "{"}) {
    put(kConnectFourRecordKey, malformed);
    EXPECT_TRUE(loadConnectFourState(prefs()).record.isEmpty()) << malformed;
  }

  const ConnectFourBoard running = boardOf({{38, 1}, {31, 2}, {39, 1}});
  ConnectFourBoard won = running;
  won[40] = 1;
  won[41] = 1;
  const std::string cells41 = boardJson(running).substr(0, boardJson(running).size() - 3) + "]";
  struct GameCase {
    const char* name;
    std::string saved;
    bool taken;
    int toMove;
    int startsNext;
  };
  const GameCase games[] = {
      {"a running game", R"({"brett":)" + boardJson(running) + R"(,"amZug":2,"beginntNaechstes":1})", true, 2, 1},
      {"other values of the players", R"({"brett":)" + boardJson(running) + R"(,"amZug":7,"beginntNaechstes":2})", true,
       1, 2},
      {"players missing", R"({"brett":)" + boardJson(running) + "}", true, 1, 2},
      {"41 cells", R"({"brett":)" + cells41 + R"(,"amZug":1})", false, 0, 0},
      {"43 cells", R"({"brett":)" + boardJson(running).substr(0, boardJson(running).size() - 1) + R"(,0],"amZug":1})",
       false, 0, 0},
      {"four in a row", R"({"brett":)" + boardJson(won) + "}", false, 0, 0},
      {"a full board", R"({"brett":)" + boardJson(fullDrawBoard()) + "}", false, 0, 0},
      {"a cell that is no integer", R"({"brett":[)" + std::string("\"x\"") + boardJson(running).substr(2) + "}", false,
       0, 0},
      {"a disc of a third player", R"({"brett":[3)" + boardJson(running).substr(2) + "}", false, 0, 0},
      {"no board", R"({"amZug":2})", false, 0, 0},
      {"no JSON", "{brett", false, 0, 0},
  };
  for (const GameCase& c : games) {
    prefs().setString(kConnectFourGameKey, QString::fromStdString(c.saved));
    const std::optional<ConnectFourGame> game = loadConnectFourState(prefs()).game;
    ASSERT_EQ(game.has_value(), c.taken) << c.name;
    if (!game) continue;
    EXPECT_EQ(game->board, running) << c.name;
    EXPECT_EQ(game->toMove, c.toMove) << c.name;
    EXPECT_EQ(game->startsNext, c.startsNext) << c.name;
  }
}

TEST_F(SavedState, TheLocalAvatarWhileItsFileExists) {
  EXPECT_FALSE(loadLocalAvatar(prefs()));
  const QString picture = dir.filePath(QStringLiteral("avatar.png"));
  {
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("png");
  }
  prefs().setString(kLocalAvatarPathKey, picture);
  EXPECT_EQ(loadLocalAvatar(reopened()), picture);
  EXPECT_TRUE(prefs().contains(kLocalAvatarPathKey));

  ASSERT_TRUE(QFile::remove(picture));
  EXPECT_FALSE(loadLocalAvatar(prefs()));
  EXPECT_FALSE(reopened().contains(kLocalAvatarPathKey)) << "the stale path is gone from the file";
  // A folder is no picture either.
  prefs().setString(kLocalAvatarPathKey, dir.path());
  EXPECT_FALSE(loadLocalAvatar(prefs()));
  EXPECT_FALSE(prefs().contains(kLocalAvatarPathKey));
}

}  // namespace
}  // namespace diz::plugins
