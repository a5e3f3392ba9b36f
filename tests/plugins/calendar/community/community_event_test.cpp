// The community events' records and the account's service on an installed account whose state
// cache the tests fill: the contents byte for byte, the reading rules, which proposals, events
// and answers count from which sender, the moderator's operations and their refusal, the time
// line, the proposer's name and the proposal form's values.

#include "plugins/calendar/community/community_event_records.h"
#include "plugins/calendar/community/community_event_screens.h"
#include "plugins/calendar/community/community_event_service.h"

#include "backend/base/json.h"
#include "backend/base/user_message_error.h"
#include "backend/state/room_state_access.h"
#include "chatlist_fixture.h"
#include "failure_text.h"
#include "plugins/framework/account_plugins.h"
#include "run_task.h"
#include "ui/app_language.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <memory>

namespace diz::plugins::calendar::community_test {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;
using diz::testing::runTask;

// Decodes the literal as UTF-8, which the titles with umlauts and the expected texts with the
// middle dot and the long dash depend on.
QString c8(const char* text) { return QString::fromUtf8(text); }

const QString kCommunityRoom = c8("!gemeinde:example.org");
const QString kModerator = c8("@mod:x");
const QString kBob = c8("@bob:x");
const QString kCarla = c8("@carla:x");
// The clock the tests start from. It is built without a time zone and so is local time, while the
// JSON literals carry a Z for UTC; a test that needs exactly this instant in a content writes it
// through communityTimeText.
const QDateTime kCommunityNow(QDate(2026, 12, 15), QTime(12, 0));

// Builds a proposal's content as text, without spaces and in the key order the records write,
// because the withdrawal test compares the stored dump with this very string. The title goes in
// unescaped, so one with a quote or a backslash would break the JSON. The default times lie five
// days after kCommunityNow, so an event made from them counts as upcoming.
std::string proposalJson(const char* title, const QString& proposer, const char* start = "2026-12-20T17:00:00.000Z",
                         const char* end = "2026-12-20T19:00:00.000Z") {
  return std::string(R"({"title":")") + title + R"(","start_time":")" + start + R"(","end_time":")" + end +
         R"(","location":"Halle","description":"","proposed_by":")" + proposer.toStdString() +
         R"(","created_at":"2026-12-01T09:00:00.000Z"})";
}

