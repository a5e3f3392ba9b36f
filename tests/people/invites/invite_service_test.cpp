// Which invitations the account joins on its own, when it tries again, and what it does after.

#include "invite_fixture.h"
#include "manual_time.h"

#include "backend/base/backend_models.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_changes.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/state_cache.h"
#include "coroutine_gate.h"
#include "log/debug_log.h"
#include "people/invites/invite_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

namespace diz::invites::testing {
namespace {

using backend::DizRoom;
using backend::testing::ManualClock;
using namespace std::chrono_literals;

const QString kInvitingContact = QStringLiteral("@carla:example.org");
const QString kInvitingStranger = QStringLiteral("@fremd:example.org");
// Has to equal one of the ids RuleWorld configures as bots. InviteWorld does not add it to the
// contacts, so the bot cases pass on the bot list alone.
const QString kBot = QStringLiteral("@space-bot:other.example");

// One account's invitations and the service over them.
class InviteWorld {
 public:
  InviteWorld() { world.contacts.insert(kInvitingContact); }

  // The service is built at the first call and kept. Whatever decides the wiring, above all
  // whether answer holds a value, must be set before that. The handlers capture this, so the world
  // has to stay where it is while the service lives.
  InviteService& service() {
    if (!m_service) {
      // The rules hold closures over world and look into its sets at each question, so contacts,
      // space children and direct inviters added after this point still count.
      InviteService::Parts parts{mirror, changes, world.rules(), {}, {}, {}, {}, {}, time.asClock()};
      parts.join = [this](QString roomId) { return joins.join(std::move(roomId)); };
      parts.recordDirectChat = [this](QString roomId, QString partner) -> QCoro::Task<void> {
        // Noted before the possible throw, so directs also lists attempts that then failed.
        directs.append(roomId + QStringLiteral(" → ") + partner);
        if (directFails) throw std::runtime_error("m.direct abgelehnt");
        co_return;
      };
      parts.handOverStatusRoom = [this](DizRoom room) -> QCoro::Task<void> {
        handedOver.append(room.roomId);
        co_return;
      };
      // A const source cannot be moved from, so the list is still complete when a later pass reads
      // it again.
      parts.selfLeftRooms = [this]() -> QCoro::Task<QStringList> { co_return std::as_const(selfLeft); };
      // Without an answer the handler stays unset, which is how a case says that there is nobody
      // to ask. With one, the value is read at each question.
      if (answer) {
        parts.confirmSpaceJoin = [this](QString name) -> QCoro::Task<bool> {
          asked.append(name);
          co_return *answer;
        };
      }
      m_service = std::make_unique<InviteService>(std::move(parts));
    }
    return *m_service;
  }

  ManualClock time;
  backend::RoomMirror mirror;
  backend::StateCache cache;
  // Takes the mirror and the cache, so both must be declared above it to exist by then.
  backend::RoomsChanges changes{mirror, cache};
  RuleWorld world;
  Joins joins;
  QStringList directs;
  bool directFails = false;
  QStringList handedOver;
  QStringList selfLeft;
  QStringList asked;
  std::optional<bool> answer;

