// The community wiki's records, the account's WikiService and the screens' rules, on an installed
// account whose state cache the tests fill; the clock of the service is set by hand.

#include "backend/base/json.h"
#include "backend/base/user_message_error.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/room_state_access.h"
#include "chatlist_fixture.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/wiki/wiki_records.h"
#include "plugins/wiki/wiki_screens.h"
#include "plugins/wiki/wiki_service.h"
#include "run_task.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"

#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>

namespace diz::plugins::wiki {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;

// Decodes the literals as UTF-8, which the umlauts and emoji in the cases below need.
QString s(const char* text) { return QString::fromUtf8(text); }

// This is 2025-12-29T09:20:00.123Z. The odd 123 milliseconds make a loss of precision visible in
// the expected texts.
const QDateTime kReading = QDateTime::fromMSecsSinceEpoch(1'767'000'000'123, QTimeZone::utc());

// The developer-log lines written while it lives.
class LogLines {
 public:
  // Empties the shared list first, so lines from an earlier instance are not counted. While the
  // object lives, messages go into the list only and are not passed on to the previous handler.
  LogLines() {
    lines().clear();
    m_previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { lines().append(text); });
  }
  // Puts the earlier handler back, so the capture ends with the scope even when an assertion
  // leaves the test early.
  ~LogLines() { qInstallMessageHandler(m_previous); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;
  // Static because qInstallMessageHandler takes a plain function pointer: the lambda can capture
  // nothing and has to reach the list without an object. Two instances at once would share it.
  static QStringList& lines() {
    static QStringList held;
    return held;
  }
  // Counts the lines that contain the part, not its occurrences; a line with two of them counts
  // once.
  int count(const QString& part) const {
    return static_cast<int>(
        std::count_if(lines().cbegin(), lines().cend(), [&](const QString& line) { return line.contains(part); }));
  }

 private:
  QtMessageHandler m_previous = nullptr;
};

// Three outcomes are told apart: a missing name gives no category and no error, a value of the
// wrong type throws WikiRecordError, and anything else is read, with 0 for an absent or null
// order.
TEST(WikiRecords, ReadsCategoriesByTheRules) {
  struct Case {
    const char* name;
    const char* content;
    // "skip", "bad" (a wrong type) or the name read.
    const char* expected;
    qint64 order;
  };
  // What counts for the order is a whole value, not how it is written: 2.0 is read as 2, while 1.5
  // and the text "1" are wrong types.
  const Case cases[] = {
      {"empty", "{}", "skip", 0},
      {"no name", R"({"order":1})", "skip", 0},
      {"null name", R"({"name":null,"order":1})", "skip", 0},
      {"no order", R"({"name":"FAQ"})", "FAQ", 0},
      {"null order", R"({"name":"FAQ","order":null})", "FAQ", 0},
      {"an order", R"({"name":"Regeln","order":3})", "Regeln", 3},
      {"an order written as 2.0", R"({"name":"Regeln","order":2.0})", "Regeln", 2},
      {"a number as name", R"({"name":5})", "bad", 0},
      {"a text as order", R"({"name":"x","order":"1"})", "bad", 0},
      {"a fraction as order", R"({"name":"x","order":1.5})", "bad", 0},
  };
  for (const Case& c : cases) {
    // Copied into a std::string so that the comparisons below compare text; on the raw pointers
    // they would compare addresses.
    const std::string expected = c.expected;
    if (expected == "bad") {
      EXPECT_THROW(WikiCategory::fromState(s("k"), Json::parse(c.content)), WikiRecordError) << c.name;
      continue;
    }
    const std::optional<WikiCategory> category = WikiCategory::fromState(s("k"), Json::parse(c.content));
    if (expected == "skip") {
      EXPECT_FALSE(category.has_value()) << c.name;
      continue;
    }
    ASSERT_TRUE(category.has_value()) << c.name;
    EXPECT_EQ(category->name, s(c.expected)) << c.name;
    EXPECT_EQ(category->order, c.order) << c.name;
    // The id comes from the state key passed in; the content does not carry it.
    EXPECT_EQ(category->id, s("k")) << c.name;
  }
}

// Only the title is required. Missing or null texts become empty, and a time that cannot be read
// is replaced instead of rejecting the article, unlike a wrong type in the title, delta or
// category.
TEST(WikiRecords, ReadsArticlesByTheRules) {
  struct Case {
    const char* name;
    const char* content;
    // "skip", "bad" or the title read.
    const char* title;
    const char* delta;
    const char* plain;
    // "-" for none.
    const char* category;
    // 0: the time of reading.
    qint64 updatedMs;
  };
  // The delta is itself JSON kept as a string, so its quotes are escaped once more in the content
  // than in the expected column. The microseconds case is cut to milliseconds: .500123 is read as
  // .500, which gives the same number as the case before it.
  const Case cases[] = {
      {"empty", "{}", "skip", "", "", "-", 0},
      {"no title", R"({"delta":"[]"})", "skip", "", "", "-", 0},
      {"without delta and plain", R"({"title":"Hausordnung"})", "Hausordnung", "", "", "-", 0},
      {"null texts", R"({"title":"T","delta":null,"plain":null,"category_id":null})", "T", "", "", "-", 0},
      {"an empty category", R"({"title":"T","category_id":""})", "T", "", "", "-", 0},
      {"all keys",
       R"({"title":"T","delta":"[{\"insert\":\"a\\n\"}]","plain":"a","category_id":"c1",)"
       R"("updated_at":"2026-03-01T10:00:00.500Z"})",
       "T", R"([{"insert":"a\n"}])", "a", "c1", 1'772'359'200'500},
      {"microseconds", R"({"title":"T","updated_at":"2026-03-01T10:00:00.500123Z"})", "T", "", "", "-",
       1'772'359'200'500},
      {"an unreadable time", R"({"title":"T","updated_at":"gestern"})", "T", "", "", "-", 0},
      {"a number as time", R"({"title":"T","updated_at":5})", "T", "", "", "-", 0},
      {"a number as title", R"({"title":5})", "bad", "", "", "-", 0},
      {"a list as delta", R"({"title":"T","delta":[]})", "bad", "", "", "-", 0},
      {"a number as category", R"({"title":"T","category_id":3})", "bad", "", "", "-", 0},
  };
  for (const Case& c : cases) {
    const std::string title = c.title;
    if (title == "bad") {
      EXPECT_THROW(WikiArticle::fromState(s("a"), Json::parse(c.content), kReading), WikiRecordError) << c.name;
      continue;
    }
    const std::optional<WikiArticle> article = WikiArticle::fromState(s("a"), Json::parse(c.content), kReading);
    if (title == "skip") {
      EXPECT_FALSE(article.has_value()) << c.name;
      continue;
    }
    ASSERT_TRUE(article.has_value()) << c.name;
    EXPECT_EQ(article->title, s(c.title)) << c.name;
    EXPECT_EQ(article->delta, s(c.delta)) << c.name;
    EXPECT_EQ(article->plain, s(c.plain)) << c.name;
    // An empty category id is read as none, so it shows as "-" here just like null and a missing
    // key.
    EXPECT_EQ(article->categoryId.value_or(s("-")), s(c.category)) << c.name;
    // A 0 in the table stands for kReading, the time handed to fromState, which steps in when the
    // content has no readable one.
    EXPECT_EQ(article->updatedAt.toMSecsSinceEpoch(), c.updatedMs ? c.updatedMs : kReading.toMSecsSinceEpoch())
        << c.name;
  }
}

// Comparing the dumped text fixes the order of the keys as well as their values, since this Json
// keeps them in the order of insertion.
TEST(WikiRecords, WritesTheContentsByteForByte) {
  EXPECT_EQ(wikiCategoryContent(s("  Regeln "), 2).dump(), R"({"name":"Regeln","order":2})");
  // Title and plain text carry blanks at their ends on purpose: both are trimmed on writing, while
  // the delta goes through unchanged.
  WikiArticleWrite write{s(" Hausordnung "),           s(R"([{"insert":"Ruhe\n"}])"), s(" Ruhe \n"), std::nullopt, kOwn,
                         s("2026-12-29T03:00:00.123Z")};
  // Without a stored content the writer becomes the creator too, and one time fills both time
  // fields.
  EXPECT_EQ(wikiArticleContent(write, std::nullopt).dump(),
            R"({"title":"Hausordnung","delta":"[{\"insert\":\"Ruhe\\n\"}]","plain":"Ruhe","category_id":null,)"
            R"("created_by":"@ich:example.org","created_at":"2026-12-29T03:00:00.123Z",)"
            R"("updated_by":"@ich:example.org","updated_at":"2026-12-29T03:00:00.123Z"})");
  write.categoryId = s("");
  EXPECT_EQ(wikiArticleContent(write, std::nullopt)["category_id"], nullptr) << "an empty choice is null";
  write.categoryId = s("c1");
  // From here on there is no own user id. It is written as an empty text, not as null, and must
  // not displace the stored creator.
  write.ownUserId.clear();
  // Only creator and creation time are carried over; the old title "Alt" and the old "updated_by"
  // must not reappear.
  const Json stored = Json::parse(
      R"({"title":"Alt","created_by":"@anna:x","created_at":"2025-01-01T00:00:00.000Z","updated_by":"@anna:x"})");
  EXPECT_EQ(wikiArticleContent(write, stored).dump(),
            R"({"title":"Hausordnung","delta":"[{\"insert\":\"Ruhe\\n\"}]","plain":"Ruhe","category_id":"c1",)"
            R"("created_by":"@anna:x","created_at":"2025-01-01T00:00:00.000Z",)"
            R"("updated_by":"","updated_at":"2026-12-29T03:00:00.123Z"})");
  // Null in the stored content counts as not given: the creation time falls back to the time of
  // this write.
  const Json nulls = Json::parse(R"({"created_by":null,"created_at":null})");
  const Json carried = wikiArticleContent(write, nulls);
  EXPECT_EQ(carried["created_by"], "");
  EXPECT_EQ(carried["created_at"], "2026-12-29T03:00:00.123Z");
}

TEST(WikiRecords, IdsTimesAndTheFirstLine) {
  const QString id = newWikiId();
  EXPECT_EQ(id.size(), 36);
  EXPECT_EQ(id, id.toLower());
  // The form is a UUID of 36 characters with its hyphens. Index 14 opens the third group, after 8
  // + 1 + 4 + 1 characters, and holds the version digit.
  EXPECT_EQ(id.at(14), QLatin1Char('4'));
  EXPECT_NE(newWikiId(), id);
  EXPECT_EQ(wikiTimeText(kReading), s("2025-12-29T09:20:00.123Z"));
  // Lines of blanks are passed over, the first one with text is trimmed, and nothing behind its
  // line break is taken.
  EXPECT_EQ(firstTextLine(s("\n  \n  Erste Zeile  \nzweite")), s("Erste Zeile"));
  EXPECT_EQ(firstTextLine(s(" \n ")), QString());
}

// A joined room with the own power level as its summary carries it.
backend::DizRoom ranked(const QString& id, qint64 level) {
  backend::DizRoom room = roomOf(id);
  room.ownPowerLevel = level;
  // Set along with the number, so that the level counts as given and not as a default.
  room.powerLevelKnown = true;
  return room;
}

// Entries are put straight into the state cache, past the service and its permission check, so the
// tests can also set up contents that the service itself would refuse or never write.
class WikiAccount : public chatlist::testing::ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    ui::setCurrentLanguage(ui::AppLanguage::german);
    setLevel(100);
    noState(kRoom, kWikiCategoryType);
    noState(kRoom, kWikiArticleType);
    // Levels are held in two places here. This state event decides whose versions of an entry
    // count, by the sender; the room summary from setLevel decides what the own account may write.
    // @mod:x has 50, and anyone not listed has 0.
    putState(kRoom, s("m.room.power_levels"), QString(),
             R"({"users":{"@ich:example.org":100,"@mod:x":50},"users_default":0,"state_default":50})");
    // The clock is read through the fixture at each call, so changing "now" takes effect without a
    // new service.
    service = std::make_unique<WikiService>(
        graph->roomStateAccess(), graph->roomsFacade(), AccountPlugins::of(*graph).sharedPermissions(),
        WikiService::Parts{[] { return std::optional<QString>(kOwn); }, [this] { return now; }});
    // The screen controllers in the tests below are given only a room and no service; this makes
    // them work on the one with the set clock.
    setWikiServiceForTests(service.get());
  }
  // The pointer is withdrawn before the service is destroyed, and the service goes before the
  // account whose parts it was given.
  void TearDown() override {
    setWikiServiceForTests(nullptr);
    service.reset();
    ChatListAccountTest::TearDown();
  }
  // Replaces the whole room list by this one room. The power level state in the cache stays as it
  // is, so entries from kOwn still count after the own level is lowered.
  void setLevel(qint64 level) { graph->roomMirror().replaceRooms({ranked(kRoom, level)}); }
  // The default sender has level 100 in the power level state, so the entry counts; pass another
  // sender to test whose versions do.
  void category(const char* id, const char* content, const QString& sender = kOwn) {
    putState(kRoom, kWikiCategoryType, s(id), content, sender);
  }
  void article(const char* id, const char* content, const QString& sender = kOwn) {
    putState(kRoom, kWikiArticleType, s(id), content, sender);
  }
  QStringList categoryNames() {
    QStringList names;
    for (const WikiCategory& c : service->categories(kRoom)) names.append(c.name);
    return names;
  }
  QStringList titles(const QString& search = {}, const std::optional<WikiCategoryFilter>& filter = std::nullopt) {
    QStringList list;
    for (const WikiArticle& a : service->articles(kRoom, search, filter)) list.append(a.title);
    return list;
  }
  // Shows the raw content: "{}" for a deleted entry, but a null Json for one that never existed.
  // The two are told apart by tests below.
  Json stored(const QString& type, const QString& id) {
    return graph->roomStateAccess().readState(kRoom, type, id).value_or(Json());
  }
  // An empty result means success. Only UserMessageError is turned into text; any other exception
  // passes through and fails the test.
  QString failureOf(QCoro::Task<QString> task) {
    try {
      testing::runTask(std::move(task));
    } catch (const backend::UserMessageError& error) {
      return error.message();
    }
    return {};
  }

  const QString kRoom = s("!wiki:example.org");
  QDateTime now = kReading;
  std::unique_ptr<WikiService> service;
};

TEST_F(WikiAccount, ANewRoomHasNoWiki) {
  EXPECT_TRUE(service->categories(kRoom).isEmpty());
  EXPECT_TRUE(service->articles(kRoom).isEmpty());
  EXPECT_TRUE(service->articleCounts(kRoom).isEmpty());
  EXPECT_FALSE(service->article(kRoom, s("x")).has_value());
}

TEST_F(WikiAccount, CategoriesSortByOrderThenByTheLowerCasedNameAndSkipWhatTheyCannotRead) {
  // Must exist before the first read, because the wrong type is reported at that point and not
  // again.
  const LogLines log;
  category("a", R"({"name":"zeta","order":1})");
  category("b", R"({"name":"Alpha","order":1})");
  category("c", R"({"name":"beta","order":1})");
  // Without an order it counts as 0 and so stands ahead of the three with order 1, which are then
  // sorted by name.
  category("d", R"({"name":"ohne Reihenfolge"})");
  category("e", "{}");
  category("f", R"({"order":0})");
  category("g", R"({"name":7})");
  EXPECT_EQ(categoryNames(), (QStringList{s("ohne Reihenfolge"), s("Alpha"), s("beta"), s("zeta")}));
  // The second read is there for the log check below: two reads of the same bad entry must still
  // leave a single line.
  EXPECT_EQ(categoryNames().size(), 4) << "read twice";
  EXPECT_EQ(log.count(s("Eintrag g in ")), 1) << "a wrong type is logged once";
}

// The order of a new category is the number of listed ones at that moment, not the highest order
// plus one, so two categories can end up with the same order.
TEST_F(WikiAccount, ANewCategoryAfterADeletionTakesTheCountAsOrder) {
  const QString first = testing::runTask(service->createCategory(kRoom, s("  Regeln ")));
  const QString second = testing::runTask(service->createCategory(kRoom, s("B")));
  const QString third = testing::runTask(service->createCategory(kRoom, s("C")));
  EXPECT_EQ(stored(kWikiCategoryType, first).dump(), R"({"name":"Regeln","order":0})");
  EXPECT_EQ(stored(kWikiCategoryType, third)["order"], 2);
  testing::runTask(service->deleteCategory(kRoom, second));
  // Deleting writes an empty content under the same key; the state entry itself remains.
  EXPECT_EQ(stored(kWikiCategoryType, second).dump(), "{}");
  // Two categories are left, with orders 0 and 2, so the new one gets 2 as well and ties with "C".
  const QString fourth = testing::runTask(service->createCategory(kRoom, s("a")));
  EXPECT_EQ(stored(kWikiCategoryType, fourth)["order"], 2);
  // The tie is decided on the lower-cased names, "a" before "c". Compared as written, "C" would
  // come first, since capitals have the smaller codes.
  EXPECT_EQ(categoryNames(), (QStringList{s("Regeln"), s("a"), s("C")}));

  testing::runTask(service->renameCategory(kRoom, first, s(" Hausregeln ")));
  EXPECT_EQ(stored(kWikiCategoryType, first).dump(), R"({"name":"Hausregeln","order":0})");
  // Both renames end without an error although there is nothing to rename; only the unchanged
  // state shows that they wrote nothing.
  testing::runTask(service->renameCategory(kRoom, second, s("wieder da")));
  testing::runTask(service->renameCategory(kRoom, s("nie-da"), s("neu")));
  EXPECT_EQ(stored(kWikiCategoryType, second).dump(), "{}") << "a deleted category stays deleted";
  EXPECT_TRUE(stored(kWikiCategoryType, s("nie-da")).is_null()) << "a missing one is not made";
}

TEST_F(WikiAccount, TheSearchFindsTitlesAndTextsInAnyCaseButNeverTheFormatting) {
  category("regeln", R"({"name":"Regeln","order":0})");
  // The word "geheim" stands only in a link inside the delta. A search that looked into the
  // formatting would find it, as it would find "attributes".
  article("h", R"({"title":"Hausordnung","plain":"Ruhe ab 22 Uhr","category_id":"regeln",)"
               R"("delta":"[{\"insert\":\"Ruhe\",\"attributes\":{\"link\":\"https://geheim.example\"}}]"})");
  article("f", R"({"title":"faq","plain":"Wer verwaltet das Gartenhaus?"})");
  article("z", R"({"title":"Zeiten","plain":"Montag"})");
  struct Case {
    const char* search;
    QStringList expected;
  };
  // The search term is trimmed, and a blank one finds everything. Title and plain text are
  // searched as one text with a line break between them, so "ordnung" and "ruhe" match across the
  // two. Results come sorted without regard to case: "faq" stands before "Hausordnung", although a
  // capital H has the smaller code.
  const Case cases[] = {
      {"HAUS", {s("faq"), s("Hausordnung")}},
      {"  ruhe  ", {s("Hausordnung")}},
      {"tenha", {s("faq")}},
      {"geheim", {}},
      {"attributes", {}},
      {"   ", {s("faq"), s("Hausordnung"), s("Zeiten")}},
      {"ordnung\nruhe", {s("Hausordnung")}},
  };
  for (const Case& c : cases) EXPECT_EQ(titles(s(c.search)), c.expected) << c.search;
  // The kept texts go with every change of the state.
  article("z", R"({"title":"Zeiten","plain":"Haus am See"})");
  // "Zeiten" now matches through its new text alone. A search text kept from the earlier reads
  // would still say "Montag" and miss it.
  EXPECT_EQ(titles(s("haus")), (QStringList{s("faq"), s("Hausordnung"), s("Zeiten")}));
}

TEST_F(WikiAccount, TheKeptArticlesFollowTheStateAndAnUndatedOneTheClock) {
  article("d", R"({"title":"Datiert","plain":"Eins","updated_at":"2025-01-02T03:04:05.000Z"})");
  article("u", R"({"title":"Undatiert","plain":"Zwei"})");
  // Returns an invalid time when no such title is listed, so a missing article fails the
  // comparison instead of passing unnoticed.
  const auto updatedOf = [this](const char* title) {
    for (const WikiArticle& a : service->articles(kRoom)) {
      if (a.title == s(title)) return a.updatedAt;
    }
    return QDateTime();
  };
  EXPECT_EQ(updatedOf("Undatiert"), kReading);
  // Nothing in the state changes here, only the clock. The dated article must keep its time while
  // the undated one moves along by a minute.
  now = kReading.addSecs(60);
  EXPECT_EQ(updatedOf("Undatiert"), kReading.addSecs(60)) << "read at each read, not when the articles were kept";
  EXPECT_EQ(updatedOf("Datiert"), QDateTime::fromMSecsSinceEpoch(1'735'787'045'000, QTimeZone::utc()));
  EXPECT_EQ(titles(s("zwei")), QStringList{s("Undatiert")});
  // A new version of the same article: the kept text and title are not answered again.
  article("u", R"({"title":"Neu","plain":"Drei"})");
  EXPECT_EQ(titles(s("zwei")), QStringList());
  EXPECT_EQ(titles(s("drei")), QStringList{s("Neu")});
  // Articles without a category are counted under the empty key.
  EXPECT_EQ(service->articleCounts(kRoom).value(QString()), 2);
  article("x", R"({"title":"Aaa","plain":"Drei"})");
  // "Aaa" arrived last but must stand first, so a new article may not just be appended to an
  // already sorted list.
  EXPECT_EQ(titles(s("drei")), (QStringList{s("Aaa"), s("Neu")})) << "sorted anew";
  EXPECT_EQ(service->articleCounts(kRoom).value(QString()), 3);
}

// Separates two views of the same articles: the counts go by the category id as it is written,
// while the filter for none asks whether that id belongs to a listed category.
TEST_F(WikiAccount, ArticlesWithoutAListedCategoryAreUncategorised) {
  category("regeln", R"({"name":"Regeln","order":0})");
  category("weg", "{}");
  article("1", R"({"title":"b ohne","plain":""})");
  article("2", R"({"title":"A null","category_id":null})");
  article("3", R"({"title":"c gelöscht","category_id":"weg"})");
  article("4", R"({"title":"d unbekannt","category_id":"nie"})");
  article("5", R"({"title":"Regel","category_id":"regeln"})");
  article("6", "{}");
  // Four articles qualify: one without the key, one with null, one whose category was deleted and
  // one whose category never existed. The emptied article "6" is in no list.
  EXPECT_EQ(titles({}, WikiCategoryFilter::none()),
            (QStringList{s("A null"), s("b ohne"), s("c gelöscht"), s("d unbekannt")}));
  EXPECT_EQ(titles({}, WikiCategoryFilter::of(s("regeln"))), QStringList{s("Regel")});
  // Filtering by an id does not require the category to exist, so the deleted one still finds its
  // article.
  EXPECT_EQ(titles({}, WikiCategoryFilter::of(s("weg"))), QStringList{s("c gelöscht")});
  const QMap<QString, int> counts = service->articleCounts(kRoom);
  // Only the missing and the null category are under the empty key. The others are counted under
  // "weg" and "nie", so this 2 is not the size of the uncategorised section.
  EXPECT_EQ(counts.value(QString()), 2);
  EXPECT_EQ(counts.value(s("regeln")), 1);
  EXPECT_EQ(counts.value(s("weg")), 1);
  EXPECT_FALSE(service->article(kRoom, s("6")).has_value());

  const WikiOverview overview = wikiOverview(*service, kRoom, true);
  ASSERT_EQ(overview.sections.size(), 2);
  EXPECT_EQ(overview.sections.at(0).name, s("Regeln"));
  EXPECT_EQ(overview.sections.at(0).count, 1);
  EXPECT_EQ(overview.sections.at(1).name, s("Ohne Kategorie"));
  EXPECT_TRUE(overview.sections.at(1).uncategorised);
  // 2 + 1 + 1: the articles under the empty key plus those under "weg" and "nie". Taking the empty
  // key alone would lose the last two from the overview.
  EXPECT_EQ(overview.sections.at(1).count, 4);
  EXPECT_TRUE(overview.emptyText.isEmpty());
}

TEST_F(WikiAccount, TheOverviewsSectionsAndEmptyTexts) {
  struct Case {
    const char* name;
    bool canEdit;
    QStringList sections;
    const char* empty;
  };
  {
    // The text depends on the flag passed in, not on the account: the own level is 100 in both
    // cases.
    const Case byLevel[] = {
        {"moderator", true, {}, "Noch keine Artikel. Leg den ersten an!"},
        {"member", false, {}, "Hier ist noch nichts. Ein Moderator legt bald los."},
    };
    for (const Case& c : byLevel) {
      const WikiOverview overview = wikiOverview(*service, kRoom, c.canEdit);
      EXPECT_TRUE(overview.sections.isEmpty()) << c.name;
      EXPECT_EQ(overview.emptyText, s(c.empty)) << c.name;
    }
  }
  category("faq", R"({"name":"FAQ","order":1})");
  category("regeln", R"({"name":"Regeln","order":0})");
  WikiOverview overview = wikiOverview(*service, kRoom, false);
  ASSERT_EQ(overview.sections.size(), 2) << "categories without articles, no \"Ohne Kategorie\"";
  EXPECT_EQ(overview.sections.at(0).name, s("Regeln"));
  EXPECT_EQ(overview.sections.at(1).count, 0);
  EXPECT_TRUE(overview.sections.at(1).articles.isEmpty());
  // The text for an empty wiki is tied to there being no sections, not to there being no articles:
  // both categories here are empty.
  EXPECT_TRUE(overview.emptyText.isEmpty());

  // Takes all categories away again, so the article added next can only land in the uncategorised
  // section.
  noState(kRoom, kWikiCategoryType);
  article("1", R"({"title":"Allein"})");
  overview = wikiOverview(*service, kRoom, false);
  ASSERT_EQ(overview.sections.size(), 1);
  EXPECT_TRUE(overview.sections.at(0).uncategorised);
  EXPECT_EQ(overview.sections.at(0).count, 1);
  // The article has no plain text, so its tile has an empty second line and must still be built.
  EXPECT_EQ(articleTile(overview.sections.at(0).articles.at(0)).value(s("line")).toString(), QString());
}

TEST_F(WikiAccount, SavingWritesAllEightKeysAndKeepsTheCreator) {
  const QString id = testing::runTask(
      service->saveArticle(kRoom, std::nullopt, s(" Hausordnung "), s("[]"), s(" Ruhe "), std::nullopt));
  Json saved = stored(kWikiArticleType, id);
  QStringList keys;
  // Goes through the keys in the order in which they are stored, so the comparison below also
  // fixes their sequence.
  for (auto it = saved.begin(); it != saved.end(); ++it) keys.append(QString::fromStdString(it.key()));
  EXPECT_EQ(keys, (QStringList{s("title"), s("delta"), s("plain"), s("category_id"), s("created_by"), s("created_at"),
                               s("updated_by"), s("updated_at")}));
  EXPECT_EQ(saved["category_id"], nullptr);
  // The clock is read once for both fields or stands still between them; a first version carries
  // the same time twice.
  EXPECT_EQ(saved["created_at"], saved["updated_at"]);
  EXPECT_EQ(saved["updated_at"], "2025-12-29T09:20:00.123Z");
  EXPECT_EQ(saved["plain"], "Ruhe");

  article("alt", R"({"title":"Alt","created_by":"@anna:x","created_at":"2024-01-01T00:00:00.000Z",)"
                 R"("updated_by":"@anna:x","updated_at":"2024-01-01T00:00:00.000Z"})");
  now = now.addSecs(60);
  // With an id given, the existing article is overwritten and its id returned. No category
  // "regeln" exists in this test, and the id is written all the same: saving does not check it.
  const QString same = testing::runTask(service->saveArticle(kRoom, s("alt"), s("Neu"), s("[]"), s(""), s("regeln")));
  EXPECT_EQ(same, s("alt"));
  saved = stored(kWikiArticleType, s("alt"));
  EXPECT_EQ(saved["created_by"], "@anna:x");
  EXPECT_EQ(saved["created_at"], "2024-01-01T00:00:00.000Z");
  EXPECT_EQ(saved["updated_by"], kOwn.toStdString());
  // One minute after kReading, the time of this write, while the creation time above keeps the
  // stored value from 2024.
  EXPECT_EQ(saved["updated_at"], "2025-12-29T09:21:00.123Z");
  EXPECT_EQ(saved["category_id"], "regeln");

  testing::runTask(service->deleteArticle(kRoom, s("alt")));
  EXPECT_EQ(stored(kWikiArticleType, s("alt")).dump(), "{}");
  EXPECT_FALSE(service->article(kRoom, s("alt")).has_value());
}

// Tests both sides of the limit, 49 and 50. The refused level must come first: at 50 the calls
// really rename and delete the entries, which the checks for "nothing was written" still need.
TEST_F(WikiAccount, EveryWriteNeedsLevelFifty) {
  category("c", R"({"name":"Regeln","order":0})");
  article("a", R"({"title":"Alt"})");
  struct Case {
    qint64 level;
    bool allowed;
  };
  for (const Case& c : {Case{49, false}, Case{50, true}}) {
    setLevel(c.level);
    EXPECT_EQ(service->isModerator(kRoom), c.allowed) << c.level;
    const QString failed = failureOf(service->createCategory(kRoom, s("Neu")));
    EXPECT_EQ(failed, c.allowed ? QString() : s("Keine Berechtigung")) << c.level;
    // A counterpart to failureOf for tasks without a result. It is true only for the permission
    // message, so a different user message does not count as a refusal.
    const auto refused = [&](QCoro::Task<void> task) {
      try {
        testing::runTask(std::move(task));
      } catch (const backend::UserMessageError& error) {
        return error.message() == s("Keine Berechtigung");
      }
      return false;
    };
    EXPECT_EQ(refused(service->renameCategory(kRoom, s("c"), s("x"))), !c.allowed) << c.level;
    EXPECT_EQ(refused(service->deleteArticle(kRoom, s("a"))), !c.allowed) << c.level;
    EXPECT_EQ(refused(service->deleteCategory(kRoom, s("c"))), !c.allowed) << c.level;
    // Saving is tried only at the refused level, since at 50 the article has just been deleted by
    // the lines above.
    if (!c.allowed) {
      EXPECT_EQ(failureOf(service->saveArticle(kRoom, s("a"), s("x"), s("[]"), s(""), std::nullopt)),
                s("Keine Berechtigung"));
      EXPECT_EQ(stored(kWikiArticleType, s("a")).dump(), R"({"title":"Alt"})") << "nothing was written";
      EXPECT_EQ(stored(kWikiCategoryType, s("c"))["name"], "Regeln");
    }
  }
}

TEST_F(WikiAccount, TheSizeBoundsOfAnArticle) {
  article("a", R"({"title":"Vorher"})");
  // A delta text of n UTF-16 units, in one insert.
  const auto deltaOf = [](qsizetype units, const QString& piece) {
    const QString head = s(R"([{"insert":")");
    const QString tail = s(R"("}])");
    QString body;
    while (body.size() + piece.size() <= units - head.size() - tail.size()) body += piece;
    while (body.size() < units - head.size() - tail.size()) body += QLatin1Char('x');
    return head + body + tail;
  };
  struct Case {
    const char* name;
    qsizetype units;
    QString piece;
    bool saved;
  };
  // Delta and plain text are counted together in bytes. 28,000 units of "a" give about 56,000
  // bytes and fit. The same number with "ü" gives about 56,000 for each of the two, some 112,000
  // in all. 14,000 units of "ä" give about 28,000 each and fit again. A limit on the delta alone
  // would let the second case through.
  const Case cases[] = {
      {"28,000 units", 28000, s("a"), true},
      {"28,001 units", 28001, s("a"), false},
      // Two bytes each in UTF-8: 28,000 units and the plain text of the same run pass 60,000 bytes.
      {"umlauts within the units, beyond the bytes", 28000, s("ü"), false},
      {"emoji, two units and four bytes each", 28000, s("😀"), false},
      {"umlauts within both", 14000, s("ä"), true},
  };
  for (const Case& c : cases) {
    const QString delta = deltaOf(c.units, c.piece);
    ASSERT_EQ(delta.size(), c.units) << c.name;
    // Cuts the same 12 and 3 units off again, which leaves exactly the inserted text as the plain
    // text.
    const QString plain = delta.mid(12, delta.size() - 15);
    // Read anew for each case, because a case that saves changes the article the next one starts
    // from.
    const std::string before = stored(kWikiArticleType, s("a")).dump();
    const QString failed = failureOf(service->saveArticle(kRoom, s("a"), s("T"), delta, plain, std::nullopt));
    if (c.saved) {
      EXPECT_EQ(failed, QString()) << c.name;
      EXPECT_EQ(stored(kWikiArticleType, s("a"))["delta"].get<std::string>(), delta.toStdString()) << c.name;
    } else {
      EXPECT_EQ(failed, s("Der Artikel ist zu lang. Bitte kürzen oder aufteilen.")) << c.name;
      EXPECT_EQ(stored(kWikiArticleType, s("a")).dump(), before) << c.name;
    }
  }
}

// @mod:x has level 50 and counts; @mallory:x is not listed, has 0 and does not. The cache may well
// hold a member's entry, so the service has to judge the sender when it reads.
TEST_F(WikiAccount, OnlyTheModerationsVersionsCount) {
  article("a", R"({"title":"Echt"})", s("@mod:x"));
  category("c", R"({"name":"Echt","order":0})", s("@mod:x"));
  EXPECT_EQ(titles(), QStringList{s("Echt")});
  EXPECT_EQ(categoryNames(), QStringList{s("Echt")});
  // Overwrites a valid version under the same key. The article must neither change nor vanish: the
  // last version by the moderation stays in force.
  article("a", R"({"title":"Gefälscht"})", s("@mallory:x"));
  article("b", R"({"title":"Eingeschleust"})", s("@mallory:x"));
  // An empty content deletes a category only when it comes from the moderation; from a member it
  // has no effect.
  category("c", "{}", s("@mallory:x"));
  category("d", R"({"name":"Fremd"})", s("@mallory:x"));
  EXPECT_EQ(titles(), QStringList{s("Echt")}) << "a member's version and a member's new article do not count";
  EXPECT_EQ(categoryNames(), QStringList{s("Echt")});
  // A new valid version takes over at once, so the kept one does not stick after a member's
  // attempt.
  article("a", R"({"title":"Neu"})", s("@mod:x"));
  EXPECT_EQ(titles(), QStringList{s("Neu")});
}

TEST_F(WikiAccount, TheEditorShowsADeletedCategoryAsNoneAndWritesItBack) {
  category("regeln", R"({"name":"Regeln","order":0})");
  article("a", R"({"title":"Alt","category_id":"weg","delta":"[{\"insert\":\"Text\\n\"}]"})");
  WikiArticleEditorController editor;
  editor.setRoomId(kRoom);
  editor.setArticleId(s("a"));
  // Called without a document: heading, title and category are loaded all the same, and those are
  // what this test looks at.
  editor.loadDocument(nullptr);
  EXPECT_TRUE(editor.found());
  EXPECT_EQ(editor.heading(), s("Artikel bearbeiten"));
  EXPECT_EQ(editor.title(), s("Alt"));
  // Index 0 is the choice for no category, so the listed categories start at 1.
  EXPECT_EQ(editor.categoryNames(), (QStringList{s("Ohne Kategorie"), s("Regeln")}));
  EXPECT_EQ(editor.categoryIndex(), 0);
  // What is shown and what would be saved differ here: the list can only show index 0 for the
  // unknown id, but the id itself is kept, so editing the text alone does not change the category.
  EXPECT_EQ(editor.chosenCategory(), std::optional<QString>(s("weg"))) << "kept until another is chosen";
  // Index 0 is already shown, so this counts as no choice. If it were taken as one, merely
  // touching the list would drop the stored id.
  editor.chooseCategory(0);
  EXPECT_EQ(editor.chosenCategory(), std::optional<QString>(s("weg"))) << "the shown choice changes nothing";
  editor.chooseCategory(1);
  EXPECT_EQ(editor.chosenCategory(), std::optional<QString>(s("regeln")));
  // The same call as before now has an effect, because index 1 was shown in between: the category
  // is really set to none.
  editor.chooseCategory(0);
  EXPECT_EQ(editor.chosenCategory(), std::nullopt);

  WikiArticleEditorController fresh;
  fresh.setRoomId(kRoom);
  // No article id was set, which makes this a new article with an empty title.
  fresh.loadDocument(nullptr);
  EXPECT_EQ(fresh.heading(), s("Neuer Artikel"));
  EXPECT_EQ(fresh.title(), QString());
  // A blank title: the error and nothing written.
  int failures = 0;
  QObject::connect(&fresh, &WikiArticleEditorController::failed, [&] { ++failures; });
  fresh.setTitle(s("   "));
  fresh.save(nullptr);
  // Checked without waiting: a blank title is refused within the call to save, before any task
  // starts.
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(ui::SnackBarHost::instance().text(), s("Bitte einen Titel eingeben."));
  EXPECT_EQ(ui::SnackBarHost::instance().kind(), ui::SnackBarHost::Kind::Error);
  // The refusal must not leave the editor in its saving state.
  EXPECT_FALSE(fresh.saving());
  EXPECT_EQ(titles(), QStringList{s("Alt")});
}

TEST_F(WikiAccount, BlankNamesAndTitlesDoNothing) {
  WikiCategoryManagerController manager;
  manager.setRoomId(kRoom);
  manager.setNewName(s("   "));
  // Blank input starts no task at all, so the count of running ones can be checked at once,
  // without a wait.
  manager.add();
  manager.rename(s("c"), s("  "));
  EXPECT_EQ(manager.running(), 0);
  EXPECT_TRUE(service->categories(kRoom).isEmpty());

  manager.setNewName(s(" FAQ "));
  manager.add();
  // The add runs on after the call returns. Waiting for both the end of the task and the listed
  // category keeps the checks below from running too early.
  ASSERT_TRUE(QTest::qWaitFor([&] { return manager.running() == 0 && manager.categories().size() == 1; }, 5000));
  EXPECT_EQ(manager.newName(), QString()) << "the field is emptied after the add";
  EXPECT_EQ(categoryNames(), QStringList{s("FAQ")});

  // Below the needed 50, so the next add does start and is then refused, unlike the blank one,
  // which never starts.
  setLevel(10);
  manager.setNewName(s("Verboten"));
  manager.add();
  // Here only the end of the task can be awaited, as the list of categories must stay the same.
  ASSERT_TRUE(QTest::qWaitFor([&] { return manager.running() == 0; }, 5000));
  EXPECT_EQ(manager.newName(), s("Verboten")) << "a refusal keeps the typed name";
  EXPECT_EQ(categoryNames(), QStringList{s("FAQ")});
}

}  // namespace
}  // namespace diz::plugins::wiki