// Fixture with one community room and a service over the account's state access. Tests put state
// events with a chosen sender into the cache, then compare what the service shows or what it wrote
// back.
class CommunityEventTest : public chatlist::testing::ChatListAccountTest {
 protected:
  // The base fixture goes first because everything below works on its graph. The three event types
  // start without entries and the own user starts as an ordinary member at level 0, so a test of
  // moderator operations has to raise the level itself.
  void SetUp() override {
    ChatListAccountTest::SetUp();
    for (const QString& type : {kCommunityEventType, kCommunityRequestType, kCommunityRsvpType}) {
      noState(kCommunityRoom, type);
    }
    ownLevel(0);
    CommunityEventService::Parts parts;
    parts.ownUserId = [] { return std::optional<QString>(kOwn); };
    // Reads the fixture's member at each call instead of capturing a moment, so a test can move
    // the time by assigning now after the service is built.
    parts.now = [this] { return now; };
    service = std::make_unique<CommunityEventService>(graph->roomStateAccess(), graph->roomsFacade(),
                                                      plugins::AccountPlugins::of(*graph).sharedPermissions(),
                                                      std::move(parts));
  }
  // The service was built on objects taken from graph, so it goes before the base fixture's own
  // teardown.
  void TearDown() override {
    service.reset();
    ChatListAccountTest::TearDown();
  }
  // Sets the own power level in both places that carry it, the mirrored room and the
  // m.room.power_levels state, so that the two agree. It can be called again in the middle of a
  // test to turn the member into a moderator or back.
  void ownLevel(qint64 own) {
    backend::DizRoom room = roomOf(kCommunityRoom);
    room.isSpace = true;
    room.ownPowerLevel = own;
    room.powerLevelKnown = true;
    graph->roomMirror().replaceRooms({room});
    // Proposals and answers need level 0, a published event needs 50. The moderator is listed with
    // 50 and @ich:example.org, the own user, with the given level; Bob and Carla are not listed
    // and so fall to the default of 0.
    const std::string content = R"({"users":{"@mod:x":50,"@ich:example.org":)" + std::to_string(own) +
                                R"(},"events":{"com.diz.community_event.request":0,"com.diz.community_event":50,)"
                                R"("com.diz.community_event.rsvp":0},"state_default":50})";
    putState(kCommunityRoom, c8("m.room.power_levels"), QString(), content.c_str(), kModerator);
  }
  // Proposer and sender are separate arguments: the first is what the content claims, the second
  // who sent the state event. Giving two different users makes a forged proposal.
  void request(const char* id, const char* title, const QString& proposer, const QString& sender) {
    putState(kCommunityRoom, kCommunityRequestType, c8(id), proposalJson(title, proposer).c_str(), sender);
  }
  // The content names Bob as the proposer whoever sends it, so in these tests the sender alone
  // separates a moderator's publication from a member's.
  void published(const char* id, const char* title, const QString& sender, const char* start, const char* end) {
    putState(kCommunityRoom, kCommunityEventType, c8(id), proposalJson(title, kBob, start, end).c_str(), sender);
  }
  // Returns the cached content as compact text. The word none means that there is no entry under
  // the key, whereas {} is an entry that was written and then cleared; the tests rely on the
  // difference.
  std::string stored(const QString& type, const QString& key) {
    const std::optional<Json> content = graph->roomStateAccess().readState(kCommunityRoom, type, key);
    return content ? content->dump() : std::string("none");
  }
  // Gives id:title pairs in the order the service returns them, so a comparison with a list checks
  // the order as well as the selection.
  QStringList requests() {
    QStringList shown;
    for (const CommunityEvent& each : service->visibleRequests(kCommunityRoom)) shown << each.id + c8(":") + each.title;
    return shown;
  }
  QStringList upcoming() {
    QStringList shown;
    for (const CommunityEvent& each : service->upcomingEvents(kCommunityRoom)) shown << each.id + c8(":") + each.title;
    return shown;
  }

  QDateTime now = kCommunityNow;
  std::unique_ptr<CommunityEventService> service;
};

TEST(CommunityEventRecords, ContentsAreWrittenByteForByteInTheTablesOrder) {
  const QDateTime start = QDateTime(QDate(2026, 12, 15), QTime(17, 0), Qt::UTC);
  // The padded title and location come out trimmed. The last argument is a time in microseconds
  // since 1970: 1765800000123456 becomes 12:00:00.123456Z with six decimals.
  const Json proposal =
      proposalContent(c8("  Sommerfest "), start, start.addSecs(7200), c8(" Park "), c8(" "), kBob, 1765800000123456);
  EXPECT_EQ(proposal.dump(),
            R"({"title":"Sommerfest","start_time":"2026-12-15T17:00:00.000Z","end_time":"2026-12-15T19:00:00.000Z",)"
            R"("location":"Park","description":"","proposed_by":"@bob:x","created_at":"2025-12-15T12:00:00.123456Z"})");
  // An approval keeps the proposal's keys and order and appends two keys. The expected text is
  // therefore the proposal's dump without its closing brace, followed by the addition. A time in
  // whole milliseconds, as here, gets three decimals instead of six.
  EXPECT_EQ(approvedContent(proposal, kModerator, 1765800000000000).dump(),
            proposal.dump().substr(0, proposal.dump().size() - 1) +
                R"(,"approved_by":"@mod:x","approved_at":"2025-12-15T12:00:00.000Z"})");
  EXPECT_EQ(rsvpContent(RsvpStatus::maybe).dump(), R"({"status":"maybe"})");
  // No status is written as an empty object; this is how an answer is taken back.
  EXPECT_EQ(rsvpContent(std::nullopt).dump(), "{}");
  EXPECT_EQ(rsvpStateKey(c8("e1"), kBob), c8("e1|@bob:x"));
  EXPECT_EQ(rsvpStatusName(RsvpStatus::no), c8("RsvpStatus.no"));
  // An unknown status gives no value instead of falling back to one of the three answers.
  EXPECT_EQ(rsvpStatusFromKey(c8("perhaps")), std::nullopt);
}

