// The score counter's records and store, the personal games' JSON and preference, and the game
// screens' working copy with its timers on a hand-moved clock, on an installed account whose
// state cache the tests fill.

#include "backend/base/json.h"
#include "backend/base/user_message_error.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/room_state_access.h"
#include "backend/storage/preferences_store.h"
#include "base/diz_error.h"
#include "chatlist_fixture.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/records/iso_micros.h"
#include "plugins/score_counter/score_counter_cache.h"
#include "plugins/score_counter/score_counter_screens.h"
#include "plugins/score_counter/solo_score_counter_game.h"
#include "run_task.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace diz::plugins::score_counter {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;

// Decodes as UTF-8 so that expected texts with umlauts, such as "auswählen", compare equal to what
// the screens show.
QString s(const char* text) { return QString::fromUtf8(text); }

// The developer-log lines written while it lives.
class LogLines {
 public:
  // Clears first, so that lines caught by an earlier instance cannot satisfy a check in this one.
  // The handler counts for the whole process, and a second instance made while this one lives
  // would empty its list too.
  LogLines() {
    lines().clear();
    m_previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { lines().append(text); });
  }
  // Puts back the handler that was in place before. Without this, later tests would keep appending
  // to the list instead of logging.
  ~LogLines() { qInstallMessageHandler(m_previous); }
  // A copy would restore the previous handler twice, the first time while the other object still
  // relies on its own.
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;
  // Static because a Qt message handler is a plain function pointer: the lambda may capture
  // nothing and so cannot reach a member of the object.
  static QStringList& lines() {
    static QStringList held;
    return held;
  }
  bool contains(const QString& part) const {
    return std::any_of(lines().cbegin(), lines().cend(), [&](const QString& line) { return line.contains(part); });
  }

 private:
  QtMessageHandler m_previous = nullptr;
};

// A joined room with the own power level as its summary carries it.
backend::DizRoom ranked(const QString& id, qint64 level) {
  backend::DizRoom room = roomOf(id);
  room.ownPowerLevel = level;
  room.powerLevelKnown = true;
  return room;
}

// The "now" handed to the readers, fixed so that a defaulted time can be predicted. In
// microseconds it is a whole number of seconds, so its written fraction ends in 0, the digit the
// tests look for where a UTC time would have its Z.
constexpr qint64 kNow = 1'750'000'000'000'000;

// The id comes from outside the content, as with a state key, so one fixed id serves every case.
// An empty result means the content was skipped as unreadable.
std::optional<ScoreCounterGame> read(const char* json) {
  return ScoreCounterGame::fromState(s("g1"), Json::parse(json), kNow);
}

struct ReadCase {
  const char* name;
  const char* content;
  // "skip" for a skipped content, else the players joined by "," and the rounds as JSON.
  const char* players;
  // Compared as dumped text, which keeps "[[]]", one round without scores, apart from "[]", no
  // round at all. Not looked at when the case is a skip.
  const char* rounds;
  bool archived;
  const char* title;
};

// Without "playerNames" the content counts as the older form, whose scores become one single
// round: Anna with 12 and Ben with none give [[12,0]], and no players at all still give [[]]. With
// "playerNames" present, even as null, missing rounds give []. A wrong type skips the whole game,
// except for "archived", where the text "true" just reads as false. Fractions are cut towards
// zero, -3.7 to -3.
TEST(ScoreCounterGame, ReadsTheCurrentAndTheOlderForm) {
  const ReadCase cases[] = {
      {"the older form", R"({"title":"Skat","players":[{"name":"Anna","score":12},{"name":"Ben"}]})", "Anna,Ben",
       "[[12,0]]", false, "Skat"},
      {"no players", R"({"players":[]})", "", "[[]]", false, ""},
      {"neither key", R"({"title":"x"})", "", "[[]]", false, "x"},
      {"players without rounds", R"({"playerNames":["A","B"]})", "A,B", "[]", false, ""},
      {"archived as text", R"({"playerNames":["A"],"rounds":[[1]],"archived":"true"})", "A", "[[1]]", false, ""},
      {"archived", R"({"playerNames":["A"],"rounds":[[1]],"archived":true})", "A", "[[1]]", true, ""},
      {"scores cut to whole numbers", R"({"playerNames":["A","B"],"rounds":[[2.9,-3.7]]})", "A,B", "[[2,-3]]", false,
       ""},
      {"null values take the defaults", R"({"title":null,"playerNames":null,"rounds":null})", "", "[]", false, ""},
      {"a title that is a number", R"({"title":5,"playerNames":["A"]})", "skip", "", false, ""},
      {"a round that is no array", R"({"playerNames":["A"],"rounds":[3]})", "skip", "", false, ""},
      {"a score that is a text", R"({"playerNames":["A"],"rounds":[["3"]]})", "skip", "", false, ""},
      {"a name that is a number", R"({"playerNames":[1]})", "skip", "", false, ""},
      {"a creator that is a number", R"({"playerNames":["A"],"createdBy":3})", "skip", "", false, ""},
      {"an older player that is no object", R"({"players":["Anna"]})", "skip", "", false, ""},
  };
  for (const ReadCase& c : cases) {
    const std::optional<ScoreCounterGame> game = read(c.content);
    // Wrapped in std::string because comparing two const char* would compare addresses, not
    // letters.
    if (std::string(c.players) == "skip") {
      EXPECT_FALSE(game.has_value()) << c.name;
      continue;
    }
    // ASSERT rather than EXPECT, since the lines below dereference the optional, which is
    // undefined when it is empty.
    ASSERT_TRUE(game.has_value()) << c.name;
    EXPECT_EQ(game->playerNames.join(QLatin1Char(',')), s(c.players)) << c.name;
    EXPECT_EQ(roundsJson(game->rounds).dump(), std::string(c.rounds)) << c.name;
    EXPECT_EQ(game->archived, c.archived) << c.name;
    EXPECT_EQ(game->title, s(c.title)) << c.name;
  }
}

