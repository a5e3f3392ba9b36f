// What plugin screens load at their start: rich-text documents from stored texts, the text maps
// of meeting notes, a note's draft, the audit log's events, image downloads by each view's
// policy, the photo album's timeline, and the personal kanban board with its default columns,
// whose store reads through the real bridge against the scriptable double.

#include "plugins/framework/loaders/screen_loaders.h"
#include "backend/account_data/account_data_api.h"
#include "backend/account_data/account_data_cache.h"
#include "backend/account_data/account_data_store.h"
#include "backend/services/media_service.h"
#include "backend/session/native_session_provider.h"
#include "backend/state/fetched_state_event.h"
#include "backend/storage/preferences_store.h"
#include "backend/timeline/room_timeline.h"
#include "base/diz_error.h"
#include "native_fixture.h"
#include "plugins/framework/loaders/personal_kanban_store.h"
#include "plugins/framework/loaders/rich_text_delta.h"
#include "run_task.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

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

Json parsed(const char* text) { return Json::parse(text); }

TEST(RichText, FontAndSizeAreStripped) {
  struct Case {
    const char* name;
    const char* delta;
    const char* expected;
  };
  const Case cases[] = {
      {"font and size go, the rest stays",
       R"([{"insert":"a","attributes":{"font":"serif","bold":true,"size":"large"}},{"insert":"\n"}])",
       R"([{"insert":"a","attributes":{"bold":true}},{"insert":"\n"}])"},
      {"an attribute map left empty goes", R"([{"insert":"a","attributes":{"size":"small"}}])", R"([{"insert":"a"}])"},
      {"embeds keep their attributes", R"([{"insert":{"image":"mxc://x/y"},"attributes":{"width":"40"}}])",
       R"([{"insert":{"image":"mxc://x/y"},"attributes":{"width":"40"}}])"},
      {"no list comes back unchanged", R"({"insert":"a"})", R"({"insert":"a"})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stripFontAndSizeAttributes(parsed(c.delta)).dump(), parsed(c.expected).dump()) << c.name;
  }
}

TEST(RichText, DeltaDecoding) {
  struct Case {
    const char* name;
    const char* text;
    bool decodes;
    const char* plain;
  };
  const Case cases[] = {
      {"inserts", R"([{"insert":"Hallo "},{"insert":"Welt","attributes":{"bold":true}},{"insert":"\n"}])", true,
       "Hallo Welt\n"},
      {"null attributes", R"([{"insert":"a","attributes":null}])", true, "a"},
      {"an embed counts no text", R"([{"insert":{"image":"x"}},{"insert":"b"}])", true, "b"},
      {"an empty list", "[]", true, ""},
      {"not JSON", "Hallo", false, ""},
      {"an object", R"({"ops":[]})", false, ""},
      {"an operation without insert", R"([{"retain":3}])", false, ""},
      {"an insert that is a number", R"([{"insert":3}])", false, ""},
      {"attributes that are no map", R"([{"insert":"a","attributes":[1]}])", false, ""},
      {"an element that is no map", R"(["a"])", false, ""},
  };
  for (const Case& c : cases) {
    const std::optional<RichTextDelta> delta = RichTextDelta::fromText(QString::fromUtf8(c.text));
    ASSERT_EQ(delta.has_value(), c.decodes) << c.name;
    if (delta) {
      EXPECT_EQ(delta->text(), QString::fromUtf8(c.plain)) << c.name;
    }
  }
  // The list form round-trips, without an empty attribute map.
  const char* stored = R"([{"insert":"a","attributes":{"bold":true}},{"insert":"\n"}])";
  EXPECT_EQ(RichTextDelta::fromText(QString::fromUtf8(stored))->toJson().dump(), parsed(stored).dump());
}

TEST(RichText, WikiArticleAndMeetingNoteDocuments) {
  struct Case {
    const char* name;
    const char* stored;
    const char* wiki;
    const char* note;
  };
  const Case cases[] = {
      {"a delta", R"([{"insert":"x","attributes":{"font":"mono","italic":true}},{"insert":"\n"}])",
       R"([{"insert":"x","attributes":{"italic":true}},{"insert":"\n"}])",
       R"([{"insert":"x","attributes":{"italic":true}},{"insert":"\n"}])"},
      {"plain text", "Nur Text", "[]", R"([{"insert":"Nur Text\n"}])"},
      {"an empty text", "", "[]", "[]"},
      {"an empty list", "[]", "[]", "[]"},
      {"broken JSON", R"([{"insert":)", "[]", R"([{"insert":"[{\"insert\":\n"}])"},
  };
  for (const Case& c : cases) {
    const QString stored = QString::fromUtf8(c.stored);
    EXPECT_EQ(wikiArticleDocument(stored).toJson().dump(), parsed(c.wiki).dump()) << c.name;
    EXPECT_EQ(meetingNoteSectionDocument(stored).toJson().dump(), parsed(c.note).dump()) << c.name;
  }
}

TEST(RichText, TextMaps) {
  using Map = QMap<QString, QString>;
  struct Case {
    const char* name;
    std::optional<QString> text;
    Map plain;
    Map meetingNote;
  };
  const Case cases[] = {
      {"missing", std::nullopt, {}, {}},
      {"empty", QString(), {}, {}},
      {"no JSON", QStringLiteral("abc"), {}, {}},
      {"a list", QStringLiteral("[1]"), {}, {}},
      {"texts and null",
       QStringLiteral(R"({"ziel":"Plan","notiz":null})"),
       {{QStringLiteral("ziel"), QStringLiteral("Plan")}, {QStringLiteral("notiz"), QString()}},
       {{QStringLiteral("ziel"), QStringLiteral("Plan")}, {QStringLiteral("notiz"), QString()}}},
      {"a number",
       QStringLiteral(R"({"ziel":"Plan","punkte":3})"),
       {},
       {{QStringLiteral("ziel"), QStringLiteral("Plan")}, {QStringLiteral("punkte"), QStringLiteral("3")}}},
      {"a list value", QStringLiteral(R"({"a":[1,"b"]})"), {}, {{QStringLiteral("a"), QStringLiteral(R"([1,"b"])")}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodeTextMap(c.text), c.plain) << c.name;
    EXPECT_EQ(decodeTextMapOfMeetingNote(c.text), c.meetingNote) << c.name;
  }
}

TEST(RichText, NoteDraftRestore) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  backend::PreferencesStore preferences(dir.filePath(QStringLiteral("prefs.json")));
  EXPECT_FALSE(restoreNoteDraft(preferences, QStringLiteral("n1"))) << "nothing saved";

  struct Case {
    const char* name;
    const char* saved;
    bool restores;
    std::optional<QString> title;
    std::optional<QString> document;
  };
  const Case cases[] = {
      {"title and delta", R"({"title":"Einkauf","delta":"[{\"insert\":\"Milch\\n\"}]"})", true,
       QStringLiteral("Einkauf"), QStringLiteral("Milch\n")},
      {"a delta that does not decode is ignored", R"({"title":"T","delta":"kaputt"})", true, QStringLiteral("T"),
       std::nullopt},
      {"an empty delta", R"({"title":"T","delta":""})", true, QStringLiteral("T"), std::nullopt},
      {"a title that is no text", R"({"title":5,"delta":"[]"})", true, std::nullopt, QString()},
      {"no object", R"(["x"])", false, std::nullopt, std::nullopt},
      {"no JSON", "x", false, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    preferences.setString(kNoteDraftPrefix + QStringLiteral("n1"), QString::fromUtf8(c.saved));
    const std::optional<NoteDraft> draft = restoreNoteDraft(preferences, QStringLiteral("n1"));
    ASSERT_EQ(draft.has_value(), c.restores) << c.name;
    if (!draft) continue;
    EXPECT_EQ(draft->title, c.title) << c.name;
    ASSERT_EQ(draft->document.has_value(), c.document.has_value()) << c.name;
    if (draft->document) {
      EXPECT_EQ(draft->document->text(), *c.document) << c.name;
    }
  }
}

backend::FetchedStateEvent stateEvent(const char* type, const char* key, int second) {
  backend::FetchedStateEvent event;
  event.type = QString::fromLatin1(type);
  event.stateKey = QString::fromLatin1(key);
  event.sender = QStringLiteral("@a:x");
  event.time = QDateTime::fromSecsSinceEpoch(1700000000 + second, Qt::UTC);
  return event;
}

TEST(AuditLog, KeepsItsTypesNewestFirst) {
  const QList<backend::FetchedStateEvent> events{
      stateEvent("m.room.name", "", 10),         stateEvent("com.diz.kanban.board", "b1", 50),
      stateEvent("m.room.member", "@b:x", 30),   stateEvent("com.diz.section", "s1", 20),
      stateEvent("m.room.create", "", 1),        stateEvent("com.diz.channel_config", "", 40),
      stateEvent("m.room.power_levels", "", 30), stateEvent("m.room.encryption", "", 60),
  };
  QStringList order;
  for (const backend::FetchedStateEvent& event : auditLogEvents(events)) order.append(event.type);
  EXPECT_EQ(order, (QStringList{QStringLiteral("com.diz.channel_config"), QStringLiteral("m.room.member"),
                                QStringLiteral("m.room.power_levels"), QStringLiteral("com.diz.section"),
                                QStringLiteral("m.room.name")}));
  EXPECT_EQ(auditLogTypes().size(), 15);
}

// A screen's controller and what its loader handed it.
template <typename Result>
struct FakeScreen {
  std::unique_ptr<QObject> controller = std::make_unique<QObject>();
  QList<Result> delivered;
  ScreenUpdate<Result> update() {
    return ScreenUpdate<Result>{controller.get(), [this](Result result) { delivered.append(std::move(result)); }};
  }
};

class LoadersOnTheDouble : public ::testing::Test {
 protected:
  void SetUp() override {
    theDouble().reset();
    handle = backend::testing::openMirror();
  }
  backend::NativeSessionProvider sessions{QStringLiteral("https://hs.example.org"),
                                          [] { return std::optional<QString>(QStringLiteral("@ich:example.org")); },
                                          [] { return std::optional<QString>(QStringLiteral("GERAET")); },
                                          [] { return std::optional<QString>(QStringLiteral("geheim")); }};
  std::optional<bridge::DizSpiegel> handle;
};

TEST_F(LoadersOnTheDouble, ImageViewsFollowTheirPolicy) {
  backend::MediaService media(sessions, [this] { return handle; });
  struct Case {
    const char* name;
    MediaLoadPolicy policy;
    std::optional<QByteArray> downloaded;
    int deliveries;
    bool failed;
  };
  const Case cases[] = {
      {"a gallery photo's bytes", kGalleryPhotoPolicy, QByteArray("jpeg"), 1, false},
      {"a gallery photo without bytes fails", kGalleryPhotoPolicy, std::nullopt, 1, true},
      {"a receipt without bytes fails", kReceiptImagePolicy, std::nullopt, 1, true},
      {"a note image without bytes fails", kNoteImagePolicy, std::nullopt, 1, true},
      {"a poll image without bytes stays", kPollImagePolicy, std::nullopt, 0, false},
      {"a note thumbnail without bytes stays", kNoteImageThumbPolicy, std::nullopt, 0, false},
      {"a poll image's bytes", kPollImagePolicy, QByteArray("png"), 1, false},
  };
  scriptSession();
  for (const Case& c : cases) {
    // The core fails a download it cannot make; the media service answers nothing then.
    theDouble().script(55, c.downloaded ? okValue(*c.downloaded) : errorFrame(QStringLiteral("nicht gefunden")));
    FakeScreen<MediaLoad> screen;
    runTask(loadMessageMedia(media, backend::MediaReference::ofUri(QStringLiteral("mxc://x/y")), c.policy,
                             screen.update()));
    ASSERT_EQ(screen.delivered.size(), c.deliveries) << c.name;
    if (c.deliveries == 0) continue;
    EXPECT_EQ(screen.delivered.first().failed, c.failed) << c.name;
    EXPECT_EQ(screen.delivered.first().bytes, c.failed ? std::nullopt : c.downloaded) << c.name;
  }
}

TEST_F(LoadersOnTheDouble, AClosedScreenHearsNothing) {
  backend::MediaService media(sessions, [this] { return handle; });
  scriptSession();
  theDouble().script(55, okValue(QByteArray("jpeg")));
  theDouble().setHold(true);
  FakeScreen<MediaLoad> screen;
  bool touched = false;
  ScreenUpdate<MediaLoad> update = screen.update();
  update.apply = [&touched](MediaLoad) { touched = true; };
  diz::testing::StartedTask<void> loading(loadMessageMedia(
      media, backend::MediaReference::ofUri(QStringLiteral("mxc://x/y")), kGalleryPhotoPolicy, update));
  ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 1; }, 5000));
  theDouble().release(0);  // the session
  ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 1; }, 5000));
  EXPECT_EQ(callsOf(55).size(), 1);
  screen.controller.reset();
  theDouble().setHold(false);
  theDouble().release(0);
  ASSERT_TRUE(loading.finish());
  EXPECT_FALSE(touched);
}

