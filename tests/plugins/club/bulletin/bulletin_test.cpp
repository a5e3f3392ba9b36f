// The bulletin board: the readers of boards and posts (tables of contents), the post membership
// and order, and the account's board service on an installed account whose state the tests fill:
// the pending-post cache, the read marks, the moves of a board with its posts, and which versions
// of a post count (its creator or a member of level 50).

#include "backend/base/user_message_error.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "chatlist_fixture.h"
#include "plugins/club/bulletin/bulletin_board_service.h"
#include "plugins/club/bulletin/bulletin_records.h"
#include "plugins/framework/account_plugins.h"
#include "run_task.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace diz::club::bulletin_test {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;

QString s(const char* text) { return QString::fromUtf8(text); }

const QString kSpace = s("!verein:example.org");
const QString kChannel = s("!allgemein:example.org");
const QString kOther = s("!jugend:example.org");
const QString kMember = s("@bea:example.org");
// A fixed present, so written times can be compared as literal text and the fallback for
// unreadable times is known.
const QDateTime kNow = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

// Runs the task to its end and turns its exception into text. A task that succeeds yields "no
// failure", so a comparison with an expected message fails readably. The task is moved on, because
// it cannot be copied.
template <typename T>
std::string failureOf(QCoro::Task<T> task) {
  try {
    testing::runTask(std::move(task));
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no failure";
}

TEST(BulletinRecords, BoardsAreReadByTheirRules) {
  struct Case {
    const char* what;
    const char* content;
    std::optional<BulletinBoard> expected;
  };
  // A missing target, type or order takes a default, but a value of the wrong JSON type rejects
  // the whole board. The type is compared exactly: "Section" with a capital is not "section" and
  // reads as channel.
  const std::vector<Case> cases{
      {"full", R"({"name":"News","target_type":"section","target_id":"s1","order":3})",
       BulletinBoard{s("b"), s("News"), BulletinTargetType::section, s("s1"), 3}},
      {"no name", R"({"target_type":"section","target_id":"s1"})", std::nullopt},
      {"other type reads as channel", R"({"name":"N","target_type":"Section","target_id":"!c"})",
       BulletinBoard{s("b"), s("N"), BulletinTargetType::channel, s("!c"), 0}},
      {"missing target and order", R"({"name":"N"})",
       BulletinBoard{s("b"), s("N"), BulletinTargetType::channel, {}, 0}},
      {"tombstone", R"({"deleted":true})", std::nullopt},
      {"empty", R"({})", std::nullopt},
      {"name of the wrong type", R"({"name":5})", std::nullopt},
      {"order of the wrong type", R"({"name":"N","order":"1"})", std::nullopt},
      {"target of the wrong type", R"({"name":"N","target_id":[1]})", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bulletinBoardFromJson(s("b"), Json::parse(c.content)), c.expected) << c.what;
  }
  // The id comes from the state key and not from the content, so good content under an empty key
  // is still no board.
  EXPECT_EQ(bulletinBoardFromJson(QString(), Json::parse(R"({"name":"N"})")), std::nullopt);
  // A broken board leaves the others readable, sorted by order.
  backend::StateContentMap entries;
  entries.insert(s("z"), Json::parse(R"({"name":"Zwei","order":2})"));
  entries.insert(s("a"), Json::parse(R"({"name":"Eins","order":1})"));
  // The name is a number, so this entry is dropped although its order 0 would have put it first;
  // two of the three entries remain.
  entries.insert(s("x"), Json::parse(R"({"name":17,"order":0})"));
  const QList<BulletinBoard> boards = readBulletinBoards(entries);
  ASSERT_EQ(boards.size(), 2);
  EXPECT_EQ(boards.at(0).name, s("Eins"));
  EXPECT_EQ(boards.at(1).name, s("Zwei"));
  // Written in the table's key order.
  EXPECT_EQ(bulletinBoardToJson(boards.at(0)).dump(),
            R"({"name":"Eins","target_type":"channel","target_id":"","order":1})");
}

TEST(BulletinRecords, PostsAreReadByTheirRules) {
  struct Case {
    const char* what;
    const char* content;
    bool read;
    bool pinned;
    qint64 priority;
    QDateTime created;
  };
  const QDateTime at(QDate(2026, 1, 2), QTime(8, 30, 0, 250), Qt::UTC);
  // An absent pinned reads as true, and so does the text "nein"; the JSON value false is what
  // unpins. Priority 5 is kept as it stands and not cut to a known range.
  const std::vector<Case> cases{
      {"pinned missing", R"({"title":"T","created_at":"2026-01-02T08:30:00.250Z"})", true, true, 0, at},
      {"pinned false", R"({"pinned":false,"created_at":"2026-01-02T08:30:00.250Z"})", true, false, 0, at},
      {"pinned a text", R"({"pinned":"nein","created_at":"2026-01-02T08:30:00.250Z"})", true, true, 0, at},
      {"priority 5", R"({"priority":5,"created_at":"2026-01-02T08:30:00.250Z"})", true, true, 5, at},
      {"time unreadable", R"({"title":"T","created_at":"gestern"})", true, true, 0, kNow},
      {"time missing", R"({"body":"B"})", true, true, 0, kNow},
      {"title of the wrong type", R"({"title":1})", false, false, 0, {}},
      {"priority of the wrong type", R"({"priority":"2"})", false, false, 0, {}},
      {"board of the wrong type", R"({"board_id":{}})", false, false, 0, {}},
      {"creator of the wrong type", R"({"created_by":true})", false, false, 0, {}},
      {"empty", R"({})", false, false, 0, {}},
  };
  for (const Case& c : cases) {
    bool wrongType = false;
    const std::optional<BulletinPost> post = bulletinPostFromJson(s("p"), Json::parse(c.content), kNow, &wrongType);
    ASSERT_EQ(post.has_value(), c.read) << c.what;
    // The flag tells the two kinds of unread post apart: content with a value of the wrong type
    // sets it, while the empty object of a deleted post leaves it false.
    EXPECT_EQ(wrongType, !c.read && std::string(c.content) != "{}") << c.what;
    if (!post) continue;
    EXPECT_EQ(post->pinned, c.pinned) << c.what;
    EXPECT_EQ(post->priority, c.priority) << c.what;
    EXPECT_EQ(post->createdAt, c.created) << c.what;
  }
  // The content has no created_at, so the post takes the time passed in, 08:30:00.250 on 2
  // January. Writing keeps that as created_at, sets updated_at from the other time, kNow, and
  // takes board_id from the argument.
  BulletinPost post = *bulletinPostFromJson(
      s("p"), Json::parse(R"({"title":"T","body":"B","pinned":false,"priority":1,"created_by":"@a:x"})"), at);
  EXPECT_EQ(bulletinPostToJson(post, s("b1"), kNow).dump(),
            R"({"title":"T","body":"B","pinned":false,"priority":1,"board_id":"b1","created_by":"@a:x",)"
            R"("created_at":"2026-01-02T08:30:00.250Z","updated_at":"2026-03-01T12:00:00.000Z"})");
}

TEST(BulletinRecords, CreationTimesReadAsIsoTimes) {
  // The form this app writes, and others: each reads as Qt reads the ISO time, with its zone.
  const std::vector<const char*> texts{
      "2026-01-02T08:30:00.250Z", "2024-02-29T23:59:59.999Z",      "0001-01-01T00:00:00.000Z",
      "2026-01-02T08:30:00Z",     "2026-01-02T08:30:00.250+02:00", "2026-01-02T24:00:00.000Z",
      "2026-02-30T08:30:00.250Z", "2026-13-02T08:30:00.250Z",      "2026-01-02T08:60:00.250Z",
      "2026-01-02 08:30:00.250Z", "2026-01-02T08:30:00.250z",      "2026-01-02T08:30:00.250",
      "2026-01-02T08:30:00.2500Z"};
  for (const char* text : texts) {
    // The expected value comes from Qt itself: first the form with milliseconds, then the plain
    // ISO form, and kNow when neither parses. The reader may take any shortcut as long as it
    // agrees with this for each listed text.
    QDateTime expected = QDateTime::fromString(s(text), Qt::ISODateWithMs);
    if (!expected.isValid()) expected = QDateTime::fromString(s(text), Qt::ISODate);
    if (!expected.isValid()) expected = kNow;
    const Json content{{"title", "T"}, {"created_at", text}};
    const std::optional<BulletinPost> post = bulletinPostFromJson(s("p"), content, kNow);
    ASSERT_TRUE(post.has_value()) << text;
    EXPECT_EQ(post->createdAt, expected) << text;
    // Comparing two QDateTime values compares instants, so 08:30+02:00 would equal 06:30Z. The
    // kind of zone and the offset are therefore checked on their own.
    EXPECT_EQ(post->createdAt.timeSpec(), expected.timeSpec()) << text;
    EXPECT_EQ(post->createdAt.offsetFromUtc(), expected.offsetFromUtc()) << text;
  }
}

TEST(BulletinRecords, MembershipAndOrderOfPosts) {
  const BulletinBoard first{s("b1"), s("Eins"), BulletinTargetType::channel, kChannel, 0};
  const BulletinBoard second{s("b2"), s("Zwei"), BulletinTargetType::channel, kChannel, 1};
  const BulletinBoard section{s("b3"), s("Drei"), BulletinTargetType::section, s("s1"), 2};
  const Json withoutBoard = Json::parse(R"({"title":"ohne"})");
  // A post without board_id belongs to both channel boards at once, as nothing in it tells them
  // apart. A section board wants its own id in the post, and a post that names a board belongs to
  // that one alone.
  EXPECT_TRUE(postContentBelongsTo(withoutBoard, first));
  EXPECT_TRUE(postContentBelongsTo(withoutBoard, second));
  EXPECT_FALSE(postContentBelongsTo(withoutBoard, section));
  const Json ofSecond = Json::parse(R"({"board_id":"b2"})");
  EXPECT_FALSE(postContentBelongsTo(ofSecond, first));
  EXPECT_TRUE(postContentBelongsTo(ofSecond, second));
  EXPECT_TRUE(postContentBelongsTo(Json::parse(R"({"board_id":"b3"})"), section));

  const auto post = [](const char* id, bool pinned, qint64 priority, int minute) {
    BulletinPost p;
    p.id = s(id);
    p.pinned = pinned;
    p.priority = priority;
    p.createdAt = kNow.addSecs(qint64{minute} * 60);
    return p;
  };
  // Pinned comes first, then the higher priority, then the newer time. "pinned" leads despite
  // priority 0 and the earliest time, "urgent" follows with priority 2, and between the two of
  // priority 1 minute 9 comes before minute 1.
  QList<BulletinPost> posts{post("urgent", false, 2, 5), post("old", false, 1, 1), post("new", false, 1, 9),
                            post("pinned", true, 0, 0)};
  sortBulletinPosts(posts);
  QStringList order;
  for (const BulletinPost& p : posts) order.append(p.id);
  EXPECT_EQ(order, (QStringList{s("pinned"), s("urgent"), s("new"), s("old")}));
}

TEST(BulletinRecords, ReadMarks) {
  EXPECT_TRUE(readPostIds(std::nullopt).isEmpty());
  EXPECT_TRUE(readPostIds(Json::parse(R"({})")).isEmpty());
  // The marks are the keys of an object. A list under "posts" holds no marks, even if it contains
  // an id.
  EXPECT_TRUE(readPostIds(Json::parse(R"({"posts":["a"]})")).isEmpty());
  const ReadPostIds two = readPostIds(Json::parse(R"({"posts":{"a":"x","b":"y"}})"));
  EXPECT_EQ(two.size(), 2);
  EXPECT_TRUE(two.contains(s("a")));
  EXPECT_TRUE(two.contains(s("b")));
  EXPECT_FALSE(two.contains(s("c")));
  EXPECT_FALSE(two.contains(s("ab")));
  EXPECT_FALSE(two.contains(QString()));
  // Marks that are no object are replaced by a new object. In the check after this one the good
  // marks are kept: "a" stays as it was and the old value of "p" gives way to the new time.
  EXPECT_EQ(marksWithRead(Json::parse(R"({"posts":"kaputt"})"), s("p"), kNow).dump(),
            R"({"posts":{"p":"2026-03-01T12:00:00.000Z"}})");
  EXPECT_EQ(marksWithRead(Json::parse(R"({"posts":{"a":"x","p":"alt"}})"), s("p"), kNow).dump(),
            R"({"posts":{"a":"x","p":"2026-03-01T12:00:00.000Z"}})");
}

// The ids answer as a set of the marks' keys read as texts does: ASCII ones, others, one that is no
// valid UTF-8 (it reads as U+FFFD), the empty one, and thousands of them.
TEST(BulletinRecords, ReadMarksAnswerAsTheirTextsDo) {
  Json posts = Json::object();
  QSet<QString> texts;
  // Puts one id into the JSON as raw bytes and into the set as decoded text, so the set says what
  // the ids must answer.
  const auto mark = [&](const std::string& id) {
    posts[id] = "2026-03-01T12:00:00.000Z";
    texts.insert(QString::fromUtf8(id.data(), qsizetype(id.size())));
  };
  for (int i = 0; i < 3000; ++i) mark("9b2f0c1e-" + std::to_string(i) + "-4a5b-8c7d-0e1f2a3b4c5d");
  mark("");
  // The literal is split because a hex escape takes as many hex digits as follow it, and the "b"
  // and "e" of "ber" are hex digits.
  mark(std::string("\xc3\xbc") + "ber");
  mark("\xf0\x9f\x93\x8c pin");
  mark("kaputt\xff");
  const ReadPostIds ids = readPostIds(Json{{"posts", posts}});
  EXPECT_EQ(ids.size(), texts.size());
  for (const QString& text : texts) EXPECT_TRUE(ids.contains(text)) << text.toStdString();
  EXPECT_TRUE(ids.contains(s("kaputt") + QChar(0xFFFD)));
  // Near misses of ids that are present: the number after the last one made, an id short of its
  // final character, a lost umlaut, an added blank, a text cut before its end, and capitals for
  // small letters.
  const QStringList strangers = {s("9b2f0c1e-3000-4a5b-8c7d-0e1f2a3b4c5d"),
                                 s("9b2f0c1e-1-4a5b-8c7d-0e1f2a3b4c5"),
                                 s("uber"),
                                 s("\u00fcber "),
                                 s("\U0001F4CC"),
                                 s("kaputt"),
                                 s("kaputt?"),
                                 s("9B2F0C1E-1-4A5B-8C7D-0E1F2A3B4C5D")};
  for (const QString& stranger : strangers) {
    // Checks the list itself first: a stranger that happened to be among the marked texts would
    // make the next check meaningless.
    EXPECT_FALSE(texts.contains(stranger)) << stranger.toStdString();
    EXPECT_FALSE(ids.contains(stranger)) << stranger.toStdString();
  }
  // A copy answers the same.
  const ReadPostIds copy = ids;
  EXPECT_EQ(copy.size(), ids.size());
  EXPECT_TRUE(copy.contains(s("\u00fcber")));
}

// Works with the service that the account itself hands out, so the tests also cover its life
// within the account. The space and two channels start without posts and with the own account at
// level 50.
class BulletinServiceTest : public chatlist::testing::ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    backend::DizRoom space = roomOf(kSpace);
    space.isSpace = true;
    graph->roomMirror().replaceRooms({space, roomOf(kChannel), roomOf(kOther)});
    for (const QString& room : {kSpace, kChannel, kOther}) {
      levels(room, 50);
      noState(room, kBulletinPostType);
    }
    noState(kSpace, kBulletinConfigType);
    // The account owns this service; the fixture just keeps a pointer to it, which a test may turn
    // to a service of its own.
    service = &BulletinBoardService::of(*graph);
  }
  // The level goes into the power level state and into the mirrored room alike, so both sources
  // give the same answer. The member is listed at 0, below the 50 that state_default asks of
  // someone who sends state.
  void levels(const QString& room, int own) {
    const std::string content =
        Json{{"users", {{kOwn.toStdString(), own}, {kMember.toStdString(), 0}}}, {"state_default", 50}}.dump();
    putState(room, s("m.room.power_levels"), QString(), content.c_str());
    backend::DizRoom mirrored = roomOf(room);
    mirrored.isSpace = room == kSpace;
    mirrored.ownPowerLevel = own;
    mirrored.powerLevelKnown = true;
    graph->roomMirror().upsertRooms({mirrored});
  }
  BulletinBoard board(const char* name, BulletinTargetType type, const QString& target) {
    return testing::runTask(service->createBoard(kSpace, s(name), type, target));
  }
  // Goes through loadPosts, so the titles reflect pending posts, board membership, order and the
  // check of who wrote a version.
  QStringList titles(const BulletinBoard& board) {
    QStringList out;
    for (const BulletinPost& post : service->loadPosts(kSpace, board)) out.append(post.title);
    return out;
  }
  // Reads the state entry itself, past the rules for posts. That lets a test tell a deleted post,
  // which is {}, from an entry that has no known content.
  std::optional<Json> stored(const QString& room, const QString& key) {
    return graph->roomStateAccess().readState(room, kBulletinPostType, key, kSpace);
  }
  BulletinBoardService* service = nullptr;
};