// Totals have exactly one entry per player: a short round counts as 0 for the rest, so {4,2} gives
// 4,2,0, and scores beyond the last player are dropped. The ranking holds player indexes by
// falling total, ties in player order: 3,7,7 gives 1,2,0. A shared top has no leader, and neither
// has a top total of exactly 0, while -1 against -4 does lead.
TEST(ScoreCounterGame, TotalsRankingAndLeader) {
  struct Case {
    QStringList players;
    Rounds rounds;
    QList<qint64> totals;
    QList<int> ranking;
    std::optional<int> leader;
  };
  const QStringList three{s("A"), s("B"), s("C")};
  const Case cases[] = {
      {three, {{5, 5, 3}}, {5, 5, 3}, {0, 1, 2}, std::nullopt},
      {{s("A"), s("B")}, {{0, -2}}, {0, -2}, {0, 1}, std::nullopt},
      {{s("A"), s("B")}, {{-1, -4}}, {-1, -4}, {0, 1}, 0},
      {three, {{3, 7, 7}}, {3, 7, 7}, {1, 2, 0}, std::nullopt},
      {three, {{4, 2}}, {4, 2, 0}, {0, 1, 2}, 0},
      {three, {{1, 2, 3, 4}}, {1, 2, 3}, {2, 1, 0}, 2},
      {three, {{1, 0, 0}, {0, 5, 0}}, {1, 5, 0}, {1, 0, 2}, 1},
      {{}, {{1}}, {}, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    // Built field by field instead of through the reader, so these cases check the arithmetic
    // alone.
    ScoreCounterGame game;
    game.playerNames = c.players;
    game.rounds = c.rounds;
    EXPECT_EQ(game.totals(), c.totals);
    EXPECT_EQ(game.ranking(), c.ranking);
    EXPECT_EQ(game.leaderIndex(), c.leader);
  }
}

TEST(ScoreCounterGame, WritesSevenKeysInOrderAndTimesInTheFormTheyWereRead) {
  const char* stored =
      R"({"title":"Skat","playerNames":["A","B"],"rounds":[[1,2]],"archived":false,)"
      R"("createdAt":"2025-03-04T05:06:07.123456Z","updatedAt":"2025-03-04T05:06:08.120Z","createdBy":"@a:x"})";
  const std::optional<ScoreCounterGame> game = read(stored);
  ASSERT_TRUE(game.has_value());
  // Both sides are dumped from parsed JSON, so spacing drops out but key order and the exact time
  // texts count: six fraction digits stay six, and ".120Z" keeps its three.
  EXPECT_EQ(game->toJson().dump(), Json::parse(stored).dump()) << "byte for byte, microseconds included";

  // Missing, unreadable and zone-less times are local times, written without "Z".
  const std::optional<ScoreCounterGame> bare = read(R"({"playerNames":[],"createdAt":"gestern"})");
  ASSERT_TRUE(bare.has_value());
  const Json written = bare->toJson();
  EXPECT_EQ(written["createdAt"].get<std::string>(), localMicrosText(kNow).toStdString());
  EXPECT_EQ(written["createdAt"].get<std::string>().back(), '0');
  // An unknown creator is written as null rather than left out, which keeps the number of keys at
  // seven.
  EXPECT_EQ(written["createdBy"], Json(nullptr));
  std::vector<std::string> keys;
  // Iteration follows the order of insertion, so comparing the collected list checks the writing
  // order as well as the set of keys.
  for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"title", "playerNames", "rounds", "archived", "createdAt", "updatedAt",
                                            "createdBy"}));
  const std::optional<ScoreCounterGame> local =
      read(R"({"playerNames":[],"createdAt":"2025-03-04T05:06:07.123","updatedAt":"2025-03-04T05:06:07.000001"})");
  ASSERT_TRUE(local.has_value());
  EXPECT_EQ(local->toJson()["createdAt"], "2025-03-04T05:06:07.123");
  EXPECT_EQ(local->toJson()["updatedAt"], "2025-03-04T05:06:07.000001");
  // The cut is made at the last colon, because a room id contains one itself: "!a:b.c:id-1" gives
  // "!a:b.c" and "id-1". A text without a colon is no game key.
  EXPECT_EQ(splitGameKey(s("!a:b.c:id-1")), std::make_pair(s("!a:b.c"), s("id-1")));
  EXPECT_EQ(splitGameKey(s("ohne")), std::nullopt);
  const QString id = newGameId();
  EXPECT_EQ(id.size(), 36);
  EXPECT_EQ(id, id.toLower());
  // In the text form of a UUID the version digit follows eight digits, a dash, four digits and
  // another dash, which makes it index 14. The 4 marks a random UUID.
  EXPECT_EQ(id.at(14), QLatin1Char('4'));
}

