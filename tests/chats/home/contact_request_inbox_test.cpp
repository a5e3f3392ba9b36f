// The requests inbox: its texts, the outcomes of accepting (snack bars; a space opens the
// communities tab after the join shows, waiting at most 5 s on the account's clock), the second
// tap while one runs, and dropping silently or with the sender blocked.

#include "backend/base/one_shot.h"
#include "chats/home/contact_request_inbox_controller.h"
#include "chats/home/home_tab_request.h"
#include "home_account.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace diz::home;
using namespace diz::home::testing;
using diz::invites::AnnahmeAusgang;
using diz::invites::ContactRequest;
using std::chrono::milliseconds;

namespace {

// The two flags tell the three requests apart: false and true make a direct chat, false and false
// a group, true and false a space. The last field is the room's name, which only the group and
// space subtitles quote.
const ContactRequest kDirect{QStringLiteral("!direkt:example.org"), QStringLiteral("@fremd:example.org"), false, true,
                             QString()};
const ContactRequest kGroup{QStringLiteral("!gruppe:example.org"), QStringLiteral("@bert:example.org"), false, false,
                            QStringLiteral("Chor")};
// The only request whose room the stub below knows, and so the only one for which a join can show.
const ContactRequest kSpaceRequest{QStringLiteral("!verein:example.org"), QStringLiteral("@clara:other.org"), true,
                                   false, QStringLiteral("Turnverein")};

// The title is the inviter's id without the leading @ and the server, so "@bert:example.org"
// becomes "bert"; an id with neither stays whole. The closing quote in the subtitles is the plain
// straight one, unlike the opening one.
TEST(ContactRequestTexts, TitlesSubtitlesAndTheHead) {
  const struct {
    ContactRequest request;
    const char* title;
    const char* subtitle;
  } cases[] = {
      {kDirect, "fremd", "möchte dir schreiben"},
      {kGroup, "bert", "lädt dich in die Gruppe „Chor\" ein"},
      {kSpaceRequest, "clara", "lädt dich in den Space „Turnverein\" ein"},
      {{QStringLiteral("!x:y"), QStringLiteral("ohne-server"), false, true, {}}, "ohne-server", "möchte dir schreiben"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ContactRequestInboxController::titleOf(c.request), QString::fromUtf8(c.title));
    EXPECT_EQ(ContactRequestInboxController::subtitleOf(c.request), QString::fromUtf8(c.subtitle));
  }
  EXPECT_EQ(ContactRequestInboxController::headOf(3), QStringLiteral("ANFRAGEN (3)"));
}

// The stubs share the pending list: accepting or dropping removes a request from it, and the
// inbox's count is expected to follow.
class InboxTest : public HomeAccountTest {
 protected:
  ContactRequestInboxController::Parts parts() {
    ContactRequestInboxController::Parts p;
    p.pending = [this] { return pending; };
    p.accept = [this](ContactRequest request) -> QCoro::Task<AnnahmeAusgang> {
      calls << QStringLiteral("accept ") + request.roomId;
      // Without a gate the stub ends at once without suspending; with one, a test can look at the
      // inbox while the acceptance is still running.
      if (gate) co_await diz::backend::OneShot::wait(gate, {}, std::chrono::hours(1));
      // Counted after the gate, so a test can tell that the acceptance has gone past its wait even
      // when no inbox is left to signal it.
      ++acceptsEnded;
      // Only a successful acceptance takes the request away; after the other outcomes it stays in
      // the list.
      if (outcome == AnnahmeAusgang::angenommen) pending.removeAll(request);
      co_return outcome;
    };
    p.dismiss = [this](ContactRequest request) -> QCoro::Task<void> {
      calls << QStringLiteral("dismiss ") + request.roomId;
      pending.removeAll(request);
      co_return;
    };
    p.dismissAndBlock = [this](ContactRequest request) -> QCoro::Task<void> {
      // Records the inviter instead of the room, because blocking is aimed at the person.
      calls << QStringLiteral("block ") + request.inviter;
      pending.removeAll(request);
      co_return;
    };
    p.room = [this](const QString& roomId) -> std::optional<DizRoom> {
      // Counted before the id is checked, so reads of other rooms count as well.
      ++roomReads;
      if (roomId != kSpaceRequest.roomId) return std::nullopt;
      DizRoom room = roomAt(roomId, 1);
      room.isSpace = true;
      // Shows the join only after joinAfterReads reads. With 3, the first three reads answer
      // invite and the fourth join, so an additional read in the controller would change the
      // number of pauses a test sees.
      room.membership = roomReads > joinAfterReads ? DizMembership::join : DizMembership::invite;
      return room;
    };
    p.clock = pollClock.asClock();
    return p;
  }
  // Moves the clock by the poll's step until the inbox is done.
  void pollUntilFinished(QSignalSpy& finished) {
    // The limit of 100 steps leaves ample room for the 25 pauses of the longest wait and still
    // ends the loop if the inbox never finishes.
    for (int step = 0; step < 100 && finished.isEmpty(); ++step) {
      // The clock may only move once a pause is pending on it. Time moved earlier would pass
      // before the pause begins, and the pause would still be waiting.
      ASSERT_TRUE(QTest::qWaitFor([&] { return pollClock.pendingCount() > 0 || !finished.isEmpty(); }, 5000));
      if (finished.isEmpty()) pollClock.runFor(ContactRequestInboxController::kJoinPoll);
    }
    ASSERT_FALSE(finished.isEmpty());
  }