TEST_F(BulletinServiceTest, BoardsAreCreatedInOrderDeletedAndFoundInTheirChannel) {
  const BulletinBoard news = board("News", BulletinTargetType::channel, kChannel);
  const BulletinBoard team = board("Team", BulletinTargetType::section, s("s1"));
  EXPECT_TRUE(QRegularExpression(s("^[0-9a-z]+_[0-9a-f]{4,}$")).match(news.id).hasMatch()) << news.id.toStdString();
  EXPECT_EQ(news.order, 0);
  EXPECT_EQ(team.order, 1);
  EXPECT_EQ(service->loadBoards(kSpace), (QList<BulletinBoard>{news, team}));
  EXPECT_EQ(service->boardsInChannel(kSpace, kChannel), (QList<BulletinBoard>{news}));
  EXPECT_EQ(service->findBoard(kSpace, team.id), team);
  testing::runTask(service->deleteBoard(kSpace, news.id));
  // A deleted board stays in the state under its key as a tombstone, which the board reader skips.
  // Posts are deleted differently, by writing {}.
  EXPECT_EQ(graph->roomStateAccess().readState(kSpace, kBulletinConfigType, news.id), Json({{"deleted", true}}));
  EXPECT_EQ(service->findBoard(kSpace, news.id), std::nullopt);
  // The next board takes the number of remaining boards and may share it.
  EXPECT_EQ(board("Neu", BulletinTargetType::channel, kOther).order, 1);
  EXPECT_EQ(service->loadBoards(kSpace).size(), 2);
}

