// Which invitations wait in the requests inbox, what dropping one keeps, and how an answer ends.

#include "coroutine_gate.h"
#include "invite_fixture.h"
#include "log_capture.h"
#include "run_task.h"

#include "backend/base/lifetime_token.h"
#include "backend/mirror/room_mirror.h"
#include "backend/storage/in_memory_secure_store.h"
#include "log/debug_log.h"
#include "people/invites/contact_request_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace diz::invites::testing {
namespace {

using backend::DizRoom;
using diz::testing::LogCapture;
using diz::testing::runTask;

// Checks ContactRequestService: which invitations of a room mirror it lists, how accepting,
// dropping or blocking one changes that list, and what survives a restart. RequestWorld owns the
// mirror, the secure store and the recorded effects, and gives the service its join, direct chat
// and block actions as coroutines. The service reads the mirror live, so a test changes the rooms
// and asks again. Two sets hide a room that the mirror still shows as an invitation: the dismissed
// one, which is stored, and the accepted one, which holds an id until the mirror shows the join.
const QString kContact = QStringLiteral("@carla:example.org");
const QString kStranger = QStringLiteral("@fremd:example.org");
// Given to the service as the one space whose invitation is listed even from a stranger while only
// contacts may invite to spaces.
const QString kCommunity = QStringLiteral("!gemeinde:example.org");

// The requests of one mirror, over a secure store that outlives the service (a restart).
class RequestWorld {
 public:
  RequestWorld() { world.contacts.insert(kContact); }

  ContactRequestService& service() {
    // Made on first use and again after restart, each time over the same mirror and store. The
    // actions capture this, so a RequestWorld must stay where it is while its service lives.
    if (!m_service) {
      ContactRequestService::Parts parts{mirror, store, world.rules(), {}, {}, {}, kCommunity};
      parts.join = [this](QString roomId) { return joins.join(std::move(roomId)); };
      parts.recordDirectChat = [this](QString roomId, QString partner) -> QCoro::Task<void> {
        directs.append(roomId + QStringLiteral(" → ") + partner);
        // Thrown inside a coroutine, so the error reaches the service when it awaits the task and
        // not at the call itself. The attempt has been recorded by then.
        if (directFails) throw std::runtime_error("m.direct abgelehnt");
        co_return;
      };
      parts.block = [this](QString userId) -> QCoro::Task<void> {
        blocked.append(userId);
        co_return;
      };
      m_service = std::make_unique<ContactRequestService>(std::move(parts));
    }
    return *m_service;
  }
  // Drops everything the service held in memory. What the next service() knows of earlier drops
  // can come only from the store, and only after loadDismissed.
  void restart() { m_service.reset(); }
  QStringList pendingIds() {
    QStringList ids;
    for (const ContactRequest& request : service().pendingRequests()) ids.append(request.roomId);
    return ids;
  }

  backend::RoomMirror mirror;
  backend::InMemorySecureStore store;
  RuleWorld world;
  Joins joins;
  QStringList directs;
  bool directFails = false;
  QStringList blocked;