TEST(GalleryOpener, EveryEndLeavesTheLoadingState) {
  // Without an album room there is nothing to open.
  FakeScreen<GalleryOpening> withoutRoom;
  bool asked = false;
  const TimelineOpener opener = [&asked](QString) -> QCoro::Task<std::shared_ptr<backend::RoomTimeline>> {
    asked = true;
    co_return std::shared_ptr<backend::RoomTimeline>();
  };
  runTask(openGalleryTimeline(opener, std::nullopt, {}, withoutRoom.update()));
  ASSERT_EQ(withoutRoom.delivered.size(), 1);
  EXPECT_FALSE(withoutRoom.delivered.first().timeline);
  EXPECT_FALSE(withoutRoom.delivered.first().error);
  EXPECT_FALSE(asked);

  // A failed opening reaches the screen with its error.
  FakeScreen<GalleryOpening> failing;
  const TimelineOpener refusing = [](QString) -> QCoro::Task<std::shared_ptr<backend::RoomTimeline>> {
    throw StateError(QStringLiteral("Kein Sitzungspfad"));
    co_return std::shared_ptr<backend::RoomTimeline>();
  };
  runTask(openGalleryTimeline(refusing, QStringLiteral("!album:x"), {}, failing.update()));
  ASSERT_EQ(failing.delivered.size(), 1);
  EXPECT_FALSE(failing.delivered.first().timeline);
  EXPECT_EQ(failing.delivered.first().error, QStringLiteral("Kein Sitzungspfad"));

  // An opener that answers no timeline is a failure too.
  FakeScreen<GalleryOpening> empty;
  runTask(openGalleryTimeline(opener, QStringLiteral("!album:x"), {}, empty.update()));
  ASSERT_EQ(empty.delivered.size(), 1);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(empty.delivered.first().error);
}