// Runs each content through CommunityEvent::fromState. A missing key or an unreadable date is
// replaced by a default, but a value of the wrong JSON type rejects the whole event and reports
// the key through the callback.
TEST(CommunityEventRecords, ReadingTakesDefaultsAndSkipsAKeyOfTheWrongType) {
  const QDateTime readAt(QDate(2026, 12, 15), QTime(12, 0));
  struct Case {
    const char* content;
    bool read;
    bool hasEnd;
    // True where the start has to fall back to the time of reading, which happens both for a
    // missing start_time and for one that is no date.
    bool startIsReadAt;
    bool location;
    const char* skippedKey;
  };
  // The rows differ in few keys, so a failure points at one rule. A missing end_time still reads
  // but leaves hasEnd false, a location of blanks counts as none, and an empty object is no event
  // although no key had a wrong type.
  const Case cases[] = {
      {R"({"title":"A","start_time":"2026-12-20T17:00:00.000Z","end_time":"2026-12-20T19:00:00.000Z","location":"Park"})",
       true, true, false, true, ""},
      {R"({"title":"A","end_time":"2026-12-20T19:00:00.000Z"})", true, true, true, false, ""},
      {R"({"title":"A","start_time":"2026-12-20T17:00:00.000Z"})", true, false, false, false, ""},
      {R"({"title":"A","start_time":"2026-12-20T17:00:00.000Z","location":"  "})", true, false, false, false, ""},
      {R"({"title":"A","start_time":"kein Datum","end_time":"2026-12-20T19:00:00.000Z"})", true, true, true, false, ""},
      {R"({"title":7,"start_time":"2026-12-20T17:00:00.000Z"})", false, false, false, false, "title"},
      {R"({"title":"A","proposed_by":["@bob:x"]})", false, false, false, false, "proposed_by"},
      {R"({})", false, false, false, false, ""},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.content);
    QString skipped;
    const std::optional<CommunityEvent> event = CommunityEvent::fromState(c8("e1"), Json::parse(each.content), readAt,
                                                                          [&](const QString& key) { skipped = key; });
    EXPECT_EQ(skipped, c8(each.skippedKey));
    // Has to be an ASSERT: the checks below dereference the event, and a row that expected one but
    // got none must stop here.
    ASSERT_EQ(event.has_value(), each.read);
    if (!event) continue;
    EXPECT_EQ(event->id, c8("e1"));
    EXPECT_EQ(event->hasEnd, each.hasEnd);
    EXPECT_EQ(event->start == readAt, each.startIsReadAt);
    EXPECT_EQ(event->location.has_value(), each.location);
    EXPECT_EQ(event->description, std::nullopt);
    if (!each.startIsReadAt) EXPECT_EQ(event->start, QDateTime(QDate(2026, 12, 20), QTime(17, 0), Qt::UTC));
  }
}