// Unlike a room's game, a personal game carries its id in its own JSON and writes neither an
// archived flag, an update time nor a creator. Reading is all or nothing for the stored list,
// where the room side skips only the broken game.
TEST(SoloScoreCounterGame, StrictJsonFiveKeysAndTheUnreadableTextSetAside) {
  const std::optional<SoloScoreCounterGame> older = SoloScoreCounterGame::fromJson(
      Json::parse(R"({"id":"x1","title":"Skat","players":[{"name":"Anna","score":12},{"name":"Ben"}]})"), kNow);
  ASSERT_TRUE(older.has_value());
  EXPECT_EQ(older->rounds, (Rounds{{12, 0}}));
  const Json written = older->toJson();
  // The older key is read but not written back, so one load and save moves a game to the current
  // form.
  EXPECT_FALSE(written.contains("players"));
  std::vector<std::string> keys;
  for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "title", "playerNames", "rounds", "createdAt"}));
  EXPECT_EQ(written["createdAt"].get<std::string>().back(), '0') << "local time, no Z";

  const char* unreadable[] = {R"([{"title":"ohne id"}])",
                              "kein json",
                              R"({"id":"x"})",
                              R"([{"id":"a","title":"A"},{"id":"b","rounds":"x"}])",
                              R"([{"id":3}])",
                              R"([{"id":"a","createdAt":5}])"};
  for (const char* text : unreadable) {
    // The fourth text holds a valid game "a" beside a broken "b", and still no game is returned.
    // Handing out "a" alone would let the next save drop "b" for good; instead the whole text
    // comes back for setting aside.
    const SoloGamesRead got = decodeSoloGames(s(text), kNow);
    EXPECT_TRUE(got.games.isEmpty()) << text;
    EXPECT_EQ(got.unreadable, s(text)) << text;
  }
  // A preference that was never written is simply an empty list. There is nothing to set aside, so
  // the second field stays empty.
  EXPECT_FALSE(decodeSoloGames(std::nullopt, kNow).unreadable.has_value());

  QTemporaryDir dir;
  backend::PreferencesStore preferences(dir.filePath(s("prefs.json")));
  const QString key = soloGamesKeyOf(s("@ich:x"));
  EXPECT_EQ(key, s("score_counter_solo_games_@ich:x"));
  preferences.setString(key, s("kaputt"));
  SoloGamesRead loaded = loadSoloScoreGames(preferences, s("@ich:x"));
  EXPECT_TRUE(loaded.games.isEmpty());
  // Passing on the unreadable text from the load is what preserves it: the save stores it under
  // the key with "_unlesbar" added, while the new list takes the normal key.
  saveSoloScoreGames(preferences, s("@ich:x"), {*older}, loaded.unreadable);
  EXPECT_EQ(preferences.getString(key + s("_unlesbar")), s("kaputt"));
  EXPECT_EQ(loadSoloScoreGames(preferences, s("@ich:x")).games, (QList<SoloScoreCounterGame>{*older}));
  EXPECT_EQ(loadSoloScoreGames(preferences, s("@andere:x")).games.size(), 0) << "each account its own games";
}

// The filter keeps the longest leading part that is an optional minus and digits, and stops at the
// first other character: "1-2" leaves "1" and "a5" leaves nothing. Parsing is a separate step, so
// a lone "-" may stand while typing yet has no value. The eleven nines pass the filter but exceed
// a 32-bit int (2147483647), so they have no value either.
TEST(ScoreEntry, KeepsAnOptionalMinusAndDigits) {
  struct Case {
    const char* typed;
    const char* kept;
    std::optional<int> value;
  };
  const Case cases[] = {{"12a", "12", 12},
                        {"-", "-", std::nullopt},
                        {"", "", std::nullopt},
                        {"-7", "-7", -7},
                        {"1-2", "1", 1},
                        {"a5", "", std::nullopt},
                        {"--3", "-", std::nullopt},
                        {"99999999999", "99999999999", std::nullopt}};
  for (const Case& c : cases) {
    EXPECT_EQ(filterScoreEntry(s(c.typed)), s(c.kept)) << c.typed;
    EXPECT_EQ(parseScoreEntry(filterScoreEntry(s(c.typed))), c.value) << c.typed;
  }
  // Zero takes the plus sign too, so a score text always begins with a sign.
  EXPECT_EQ(signedScoreText(0), s("+0"));
  EXPECT_EQ(signedScoreText(5), s("+5"));
  EXPECT_EQ(signedScoreText(-3), s("-3"));
}