  // The inbox's own clock, so that only its pauses are counted.
  diz::backend::testing::ManualClock pollClock;
  // The order is relied on: the first row is taken to be the direct request.
  QList<ContactRequest> pending{kDirect, kGroup, kSpaceRequest};
  AnnahmeAusgang outcome = AnnahmeAusgang::angenommen;
  std::shared_ptr<diz::backend::OneShot> gate;
  QStringList calls;
  int roomReads = 0;
  int acceptsEnded = 0;
  // Far more reads than 25 pauses bring about, so the join does not show unless a test lowers
  // this.
  int joinAfterReads = 1000;
};

// Success is silent and leaves two of the three requests; the two other outcomes each show their
// own text and leave all three.
TEST_F(InboxTest, TheOutcomesOfAcceptingAGroupOrChat) {
  const struct {
    AnnahmeAusgang outcome;
    QStringList snacks;
    int countAfter;
  } cases[] = {
      {AnnahmeAusgang::angenommen, {}, 2},
      {AnnahmeAusgang::fehlgeschlagen,
       {QStringLiteral("Das Annehmen hat gerade nicht geklappt. Bitte versuche es noch einmal.")},
       3},
      {AnnahmeAusgang::verfallen, {QStringLiteral("Diese Anfrage gibt es nicht mehr — sie wurde zurückgezogen.")}, 3},
  };
  for (const auto& c : cases) {
    pending = {kDirect, kGroup, kSpaceRequest};
    snacks.clear();
    outcome = c.outcome;
    ContactRequestInboxController inbox(parts());
    EXPECT_EQ(inbox.head(), QStringLiteral("ANFRAGEN (3)"));
    QSignalSpy finished(&inbox, &ContactRequestInboxController::actionFinished);
    inbox.accept(kGroup.roomId);
    EXPECT_TRUE(finished.count() > 0 || finished.wait(5000));
    EXPECT_EQ(snacks, c.snacks);
    EXPECT_EQ(inbox.count(), c.countAfter);
    EXPECT_FALSE(inbox.isAccepting(kGroup.roomId));
    // Neither went nor the tab request is reset between the cases, so an acceptance that navigated
    // in any of them would show up here.
    EXPECT_TRUE(went.isEmpty());
    EXPECT_EQ(tabRequest.requestedTab(), -1);
  }
}

TEST_F(InboxTest, ASecondTapWhileAcceptingDoesNothing) {
  gate = std::make_shared<diz::backend::OneShot>();
  ContactRequestInboxController inbox(parts());
  QSignalSpy finished(&inbox, &ContactRequestInboxController::actionFinished);
  inbox.accept(kDirect.roomId);
  EXPECT_TRUE(inbox.isAccepting(kDirect.roomId));
  // The row carries the running state too, so the screen can show it without asking the controller
  // for each room.
  EXPECT_TRUE(inbox.requestRows().at(0).toMap().value(QStringLiteral("accepting")).toBool());
  inbox.accept(kDirect.roomId);
  // Two taps but one recorded call: the second never reached the account.
  EXPECT_EQ(calls, QStringList{QStringLiteral("accept !direkt:example.org")});
  gate->complete();
  // A plain wait is enough because the end is expected from the event loop, not from within
  // complete().
  EXPECT_TRUE(finished.wait(5000));
  EXPECT_FALSE(inbox.isAccepting(kDirect.roomId));
  EXPECT_EQ(calls.size(), 1);
}

TEST_F(InboxTest, AnAcceptedSpaceOpensTheCommunitiesTabOnceTheJoinShows) {
  joinAfterReads = 3;
  ContactRequestInboxController inbox(parts());
  QSignalSpy finished(&inbox, &ContactRequestInboxController::actionFinished);
  inbox.accept(kSpaceRequest.roomId);
  pollUntilFinished(finished);
  // The request stays readable because no HomeController exists in this test to take it and set it
  // back to -1.
  EXPECT_EQ(tabRequest.requestedTab(), 1);
  EXPECT_EQ(went, QStringList{QStringLiteral("/")});
  // Read at the start and after two pauses of 200 ms.
  EXPECT_EQ(pollClock.scheduled(), (std::vector<milliseconds>{milliseconds(200), milliseconds(200)}));
}

TEST_F(InboxTest, TheWaitForTheJoinEndsAfterFiveSeconds) {
  ContactRequestInboxController inbox(parts());
  QSignalSpy finished(&inbox, &ContactRequestInboxController::actionFinished);
  inbox.accept(kSpaceRequest.roomId);
  pollUntilFinished(finished);
  // 25 pauses of 200 ms make up the 5 s. The join never showed, yet the tab is opened all the
  // same.
  EXPECT_EQ(pollClock.scheduled().size(), std::size_t(25));
  EXPECT_EQ(tabRequest.requestedTab(), 1);
  EXPECT_EQ(went, QStringList{QStringLiteral("/")});
}

// Each answer closes the question at once. The first two start a run that takes the request out of
// the list; the third starts none and keeps all three.
TEST_F(InboxTest, DroppingSilentlyWithABlockOrNotAtAll) {
  const struct {
    const char* answer;
    QStringList calls;
    int countAfter;
  } cases[] = {
      {"weg", {QStringLiteral("dismiss !direkt:example.org")}, 2},
      {"block", {QStringLiteral("block @fremd:example.org")}, 2},
      {"", {}, 3},
  };
  for (const auto& c : cases) {
    pending = {kDirect, kGroup, kSpaceRequest};
    calls.clear();
    ContactRequestInboxController inbox(parts());
    inbox.openDrop(kDirect.roomId);
    EXPECT_EQ(inbox.dropRoomId(), kDirect.roomId);
    EXPECT_EQ(inbox.dropBlockLabel(), QStringLiteral("Verwerfen und fremd blockieren"));
    QSignalSpy finished(&inbox, &ContactRequestInboxController::actionFinished);
    inbox.answerDrop(QString::fromLatin1(c.answer));
    // Checked before the run is waited for: the question must be gone as soon as it is answered.
    EXPECT_TRUE(inbox.dropRoomId().isEmpty());
    if (!c.calls.isEmpty()) {
      EXPECT_TRUE(finished.count() > 0 || finished.wait(5000));
    }
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(inbox.count(), c.countAfter);
  }
}

TEST_F(InboxTest, AnInboxGoneWhileAcceptingShowsAndOpensNothing) {
  gate = std::make_shared<diz::backend::OneShot>();
  // With a living inbox this outcome shows a snack bar, so the absence of one below is down to the
  // inbox being gone.
  outcome = AnnahmeAusgang::fehlgeschlagen;
  auto inbox = std::make_unique<ContactRequestInboxController>(parts());
  inbox->accept(kSpaceRequest.roomId);
  // Makes sure the acceptance really began; otherwise the checks at the end would hold without
  // testing anything.
  ASSERT_EQ(calls.size(), 1);
  inbox.reset();
  gate->complete();
  // The acceptance ends once its wait is over; nothing of the gone inbox runs after it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return acceptsEnded == 1; }, 5000));
  EXPECT_TRUE(snacks.isEmpty());
  EXPECT_TRUE(went.isEmpty());
  EXPECT_EQ(tabRequest.requestedTab(), -1);
}

TEST_F(InboxTest, NoRequestsTakeNoSpace) {
  pending.clear();
  ContactRequestInboxController inbox(parts());
  EXPECT_EQ(inbox.count(), 0);
  EXPECT_TRUE(inbox.requestRows().isEmpty());
}

}  // namespace