// An event counts until its end has passed, and only if a moderator sent it. The entries are
// stored out of order, while the expected lists run by ascending start: the 10th, the 15th, the
// 16th, the 30th.
TEST_F(CommunityEventTest, UpcomingEventsKeepAnEventEndingNowAndOnlyAModeratorsPublication) {
  published("ended", "Vorbei", kModerator, "2026-12-15T09:00:00.000Z", "2026-12-15T11:59:00.000Z");
  // Written from the clock's value and not as a literal, so that the end falls on exactly the
  // instant the service takes as now.
  const QString endsNow = communityTimeText(kCommunityNow);
  putState(kCommunityRoom, kCommunityEventType, c8("now"),
           proposalJson("Jetzt", kBob, "2026-12-15T08:00:00.000Z", endsNow.toUtf8().constData()).c_str(), kModerator);
  published("later", "Später", kModerator, "2026-12-30T17:00:00.000Z", "2026-12-30T19:00:00.000Z");
  published("soon", "Bald", kModerator, "2026-12-16T17:00:00.000Z", "2026-12-16T19:00:00.000Z");
  // Stored directly because published() always writes an end. The event began on the 10th and has
  // no end, and it stays listed at both clock values.
  putState(kCommunityRoom, kCommunityEventType, c8("open"), R"({"title":"Offen","start_time":"2026-12-10T10:00:00Z"})",
           kModerator);
  // A member below 50 writes an event directly where the room's levels would let him.
  published("forged", "Gefälscht", kBob, "2026-12-17T17:00:00.000Z", "2026-12-17T19:00:00.000Z");
  putState(kCommunityRoom, kCommunityEventType, c8("cleared"), "{}", kModerator);
  EXPECT_EQ(upcoming(), (QStringList{c8("open:Offen"), c8("now:Jetzt"), c8("soon:Bald"), c8("later:Später")}));
  // One second later the event that ended at 12:00:00 is gone, which fixes the limit: an end equal
  // to now still counts, an earlier one does not.
  now = kCommunityNow.addSecs(1);
  EXPECT_EQ(upcoming(), (QStringList{c8("open:Offen"), c8("soon:Bald"), c8("later:Später")}));
}

TEST_F(CommunityEventTest, VisibleRequestsFollowTheModeratorRuleThePendingEntriesAndTheNamedProposer) {
  request("b1", "Von Bob", kBob, kBob);
  request("o1", "Eigener", kOwn, kOwn);
  // A content naming another proposer than its sender.
  request("x1", "Untergeschoben", kCarla, kBob);
  // At level 0 the member sees his own proposal but not Bob's. At level 50 below, Bob's appears
  // too, while the one Bob sent in Carla's name stays hidden at either level.
  EXPECT_EQ(requests(), QStringList{c8("o1:Eigener")});
  ownLevel(50);
  EXPECT_EQ(requests(), (QStringList{c8("b1:Von Bob"), c8("o1:Eigener")}));

  // The own proposal shows at once and leaves the pending entries once the state shows it.
  ownLevel(0);
  // The arguments after the room are description, end, location, start and title, so the end comes
  // before the start and strings are easily swapped. Here the event runs from 11:00 to 12:00 two
  // days after now, with the title Ball and the description Tanz.
  const QString id = runTask(service->proposeEvent(kCommunityRoom, c8(" Tanz "), kCommunityNow.addDays(2), c8(""),
                                                   kCommunityNow.addDays(2).addSecs(-3600), c8(" Ball ")));
  // The returned id serves as the state key. It is a random UUID in lower case and without braces,
  // hence 36 characters: 32 hex digits and four hyphens.
  EXPECT_TRUE(QUuid::fromString(id).version() == QUuid::Random);
  EXPECT_EQ(id, id.toLower());
  EXPECT_EQ(id.size(), 36);
  EXPECT_TRUE(requests().contains(id + c8(":Ball")));
  EXPECT_TRUE(service->pendingOf(kCommunityRoom).isEmpty());
  const std::optional<Json> written = graph->roomStateAccess().readState(kCommunityRoom, kCommunityRequestType, id);
  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(written->value("description", ""), "Tanz");
  EXPECT_EQ(written->value("proposed_by", ""), kOwn.toStdString());
}

