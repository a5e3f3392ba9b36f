// The favourite personal tools: how stored content reads, the toggle and the reorder around ids
// the rail does not show, and the changes on an account-data store whose native calls run
// through the real bridge against the scriptable double (one after another, failures leaving the
// revision alone).

#include "plugins/framework/favorites/plugin_favorites.h"
#include "backend/account_data/account_data_api.h"
#include "backend/account_data/account_data_cache.h"
#include "backend/account_data/account_data_store.h"
#include "backend/session/native_session_provider.h"
#include "failure_text.h"
#include "native_fixture.h"
#include "run_task.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace diz::plugins {
namespace {

using backend::testing::callsOf;
using backend::testing::errorFrame;
using backend::testing::okFrame;
using backend::testing::okValue;
using backend::testing::scriptSession;
using backend::testing::textArgsAfterHandle;
using backend::testing::theDouble;
using diz::testing::runTask;
using diz::testing::StartedTask;

// Order and duplicates are kept as given, since several cases below depend on a repeated id or on
// the exact place of one.
QStringList ids(std::initializer_list<const char*> list) {
  QStringList out;
  for (const char* id : list) out.append(QString::fromLatin1(id));
  return out;
}

TEST(FavoriteContent, StoredContentReads) {
  struct Case {
    const char* name;
    std::optional<Json> content;
    // Two outcomes that look alike on the screen stay apart here: an empty list means no
    // favourites are stored, while nullopt means there is a list that cannot be read in full. A
    // change may replace the first but must not overwrite the second.
    std::optional<QStringList> expected;
  };
  // The dividing line is whether "ids" is a list at all. A text, a null or a missing key reads as
  // no favourites, but one wrong element in a real list makes the whole list unreadable instead of
  // being skipped. The repeated "b" shows that reading removes no duplicates.
  const Case cases[] = {
      {"no event", std::nullopt, QStringList()},
      {"no ids", Json::object(), QStringList()},
      {"ids no list", Json{{"ids", "a"}}, QStringList()},
      {"ids null", Json{{"ids", nullptr}}, QStringList()},
      {"content no object", Json::array({"a"}), QStringList()},
      {"a list of texts in its order", Json{{"ids", {"b", "x", "a", "b"}}}, ids({"b", "x", "a", "b"})},
      {"an element that is no text", Json{{"ids", {"a", 3}}}, std::nullopt},
      {"a null element", Json{{"ids", {"a", nullptr}}}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(favoriteIdsOfContent(c.content), c.expected) << c.name;
}

TEST(FavoriteContent, Toggles) {
  struct Case {
    const char* name;
    QStringList stored;
    const char* id;
    QStringList expected;
  };
  // A removal takes one occurrence, so an id stored twice is still a favourite after one toggle:
  // a, b, a toggled with "a" gives b, a.
  const Case cases[] = {
      {"added at the end", ids({"a", "b"}), "c", ids({"a", "b", "c"})},
      {"removed", ids({"a", "b", "c"}), "b", ids({"a", "c"})},
      {"only the first occurrence goes", ids({"a", "b", "a"}), "a", ids({"b", "a"})},
      {"into an empty list", {}, "a", ids({"a"})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toggledFavoriteIds(c.stored, QString::fromLatin1(c.id)), c.expected) << c.name;
  }
  // Marking twice leaves the list as before.
  const QStringList before = ids({"a", "b"});
  // This holds because "c" is not in the list at first. Toggling a stored id twice moves it to the
  // end instead: a, b toggled with "a" gives b, then b, a.
  EXPECT_EQ(toggledFavoriteIds(toggledFavoriteIds(before, QStringLiteral("c")), QStringLiteral("c")), before);
}

TEST(FavoriteContent, ReordersAroundIdsTheRailDoesNotShow) {
  struct Case {
    const char* name;
    QStringList stored;
    QStringList shown;
    QStringList expected;
  };
  // The places that shown ids hold in the stored list are refilled in the shown order, and the
  // other ids stay where they are. For stored a, x and shown n, a, the place of "a" takes "n", "x"
  // stays, and the left-over "a" goes to the end: n, x, a. For stored a, a, x and shown a, the
  // second place finds no id left and disappears.
  const Case cases[] = {
      {"an unshown id keeps its place", ids({"a", "x", "b"}), ids({"b", "a"}), ids({"b", "x", "a"})},
      {"the second of three to the end", ids({"a", "b", "c"}), ids({"a", "c", "b"}), ids({"a", "c", "b"})},
      {"unshown ids at both ends", ids({"x", "a", "b", "y"}), ids({"b", "a"}), ids({"x", "b", "a", "y"})},
      {"a shown id not stored is appended", ids({"a", "x"}), ids({"n", "a"}), ids({"n", "x", "a"})},
      {"places beyond the shown ids are dropped", ids({"a", "a", "x"}), ids({"a"}), ids({"a", "x"})},
      {"nothing shown", ids({"a", "x"}), {}, ids({"a", "x"})},
      {"nothing stored", {}, ids({"a", "b"}), ids({"a", "b"})},
  };
  for (const Case& c : cases) EXPECT_EQ(reorderedFavoriteIds(c.stored, c.shown), c.expected) << c.name;
}

TEST(FavoriteContent, ContentForm) {
  EXPECT_EQ(favoritesContent(ids({"dice", "snake"})).dump(), R"({"ids":["dice","snake"]})");
  // An empty list is still written as a list, so the form of the content does not change when the
  // last favourite goes.
  EXPECT_EQ(favoritesContent({}).dump(), R"({"ids":[]})");
}

// The members are declared in the order they depend on each other: the api takes the sessions, the
// store takes the api and the cache, and the favourites take the store. Moving one up would hand
// out a reference to an object not yet constructed.
class FavoritesOnTheStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // The double is reached through a free function and not owned by the fixture, so it is reset
    // before each test. The tests count its calls from zero.
    theDouble().reset();
    handle = backend::testing::openMirror();
  }
  // The content the write of call `index` carried.
  Json writtenBy(int index) const { return Json::parse(textArgsAfterHandle(index).value(1).toStdString()); }
  // Goes straight into the cache without a native call. The tests use it both for the state at the
  // start and for content that a sync brings later.
  void storedAs(std::optional<Json> content) { cache.put(kPluginFavoritesType, std::move(content)); }

  backend::AccountDataCache cache;
  backend::NativeSessionProvider sessions{QStringLiteral("https://hs.example.org"),
                                          [] { return std::optional<QString>(QStringLiteral("@ich:example.org")); },
                                          [] { return std::optional<QString>(QStringLiteral("GERAET")); },
                                          [] { return std::optional<QString>(QStringLiteral("geheim")); }};
  backend::AccountDataApi api{sessions};
  std::optional<bridge::DizSpiegel> handle;
  // The store asks for the handle through the lambda when it needs it, so it can be constructed
  // here although SetUp opens the mirror afterwards.
  backend::AccountDataStore store{api, cache, [this] { return handle; }};
  PluginFavorites favorites{store};
};

TEST_F(FavoritesOnTheStore, MarkingTwiceLeavesTheListAsBeforeAndMovesTheRevisionTwice) {
  storedAs(Json{{"ids", {"a"}}});
  scriptSession();
  theDouble().script(22, okFrame());
  theDouble().script(22, okFrame());
  // The spy has to be connected before the first change, or that change's signal would be missed.
  QSignalSpy revisions(&favorites.notifier(), &ToolFavoritesNotifier::revisionChanged);
  runTask(favorites.toggleFavorite(QStringLiteral("dice")));
  EXPECT_EQ(favorites.favoritePluginIds(), ids({"a", "dice"})) << "a new favourite shows last";
  EXPECT_TRUE(favorites.isFavorite(QStringLiteral("dice")));
  runTask(favorites.toggleFavorite(QStringLiteral("dice")));
  EXPECT_EQ(favorites.favoritePluginIds(), ids({"a"}));
  EXPECT_FALSE(favorites.isFavorite(QStringLiteral("dice")));
  // The revision counts successful changes, not differences: the list is back where it began, yet
  // two writes went through.
  EXPECT_EQ(favorites.notifier().revision(), 2);
  EXPECT_EQ(revisions.count(), 2);
  const QList<int> writes = callsOf(22);
  ASSERT_EQ(writes.size(), 2);
  // After the handle the write carries the account-data type and then the content as text, which
  // is why writtenBy parses the second argument.
  EXPECT_EQ(textArgsAfterHandle(writes.at(0)),
            (QStringList{kPluginFavoritesType, QStringLiteral(R"({"ids":["a","dice"]})")}));
  EXPECT_EQ(writtenBy(writes.at(1)), (Json{{"ids", {"a"}}}));
}

TEST_F(FavoritesOnTheStore, MalformedStoredContent) {
  // A list that is no list reads as none and is replaced by the first mark.
  storedAs(Json{{"ids", "a"}});
  EXPECT_TRUE(favorites.favoritePluginIds().isEmpty());
  scriptSession();
  theDouble().script(22, okFrame());
  runTask(favorites.toggleFavorite(QStringLiteral("dice")));
  ASSERT_EQ(callsOf(22).size(), 1);
  EXPECT_EQ(writtenBy(callsOf(22).first()), (Json{{"ids", {"dice"}}}));
  EXPECT_EQ(favorites.notifier().revision(), 1);

  // A list with an element that is no text: shown as none, and changes fail without a write.
  storedAs(Json{{"ids", {"a", 3}}});
  EXPECT_TRUE(favorites.favoritePluginIds().isEmpty());
  EXPECT_FALSE(favorites.isFavorite(QStringLiteral("a")));
  // The change has to fail here although the screen shows an empty list. Building on that empty
  // list would write just "dice" and destroy the stored "a".
  EXPECT_FALSE(
      diz::testing::failureText<MalformedFavoritesError>(favorites.toggleFavorite(QStringLiteral("dice"))).isEmpty());
  EXPECT_FALSE(diz::testing::failureText<MalformedFavoritesError>(favorites.applyFavoriteOrder(ids({"a"}))).isEmpty());
  EXPECT_FALSE(diz::testing::failureText<MalformedFavoritesError>(favorites.loadFavoriteIds()).isEmpty());
  // The count still includes the write from the first half of the test, so one means that none of
  // the failed calls added another.
  EXPECT_EQ(callsOf(22).size(), 1) << "nothing written";
  EXPECT_EQ(store.read(kPluginFavoritesType), (Json{{"ids", {"a", 3}}}));
  EXPECT_EQ(favorites.notifier().revision(), 1);
}

TEST_F(FavoritesOnTheStore, AReorderFromTheRailKeepsUnshownIdsInPlace) {
  storedAs(Json{{"ids", {"a", "x", "b"}}});
  scriptSession();
  theDouble().script(22, okFrame());
  // The rail names the two ids it shows and knows nothing of "x". Writing its list as it stands
  // would lose that favourite.
  runTask(favorites.applyFavoriteOrder(ids({"b", "a"})));
  ASSERT_EQ(callsOf(22).size(), 1);
  EXPECT_EQ(writtenBy(callsOf(22).first()), (Json{{"ids", {"b", "x", "a"}}}));
  EXPECT_EQ(favorites.favoritePluginIds(), ids({"b", "x", "a"}));
  EXPECT_EQ(favorites.notifier().revision(), 1);
}

TEST_F(FavoritesOnTheStore, AFailedWriteLeavesTheRevisionAndShowsWhatTheServerHolds) {
  storedAs(Json{{"ids", {"a"}}});
  scriptSession();
  theDouble().script(22, errorFrame(QStringLiteral("Netz weg")));
  EXPECT_FALSE(
      diz::testing::failureText<bridge::NativeError>(favorites.toggleFavorite(QStringLiteral("dice"))).isEmpty());
  EXPECT_EQ(favorites.notifier().revision(), 0);
  // The mark must not linger locally after the failure, so the list is again the stored one
  // without "dice".
  EXPECT_EQ(favorites.favoritePluginIds(), ids({"a"}));
}

TEST_F(FavoritesOnTheStore, ChangesStartedTogetherRunOneAfterAnother) {
  // Nothing cached yet: a change reads the stored list through the native core. The second
  // change waits for the first and reads what it wrote, so neither mark is lost.
  theDouble().script(48, okValue(std::optional<QString>(QStringLiteral(R"({"ids":["a"]})"))));
  scriptSession();
  theDouble().script(22, okFrame());
  theDouble().script(22, okFrame());
  // Set before the tasks start, so that the first native call is held and the second change begins
  // while the first is still under way.
  theDouble().setHold(1);
  StartedTask<void> first(favorites.toggleFavorite(QStringLiteral("dice")));
  StartedTask<void> second(favorites.applyFavoriteOrder(ids({"snake", "a"})));
  ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 1; }, 5000));
  EXPECT_EQ(callsOf(48).size(), 1) << "only the first change reads now";
  // The hold is lifted before the release, so the writes that follow are answered and do not get
  // stuck as well.
  theDouble().setHold(0);
  theDouble().release(0);
  ASSERT_TRUE(first.finish());
  ASSERT_TRUE(second.finish());
  EXPECT_FALSE(first.error());
  EXPECT_FALSE(second.error());
  EXPECT_EQ(callsOf(48).size(), 1) << "the second reads what the first wrote";
  const QList<int> writes = callsOf(22);
  ASSERT_EQ(writes.size(), 2);
  EXPECT_EQ(writtenBy(writes.at(0)), (Json{{"ids", {"a", "dice"}}}));
  // The first change leaves a, dice. Applying snake, a to that puts "snake" in the place of "a",
  // keeps "dice" and appends "a". Had the second change started from the old list a, it would have
  // written snake, a and lost "dice".
  EXPECT_EQ(writtenBy(writes.at(1)), (Json{{"ids", {"snake", "dice", "a"}}}));
  EXPECT_EQ(favorites.notifier().revision(), 2);
}