 private:
  // Declared last and therefore destroyed first, while the mirror, the changes and the recording
  // lists that its parts refer to still exist.
  std::unique_ptr<InviteService> m_service;
};

class InviteAcceptance : public ::testing::Test, public InviteWorld {};

// Plain TEST with a world per row instead of the fixture. GoogleTest does not let TEST and TEST_F
// share a suite name, hence the separate one.
TEST(InviteAcceptanceRules, OnlyInvitationsThatAreNoRequestAreJoinedAndSpacesOnlyAfterAYes) {
  // The defaults describe a refusal: no join and no question. A row that stops after the room
  // therefore expects the invitation to be left alone.
  struct Case {
    const char* what;
    DizRoom room;
    bool spaceChild = false;
    std::optional<bool> answer = std::nullopt;
    bool leftBefore = false;
    bool joinedExpected = false;
    int questions = 0;
  };
  const QString id = QStringLiteral("!r:example.org");
  // Three rows hold a yes ready and still expect no question: the space from a contact, the one
  // from a stranger and the sub-space. They show that a request is dropped before anyone is asked,
  // not after a no.
  const Case cases[] = {
      {"a group from a contact", invitation(id, kInvitingContact), false, std::nullopt, false, true},
      {"a group from a stranger", invitation(id, kInvitingStranger)},
      {"a group from a bot", invitation(id, kBot), false, std::nullopt, false, true},
      {"a direct chat from a contact", asDirect(invitation(id, kInvitingContact)), false, std::nullopt, false, true},
      {"a direct chat from a stranger", asDirect(invitation(id, kInvitingStranger))},
      {"a status room from a contact", asStatusRoom(invitation(id, kInvitingContact)), false, std::nullopt, false,
       true},
      {"a status room from a stranger", asStatusRoom(invitation(id, kInvitingStranger))},
      {"a channel of a joined space from a stranger", invitation(id, kInvitingStranger), true, std::nullopt, false,
       true},
      {"a channel of a joined space, inviter unknown", invitation(id, std::nullopt), true, std::nullopt, false, true},
      {"inviter unknown outside every joined space", invitation(id, std::nullopt)},
      {"a space from a contact (a request)", asSpace(invitation(id, kInvitingContact)), false, true},
      {"a space from a stranger", asSpace(invitation(id, kInvitingStranger)), false, true},
      {"a space from a bot, nobody to ask", asSpace(invitation(id, kBot))},
      {"a space from a bot, the user says no", asSpace(invitation(id, kBot)), false, false, false, false, 1},
      {"a space from a bot, the user says yes", asSpace(invitation(id, kBot)), false, true, false, true, 1},
      {"a sub-space of a joined space (a request)", asSpace(invitation(id, kInvitingStranger)), true, true},
      {"a room the user left himself, from a contact", invitation(id, kInvitingContact), false, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InviteWorld fresh;
    if (c.spaceChild) fresh.world.spaceChildren.insert(id);
    if (c.leftBefore) fresh.selfLeft.append(id);
    // Must come before the first service() call below, which decides whether there is a handler to
    // ask.
    fresh.answer = c.answer;
    fresh.mirror.replaceRooms({c.room});
    // The start already runs a pass, and process() further down runs another. The expectations
    // therefore cover repeated passes over the same unchanged mirror.
    fresh.service().start();
    // Long after: nothing is let through for having waited.
    fresh.time.runFor(10min);
    fresh.service().process();
    // The whole list is compared, so a second join of the same room fails the row just as a
    // missing one does.
    EXPECT_EQ(fresh.joins.calls, c.joinedExpected ? QStringList{id} : QStringList{});
    EXPECT_EQ(fresh.service().accepted().contains(id), c.joinedExpected);
    EXPECT_EQ(fresh.asked.size(), c.questions) << "a no is not asked again";
    // Guards first(), which must not be called on an empty list.
    if (c.questions > 0) {
      EXPECT_EQ(fresh.asked.first(), c.room.name);
    }
  }
}

TEST_F(InviteAcceptance, AnInviterNamedLaterByTheSyncLetsTheWaitingInvitationThrough) {
  const QString id = QStringLiteral("!later:example.org");
  // With no inviter, asDirect leaves the partner empty too, so the rules can only learn the name
  // through directInviters.
  mirror.replaceRooms({asDirect(invitation(id, std::nullopt))});
  service().start();
  EXPECT_TRUE(joins.calls.isEmpty());
  // The own member event arrives with the state: the change runs the pass.
  world.directInviters.insert(id, kInvitingContact);
  // No process() call here: the signal alone has to bring the service to look again.
  emit changes.changed();
  EXPECT_EQ(joins.calls, QStringList{id});
}

TEST_F(InviteAcceptance, ADirectChatIsNotedUnderItsInviterAndTheNoteSaysDirect) {
  const QString id = QStringLiteral("!dm:example.org");
  // The log is one instance for the whole process, so notes from earlier tests have to go first.
  log::DebugLog::instance().clear();
  mirror.replaceRooms({asDirect(invitation(id, kInvitingContact))});
  service().start();
  EXPECT_EQ(directs, QStringList{id + QStringLiteral(" → ") + kInvitingContact});
  QStringList notes;
  for (const auto& entry : log::DebugLog::instance().entriesSnapshot()) notes.append(entry.text);
  EXPECT_TRUE(notes.contains(QStringLiteral("Einladung angenommen: ") + id + QStringLiteral(" (direkt)")))
      << notes.join(QLatin1Char('\n')).toStdString();
}

TEST_F(InviteAcceptance, AFailedJoinIsTriedAgainOnlyFromThirtySecondsOn) {
  const QString id = QStringLiteral("!busy:example.org");
  joins.failures.insert(id, QStringLiteral("M_LIMIT_EXCEEDED"));
  log::DebugLog::instance().clear();
  mirror.replaceRooms({invitation(id, kInvitingContact)});
  service().start();
  ASSERT_EQ(joins.calls.size(), 1);
  // The failure carries the time of the manual clock, from which the wait is then measured.
  EXPECT_EQ(service().failedAt(id), time.now());
  EXPECT_EQ(log::DebugLog::instance().counters().value(QStringLiteral("einladung:annehmen")).fallbackCalls, 1);
  // A failed join must also end its in-flight entry, so that the room does not keep counting as
  // being joined.
  EXPECT_FALSE(service().inFlight().contains(id));

  time.advance(29s);
  service().process();
  EXPECT_EQ(joins.calls.size(), 1) << "not before 30 s";
  // 29 s and 1 s make exactly 30 s since the failure, so the limit itself already allows the
  // retry.
  time.advance(1s);
  joins.failures.clear();
  service().process();
  EXPECT_EQ(joins.calls.size(), 2);
  EXPECT_TRUE(service().accepted().contains(id));
  // Success also removes the failure time, so accepted and failed do not both hold for the room.
  EXPECT_FALSE(service().failedAt(id));
}

// The join itself succeeds here and only the note in the direct chats throws. Join and note count
// as one attempt: the room is not accepted until both are through.
TEST_F(InviteAcceptance, AFailedDirectNoteLeavesTheInvitationToBeTriedAgain) {
  const QString id = QStringLiteral("!dm:example.org");
  directFails = true;
  mirror.replaceRooms({asDirect(invitation(id, kInvitingContact))});
  service().start();
  EXPECT_EQ(joins.calls.size(), 1);
  EXPECT_FALSE(service().accepted().contains(id));
  EXPECT_TRUE(service().failedAt(id).has_value());
}

TEST_F(InviteAcceptance, AnInvitationFromANewContactIsAcceptedAtTheNextPassWithoutASync) {
  const QString id = QStringLiteral("!dm:example.org");
  mirror.replaceRooms({asDirect(invitation(id, kInvitingStranger))});
  service().start();
  EXPECT_TRUE(joins.calls.isEmpty());
  // The rules see the new contact at once because they ask the set itself, and process() stands in
  // for the next pass without any signal from the changes.
  world.contacts.insert(kInvitingStranger);
  service().process();
  EXPECT_EQ(joins.calls, QStringList{id});
}

// Two status rooms tell the cases apart: one this service accepts itself, and one that is already
// joined when it starts and so must not be handed over.
TEST_F(InviteAcceptance, AJoinedStatusRoomIsHandedToTheFeedOnEveryPassOnlyWhenAcceptedHere) {
  const QString mine = QStringLiteral("!feed:example.org");
  const QString other = QStringLiteral("!feed-elsewhere:example.org");
  mirror.replaceRooms(
      {asStatusRoom(invitation(mine, kInvitingContact)), joined(asStatusRoom(invitation(other, kInvitingContact)))});
  service().start();
  // The recorded join does not touch the mirror. The room is accepted by now but still has the
  // membership invite there, and the hand-over waits for join.
  EXPECT_TRUE(handedOver.isEmpty()) << "still an invitation in the mirror";
  // Plays the sync that reports the join. The mirror's change reaches the service through changes,
  // so this line already runs the pass that hands the room over.
  mirror.upsertRooms({joined(asStatusRoom(invitation(mine, kInvitingContact)))});
  EXPECT_EQ(handedOver, QStringList{mine});
  service().process();
  // The second entry comes from process(): the hand-over is repeated on each pass, so its receiver
  // has to cope with the same room twice.
  EXPECT_EQ(handedOver, (QStringList{mine, mine}));
}

TEST_F(InviteAcceptance, NotStartedNothingHappensAndAStartFollowsTheChangesOnce) {
  const QString id = QStringLiteral("!r:example.org");
  mirror.replaceRooms({invitation(id, kInvitingStranger)});
  // This call already builds the service, so the signal below meets one that exists but has not
  // been started.
  EXPECT_FALSE(service().isStarted());
  // Makes the invitation acceptable, so that only the missing start can explain why no join
  // follows.
  world.contacts.insert(kInvitingStranger);
  emit changes.changed();
  EXPECT_TRUE(joins.calls.isEmpty());
  service().start();
  // A second start must neither join the room again nor subscribe a second time.
  service().start();
  EXPECT_EQ(joins.calls, QStringList{id});
  const QString second = QStringLiteral("!second:example.org");
  mirror.upsertRooms({invitation(second, kInvitingStranger)});
  EXPECT_EQ(joins.calls, (QStringList{id, second})) << "one pass per change, the room once";
}

// Uses its own service instead of service(), because the join has to suspend in the middle and the
// service has to go before the end of the test.
TEST_F(InviteAcceptance, AServiceGoneWhileItsJoinRunsTouchesNothingWhenTheJoinEnds) {
  const QString id = QStringLiteral("!slow:example.org");
  diz::testing::CoroutineGate gate;
  InviteService::Parts parts{mirror, changes, world.rules(), {}, {}, {}, {}, {}, time.asClock()};
  bool joinedAfter = false;
  parts.join = [&gate, &joinedAfter](QString) -> QCoro::Task<void> {
    co_await gate.wait();
    joinedAfter = true;
  };
  auto slow = std::make_unique<InviteService>(std::move(parts));
  mirror.replaceRooms({invitation(id, kInvitingContact)});
  slow->start();
  // Proves that the join is really suspended. Otherwise the reset below would not hit a running
  // one.
  ASSERT_TRUE(gate.isWaiting());
  EXPECT_TRUE(slow->inFlight().contains(id));
  slow.reset();
  gate.open();
  EXPECT_TRUE(joinedAfter);
  // A further change after the service is gone: a subscription that outlived it would run a pass
  // on a destroyed object here.
  mirror.upsertRooms({invitation(QStringLiteral("!next:example.org"), kInvitingContact)});
}

TEST(InviteRulesOverTheCaches, AJoinedSpaceListsAChannelOnlyWithANonEmptyChildEvent) {
  backend::RoomMirror mirror;
  backend::StateCache cache;
  backend::RoomsFacade facade({}, {}, mirror, cache);
  DizRoom joinedSpace = joined(asSpace(invitation(QStringLiteral("!space:x"), std::nullopt)));
  DizRoom invitedSpace = asSpace(invitation(QStringLiteral("!other:x"), std::nullopt));
  mirror.replaceRooms({joinedSpace, invitedSpace});
  // The second field is the state key, which for m.space.child is the id of the child room, so
  // each key stands for one listed room.
  const auto child = [](const char* key, Json content) {
    return backend::FetchedStateEvent{QStringLiteral("m.space.child"),
                                      QString::fromUtf8(key),
                                      QStringLiteral("@owner:x"),
                                      std::move(content),
                                      {}};
  };
  // State events are not deleted but overwritten, so a child taken out of a space remains as an
  // event with empty content. It must not count as listed.
  cache.putType(joinedSpace.roomId, QStringLiteral("m.space.child"),
                {child("!listed:x", {{"via", {"x"}}}), child("!removed:x", Json::object())});
  // The content equals that of the listed channel. Only the membership of the space differs, so
  // that alone must decide.
  cache.putType(invitedSpace.roomId, QStringLiteral("m.space.child"), {child("!offered:x", {{"via", {"x"}}})});
  const InviteRules rules = inviteRulesOver(facade, cache, {});
  EXPECT_TRUE(rules.isInJoinedSpace(QStringLiteral("!listed:x")));
  EXPECT_FALSE(rules.isInJoinedSpace(QStringLiteral("!removed:x"))) << "an emptied child event";
  EXPECT_FALSE(rules.isInJoinedSpace(QStringLiteral("!offered:x"))) << "a space only invited to";
  EXPECT_FALSE(rules.isInJoinedSpace(QStringLiteral("!unknown:x")));
  EXPECT_FALSE(rules.isKnownContact(kInvitingContact)) << "no contact list: nobody";
}

TEST(InviteRulesOverTheCaches, OnlyTheConfiguredBotsPassWithoutBeingContacts) {
  RuleWorld world;
  // Fetched once and used to the end: the closures point back to world, so the contact inserted
  // further down changes the answers of this same object.
  const InviteRules rules = world.rules();
  const auto from = [](const char* inviter) { return invitation(QStringLiteral("!r:x"), QString::fromUtf8(inviter)); };
  EXPECT_FALSE(rules.isContactRequest(from("@space-bot:other.example")));
  // The id is compared as a whole. The part before the colon matches a configured bot, but the
  // server does not, so it remains a request.
  EXPECT_TRUE(rules.isContactRequest(from("@space-bot:example.org"))) << "a bot's local part on another server";
  EXPECT_TRUE(rules.isContactRequest(asSpace(from("@carla:example.org")))) << "a space even from a contact";
  world.contacts.insert(QStringLiteral("@carla:example.org"));
  EXPECT_FALSE(rules.isContactRequest(from("@carla:example.org")));
  EXPECT_FALSE(rules.isContactRequest(asStatusRoom(from("@carla:example.org"))));
  // The counterpart to the line above: the room type is the same, and only the inviter's place
  // among the contacts makes the difference.
  EXPECT_TRUE(rules.isContactRequest(asStatusRoom(from("@fremd:example.org"))));
}

}  // namespace
}  // namespace diz::invites::testing