class PersonalKanban : public LoadersOnTheDouble {
 protected:
  std::optional<bridge::DizSpiegel> storeHandle;
  backend::AccountDataCache cache;
  backend::AccountDataApi api{sessions};
  backend::AccountDataStore accountData{api, cache, [this] { return storeHandle; }};
  PersonalKanbanStore store{accountData};
  Json writtenBy(int index) const { return Json::parse(textArgsAfterHandle(index).value(1).toStdString()); }
};

const char* kDefaultBoard = R"({"columns":[{"id":"col_0","name":"Offen","color":4284704497,"order":0},)"
                            R"({"id":"col_1","name":"In Arbeit","color":4294286859,"order":1},)"
                            R"({"id":"col_2","name":"Erledigt","color":4279286145,"order":2}],"cards":[],"labels":[]})";

TEST_F(PersonalKanban, ReadingTheRecord) {
  struct Case {
    const char* name;
    const char* record;
    bool reads;
    QStringList columnOrder;
    QStringList cardOrder;
  };
  const Case cases[] = {
      {"columns and cards sorted by order",
       R"({"columns":[{"id":"b","order":2},{"id":"a","name":"A","color":1,"order":1}],)"
       R"("cards":[{"id":"k2","order":5},{"id":"k1","order":1}],"labels":[{"id":"l2"},{"id":"l1"}]})",
       true,
       {QStringLiteral("a"), QStringLiteral("b")},
       {QStringLiteral("k1"), QStringLiteral("k2")}},
      {"missing lists count as empty", R"({})", true, {}, {}},
      {"a column without id", R"({"columns":[{"name":"x"}]})", false, {}, {}},
      {"a name that is no text", R"({"columns":[{"id":"a","name":3}]})", false, {}, {}},
      {"columns that are no list", R"({"columns":{"id":"a"}})", false, {}, {}},
      {"a card without id", R"({"cards":[{"title":"x"}]})", false, {}, {}},
  };
  for (const Case& c : cases) {
    PersonalKanbanStore board(accountData);
    try {
      board.loadFromJson(parsed(c.record));
      EXPECT_TRUE(c.reads) << c.name;
    } catch (const KanbanRecordError&) {
      EXPECT_FALSE(c.reads) << c.name;
      continue;
    }
    QStringList columns;
    for (const PersonalKanbanColumn& column : board.columns()) columns.append(column.id);
    QStringList cards;
    for (const Json& card : board.cards()) cards.append(QString::fromStdString(card["id"].get<std::string>()));
    EXPECT_EQ(columns, c.columnOrder) << c.name;
    EXPECT_EQ(cards, c.cardOrder) << c.name;
  }
  PersonalKanbanStore board(accountData);
  board.loadFromJson(parsed(R"({"columns":[{"id":"a"}]})"));
  EXPECT_EQ(board.columns().first(), (PersonalKanbanColumn{QStringLiteral("a"), QString(), 0xFF6366F1, 0}))
      << "the defaults of missing values";
}

