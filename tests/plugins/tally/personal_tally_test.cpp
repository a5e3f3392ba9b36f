// The personal tally's stored JSON byte for byte, the reading rules, the key per account, and the
// unreadable text put aside before the first save overwrites it.

#include "plugins/tally/personal_tally.h"
#include "backend/storage/preferences_store.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace diz::plugins::tally::personal_test {
namespace {

QString p(const char* text) { return QString::fromUtf8(text); }

// The expected text is compared as one string, so key order, missing spaces and whole-number
// prices are part of the stored format, not just the values. The same text is then read back and
// must equal the session it came from.
TEST(PersonalTallyJson, WritesTheKeysInOrder) {
  TallySession session;
  session.id = p("1741170000000");
  session.title = p("Urlaub");
  session.createdAt = p("05.03.2025");
  // The second item carries a negative price and a zero count; both are written and read back as
  // they are.
  session.items = {{p("Helles"), 380, 2}, {p("Brezel"), -50, 0}};
  const QString text = tallySessionsToJson({session});
  EXPECT_EQ(text,
            p(R"([{"id":"1741170000000","title":"Urlaub","createdAt":"05.03.2025","items":)"
              R"([{"name":"Helles","priceCents":380,"count":2},{"name":"Brezel","priceCents":-50,"count":0}]}])"));
  EXPECT_EQ(tallySessionsFromJson(text), QList<TallySession>{session});
  // The total sums price times count: 380 * 2 + (-50) * 0 = 760.
  EXPECT_EQ(session.totalCents(), 760);
}

// Reading is all or nothing: a wrong or missing required field, even one deep inside an item,
// throws for the whole text instead of skipping the entry. A missing count is accepted, a count of
// the wrong type is not.
TEST(PersonalTallyJson, ReadsOrRefusesTheWholeList) {
  struct Case {
    const char* name;
    const char* text;
    bool reads;
  };
  const Case cases[] = {
      {"an empty list", "[]", true},
      {"an item without count",
       R"([{"id":"1","title":"a","createdAt":"01.01.2025","items":[{"name":"x","priceCents":5}]}])", true},
      {"not a list", R"({"id":"1"})", false},
      {"not JSON", "[{", false},
      {"an id as a number", R"([{"id":1,"title":"a","createdAt":"x","items":[]}])", false},
      {"no item list", R"([{"id":"1","title":"a","createdAt":"x"}])", false},
      {"an item without name", R"([{"id":"1","title":"a","createdAt":"x","items":[{"priceCents":5}]}])", false},
      {"a price as a double", R"([{"id":"1","title":"a","createdAt":"x","items":[{"name":"x","priceCents":5.5}]}])",
       false},
      {"a count as a text",
       R"([{"id":"1","title":"a","createdAt":"x","items":[{"name":"x","priceCents":5,"count":"2"}]}])", false},
  };
  for (const Case& c : cases) {
    // Only an exception turns this to false, so the empty list counts as read although it yields
    // no session.
    bool read = true;
    try {
      const QList<TallySession> sessions = tallySessionsFromJson(p(c.text));
      if (!sessions.isEmpty() && !sessions[0].items.isEmpty()) {
        // Among the cases only the item without a count gets here; the missing field reads as 0.
        // The refused texts have thrown before.
        EXPECT_EQ(sessions[0].items[0].count, 0) << c.name;
      }
    } catch (const std::exception&) {
      read = false;
    }
    EXPECT_EQ(read, c.reads) << c.name;
  }
}

TEST(PersonalTallyJson, ANewSheetTakesTheTimeAndTheLocalDate) {
  const QDateTime now(QDate(2025, 3, 5), QTime(20, 15), Qt::LocalTime);
  const TallySession session = newTallySession(p("Urlaub"), now);
  // The id is the moment in milliseconds since the epoch, while the date below follows the local
  // calendar. In a zone four hours behind UTC, 20:15 on 5 March is already 00:15 on 6 March in
  // UTC, so taking the UTC date would fail there.
  EXPECT_EQ(session.id, QString::number(now.toMSecsSinceEpoch()));
  EXPECT_EQ(session.createdAt, p("05.03.2025"));
  EXPECT_TRUE(session.items.isEmpty());
}

// Each test works on a preferences file in its own temporary directory, so no key of one test is
// seen by the next.
class SoloTallyStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test uses a store without
    // its directory.
    ASSERT_TRUE(dir.isValid());
    prefs = std::make_unique<backend::PreferencesStore>(dir.filePath(p("prefs.json")));
  }
  QTemporaryDir dir;
  // Declared after the directory and so destroyed before it: the store is gone when its folder is
  // removed.
  std::unique_ptr<backend::PreferencesStore> prefs;
};

TEST_F(SoloTallyStoreTest, EachAccountKeepsItsOwnSheets) {
  TallySession session;
  session.id = p("1");
  session.title = p("Urlaub");
  session.createdAt = p("01.01.2025");
  SoloTallyStore anna(*prefs, p("@anna:x"));
  EXPECT_TRUE(anna.load().sessions.isEmpty());
  ASSERT_TRUE(anna.save({session}));
  // The user id is appended to the key's prefix, and the bare prefix is not used as a key.
  EXPECT_TRUE(prefs->contains(p("bierdeckel_solo_sessions_@anna:x")));
  EXPECT_FALSE(prefs->contains(p("bierdeckel_solo_sessions")));
  EXPECT_EQ(loadSoloTallySessions(*prefs, p("@anna:x")).sessions, QList<TallySession>{session});
  EXPECT_TRUE(loadSoloTallySessions(*prefs, p("@bernd:x")).sessions.isEmpty());
  // Without a user nothing is read or written.
  SoloTallyStore nobody(*prefs, QString());
  EXPECT_FALSE(nobody.save({session}));
}

TEST_F(SoloTallyStoreTest, AnUnreadableTextIsPutAsideOnceBeforeTheFirstSave) {
  const QString key = p("bierdeckel_solo_sessions_@anna:x");
  // Cut-off JSON: load() must not throw here but answer an empty list with the error set.
  prefs->setString(key, p("[{kaputt"));
  SoloTallyStore store(*prefs, p("@anna:x"));
  const SoloTallyStore::Loaded loaded = store.load();
  EXPECT_TRUE(loaded.sessions.isEmpty());
  ASSERT_TRUE(loaded.error);
  TallySession session;
  session.id = p("2");
  session.title = p("Neu");
  session.createdAt = p("02.01.2025");
  ASSERT_TRUE(store.save({session}));
  EXPECT_EQ(prefs->getString(p("bierdeckel_solo_sessions_unlesbar_@anna:x")), p("[{kaputt"));
  // A later save leaves the copy as it was.
  prefs->setString(p("bierdeckel_solo_sessions_unlesbar_@anna:x"), p("kept"));
  // The marker would be lost if each save copied the current value aside again. Saving no sessions
  // stores an empty list and keeps the key.
  ASSERT_TRUE(store.save({}));
  EXPECT_EQ(prefs->getString(p("bierdeckel_solo_sessions_unlesbar_@anna:x")), p("kept"));
  EXPECT_EQ(prefs->getString(key), p("[]"));
}

}  // namespace
}  // namespace diz::plugins::tally::personal_test