// An answer's key is the event id, a bar and the user id, and it counts if that user is also the
// sender. Of the eight entries three count for e1 and one for e2; the others fail by a foreign
// sender, a key without a user, an unknown status or an empty content.
TEST_F(CommunityEventTest, AnswersCountOnlyFromTheMemberTheKeyNamesWithTheThreeStatuses) {
  const struct {
    const char* key;
    const char* content;
    QString sender;
  } entries[] = {
      {"e1|@bob:x", R"({"status":"yes"})", kBob},
      {"e1|@carla:x", R"({"status":"maybe"})", kCarla},
      {"e1|@ich:example.org", R"({"status":"no"})", kOwn},
      // Under another member's key, from a different sender.
      {"e1|@mod:x", R"({"status":"yes"})", kBob},
      {"e1", R"({"status":"yes"})", kBob},
      {"e2|@bob:x", R"({"status":"yes"})", kBob},
      {"e1|@dora:x", R"({"status":"perhaps"})", c8("@dora:x")},
      {"e1|@emil:x", R"({})", c8("@emil:x")},
  };
  for (const auto& entry : entries)
    putState(kCommunityRoom, kCommunityRsvpType, c8(entry.key), entry.content, entry.sender);
  const RsvpMap answers = service->rsvpsOf(kCommunityRoom, c8("e1"));
  EXPECT_EQ(answers, (RsvpMap{{kBob, RsvpStatus::yes}, {kCarla, RsvpStatus::maybe}, {kOwn, RsvpStatus::no}}));
  EXPECT_EQ(service->rsvpsByEvent(kCommunityRoom).value(c8("e2")), (RsvpMap{{kBob, RsvpStatus::yes}}));
  EXPECT_EQ(service->ownRsvp(kCommunityRoom, c8("e1")), RsvpStatus::no);
  runTask(service->setRsvp(kCommunityRoom, c8("e1"), RsvpStatus::yes));
  EXPECT_EQ(stored(kCommunityRsvpType, c8("e1|@ich:example.org")), R"({"status":"yes"})");
  // Taking the answer back overwrites the entry with {} and does not remove it, so the key stays
  // in the state and reads as no answer.
  runTask(service->setRsvp(kCommunityRoom, c8("e1"), std::nullopt));
  EXPECT_EQ(stored(kCommunityRsvpType, c8("e1|@ich:example.org")), "{}");
  EXPECT_EQ(service->ownRsvp(kCommunityRoom, c8("e1")), std::nullopt);
}

// Keeps one own write of maybe in play while the state under the own key changes beneath it. Bob's
// own yes stays untouched throughout and shows that only the own entry is affected.
TEST_F(CommunityEventTest, TheOwnAnswerTheStateShowsFromAnotherSenderCountsOnlyWhileItIsTheOwnWrite) {
  putState(kCommunityRoom, kCommunityRsvpType, c8("e1|@bob:x"), R"({"status":"yes"})", kBob);
  runTask(service->setRsvp(kCommunityRoom, c8("e1"), RsvpStatus::maybe));
  EXPECT_EQ(service->ownRsvp(kCommunityRoom, c8("e1")), RsvpStatus::maybe) << "the own write on its way";
  // The state holds the own write's content, its sender another member's: the own one until
  // the server names the sender, on the read of the plain cached answers as on the overlaid one.
  putState(kCommunityRoom, kCommunityRsvpType, c8("e1|@ich:example.org"), R"({"status":"maybe"})", kBob);
  EXPECT_EQ(service->ownRsvp(kCommunityRoom, c8("e1")), RsvpStatus::maybe);
  EXPECT_EQ(service->rsvpsByEvent(kCommunityRoom).value(c8("e1")),
            (RsvpMap{{kBob, RsvpStatus::yes}, {kOwn, RsvpStatus::maybe}}));
  // Another content under the own key from another sender is no answer of the own user.
  putState(kCommunityRoom, kCommunityRsvpType, c8("e1|@ich:example.org"), R"({"status":"no"})", kBob);
  EXPECT_EQ(service->ownRsvp(kCommunityRoom, c8("e1")), std::nullopt);
  EXPECT_EQ(service->rsvpsByEvent(kCommunityRoom).value(c8("e1")), (RsvpMap{{kBob, RsvpStatus::yes}}));
  // The own write's content from another sender again, then the server refuses the own write: the
  // other member's version is his, no answer of the own user.
  putState(kCommunityRoom, kCommunityRsvpType, c8("e1|@ich:example.org"), R"({"status":"maybe"})", kBob);
  // The answer counts again after the differing no in between, so the service still remembers its
  // own write at this point.
  EXPECT_EQ(service->ownRsvp(kCommunityRoom, c8("e1")), RsvpStatus::maybe);
  // Raises the signal by hand in place of a server's refusal, with the room, type and key of the
  // own write. The cached state is the same before and after, so the changed result below comes
  // from the signal alone.
  emit graph->roomStateAccess().writeRefused(kCommunityRoom, kCommunityRsvpType, c8("e1|@ich:example.org"));
  EXPECT_EQ(service->ownRsvp(kCommunityRoom, c8("e1")), std::nullopt);
  EXPECT_EQ(service->rsvpsByEvent(kCommunityRoom).value(c8("e1")), (RsvpMap{{kBob, RsvpStatus::yes}}));
}