TEST_F(BulletinServiceTest, PostsShowAtOnceAreListedOnceAndWriteTheirKeysInOrder) {
  const BulletinBoard news = board("News", BulletinTargetType::channel, kChannel);
  const QString id = testing::runTask(service->createPost(kSpace, news, s("Training"), s("fällt aus"), true, 2));
  // The shape of a random UUID: the third group starts with the version digit 4, the fourth with
  // one of the variant digits 8, 9, a or b.
  EXPECT_TRUE(QRegularExpression(s("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                  .match(id)
                  .hasMatch())
      << id.toStdString();
  const std::optional<Json> written = stored(kChannel, id);
  ASSERT_TRUE(written);
  QStringList keys;
  // Walking the object gives the keys in stored order, so this checks the order of writing and not
  // just which keys exist.
  for (auto it = written->begin(); it != written->end(); ++it) keys.append(toQString(it.key()));
  EXPECT_EQ(keys, (QStringList{s("title"), s("body"), s("pinned"), s("priority"), s("board_id"), s("created_by"),
                               s("created_at"), s("updated_at")}));
  EXPECT_EQ(written->at("created_by"), kOwn.toStdString());
  EXPECT_TRUE(QRegularExpression(s(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)"))
                  .match(toQString(written->at("created_at").get<std::string>()))
                  .hasMatch());
  // The cache entry goes once the read returns the post; it is listed once.
  EXPECT_EQ(titles(news), (QStringList{s("Training")}));
  EXPECT_TRUE(service->cache().entries().isEmpty());
  EXPECT_EQ(service->postCount(kSpace, news), 1);

  // Pinning writes all eight keys again, with the board's id also for a post that had none.
  putState(
      kChannel, kBulletinPostType, s("legacy"),
      R"({"title":"Alt","body":"","priority":1,"created_by":"@ich:example.org","created_at":"2025-01-01T10:00:00.000Z"})");
  // The legacy post has no pinned key and so reads as pinned; unpinning it makes a visible change.
  // Its old created_at must survive the rewrite.
  testing::runTask(service->setPinned(kSpace, news, s("legacy"), false));
  const Json pinned = *stored(kChannel, s("legacy"));
  EXPECT_EQ(pinned.at("pinned"), false);
  EXPECT_EQ(pinned.at("board_id"), news.id.toStdString());
  EXPECT_EQ(pinned.at("created_at"), "2025-01-01T10:00:00.000Z");
  EXPECT_EQ(pinned.size(), 8U);
  // "Training" was created pinned and so stands before "Alt", which has just been unpinned.
  EXPECT_EQ(titles(news), (QStringList{s("Training"), s("Alt")}));
  testing::runTask(service->deletePost(kSpace, news, id));
  EXPECT_EQ(stored(kChannel, id), Json::object());
  EXPECT_EQ(titles(news), (QStringList{s("Alt")}));
}

TEST_F(BulletinServiceTest, TheCacheShowsAPendingPostAndForgetsARefusedOne) {
  const BulletinBoard news = board("News", BulletinTargetType::section, s("s1"));
  // A write that has not come back yet: the post shows from the cache.
  QStringList rings;
  bool refuse = false;
  // The replaced write reports success without touching the room state, so no read can return the
  // post and its cache entry stays. Each call also records the ring it was given.
  service->setWritePost([&](QString, QString, Json, QString ring) -> QCoro::Task<void> {
    rings.append(ring);
    if (refuse) throw backend::UserMessageError(s("Dieser geschützte Bereich ist gerade zu — bitte erst entsperren"));
    co_return;
  });
  const QString id = testing::runTask(service->createPost(kSpace, news, s("Schwebend"), {}, false, 0));
  EXPECT_EQ(titles(news), (QStringList{s("Schwebend")}));
  EXPECT_EQ(service->cache().entries().size(), 1);
  // The posts of a section board lie in the space itself, so the space is both the home and the
  // room to look in. The post is found there although it exists in the cache alone.
  EXPECT_TRUE(service->getPost(kSpace, kSpace, id));
  refuse = true;
  EXPECT_EQ(failureOf(service->createPost(kSpace, news, s("Abgelehnt"), {}, false, 0)),
            "Dieser geschützte Bereich ist gerade zu — bitte erst entsperren");
  // The refused post has left the cache again, while the earlier pending one is untouched.
  EXPECT_EQ(titles(news), (QStringList{s("Schwebend")}));
  EXPECT_EQ(rings, (QStringList{kSpace, kSpace}));
  // The cache goes with the account's services at sign-out; the next account's is empty.
  ASSERT_EQ(service->cache().entries().size(), 1);
  // The service pointer of the fixture must not be used from here on, since the account's services
  // have ended. The next line asks the account for a service again.
  plugins::endAccountPlugins(*graph);
  EXPECT_TRUE(BulletinBoardService::of(*graph).cache().entries().isEmpty());
}

TEST_F(BulletinServiceTest, ReadMarksAreCopiedAndKept) {
  const BulletinBoard news = board("News", BulletinTargetType::channel, kChannel);
  // This post names another board, so it counts neither as a post nor as unread; the two posts
  // without board_id make up the 2.
  putState(kChannel, kBulletinPostType, s("a"), R"({"title":"A","board_id":"x"})");
  putState(kChannel, kBulletinPostType, s("p1"), R"({"title":"Eins","created_by":"@ich:example.org"})");
  putState(kChannel, kBulletinPostType, s("p2"), R"({"title":"Zwei","created_by":"@ich:example.org"})");
  putAccountData("com.diz.bulletin_board.read", R"({"posts":{"alt":"2025-01-01T00:00:00.000Z"}})");
  EXPECT_EQ(service->unreadCount(kSpace, news), 2);
  EXPECT_EQ(service->postCounts(kSpace, news).posts, 2);
  EXPECT_FALSE(service->isRead(s("p1")));
  // The account data's cache shows a write at once; the server's answer is the test's.
  bool refuse = false;
  service->setWriteMarks([&](Json content) -> QCoro::Task<void> {
    if (refuse) throw std::runtime_error("Netz weg");
    graph->accountDataCache().put(kBulletinReadType, content);
    co_return;
  });
  // Marking reads the present marks, adds one and writes the whole object back. That is why the
  // older mark "alt" is still there afterwards and the unread count falls from 2 to 1.
  testing::runTask(service->markRead(s("p1")));
  EXPECT_TRUE(service->isRead(s("p1")));
  EXPECT_TRUE(service->isRead(s("alt")));
  EXPECT_EQ(service->unreadCount(kSpace, news), 1);
  // The list's card reads both from one read of the posts.
  const BulletinBoardService::PostCounts counts = service->postCounts(kSpace, news);
  EXPECT_EQ(counts.posts, 2);
  EXPECT_EQ(counts.unread, 1);
  // A list in place of the object reads as no marks at all, so p1 is unread again. The next
  // markRead replaces the list, which leaves p2 as the single mark.
  putAccountData("com.diz.bulletin_board.read", R"({"posts":[1,2]})");
  EXPECT_FALSE(service->isRead(s("p1")));
  testing::runTask(service->markRead(s("p2")));
  EXPECT_EQ(readPostIds(graph->accountDataCache().get(kBulletinReadType)).size(), 1);
  EXPECT_TRUE(readPostIds(graph->accountDataCache().get(kBulletinReadType)).contains(s("p2")));
  // A refused write leaves the marks as they were.
  refuse = true;
  EXPECT_EQ(failureOf(service->markRead(s("p3"))), "Netz weg");
  EXPECT_EQ(readPostIds(graph->accountDataCache().get(kBulletinReadType)).size(), 1);
  EXPECT_TRUE(readPostIds(graph->accountDataCache().get(kBulletinReadType)).contains(s("p2")));
}

TEST_F(BulletinServiceTest, MovesCarryTheBoardsPostsAndRewriteTheConfigLast) {
  const BulletinBoard news = board("News", BulletinTargetType::channel, kChannel);
  const BulletinBoard other = board("Andere", BulletinTargetType::channel, kChannel);
  // Without a board_id this post belongs to any channel board of the channel, so it moves along
  // with "News". The post further down that names the other board must stay behind.
  putState(kChannel, kBulletinPostType, s("ohne"), R"({"title":"Ohne","created_by":"@ich:example.org"})");
  // The text is put together in a temporary string, which lives until the end of this statement,
  // so the pointer from c_str() holds for the whole call.
  putState(
      kChannel, kBulletinPostType, s("mit"),
      (R"({"title":"Mit","created_by":"@ich:example.org","board_id":")" + news.id.toStdString() + R"("})").c_str());
  putState(
      kChannel, kBulletinPostType, s("fremd"),
      (R"({"title":"Fremd","created_by":"@ich:example.org","board_id":")" + other.id.toStdString() + R"("})").c_str());
  // The same place writes nothing.
  EXPECT_EQ(testing::runTask(service->moveBoard(kSpace, news.id, BulletinTargetType::channel, kChannel)),
            plugins::MoveCounts{});
  // A write failing mid-way: the board stays, what moved stays moved.
  int writes = 0;
  service->setWritePost([&](QString room, QString key, Json content, QString ring) -> QCoro::Task<void> {
    EXPECT_EQ(ring, kSpace);
    // Just the writes into the space are counted, since the room is tested before the counter is
    // raised. The first copy passes, the second throws, and the rerun starts at 3 and so meets no
    // further failure.
    if (room == kSpace && ++writes == 2) throw std::runtime_error("kaputt");
    // Other writes go on to the real room state, so what moved before the failure is there for the
    // rerun to find.
    co_await graph->roomStateAccess().writeState(room, kBulletinPostType, key, content, ring);
  });
  EXPECT_EQ(failureOf(service->moveBoard(kSpace, news.id, BulletinTargetType::section, s("s1"))),
            "Umzug unvollständig (1 verschoben, 0 schon da, 1 fehlgeschlagen) — das Brett bleibt, wo es ist. "
            "Erneut versuchen setzt fort.");
  // The config is rewritten after the posts, so a move that stops half way leaves the board
  // pointing at its channel.
  EXPECT_EQ(service->findBoard(kSpace, news.id)->targetType, BulletinTargetType::channel);
  // The rerun goes on; both posts lie in the space with the board's id, the channel holds {}.
  const plugins::MoveCounts counts =
      testing::runTask(service->moveBoard(kSpace, news.id, BulletinTargetType::section, s("s1")));
  // One post was moved in the failed run, so the rerun has one left to move.
  EXPECT_EQ(counts.moved, 1);
  const BulletinBoard moved = *service->findBoard(kSpace, news.id);
  EXPECT_EQ(moved.targetType, BulletinTargetType::section);
  EXPECT_EQ(moved.targetId, s("s1"));
  EXPECT_EQ(moved.name, s("News"));
  EXPECT_EQ(moved.order, 0);
  // Both posts now carry the board's id, even the one that had none. In the space they need it, as
  // a section board does not take posts without an id.
  for (const char* key : {"ohne", "mit"}) {
    EXPECT_EQ(stored(kChannel, s(key)), Json::object()) << key;
    EXPECT_EQ(stored(kSpace, s(key))->at("board_id"), news.id.toStdString()) << key;
  }
  EXPECT_EQ(stored(kChannel, s("fremd"))->at("title"), "Fremd");
  EXPECT_EQ(titles(moved).size(), 2);
  EXPECT_EQ(titles(*service->findBoard(kSpace, other.id)), (QStringList{s("Fremd")}));
  // Section to section: nothing is written, the posts follow their board id.
  writes = 0;
  service->setWritePost([&](QString, QString, Json, QString) -> QCoro::Task<void> {
    ++writes;
    co_return;
  });
  // Posts of section boards lie in the space whichever section is the target, so going from s1 to
  // s2 changes the config alone and the counts stay at zero.
  EXPECT_EQ(testing::runTask(service->moveBoard(kSpace, news.id, BulletinTargetType::section, s("s2"))),
            plugins::MoveCounts{});
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(titles(*service->findBoard(kSpace, news.id)).size(), 2);
  EXPECT_EQ(failureOf(service->moveBoard(kSpace, s("weg"), BulletinTargetType::section, s("s2"))),
            "Eintrag nicht gefunden");
}

TEST_F(BulletinServiceTest, APostCountsOnlyFromItsCreatorOrALevelFiftyMember) {
  const BulletinBoard news = board("News", BulletinTargetType::channel, kChannel);
  // Without a readable history the first version seen is trusted as far as the creator it names.
  plugins::SpaceRecordParts parts;
  parts.ownUserId = [] { return std::optional<QString>(kOwn); };
  BulletinBoardService fresh(graph->roomStateAccess(), graph->roomsFacade(), graph->accountDataStore(), parts);
  // Turns the fixture's helper titles() to the local service, which starts without any version of
  // a post seen before.
  service = &fresh;
  putState(kChannel, kBulletinPostType, s("p"), R"({"title":"Original","created_by":"@bea:example.org"})", kMember);
  // This read is a needed step and not just a check: the service has to see the version from the
  // creator before the others arrive, so that it has something to hold on to.
  EXPECT_EQ(titles(news), (QStringList{s("Original")}));
  struct Case {
    const char* what;
    const char* sender;
    const char* content;
    const char* shown;
  };
  // The rows build on one another, as a refused version leaves the last accepted one showing. The
  // sender decides, not the created_by in the content: Carl names Bea as creator and is still
  // refused, and his {} does not delete the post.
  const std::vector<Case> cases{
      {"the creator", "@bea:example.org", R"({"title":"Vom Autor","created_by":"@bea:example.org"})", "Vom Autor"},
      {"a member at level 50", "@ich:example.org", R"({"title":"Vom Vorstand","created_by":"@bea:example.org"})",
       "Vom Vorstand"},
      {"another member", "@carl:example.org", R"({"title":"Gefälscht","created_by":"@bea:example.org"})",
       "Vom Vorstand"},
      {"another member empties it", "@carl:example.org", R"({})", "Vom Vorstand"},
  };
  for (const Case& c : cases) {
    putState(kChannel, kBulletinPostType, s("p"), c.content, s(c.sender));
    EXPECT_EQ(titles(news), (QStringList{s(c.shown)})) << c.what;
  }
}

TEST_F(BulletinServiceTest, TheRightsFollowThePowerLevelsOfHomeAndPostRoom) {
  const BulletinBoard news = board("News", BulletinTargetType::channel, kChannel);
  const BulletinBoard team = board("Team", BulletinTargetType::section, s("s1"));
  // The channel level drops while the space stays at 50. Posting in the channel board ends, but
  // the section board keeps its posts in the space and is not affected.
  levels(kChannel, 0);
  EXPECT_TRUE(service->mayManage(kSpace));
  EXPECT_FALSE(service->mayPost(kSpace, news));
  EXPECT_TRUE(service->mayPost(kSpace, team));
  // With the space at 0 as well, managing boards and posting in the section board end together,
  // since both depend on the level there.
  levels(kSpace, 0);
  EXPECT_FALSE(service->mayManage(kSpace));
  EXPECT_FALSE(service->mayPost(kSpace, team));
}

}  // namespace
}  // namespace diz::club::bulletin_test