TEST_F(FavoritesOnTheStore, ASyncRoundWithAnOlderListLosesNoMark) {
  storedAs(Json{{"ids", Json::array()}});
  scriptSession();
  // One answer for each of the four toggles below: dice, snake, sudoku and tip.
  for (int i = 0; i < 4; ++i) theDouble().script(22, okFrame());
  runTask(favorites.toggleFavorite(QStringLiteral("dice")));
  runTask(favorites.toggleFavorite(QStringLiteral("snake")));
  // A sync answer made between the two writes arrives after them, as the sync round puts it.
  storedAs(Json{{"ids", {"dice"}}});
  // The list that arrived equals the first own write, so it is an echo from before the second one
  // and must not hide "snake".
  EXPECT_EQ(favorites.favoritePluginIds(), ids({"dice", "snake"}));
  // The next change has to build on the same view as the screen. Starting from the echoed list it
  // would write dice, sudoku and remove "snake" for good.
  runTask(favorites.toggleFavorite(QStringLiteral("sudoku")));
  EXPECT_EQ(writtenBy(callsOf(22).last()), (Json{{"ids", {"dice", "snake", "sudoku"}}}));
  // The newest write comes back: from then on the store counts again.
  storedAs(Json{{"ids", {"dice", "snake", "sudoku"}}});
  // Another device's change counts, also while an own write is still unconfirmed.
  runTask(favorites.toggleFavorite(QStringLiteral("tip")));
  // This list matches none of the own writes, so it is taken as a change from elsewhere and wins
  // over the unconfirmed "tip".
  storedAs(Json{{"ids", {"calculator"}}});
  EXPECT_EQ(favorites.favoritePluginIds(), ids({"calculator"}));
  EXPECT_TRUE(favorites.isFavorite(QStringLiteral("calculator")));
  // The loading read, which the changes' failures also go through above, has to agree with the
  // plain read, or a change would start from a list the user does not see.
  EXPECT_EQ(runTask(favorites.loadFavoriteIds()), ids({"calculator"}));
}

}  // namespace
}  // namespace diz::plugins