TEST_F(CommunityEventTest, ModeratorOperationsAreRefusedBelowFiftyAndWriteNothing) {
  ui::setCurrentLanguage(ui::AppLanguage::english);
  request("b1", "Von Bob", kBob, kBob);
  published("p1", "Fest", kModerator, "2026-12-20T17:00:00.000Z", "2026-12-20T19:00:00.000Z");
  // Kept to show afterwards that the refused operations left the proposal byte for byte as it was.
  const std::string before = stored(kCommunityRequestType, c8("b1"));
  EXPECT_EQ(diz::testing::failureText<backend::UserMessageError>(service->approveRequest(kCommunityRoom, c8("b1"))),
            c8("No permission"));
  EXPECT_EQ(diz::testing::failureText<backend::UserMessageError>(service->rejectRequest(kCommunityRoom, c8("b1"))),
            c8("No permission"));
  EXPECT_EQ(diz::testing::failureText<backend::UserMessageError>(service->removeEvent(kCommunityRoom, c8("p1"))),
            c8("No permission"));
  // The same refusal again in the other language: the message follows the language set when the
  // operation is called.
  ui::setCurrentLanguage(ui::AppLanguage::german);
  EXPECT_EQ(diz::testing::failureText<backend::UserMessageError>(service->removeEvent(kCommunityRoom, c8("p1"))),
            c8("Keine Berechtigung"));
  EXPECT_EQ(stored(kCommunityRequestType, c8("b1")), before);
  // An approval both publishes the event and clears the proposal, so a refused one has to be
  // checked on both entries.
  EXPECT_EQ(stored(kCommunityEventType, c8("b1")), "none");
  EXPECT_EQ(upcoming(), QStringList{c8("p1:Fest")});
}

// Approval works on the version the service accepted from the proposer, not on whatever the state
// holds at that moment. Each proposal is listed once before it is changed, so the service has seen
// the proposer's version by then.
TEST_F(CommunityEventTest, ApprovalPublishesTheAcceptedVersionAndAWithdrawnProposalNothing) {
  ownLevel(50);
  request("b1", "Flohmarkt", kBob, kBob);
  EXPECT_EQ(requests(), QStringList{c8("b1:Flohmarkt")});
  // Another member rewrites and then clears Bob's proposal in Bob's name.
  request("b1", "Gefälscht", kBob, kCarla);
  EXPECT_EQ(requests(), QStringList{c8("b1:Flohmarkt")});
  // The state now holds an empty object, yet the proposal stays listed, because Carla is neither
  // its proposer nor a moderator. The approval below must still publish Flohmarkt.
  putState(kCommunityRoom, kCommunityRequestType, c8("b1"), "{}", kCarla);
  EXPECT_EQ(requests(), QStringList{c8("b1:Flohmarkt")});
  runTask(service->approveRequest(kCommunityRoom, c8("b1")));
  const std::optional<Json> event = graph->roomStateAccess().readState(kCommunityRoom, kCommunityEventType, c8("b1"));
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->value("title", ""), "Flohmarkt");
  EXPECT_EQ(event->value("approved_by", ""), kOwn.toStdString());
  EXPECT_EQ(event->value("approved_at", ""), communityTimeText(kCommunityNow).toStdString());
  EXPECT_EQ(stored(kCommunityRequestType, c8("b1")), "{}");
  // The event was sent by the own user, who has level 50 here, so it passes the same sender rule
  // as one from the moderator.
  EXPECT_EQ(upcoming(), QStringList{c8("b1:Flohmarkt")});
  EXPECT_TRUE(requests().isEmpty());

  // Withdrawn by its proposer before the approval: nothing is written.
  request("b2", "Zurück", kBob, kBob);
  EXPECT_EQ(requests(), QStringList{c8("b2:Zurück")});
  putState(kCommunityRoom, kCommunityRequestType, c8("b2"), "{}", kBob);
  EXPECT_TRUE(requests().isEmpty());
  // Approving a withdrawn proposal finishes without an error; the missing event entry is what
  // shows that nothing was published.
  runTask(service->approveRequest(kCommunityRoom, c8("b2")));
  EXPECT_EQ(stored(kCommunityEventType, c8("b2")), "none");

  // A moderator's clear counts.
  request("b3", "Weg", kBob, kBob);
  EXPECT_EQ(requests(), QStringList{c8("b3:Weg")});
  putState(kCommunityRoom, kCommunityRequestType, c8("b3"), "{}", kModerator);
  EXPECT_TRUE(requests().isEmpty());
}