TEST(NewGameFormTest, CollectsChosenPeopleFirstThenTrimmedGuests) {
  // The language is shared by the whole process and must be set before start(), which fills in the
  // guest names "Spieler 1" and "Spieler 2" in that language.
  ui::setCurrentLanguage(ui::AppLanguage::german);
  NewGameForm form;
  form.start({{s("@z:x"), s("zora")}, {s("@b:x"), s("Bernd")}, {s("@a:x"), s("anna")}}, s("Mitglieder"));
  EXPECT_EQ(form.guests(), (QStringList{s("Spieler 1"), s("Spieler 2")}));
  form.setTitle(s("  Darts  "));
  EXPECT_EQ(form.playerNames(), (QStringList{s("Spieler 1"), s("Spieler 2")})) << "only a title";
  form.toggle(s("@z:x"));
  form.toggle(s("@a:x"));
  // An id that is not among the form's people. Toggling it adds no player, as the names collected
  // below show.
  form.toggle(s("@fremd:x"));
  form.setGuest(0, s("  Anna "));
  form.setGuest(1, s("   "));
  form.addGuest();
  form.setGuest(2, s(" Eva"));
  EXPECT_EQ(form.trimmedTitle(), s("Darts"));
  // "anna" comes before "zora" although zora was listed and toggled first. Guests follow in row
  // order, and the row holding only spaces is dropped. The guest "Anna" stays beside the person
  // "anna": names are not merged.
  EXPECT_EQ(form.playerNames(), (QStringList{s("anna"), s("zora"), s("Anna"), s("Eva")}));
  form.removeGuest(0);
  // With three rows the first removal leaves two, and this second one changes nothing.
  form.removeGuest(0);
  EXPECT_EQ(form.guests().size(), 2) << "two guest rows always remain";
  ui::setCurrentLanguage(ui::AppLanguage::english);
  // Starting again on the used form discards the earlier guests and title rows and brings two
  // fresh names in the language now set.
  form.start({}, s("Contacts"));
  EXPECT_EQ(form.guests(), (QStringList{s("Player 1"), s("Player 2")}));
  // Leaves the shared language on German, which the expected texts of the later tests are written
  // in.
  ui::setCurrentLanguage(ui::AppLanguage::german);
}

// The store and the game screens on the installed account, the clock moved by hand.
class ScoreCounterAccount : public chatlist::testing::ChatListAccountTest {
 protected:
  // The base class must run first, since it sets up the graph everything below works on. Both
  // rooms get the same power levels: the own account and @admin:x hold 50, everybody else falls to
  // users_default 0, below the 50 that writing state needs.
  void SetUp() override {
    ChatListAccountTest::SetUp();
    ui::setCurrentLanguage(ui::AppLanguage::german);
    graph->roomMirror().replaceRooms({ranked(kRoom, 50), ranked(kOther, 50)});
    for (const QString& room : {kRoom, kOther}) {
      noState(room, kScoreCounterGameType);
      putState(room, s("m.room.power_levels"), QString(),
               R"({"users":{"@ich:example.org":50,"@admin:x":50},"users_default":0,"state_default":50})");
      graph->roomMirror().setMembers(room, {backend::DizUser{kOwn, s("Ich")}, backend::DizUser{s("@b:x"), s("Bea")}});
    }
    cache = std::make_unique<ScoreCounterCache>(
        graph->roomStateAccess(), graph->roomsFacade(), AccountPlugins::of(*graph).sharedPermissions(),
        ScoreCounterCache::Parts{[] { return std::optional<QString>(kOwn); }, {}});
    // The screens are given only ids in these tests, so this hook is how they come to use the same
    // cache whose writes a test replaces.
    setScoreCounterCacheForTests(cache.get());
  }
  void TearDown() override {
    // Cleared before the cache is destroyed, or the hook would keep a pointer to a dead object.
    // The cache in turn goes before the base class's TearDown, because it was built from the
    // graph's services.
    setScoreCounterCacheForTests(nullptr);
    cache.reset();
    ChatListAccountTest::TearDown();
  }
  // Fills the state cache directly, past the score counter's own writing, as if the event had
  // arrived from the sender. A second call with the same id replaces the first version.
  void game(const QString& room, const char* id, const char* content, const QString& sender = kOwn) {
    putState(room, kScoreCounterGameType, s(id), content, sender);
  }
  QStringList ids(const QString& room) {
    QStringList list;
    for (const ScoreCounterGame& g : cache->listGames(room)) list.append(g.id);
    return list;
  }
  // Looks at the raw state of kRoom, not at the cache's view, so it shows what a write really left
  // there. Without such state it returns a null Json.
  Json stored(const QString& id) {
    return graph->roomStateAccess().readState(kRoom, kScoreCounterGameType, id).value_or(Json());
  }

  // A room id with ":" in it, as every room id has.
  const QString kRoom = s("!spiele:example.org");
  const QString kOther = s("!anderer:example.org");
  std::unique_ptr<ScoreCounterCache> cache;
};