TEST_F(PersonalKanban, NoBoardStoredGetsTheDefaultColumnsOnce) {
  storeHandle = handle;
  theDouble().script(48, okValue(std::optional<QString>()));
  scriptSession();
  theDouble().script(22, okFrame());
  FakeScreen<bool> screen;
  runTask(loadPersonalKanban(store, screen.update()));
  EXPECT_EQ(screen.delivered, QList<bool>{true});
  ASSERT_EQ(callsOf(22).size(), 1);
  EXPECT_EQ(textArgsAfterHandle(callsOf(22).first()).value(0), kPersonalKanbanType);
  EXPECT_EQ(textArgsAfterHandle(callsOf(22).first()).value(1).toStdString(), parsed(kDefaultBoard).dump());
  EXPECT_EQ(store.revision(), 1);

  // The next opening reads nothing again and writes nothing.
  FakeScreen<bool> again;
  runTask(loadPersonalKanban(store, again.update()));
  EXPECT_EQ(again.delivered, QList<bool>{true});
  EXPECT_EQ(callsOf(48).size(), 1);
  EXPECT_EQ(callsOf(22).size(), 1);
}

TEST_F(PersonalKanban, ABoardStoredWithoutColumnsKeepsItsCardsAndLabels) {
  storeHandle = handle;
  theDouble().script(48, okValue(std::optional<QString>(QStringLiteral(
                             R"({"columns":[],"cards":[{"id":"k1","order":0}],"labels":[{"id":"l1"}]})"))));
  scriptSession();
  theDouble().script(22, okFrame());
  FakeScreen<bool> screen;
  runTask(loadPersonalKanban(store, screen.update()));
  ASSERT_EQ(callsOf(22).size(), 1);
  const Json written = writtenBy(callsOf(22).first());
  EXPECT_EQ(written["columns"].size(), 3u);
  EXPECT_EQ(written["cards"], parsed(R"([{"id":"k1","order":0}])"));
  EXPECT_EQ(written["labels"], parsed(R"([{"id":"l1"}])"));
}