TEST_F(CommunityEventTest, RejectWithdrawAndRemoveClearOnlyWhatTheyMay) {
  request("b1", "Von Bob", kBob, kBob);
  // End before start again in the argument order: the event lasts from 12:00 to 13:00 on the next
  // day.
  const QString own = runTask(service->proposeEvent(kCommunityRoom, QString(), kCommunityNow.addDays(1).addSecs(3600),
                                                    QString(), kCommunityNow.addDays(1), c8("Eigenes")));
  // Another's proposal: nothing written.
  runTask(service->withdrawRequest(kCommunityRoom, c8("b1")));
  EXPECT_EQ(stored(kCommunityRequestType, c8("b1")), proposalJson("Von Bob", kBob));
  runTask(service->withdrawRequest(kCommunityRoom, own));
  EXPECT_EQ(stored(kCommunityRequestType, own), "{}");
  // Bob's proposal is still stored; the list is empty because a member at level 0 sees only his
  // own.
  EXPECT_TRUE(requests().isEmpty());

  ownLevel(50);
  runTask(service->rejectRequest(kCommunityRoom, c8("b1")));
  EXPECT_EQ(stored(kCommunityRequestType, c8("b1")), "{}");
  EXPECT_EQ(stored(kCommunityEventType, c8("b1")), "none");

  published("p1", "Fest", kModerator, "2026-12-20T17:00:00.000Z", "2026-12-20T19:00:00.000Z");
  putState(kCommunityRoom, kCommunityRsvpType, c8("p1|@bob:x"), R"({"status":"yes"})", kBob);
  runTask(service->removeEvent(kCommunityRoom, c8("p1")));
  EXPECT_EQ(stored(kCommunityEventType, c8("p1")), "{}");
  EXPECT_TRUE(upcoming().isEmpty());
  // Removing an event clears its own entry and leaves the members' answers to it in the state.
  EXPECT_EQ(stored(kCommunityRsvpType, c8("p1|@bob:x")), R"({"status":"yes"})");
}

// On one day the date appears once, then a middle dot and both times with a tight dash. Over two
// days each side has its full date and time, with no middle dot and spaces around the dash. The
// language is passed in, so the test need not set the app's.
TEST(CommunityEventTexts, TheTimeLineJoinsOneDayWithADashAndTwoDaysWithASpacedDash) {
  const QDateTime start(QDate(2026, 12, 15), QTime(18, 0));
  struct Case {
    const char* language;
    QDateTime end;
    const char* expected;
  };
  const Case cases[] = {
      {"de", start.addSecs(7200), "Dienstag, 15. Dezember 2026 · 18:00–20:00"},
      {"en", start.addSecs(7200), "Tuesday, December 15, 2026 · 18:00–20:00"},
      {"de", QDateTime(QDate(2026, 12, 16), QTime(17, 0)),
       "Dienstag, 15. Dezember 2026 18:00 – Mittwoch, 16. Dezember 2026 17:00"},
      {"en", QDateTime(QDate(2026, 12, 16), QTime(17, 0)),
       "Tuesday, December 15, 2026 18:00 – Wednesday, December 16, 2026 17:00"},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(formatEventTimeRange(start, each.end, c8(each.language)), c8(each.expected)) << each.language;
  }
}