// An archived game is hidden from the list and the count but can still be fetched by id. An empty
// object is what a deletion leaves behind, so "leer" counts as no game either way, and a broken
// game is skipped without disturbing the others.
TEST_F(ScoreCounterAccount, ListsVisibleGamesNewestFirstWithTheOwnNewOnesUntilTheStateShowsThem) {
  const LogLines log;
  game(kRoom, "alt", R"({"playerNames":["A"],"rounds":[[1]],"updatedAt":"2024-01-01T00:00:00.000Z"})");
  game(kRoom, "neu", R"({"playerNames":["A"],"rounds":[[1]],"updatedAt":"2025-01-01T00:00:00.000Z"})");
  game(kRoom, "archiviert", R"({"playerNames":["A"],"archived":true})");
  game(kRoom, "leer", "{}");
  game(kRoom, "kaputt", R"({"title":5})");
  EXPECT_EQ(ids(kRoom), (QStringList{s("neu"), s("alt")}));
  EXPECT_EQ(cache->countGames(kRoom), 2);
  EXPECT_TRUE(log.contains(s("Spiel kaputt in "))) << "the skipped game is logged";
  EXPECT_TRUE(cache->getGame(kRoom, s("archiviert")).has_value()) << "readable by id";
  EXPECT_FALSE(cache->getGame(kRoom, s("leer")).has_value());

  // Writes are held back: the new game comes from the store's own entry.
  cache->setWriteState([](QString, QString, Json) -> QCoro::Task<void> { co_return; });
  const QString made = cache->createGame(kRoom, {s("A"), s("B"), s("C")}, s("Skat"));
  EXPECT_EQ(ids(kRoom).first(), made);
  EXPECT_EQ(ids(kOther), QStringList()) << "another room's entry";
  EXPECT_EQ(cache->countGames(kRoom), 3);
  EXPECT_EQ(cache->countGames(kOther), 0);
  ASSERT_TRUE(cache->getGame(kRoom, made).has_value());
  EXPECT_EQ(cache->pendingCount(), 1);
  const Json content = cache->getGame(kRoom, made)->toJson();
  // A new game opens with one round holding a zero for each of its three players.
  EXPECT_EQ(content["rounds"].dump(), "[[0,0,0]]");
  EXPECT_EQ(content["archived"], false);
  EXPECT_EQ(content["createdAt"], content["updatedAt"]);
  EXPECT_EQ(content["createdBy"], kOwn.toStdString());
  EXPECT_EQ(content["createdAt"].get<std::string>().back(), 'Z');

  // Once the state shows it, the entry is gone.
  game(kRoom, made.toUtf8().constData(), content.dump().c_str());
  // Reading the list comes before the count on purpose: the pending entry is checked after the
  // cache has had a chance to meet the game in the state.
  EXPECT_TRUE(ids(kRoom).contains(made));
  EXPECT_EQ(cache->pendingCount(), 0);
}

TEST_F(ScoreCounterAccount, AFailedCreateRemovesTheGameAndIsToldSavesKeepTheRecordAndDeletesEmptyIt) {
  const LogLines log;
  // The unreachable co_return makes the lambda a coroutine. The exception is then carried by the
  // returned task, like a failed request, instead of flying out of the call itself.
  cache->setWriteState([](QString, QString, Json) -> QCoro::Task<void> {
    throw DizError(s("abgelehnt"));
    co_return;
  });
  std::exception_ptr told;
  const QString made = cache->createGame(kRoom, {s("A")}, s("x"), [&](std::exception_ptr e) { told = e; });
  // createGame returns its id before the outcome is known, so the test lets the event loop run
  // until the error callback has been called.
  ASSERT_TRUE(QTest::qWaitFor([&] { return told != nullptr; }, 5000));
  EXPECT_FALSE(ids(kRoom).contains(made));
  EXPECT_TRUE(log.contains(s("ScoreCounter createGame failed: abgelehnt")));
  // The refusing write stays set: a game that cannot be read is not written at all.
  EXPECT_NO_THROW(testing::runTask(cache->saveRounds(kRoom, made, {{1}})));

  // An empty function switches back to the real writing, so from here on stored() sees what the
  // cache saves.
  cache->setWriteState({});
  game(kRoom, "skat",
       R"({"title":"Skat","players":[{"name":"Anna","score":12},{"name":"Ben"}],"archived":true,)"
       R"("createdAt":"2024-01-01T00:00:00.000001Z","createdBy":"@ich:example.org"})");
  // Saving rounds rewrites the whole record: the older "players" list turns into names, the new
  // rounds replace the old, and title, archived flag, creator and creation time are carried over.
  testing::runTask(cache->saveRounds(kRoom, s("skat"), {{12, 0}, {3, 4}}));
  const Json saved = stored(s("skat"));
  EXPECT_FALSE(saved.contains("players"));
  EXPECT_EQ(saved["playerNames"].dump(), R"(["Anna","Ben"])");
  EXPECT_EQ(saved["rounds"].dump(), "[[12,0],[3,4]]");
  EXPECT_EQ(saved["title"], "Skat");
  EXPECT_EQ(saved["archived"], true);
  EXPECT_EQ(saved["createdAt"], "2024-01-01T00:00:00.000001Z");
  EXPECT_NE(saved["updatedAt"], saved["createdAt"]);
  testing::runTask(cache->deleteScoreCounterGame(kRoom, s("skat")));
  // Room state can be overwritten but not removed, so deleting writes an empty object, which the
  // readers take as no game.
  EXPECT_EQ(stored(s("skat")).dump(), "{}");
}