TEST_F(PersonalKanban, ABoardThatWasNotReadIsNeverReplaced) {
  struct Case {
    const char* name;
    bool withHandle;
    QByteArray answer;
  };
  const Case cases[] = {
      {"the sync has not started (no mirror yet)", false, {}},
      {"the read failed", true, errorFrame(QStringLiteral("Speicher kaputt"))},
      {"the stored board does not read", true,
       okValue(std::optional<QString>(QStringLiteral(R"({"columns":[{"name":"ohne id"}],"cards":[{"id":"k1"}]})")))},
  };
  for (const Case& c : cases) {
    theDouble().reset();
    storeHandle = c.withHandle ? std::optional<bridge::DizSpiegel>(backend::testing::openMirror()) : std::nullopt;
    if (c.withHandle) theDouble().script(48, c.answer);
    cache.clear();
    PersonalKanbanStore board(accountData);
    FakeScreen<bool> screen;
    runTask(loadPersonalKanban(board, screen.update()));
    EXPECT_EQ(screen.delivered, QList<bool>{false}) << c.name << ": the loading state ends";
    EXPECT_FALSE(board.boardKnown()) << c.name;
    EXPECT_TRUE(callsOf(22).isEmpty()) << c.name << ": nothing written";
    EXPECT_FALSE(runTask(board.ensureDefaultColumns())) << c.name;
    EXPECT_TRUE(callsOf(22).isEmpty()) << c.name;
  }

  // Once the board can be read, the stored one is taken and kept.
  theDouble().reset();
  storeHandle = backend::testing::openMirror();
  cache.clear();
  theDouble().script(48, errorFrame(QStringLiteral("Netz weg")));
  theDouble().script(48, okValue(std::optional<QString>(QStringLiteral(
                             R"({"columns":[{"id":"c","name":"Mein","color":1,"order":0}],"cards":[],"labels":[]})"))));
  FakeScreen<bool> first;
  runTask(loadPersonalKanban(store, first.update()));
  EXPECT_EQ(first.delivered, QList<bool>{false});
  FakeScreen<bool> second;
  runTask(loadPersonalKanban(store, second.update()));
  EXPECT_EQ(second.delivered, QList<bool>{true}) << "a failed read is tried again";
  ASSERT_EQ(store.columns().size(), 1);
  EXPECT_EQ(store.columns().first().name, QStringLiteral("Mein"));
  EXPECT_TRUE(callsOf(22).isEmpty());
}

}  // namespace
}  // namespace diz::plugins