TEST(CommunityEventTexts, TheProposerIsTheDisplayNameElseTheIdsLocalPart) {
  // A display name of blanks counts as none. The local part is what stands between the @ and the
  // colon; without a colon it is everything after the @, and if nothing stands between them, as in
  // @:x, the rest :x is kept.
  const struct {
    const char* id;
    std::optional<QString> name;
    const char* expected;
  } cases[] = {
      {"@bob:x", QStringLiteral("Bob Baumann"), "Bob Baumann"},
      {"@bob:x", QStringLiteral("  "), "bob"},
      {"@bob:x", std::nullopt, "bob"},
      {"@bob", std::nullopt, "bob"},
      {"@:x", std::nullopt, ":x"},
      {"", QStringLiteral("Niemand"), ""},
  };
  for (const auto& each : cases) EXPECT_EQ(proposerNameOf(c8(each.id), each.name), c8(each.expected)) << each.id;
  EXPECT_EQ(rsvpCountLine(1, 0), c8("1 Zusagen · 0 vielleicht"));
}

// Drives the form with a fixed clock of 23:30. The clock has to be set before start(), which
// derives the preset date and the bounds from it.
TEST(CommunityEventForm, TheEndMovesOnADayABlankTitleIsDroppedAndTheDatesAreBounded) {
  CommunityEventFormController form;
  const QDateTime moment(QDate(2026, 12, 15), QTime(23, 30));
  form.setClock([&moment] { return moment; });
  form.start();
  // The preset day is the one after the clock's, with fixed times of 18:00 to 20:00 whatever the
  // hour. The first day allowed is one day before the clock's. The last is 730 days after it,
  // which gives the 14th and not the 15th because 2028 has a leap day.
  EXPECT_EQ(form.dateIso(), c8("2026-12-16"));
  EXPECT_EQ(form.firstDay(), c8("2026-12-14"));
  EXPECT_EQ(form.lastDay(), c8("2028-12-14"));
  EXPECT_EQ(form.startText(), c8("18:00"));
  EXPECT_EQ(form.endText(), c8("20:00"));
  EXPECT_TRUE(form.result(c8("   "), QString(), QString()).isEmpty());
  QVariantMap result = form.result(c8(" Sommerfest "), c8(" Park "), c8(" Grillen "));
  EXPECT_EQ(result.value(c8("title")).toString(), c8("Sommerfest"));
  EXPECT_EQ(result.value(c8("location")).toString(), c8("Park"));
  EXPECT_EQ(result.value(c8("description")).toString(), c8("Grillen"));
  EXPECT_EQ(result.value(c8("start")).toDateTime(), QDateTime(QDate(2026, 12, 16), QTime(18, 0)));
  EXPECT_EQ(result.value(c8("end")).toDateTime(), QDateTime(QDate(2026, 12, 16), QTime(20, 0)));
  // An end of 17:00 lies before the start at 18:00, so it is taken as 17:00 on the following day,
  // the 17th.
  form.setEndTime(17, 0);
  result = form.result(c8("Sommerfest"), QString(), QString());
  EXPECT_EQ(result.value(c8("end")).toDateTime(), QDateTime(QDate(2026, 12, 17), QTime(17, 0)));
  // An end equal to the start moves on as well, which makes an event of 24 hours and not one of no
  // length.
  form.setEndTime(18, 0);
  EXPECT_EQ(form.result(c8("x"), QString(), QString()).value(c8("end")).toDateTime(),
            QDateTime(QDate(2026, 12, 17), QTime(18, 0)));
  // The first and the last day are taken, the days beyond are not.
  form.setDate(2026, 12, 14);
  EXPECT_EQ(form.dateIso(), c8("2026-12-14"));
  form.setDate(2026, 12, 13);
  EXPECT_EQ(form.dateIso(), c8("2026-12-14"));
  form.setDate(2028, 12, 14);
  EXPECT_EQ(form.dateIso(), c8("2028-12-14"));
  form.setDate(2028, 12, 15);
  EXPECT_EQ(form.dateIso(), c8("2028-12-14"));
}

}  // namespace
}  // namespace diz::plugins::calendar::community_test