// The creator @b:x has only level 0, yet his own version counts. @mallory:x has level 0 too and
// did not create the game, so the forged 99 is passed over and the last accepted version stays
// visible. @admin:x did not create it either, but counts through level 50.
TEST_F(ScoreCounterAccount, AGamesVersionsCountOnlyFromItsCreatorOrLevelFifty) {
  game(kRoom, "g", R"({"playerNames":["A"],"rounds":[[1]],"createdBy":"@b:x"})", s("@b:x"));
  EXPECT_TRUE(ids(kRoom).contains(s("g")));
  game(kRoom, "g", R"({"playerNames":["A"],"rounds":[[99]],"createdBy":"@b:x"})", s("@mallory:x"));
  EXPECT_EQ(cache->getGame(kRoom, s("g"))->rounds, (Rounds{{1}})) << "a forged version is not taken";
  game(kRoom, "g", R"({"playerNames":["A"],"rounds":[[5]],"createdBy":"@b:x"})", s("@admin:x"));
  EXPECT_EQ(cache->getGame(kRoom, s("g"))->rounds, (Rounds{{5}}));
}

TEST_F(ScoreCounterAccount, TheGameScreenGathersTapsForEightHundredMillisecondsAndKeepsAFailedWrite) {
  game(kRoom, "g", R"({"title":"Schafkopf","playerNames":["A","B"],"rounds":[[0,0]],"createdBy":"@ich:example.org"})");
  int writes = 0;
  bool refuse = false;
  cache->setWriteState([&](QString room, QString id, Json content) -> QCoro::Task<void> {
    // Counted before the refusal, so the totals below include attempts that fail.
    ++writes;
    if (refuse) throw backend::UserMessageError(s("Der Server ist nicht erreichbar."));
    co_await graph->roomStateAccess().writeState(room, kScoreCounterGameType, id, std::move(content));
  });
  {
    // The inner scope destroys the screen while the test goes on, which is how leaving it is
    // played through.
    ScoreCounterGameController screen;
    screen.setRoomId(kRoom);
    screen.setGameId(s("g"));
    ASSERT_TRUE(screen.editable());
    screen.setStep(5);
    for (int tap = 0; tap < 3; ++tap) {
      screen.changeScore(0, screen.step());
      // After the loop 900 ms have passed since the first tap but only 300 since the last. Still
      // no write at that point shows that each tap starts the 800 ms anew.
      clock.runFor(std::chrono::milliseconds(300));
    }
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(screen.hasUnsavedChanges());
    clock.runFor(std::chrono::milliseconds(500));
    // The clock only releases the timer. The write itself is a coroutine that finishes through the
    // real event loop, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.hasUnsavedChanges(); }, 5000));
    EXPECT_EQ(writes, 1) << "three taps, one write 800 ms after the last";
    EXPECT_EQ(stored(s("g"))["rounds"].dump(), "[[15,0]]");

    // A refused write keeps the changes unsaved and says why.
    refuse = true;
    // Ending a round does not wait for the timer: the second write is expected without moving the
    // clock.
    screen.endRound();
    ASSERT_TRUE(QTest::qWaitFor([&] { return writes == 2; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ui::SnackBarHost::instance().text() == s("Der Server ist nicht erreichbar."); }, 5000));
    EXPECT_TRUE(screen.hasUnsavedChanges());
    EXPECT_EQ(ui::SnackBarHost::instance().text(), s("Der Server ist nicht erreichbar."));
    refuse = false;
    // Arguments are round, player and typed text, so -3 goes to player B in the first round
    // although a second one is open.
    screen.setScore(0, 1, s("-3"));
    EXPECT_EQ(writes, 2) << "the dialog's score waits for the timer";
    clock.runFor(std::chrono::milliseconds(100));
  }
  // Leaving within 800 ms writes at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return writes == 3; }, 5000));
  // All three changes arrive together: 15 from the taps, -3 from the dialog and the empty round
  // whose own write was refused.
  ASSERT_TRUE(QTest::qWaitFor([&] { return stored(s("g"))["rounds"].dump() == "[[15,-3],[0,0]]"; }, 5000));
  clock.runFor(std::chrono::seconds(2));
  EXPECT_EQ(writes, 3) << "the timer of the closed screen does nothing";
}