 private:
  // Declared last and so destroyed first, before the mirror, the store and the lists that its
  // actions write to.
  std::unique_ptr<ContactRequestService> m_service;
};

class ContactRequests : public ::testing::Test, public RequestWorld {};

TEST(ContactRequestRules, WhichInvitationsWaitForTheUser) {
  struct Case {
    const char* what;
    DizRoom room;
    bool onlyContacts = true;
    bool spaceChild = false;
    bool listed = false;
    bool droppedForGood = false;
  };
  const QString id = QStringLiteral("!r:example.org");
  // The flags after the room are onlyContacts, spaceChild, listed and droppedForGood. A stranger's
  // space shows how they work together: with onlyContacts true it is not listed and is dropped for
  // good, with false it is listed and not dropped. A contact's group needs no request, but a
  // contact's space does.
  const Case cases[] = {
      {"a group from a stranger", invitation(id, kStranger), true, false, true},
      {"a direct chat from a stranger", asDirect(invitation(id, kStranger)), true, false, true},
      {"a group from a contact (joined on its own)", invitation(id, kContact)},
      {"a group from a bot", invitation(id, QStringLiteral("@support-bot:elsewhere.org"))},
      {"no inviter to be found", invitation(id, std::nullopt)},
      {"a channel that a joined space lists", invitation(id, kStranger), true, true},
      {"a status room from a stranger (the feed's)", asStatusRoom(invitation(id, kStranger))},
      {"a space from a contact", asSpace(invitation(id, kContact)), true, false, true},
      {"a space from a stranger, only contacts may invite", asSpace(invitation(id, kStranger)), true, false, false,
       true},
      {"a space from a stranger, anyone may invite", asSpace(invitation(id, kStranger)), false, false, true},
      {"the community space from a stranger", asSpace(invitation(kCommunity, kStranger)), true, false, true},
      {"a joined room", joined(invitation(id, kStranger))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RequestWorld fresh;
    if (c.spaceChild) fresh.world.spaceChildren.insert(c.room.roomId);
    fresh.service().setOnlyContactsMayInviteToSpaces(c.onlyContacts);
    fresh.mirror.replaceRooms({c.room});
    EXPECT_EQ(fresh.pendingIds(), c.listed ? QStringList{c.room.roomId} : QStringList{});
    EXPECT_EQ(fresh.service().dismissed().contains(c.room.roomId), c.droppedForGood);
    // The key must be missing when nothing was dropped, so merely hiding an invitation, such as a
    // bot's, writes nothing to the store.
    EXPECT_EQ(fresh.store.entries().contains(ContactRequestService::kDismissedKey), c.droppedForGood);
  }
}

TEST_F(ContactRequests, ARequestCarriesItsInviterAndKindInTheMirrorsOrder) {
  // The mirror keeps its rooms in the order of their ids.
  DizRoom space = asSpace(invitation(QStringLiteral("!a-space:x"), kContact));
  space.name = QStringLiteral("Verein");
  DizRoom direct = asDirect(invitation(QStringLiteral("!b-direct:x"), std::nullopt));
  // The invitation itself names no inviter, so the request can get one only from this lookup.
  world.directInviters.insert(direct.roomId, kStranger);
  mirror.replaceRooms({direct, space});
  const QList<ContactRequest> requests = service().pendingRequests();
  ASSERT_EQ(requests.size(), 2);
  EXPECT_EQ(requests.at(0),
            (ContactRequest{QStringLiteral("!a-space:x"), kContact, true, false, QStringLiteral("Verein")}));
  EXPECT_EQ(requests.at(1).inviter, kStranger) << "the direct inviter when the summary names none";
  EXPECT_TRUE(requests.at(1).isDirect);
}

TEST_F(ContactRequests, AnAcceptanceEndsByHowTheJoinEnded) {
  struct Case {
    const char* what;
    std::optional<QString> failure;
    AnnahmeAusgang outcome;
    bool stillListed;
    const char* note;
  };
  // Only a join that can no longer succeed hides the request for good: M_FORBIDDEN gives verfallen
  // and puts the id in the dismissed set. A timeout gives fehlgeschlagen and leaves the request
  // listed, so the user can try again. A successful join hides it without a dismissal.
  const Case cases[] = {
      {"joined", std::nullopt, AnnahmeAusgang::angenommen, false, "Anfrage angenommen: !r:x"},
      {"forbidden", QStringLiteral("DIZ_ERRCODE=M_FORBIDDEN"), AnnahmeAusgang::verfallen, false,
       "Anfrage annehmen gescheitert (verfallen, ausgeblendet): !r:x: DIZ_ERRCODE=M_FORBIDDEN"},
      {"not found", QStringLiteral("M_NOT_FOUND"), AnnahmeAusgang::verfallen, false,
       "Anfrage annehmen gescheitert (verfallen, ausgeblendet): !r:x: M_NOT_FOUND"},
      {"no server known", QStringLiteral("No known servers"), AnnahmeAusgang::verfallen, false,
       "Anfrage annehmen gescheitert (verfallen, ausgeblendet): !r:x: No known servers"},
      {"anything else", QStringLiteral("Zeitüberschreitung"), AnnahmeAusgang::fehlgeschlagen, true,
       "Anfrage annehmen gescheitert: !r:x: Zeitüberschreitung"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RequestWorld fresh;
    const QString id = QStringLiteral("!r:x");
    if (c.failure) fresh.joins.failures.insert(id, *c.failure);
    fresh.mirror.replaceRooms({invitation(id, kStranger)});
    const QList<ContactRequest> requests = fresh.service().pendingRequests();
    ASSERT_EQ(requests.size(), 1);
    // The log is shared by the whole process, so it is emptied to make sure the note found below
    // comes from this acceptance.
    log::DebugLog::instance().clear();
    EXPECT_EQ(runTask(fresh.service().accept(requests.first())), c.outcome);
    EXPECT_EQ(fresh.pendingIds(), c.stillListed ? QStringList{id} : QStringList{});
    EXPECT_EQ(fresh.service().dismissed().contains(id), c.outcome == AnnahmeAusgang::verfallen);
    QStringList notes;
    for (const auto& entry : log::DebugLog::instance().entriesSnapshot()) notes.append(entry.text);
    EXPECT_TRUE(notes.contains(QString::fromUtf8(c.note))) << notes.join(QLatin1Char('\n')).toStdString();
  }
}

TEST_F(ContactRequests, AnAcceptedDirectChatIsNotedUnderItsInviterAndAFailedNoteKeepsTheAcceptance) {
  const DizRoom room = asDirect(invitation(QStringLiteral("!d:x"), kStranger));
  mirror.replaceRooms({room});
  EXPECT_EQ(runTask(service().accept(service().pendingRequests().first())), AnnahmeAusgang::angenommen);
  EXPECT_EQ(directs, QStringList{QStringLiteral("!d:x → ") + kStranger});

  RequestWorld failing;
  // The join has already succeeded when the note in m.direct fails, so the outcome stays
  // angenommen and the failure appears only in the log.
  failing.directFails = true;
  failing.mirror.replaceRooms({room});
  log::DebugLog::instance().clear();
  EXPECT_EQ(runTask(failing.service().accept(failing.service().pendingRequests().first())), AnnahmeAusgang::angenommen);
  QStringList notes;
  for (const auto& entry : log::DebugLog::instance().entriesSnapshot()) notes.append(entry.text);
  EXPECT_TRUE(notes.contains(QStringLiteral("Anfrage: m.direct nicht geschrieben: !d:x: m.direct abgelehnt")));
}

TEST_F(ContactRequests, AnAcceptedRequestLeavesTheInboxBeforeTheMirrorShowsTheJoin) {
  const QString id = QStringLiteral("!r:x");
  mirror.replaceRooms({invitation(id, kStranger)});
  runTask(service().accept(service().pendingRequests().first()));
  // The mirror still holds the invitation here, so only the accepted set hides it. Once the mirror
  // shows the join the id leaves that set; if it stayed, the later invitation to the same room
  // would never be listed.
  EXPECT_TRUE(pendingIds().isEmpty());
  EXPECT_TRUE(service().acceptedInThisRun().contains(id));
  mirror.upsertRooms({joined(invitation(id, kStranger))});
  EXPECT_TRUE(pendingIds().isEmpty());
  EXPECT_FALSE(service().acceptedInThisRun().contains(id)) << "the mirror shows the join now";
  // Invited again later, it is a request again.
  mirror.upsertRooms({invitation(id, kStranger)});
  EXPECT_EQ(pendingIds(), QStringList{id});
}

TEST_F(ContactRequests, ADroppedRequestStaysGoneAfterARestartAndBlockingBlocksItsInviter) {
  // Both invitations come from the same stranger, so the single entry in blocked shows that
  // dismiss alone blocks nobody. The mirror keeps both rooms after the restart, which leaves the
  // reloaded set as the only thing hiding them.
  mirror.replaceRooms({invitation(QStringLiteral("!a:x"), kStranger), invitation(QStringLiteral("!b:x"), kStranger)});
  const QList<ContactRequest> requests = service().pendingRequests();
  ASSERT_EQ(requests.size(), 2);
  runTask(service().dismiss(requests.at(0)));
  runTask(service().dismissAndBlock(requests.at(1)));
  EXPECT_EQ(blocked, QStringList{kStranger});
  EXPECT_EQ(store.entries().value(ContactRequestService::kDismissedKey), QStringLiteral(R"(["!a:x","!b:x"])"));

  restart();
  EXPECT_FALSE(service().isDismissedLoaded());
  runTask(service().loadDismissed());
  EXPECT_TRUE(service().isDismissedLoaded());
  EXPECT_TRUE(pendingIds().isEmpty());
}

TEST_F(ContactRequests, AnUnreadableDroppedSetIsLoggedAndEmptyAndAFailedSaveKeepsTheDropForThisRun) {
  // Not valid JSON. The set still counts as loaded afterwards, only empty, so a damaged entry
  // costs the earlier drops but does not hold up the inbox.
  runTask(store.write(ContactRequestService::kDismissedKey, QStringLiteral("{kaputt")));
  LogCapture log;
  runTask(service().loadDismissed());
  EXPECT_TRUE(service().isDismissedLoaded());
  EXPECT_TRUE(service().dismissed().isEmpty());
  EXPECT_EQ(log.linesStartingWith(QStringLiteral("[Anfragen] Verworfene nicht lesbar: ")).size(), 1);

  mirror.replaceRooms({invitation(QStringLiteral("!a:x"), kStranger)});
  // From here on the write fails, while the drop has its effect in memory: the request disappears
  // for this run, and the failure is logged instead of thrown.
  store.setReachable(false);
  runTask(service().dismiss(service().pendingRequests().first()));
  EXPECT_EQ(log.linesStartingWith(QStringLiteral("[Anfragen] Verworfene nicht schreibbar: ")).size(), 1);
  EXPECT_TRUE(pendingIds().isEmpty());
}

TEST_F(ContactRequests, AServiceGoneWhileItsJoinRunsEndsTheAcceptanceWithoutTouchingIt) {
  diz::testing::CoroutineGate gate;
  ContactRequestService::Parts parts{mirror, store, world.rules(), {}, {}, {}, kCommunity};
  // The closure belongs to the service and can be gone when the gate opens, so nothing captured
  // may be used after the wait. The gate itself lives in the test and outlives both.
  parts.join = [&gate](QString) -> QCoro::Task<void> { co_await gate.wait(); };
  auto slow = std::make_unique<ContactRequestService>(std::move(parts));
  mirror.replaceRooms({invitation(QStringLiteral("!r:x"), kStranger)});
  diz::testing::StartedTask<AnnahmeAusgang> accepting(slow->accept(slow->pendingRequests().first()));
  // Makes sure the acceptance is held inside the join. If it had already ended, destroying the
  // service would prove nothing.
  ASSERT_TRUE(gate.isWaiting());
  slow.reset();
  // Resumes the acceptance after its service is gone. It has to notice that before using any
  // member and end with ObjectGone; done() is checked at once, so this happens within open().
  gate.open();
  ASSERT_TRUE(accepting.done());
  ASSERT_TRUE(accepting.error());
  EXPECT_THROW(std::rethrow_exception(accepting.error()), backend::ObjectGone);
}

TEST(ContactRequestRules, AJoinCountsAsGoneOnlyForTheseTexts) {
  struct Case {
    const char* text;
    bool gone;
  };
  // The texts are searched for a known part, so M_NOT_FOUND counts with or without more words
  // after it. Case matters: m_forbidden is not recognised. A rate limit or an empty text does not
  // count as gone, which keeps such a request in the inbox.
  const Case cases[] = {
      {"Server antwortete HTTP 403 (M_FORBIDDEN)", true},
      {"HTTP 403 M_BAD_STATE: You are banned from the room", true},
      {"M_NOT_FOUND: unbekannt", true},
      {"No known servers", true},
      {"M_LIMIT_EXCEEDED", false},
      {"m_forbidden", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isJoinGoneError(QString::fromUtf8(c.text)), c.gone) << c.text;
}

}  // namespace
}  // namespace diz::invites::testing