TEST_F(ScoreCounterAccount, TheBoardsRoundsPastRoundsAndRights) {
  game(kRoom, "g", R"({"playerNames":["A","B","C"],"rounds":[[1,2]],"createdBy":"@ich:example.org"})");
  game(kRoom, "fremd", R"({"playerNames":["A"],"rounds":[[1]],"createdBy":"@b:x"})", s("@b:x"));
  // Writes lead nowhere here, so the boards checked below show the screen's working copy.
  cache->setWriteState([](QString, QString, Json) -> QCoro::Task<void> { co_return; });
  ScoreCounterGameController screen;
  screen.setRoomId(kRoom);
  screen.setGameId(s("g"));
  EXPECT_EQ(screen.players()->rows().at(2).value(s("score")), 0) << "a short round shows 0";
  screen.changeScore(2, 4);
  EXPECT_EQ(screen.rounds(), (Rounds{{1, 2, 4}})) << "the round extended with zeros up to the player";
  EXPECT_FALSE(screen.hasPastRounds());
  screen.endRound();
  // Lands in the round just opened, as changeScore works on the last one. After the next endRound
  // the rounds are {1,2,4}, {0,10,0} and the open {0,0,0}; the open one is not among the past
  // rounds.
  screen.changeScore(1, 10);
  screen.endRound();
  EXPECT_EQ(screen.roundNumber(), 3);
  QStringList headers;
  for (const QVariantMap& row : screen.pastRounds()->rows()) headers.append(row.value(s("header")).toString());
  EXPECT_EQ(headers, (QStringList{s("Runde 2"), s("Runde 1")})) << "newest first";
  EXPECT_EQ(screen.pastRounds()->rows().at(0).value(s("entries")).toList().at(1).toMap().value(s("text")), s("+10"));
  // Takes the index in the rounds, not the row of the list, which runs newest first: 0 removes
  // {1,2,4}. The numbers are not stored, so {0,10,0} moves up to "Runde 1".
  screen.deleteRound(0);
  headers.clear();
  for (const QVariantMap& row : screen.pastRounds()->rows()) headers.append(row.value(s("header")).toString());
  EXPECT_EQ(headers, (QStringList{s("Runde 1")}));
  EXPECT_EQ(screen.rounds(), (Rounds{{0, 10, 0}, {0, 0, 0}}));
  EXPECT_EQ(screen.standings()->rows().first().value(s("name")), s("B"));
  EXPECT_TRUE(screen.standings()->rows().first().value(s("leader")).toBool());
  screen.resetScores();
  EXPECT_EQ(screen.rounds(), (Rounds{{0, 0, 0}}));

  // Another member's game counts only his own or a manager's versions: below 50 no scores.
  putState(kRoom, s("m.room.power_levels"), QString(),
           R"({"users":{"@admin:x":50},"users_default":0,"state_default":50})");
  // The own level is lowered in the room summary as well as in the power levels above, so both
  // sources agree on 0.
  graph->roomMirror().replaceRooms({ranked(kRoom, 0)});
  ScoreCounterGameController readOnly;
  readOnly.setRoomId(kRoom);
  readOnly.setGameId(s("fremd"));
  EXPECT_FALSE(readOnly.editable());
  // Without the right to edit, the call leaves even the working copy alone.
  readOnly.changeScore(0, 5);
  EXPECT_EQ(readOnly.rounds(), (Rounds{{1}}));
  ScoreCounterGameListController list;
  list.setRoomId(kRoom);
  EXPECT_FALSE(list.editable()) << "the game type needs level 50";
  EXPECT_FALSE(list.canDelete());
  putState(kRoom, s("m.room.power_levels"), QString(),
           R"({"users":{},"events":{"com.diz.score_counter.game":0},"state_default":50})");
  list.reload();
  EXPECT_TRUE(list.editable()) << "the channel opens the type to everyone";
  EXPECT_FALSE(list.canDelete()) << "deleting still needs level 50";
  // The power levels still name no users; only the summary rises to 50, and canDelete follows it.
  graph->roomMirror().replaceRooms({ranked(kRoom, 50)});
  list.reload();
  EXPECT_TRUE(list.canDelete());
  backend::DizRoom left = ranked(kRoom, 50);
  left.membership = backend::DizMembership::leave;
  graph->roomMirror().replaceRooms({left});
  list.reload();
  EXPECT_FALSE(list.editable()) << "not joined: no +";
}

TEST_F(ScoreCounterAccount, TheListCreatesGamesAndTheSnackBarSaysWhatIsMissing) {
  cache->setWriteState([](QString, QString, Json) -> QCoro::Task<void> { co_return; });
  ScoreCounterGameListController list;
  list.setRoomId(kRoom);
  QString opened;
  QObject::connect(&list, &ScoreCounterGameListController::gameCreated, [&](const QString& id) { opened = id; });
  bool ready = false;
  QObject::connect(&list, &ScoreCounterGameListController::formReady, [&] { ready = true; });
  list.startNewGame();
  // The form is prepared asynchronously, so it may be filled in only after formReady. Its two
  // people are the members put into the mirror by SetUp.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ready; }, 5000));
  EXPECT_EQ(list.form()->people()->rowCountValue(), 2);
  list.submitNewGame();
  EXPECT_EQ(ui::SnackBarHost::instance().text(),
            s("Bitte mindestens einen Spieler auswählen oder einen Gast hinzufügen."));
  EXPECT_TRUE(opened.isEmpty());
  list.form()->setTitle(s("Schafkopf"));
  // With a title the two preset guest names count as players; the untouched form before had the
  // same names and was refused.
  list.submitNewGame();
  ASSERT_FALSE(opened.isEmpty());
  ASSERT_EQ(list.games()->rowCountValue(), 1);
  EXPECT_EQ(list.games()->rows().first().value(s("roundsText")), s("1 R"));

  // A failed create is shown while the list is.
  cache->setWriteState([](QString, QString, Json) -> QCoro::Task<void> {
    throw backend::UserMessageError(s("Speichern fehlgeschlagen."));
    co_return;
  });
  list.form()->setTitle(s("Doppelkopf"));
  list.submitNewGame();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return ui::SnackBarHost::instance().text() == s("Speichern fehlgeschlagen."); }, 5000));
  // The failed "Doppelkopf" has left the list again, and the earlier "Schafkopf" stays.
  EXPECT_EQ(list.games()->rowCountValue(), 1);
}

TEST_F(ScoreCounterAccount, ThePersonalListSavesAtItsMomentsOnly) {
  QTemporaryDir dir;
  auto preferences = std::make_shared<backend::PreferencesStore>(dir.filePath(s("prefs.json")));
  setScoreCounterPreferencesForTests(preferences, kOwn);
  const QString key = soloGamesKeyOf(kOwn);
  {
    SoloScoreCounterListController list;
    list.load();
    EXPECT_FALSE(list.loading());
    list.startNewGame();
    list.form()->setTitle(s("  Darts "));
    // Emptying the second preset guest drops that row, while the untouched "Spieler 1" stays a
    // player beside Eva.
    list.form()->setGuest(1, QString());
    list.form()->addGuest();
    list.form()->setGuest(2, s(" Eva"));
    list.submitNewGame();
    ASSERT_EQ(list.soloGames().size(), 1);
    EXPECT_EQ(list.saves(), 1);
    const QString id = list.soloGames().first().id;
    {
      SoloScoreCounterGameController screen;
      // The screen works on a list it does not own, so it is declared in the inner scope and is
      // gone before the list.
      screen.setList(&list);
      screen.setGameId(id);
      screen.setStep(10);
      for (int tap = 0; tap < 3; ++tap) {
        screen.changeScore(0, screen.step());
        clock.runFor(std::chrono::milliseconds(100));
      }
      EXPECT_EQ(list.saves(), 1);
      clock.runFor(std::chrono::milliseconds(600));
      EXPECT_EQ(list.saves(), 2) << "one report 600 ms after the last tap";
      // Starts a report whose time never runs out, because the screen is closed without moving the
      // clock.
      screen.changeScore(1, 10);
    }
    EXPECT_EQ(list.saves(), 3) << "closing with a pending report writes at once";
    const SoloGamesRead stored = loadSoloScoreGames(*preferences, kOwn);
    ASSERT_EQ(stored.games.size(), 1);
    EXPECT_EQ(stored.games.first().title, s("Darts"));
    EXPECT_EQ(stored.games.first().playerNames, (QStringList{s("Spieler 1"), s("Eva")}));
    EXPECT_EQ(stored.games.first().rounds, (Rounds{{30, 10}}));
    {
      SoloScoreCounterGameController untouched;
      untouched.setList(&list);
      untouched.setGameId(id);
    }
    EXPECT_EQ(list.saves(), 3) << "leaving without a change writes nothing";
    list.deleteGame(id);
    // Deleting saves at once, and the last game leaves an empty array rather than removing the
    // key.
    EXPECT_EQ(preferences->getString(key), s("[]"));
  }
  // Takes the preferences back out of the shared hook, so that later tests do not read this
  // account's games.
  setScoreCounterPreferencesForTests(nullptr, QString());
}

// Two rooms share the partner @zoe:x, and the first one supplies the name, so "Zoe (alt)" does not
// appear. The ordinary room is no direct chat and adds no contact.
TEST_F(ScoreCounterAccount, ContactsAreTheDirectChatsPartnersOncePerPartner) {
  backend::DizRoom first = roomOf(s("!d1:x"));
  first.isDirect = true;
  first.directPartnerId = s("@zoe:x");
  first.name = s("Zoe");
  backend::DizRoom second = roomOf(s("!d2:x"));
  second.isDirect = true;
  second.directPartnerId = s("@zoe:x");
  second.name = s("Zoe (alt)");
  backend::DizRoom third = roomOf(s("!d3:x"));
  third.isDirect = true;
  third.directPartnerId = s("@adam:x");
  third.name = s("adam");
  graph->roomMirror().replaceRooms({first, second, third, roomOf(kRoom)});
  const QList<NewGameForm::Person> contacts = SoloScoreCounterListController::directContacts();
  ASSERT_EQ(contacts.size(), 2);
  EXPECT_EQ(contacts.at(0).name, s("Zoe"));
  EXPECT_EQ(contacts.at(1).userId, s("@adam:x"));
}

TEST_F(ScoreCounterAccount, TheAccountKeepsOneCacheUntilSignOut) {
  ScoreCounterCache& first = ScoreCounterCache::of(*graph);
  EXPECT_EQ(&ScoreCounterCache::of(*graph), &first);
  endAccountPlugins(*graph);
  // Signing out drops the kept cache, so only the graph is asked here and the reference from above
  // is not used again.
  EXPECT_EQ(graph->kept<ScoreCounterCache>(), nullptr);
}

}  // namespace
}  // namespace diz::plugins::score_counter
