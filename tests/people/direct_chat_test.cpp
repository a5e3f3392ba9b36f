// Direct chats on the double: a live chat is reused, a dead one is dropped and a new encrypted
// direct room made (with the contact proof for a valid code, noted in m.direct), an invitation
// that never reaches the partner discards the room, and the two contact checks before.

#include "people_account.h"

#include "failure_text.h"
#include "people/contact_code.h"
#include "people/contact_service.h"
#include "people/direct_chat_service.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

using namespace diz::people;
using namespace diz::people::testing;
using diz::Json;
using diz::backend::DizMembership;
using diz::backend::DizRoom;
using diz::backend::testing::argsAfterHandle;
using diz::backend::testing::callCountOf;
using diz::backend::testing::callsOf;
using diz::backend::testing::nativeError;
using diz::backend::testing::okUnit;
using diz::backend::testing::textAfterHandle;
using diz::backend::testing::theDouble;
using diz::bridge::MemberRecord;
using diz::testing::runTask;
using diz::testing::StartedTask;
using namespace std::chrono_literals;

namespace {

// Runs DirectChatService against a scripted native double: a test fills the room mirror, queues
// replies for native ops, makes the call and then checks the ops counted, their arguments and the
// development log. DirectChats covers opening or creating a chat, ContactChecks the two questions
// asked beforehand. Replies to the same op are taken in the order they were scripted, so the
// member list of an old chat has to be scripted before that of the new room. Tests that sit
// through pauses start the call as a StartedTask and let driveUntilDone move the account's clock.
const QString kDirectBert = QStringLiteral("@b:hs");
const QString kDm = QStringLiteral("!dm:hs");
const QString kNew = QStringLiteral("!neu:hs");

// What op 64 carried: invitees, initial state and the flags that matter here.
struct Created {
  bool encrypted = false;
  bool isDirect = false;
  QList<QString> invitees;
  QString initialState;
};

// Decodes the first op 64 by position, so the ten types must stay in the operation's argument
// order even though four values are kept. With no such call the result is a default Created, whose
// empty initialState differs from the "[]" of a creation without a proof.
Created createdRoom() {
  const QList<QByteArray> calls = callsOf(64);
  if (calls.isEmpty()) return {};
  const auto [name, topic, encrypted, isSpace, isDirect, open, invitees, initial, creation, levels] =
      argsAfterHandle<std::optional<QString>, std::optional<QString>, bool, bool, bool, bool, QList<QString>, QString,
                      std::optional<QString>, std::optional<QString>>(calls.first());
  return Created{encrypted, isDirect, invitees, initial};
}

class DirectChats : public PeopleAccount {
 protected:
  // Sets the mirrored rooms in one go, so calling it again with false takes the direct chat away.
  // The unrelated room is there in both variants, so the service cannot pass by simply taking the
  // one room it finds.
  void mirrorDirectChat(bool withChat = true) {
    QList<DizRoom> rooms{DizRoom{s("!anders:hs"), s("anders")}};
    if (withChat) {
      DizRoom direct{kDm, s("dm")};
      direct.isDirect = true;
      direct.membership = DizMembership::join;
      direct.directPartnerId = kDirectBert;
      direct.joinedMemberCount = 2;
      rooms.append(direct);
    }
    setRooms(rooms);
  }
  // One member-list load: the count, then the members.
  static void scriptMembers(const QList<std::pair<QString, const char*>>& members) {
    QList<MemberRecord> records;
    // The own account comes first in the list, so scriptMembers({}) still gives a readable list
    // with one member and no partner. That is a different answer from a failed read, and the
    // service treats the two differently.
    records.append(MemberRecord{kMe, std::nullopt, std::nullopt, s("join"), 100});
    for (const auto& [id, membership] : members) {
      records.append(MemberRecord{id, std::nullopt, std::nullopt, s(membership), 0});
    }
    // The count includes the own account: with one other member it is 2. One call queues one count
    // and one list, so a test calls this once for each load it expects.
    theDouble().script(58, ok(quint32(records.size())));
    theDouble().script(57, ok(records));
  }
  // The creation's own calls: the room, m.direct read and written, the encryption prepared.
  static void scriptCreation() {
    // Queues success for the whole creation. A test that wants one of these steps to fail scripts
    // the ops itself, because a success queued here would be taken before its error.
    theDouble().script(64, ok(kNew));
    theDouble().script(48, ok(std::optional<QString>()));
    theDouble().script(22, okUnit());
    theDouble().script(68, okUnit());
  }
  // Lets the account's clock run while the task waits in its pauses.
  // Time moves only while something waits on the clock: to the earliest of those waits.
  bool driveUntilDone(const StartedTask<QString>& task) {
    // Each round moves the clock by at most one step and then lets the event loop run, so that the
    // resumed task can go on and register its next pause. The 10000 is real time in milliseconds;
    // a task still running after that makes the result false.
    return QTest::qWaitFor(
        [&] {
          if (m_time.pendingCount() > 0) {
            std::chrono::milliseconds next = m_time.delayOf(0);
            // The shortest delay wins. With waits of 5000 ms and 1000 ms pending the clock moves
            // by 1000 ms, so a poll due each second still runs before a limit of five seconds; a
            // longer jump would make both due at once.
            for (int i = 1; i < m_time.pendingCount(); ++i) next = std::min(next, m_time.delayOf(i));
            m_time.runFor(next);
          }
          return task.done();
        },
        10000);
  }
};

TEST_F(DirectChats, ALiveChatIsReturnedWithoutProfileOrCreation) {
  for (const char* membership : {"join", "invite"}) {
    SCOPED_TRACE(membership);
    freshInstalledAccount();
    mirrorDirectChat();
    // The namesake on the other server has left and is listed first, so comparing only the part
    // before the colon would make this chat look dead. The real partner keeps it alive in both
    // cases: an invitation not yet answered is enough.
    scriptMembers({{s("@b:other"), "leave"}, {kDirectBert, membership}});
    // The code is well formed, fourteen letters and digits, and still changes nothing: a proof
    // goes out with a new room, and an existing chat needs none.
    EXPECT_EQ(runTask(DirectChatService::openOrCreateDirectChat(kDirectBert, s("abcdefABCDEF12"))), kDm);
    EXPECT_EQ(callCountOf(9), 0);
    EXPECT_EQ(callCountOf(64), 0);
    EXPECT_EQ(callCountOf(99), 0);
  }
}

TEST_F(DirectChats, ADeadChatIsDroppedAndANewEncryptedDirectRoomMade) {
  struct Case {
    const char* name;
    QList<std::pair<QString, const char*>> members;
  };
  // In each case the partner is neither joined nor invited. The last one lists @b:other as joined,
  // which must not count for @b:hs, because the full id decides.
  const std::vector<Case> cases = {
      {"the partner left", {{kDirectBert, "leave"}}},
      {"the partner is banned", {{kDirectBert, "ban"}}},
      {"the partner is absent", {}},
      {"only a namesake on another server", {{s("@b:other"), "join"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The checks below expect exactly one op 96 and one op 68 for each case, so a case must not
    // inherit calls or leftover replies from the one before.
    freshInstalledAccount();
    mirrorDirectChat();
    // This list answers for the old chat and marks it as dead. The one scripted after
    // scriptCreation answers for the new room, where the partner's invitation counts as arrived.
    scriptMembers(c.members);
    theDouble().script(9, nativeError(s("Netzwerkfehler")));  // no profile: not known as deleted
    theDouble().script(99, okUnit());
    theDouble().script(96, okUnit());
    scriptCreation();
    scriptMembers({{kDirectBert, "invite"}});

    // Started rather than run to its end, because the test has to act in the middle: after
    // forgetting the old chat the service waits for the mirror to drop it, and here only the test
    // can do that. Without the mirror change the call would use up its five seconds of clock time
    // first.
    StartedTask<QString> task(DirectChatService::openOrCreateDirectChat(kDirectBert));
    // The mirror lets go of the old chat once it was forgotten.
    ASSERT_TRUE(QTest::qWaitFor([] { return callCountOf(96) == 1; }, 10000));
    mirrorDirectChat(false);
    ASSERT_TRUE(driveUntilDone(task));
    ASSERT_FALSE(task.error());
    EXPECT_EQ(*task.result(), kNew);

    const Created created = createdRoom();
    EXPECT_TRUE(created.encrypted);
    EXPECT_TRUE(created.isDirect);
    EXPECT_EQ(created.invitees, QList<QString>{kDirectBert});
    EXPECT_EQ(created.initialState, s("[]"));
    // The core notes the new chat in m.direct from the server's current list; a second write
    // from the client's copy could drop another device's entry.
    EXPECT_EQ(accountDataWrites(), QStringList{});
    EXPECT_EQ(callCountOf(68), 1);
    EXPECT_TRUE(m_devLog.lines().contains(s("[Einzelchat] toter Chat !dm:hs wird verworfen")));
  }
}

TEST_F(DirectChats, WithoutAnyChatOneIsCreatedAndAFailedPreparationOnlyLogs) {
  mirrorDirectChat(false);
  theDouble().script(9, ok(diz::bridge::ProfileRecord{s("Bert"), std::nullopt}));
  theDouble().script(64, ok(kNew));
  theDouble().script(48, ok(std::optional<QString>()));
  theDouble().script(22, okUnit());
  // The room already exists when this step fails, so the failure must not reach the caller: the
  // call still returns kNew, and op 99 stays at zero because nothing is discarded.
  theDouble().script(68, nativeError(s("Speicherfehler: voll")));
  // A partner who has already joined passes the arrival check just as an invited one does.
  scriptMembers({{kDirectBert, "join"}});
  EXPECT_EQ(runTask(DirectChatService::openOrCreateDirectChat(kDirectBert)), kNew);
  // The crypto service notes the failure itself; the chat is there all the same.
  EXPECT_EQ(counter(s("krypto:raumVorbereiten")).fallbackCalls, 1);
  EXPECT_EQ(callCountOf(99), 0);
}

TEST_F(DirectChats, AnUnreadableMemberListOfTheExistingChatFailsTheCall) {
  mirrorDirectChat();
  // Fails the count, the first half of a member load. An unreadable list says nothing about the
  // partner, so the old chat is neither dropped nor replaced; the error goes to the caller with
  // its text and is logged once.
  theDouble().script(58, nativeError(s("Netzwerkfehler: weg")));
  const QString text = diz::testing::failureText<diz::DizError>(DirectChatService::openOrCreateDirectChat(kDirectBert));
  EXPECT_TRUE(text.contains(s("Netzwerkfehler: weg"))) << text.toStdString();
  EXPECT_EQ(callCountOf(64), 0);
  EXPECT_EQ(callCountOf(99), 0);
  EXPECT_EQ(m_devLog.lines().filter(s("[Einzelchat] Mitglieder nicht lesbar: ")).size(), 1);
}

TEST_F(DirectChats, AValidContactCodeAddsTheProofAndAnyOtherIsIgnored) {
  const QString twelve = s("abcDEF123456");
  const QString sixtyFour = QString(64, QLatin1Char('a'));
  struct Case {
    const char* name;
    std::optional<QString> code;
    bool proof;
  };
  // The refused codes each break one rule. Eleven and 65 characters lie just outside the accepted
  // 12 to 64, while the hyphen case has 13 and the umlaut case 12, so there only the character is
  // wrong. A refused code is no error: the room is made without a proof.
  const std::vector<Case> cases = {
      {"no code", std::nullopt, false},
      {"eleven characters", s("abcDEF12345"), false},
      {"sixty-five characters", QString(65, QLatin1Char('a')), false},
      {"a hyphen", s("abcDEF-123456"), false},
      {"an umlaut", s("abcDEF12345ä"), false},
      {"twelve letters and digits", twelve, true},
      {"sixty-four", sixtyFour, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshInstalledAccount();
    mirrorDirectChat(false);
    theDouble().script(9, nativeError(s("Netzwerkfehler")));
    scriptCreation();
    scriptMembers({{kDirectBert, "invite"}});
    EXPECT_EQ(runTask(DirectChatService::openOrCreateDirectChat(kDirectBert, c.code)), kNew);
    EXPECT_EQ(isValidContactCode(c.code), c.proof);
    if (!c.proof) {
      EXPECT_EQ(createdRoom().initialState, s("[]"));
      continue;
    }
    // Worked out here without contactProof, from the code, a bar and the own user id in UTF-8, for
    // example abcDEF123456|@me:hs. SHA-256 gives 32 bytes and so 64 hex digits. Because the own id
    // goes in, the same code gives another proof for another sender.
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash((*c.code + s("|@me:hs")).toUtf8(), QCryptographicHash::Sha256).toHex());
    ASSERT_EQ(digest.size(), 64);
    EXPECT_EQ(contactProof(*c.code, kMe), digest);
    // Compared as text, so the order of the keys and the missing spaces are part of the
    // expectation; JSON with the same meaning but another layout would fail here.
    EXPECT_EQ(createdRoom().initialState,
              s(R"([{"type":"com.diz.kontaktbeleg","state_key":"","content":{"beleg":")") + digest + s(R"("}}])"));
  }
}

TEST_F(DirectChats, AnInvitationThatNeverArrivesDiscardsTheRoom) {
  mirrorDirectChat(false);
  theDouble().script(9, nativeError(s("Netzwerkfehler")));
  scriptCreation();
  // These lists are readable and hold only the own account, so each poll knows that the partner is
  // missing. Twelve are queued and six are used, which means the service's own limit ends the
  // polling and not a lack of replies.
  for (int poll = 0; poll < 12; ++poll) scriptMembers({});
  theDouble().script(99, okUnit());
  theDouble().script(96, okUnit());

  StartedTask<QString> task(DirectChatService::openOrCreateDirectChat(kDirectBert));
  ASSERT_TRUE(driveUntilDone(task));
  ASSERT_TRUE(task.error());
  EXPECT_THROW(std::rethrow_exception(task.error()), DirectChatInviteRejected);
  // The first poll at once, then about one a second for five seconds.
  EXPECT_EQ(callCountOf(57), 6);
  EXPECT_EQ(textAfterHandle(callsOf(99).first()), kNew);
  EXPECT_EQ(textAfterHandle(callsOf(96).first()), kNew);
  EXPECT_TRUE(m_devLog.lines().contains(s("[Einzelchat] Einladung abgelehnt — !neu:hs wird verworfen")));
}

TEST_F(DirectChats, WhenEveryPollFailsTheNewRoomStays) {
  mirrorDirectChat(false);
  theDouble().script(9, nativeError(s("Netzwerkfehler")));
  scriptCreation();
  // A failed poll learns nothing about the partner, unlike a list that lacks them: the invitation
  // may well have arrived. The room is therefore kept and returned, and the six failures are only
  // logged.
  for (int poll = 0; poll < 12; ++poll) theDouble().script(58, nativeError(s("Netzwerkfehler: weg")));

  StartedTask<QString> task(DirectChatService::openOrCreateDirectChat(kDirectBert));
  ASSERT_TRUE(driveUntilDone(task));
  ASSERT_FALSE(task.error());
  EXPECT_EQ(*task.result(), kNew);
  EXPECT_EQ(callCountOf(99), 0);
  EXPECT_EQ(m_devLog.lines().filter(s("[Einzelchat] Mitglieder nicht abgefragt: ")).size(), 6);
}

TEST_F(DirectChats, AnOldChatTheMirrorKeepsIsWaitedForFiveSecondsThenCreationGoesOn) {
  // The mirror stays unchanged for the whole test, so the wait for the old chat to vanish can end
  // only by time. The leave is refused too, and neither stops the creation.
  mirrorDirectChat();
  scriptMembers({{kDirectBert, "leave"}});
  theDouble().script(9, nativeError(s("Netzwerkfehler")));
  theDouble().script(99, nativeError(s("the server returned an error: HTTP 403 M_FORBIDDEN: nein")));
  scriptCreation();
  scriptMembers({{kDirectBert, "invite"}});

  StartedTask<QString> task(DirectChatService::openOrCreateDirectChat(kDirectBert));
  ASSERT_TRUE(driveUntilDone(task));
  ASSERT_FALSE(task.error());
  EXPECT_EQ(*task.result(), kNew);
  // The failed leave skipped the forget.
  EXPECT_EQ(callCountOf(96), 0);
  EXPECT_EQ(m_devLog.lines().filter(s("[Einzelchat] Verwerfen fehlgeschlagen: ")).size(), 1);
  EXPECT_TRUE(m_devLog.lines().contains(s("[Einzelchat] Verlassen von !dm:hs nicht bestätigt — weiter")));
}

class ContactChecks : public PeopleAccount {
 protected:
  // A joined space listing the channel; contact switched on or off there.
  void mirrorSpaceWithChannel(const QString& spaceId, bool contactOn) {
    // Starts from the rooms already mirrored, so several spaces can be added one after the other.
    QList<DizRoom> rooms = m_graph->roomMirror().rooms();
    rooms.append(space(spaceId));
    DizRoom channel{s("!kanal:hs"), s("kanal")};
    channel.membership = DizMembership::join;
    channel.parentSpaceIds = {spaceId};
    // The channel is added once. After a second space its parentSpaceIds still names the first
    // one, and the second lists it through the m.space.child state written below.
    if (!m_graph->roomMirror().room(channel.roomId)) rooms.append(channel);
    setRooms(rooms);
    // Every type the rule reads is known, so no read starts a fill of its own.
    for (const char* type :
         {"m.room.power_levels", "m.room.join_rules", "com.diz.verified_only", "com.diz.role", "com.diz.member_roles",
          "com.diz.role_config", "m.room.member", "com.diz.vault", "com.diz.channel_section"}) {
      putState(spaceId, s(type), {});
      if (QString::fromUtf8(type) != s("m.room.member")) putState(channel.roomId, s(type), {});
    }
    // The channel's members count as known, yet the partner under test is not among them. That is
    // the situation in which the service has to ask the server.
    putState(channel.roomId, s("m.room.member"), {{s("@c:hs"), Json{{"membership", "join"}}}});
    putState(spaceId, s("m.space.child"), {{channel.roomId, Json{{"via", {"hs"}}}}});
    putState(spaceId, s("com.diz.space_anschreiben"), {{QString(), Json{{"enabled", contactOn}}}});
  }
  // The answer of a fetch of every m.room.member state.
  static QList<diz::bridge::StateKeyContent> memberStates(const QList<std::pair<QString, Json>>& members) {
    QList<diz::bridge::StateKeyContent> out;
    for (const auto& [id, content] : members) out.append({id, QString::fromStdString(content.dump())});
    return out;
  }
};

TEST_F(ContactChecks, AMemberNotCachedYetIsReadFromTheServerAndAFailedReadDoesNotAllow) {
  struct Case {
    const char* name;
    std::optional<QByteArray> fetched;  // none: the member is cached in the room already
    bool contactOn;
    bool allowed;
  };
  const Json optedOut{{"membership", "join"}, {"com.diz.nicht_anschreiben", true}};
  const Json joined{{"membership", "join"}};
  // With contact on, an opt-out in the member's own state still forbids, and so does a failed
  // read, since it leaves open whether there is one. With contact off the answer is no although
  // the cached member has not opted out.
  const std::vector<Case> cases = {
      {"cached: the rule alone", std::nullopt, true, true},
      {"fetched without opt-out", ok(memberStates({{kDirectBert, joined}})), true, true},
      {"fetched with opt-out", ok(memberStates({{kDirectBert, optedOut}})), true, false},
      {"the fetch fails", nativeError(s("Netzwerkfehler: weg")), true, false},
      {"contact off: no fetch needed", std::nullopt, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshInstalledAccount();
    mirrorSpaceWithChannel(s("!space:hs"), c.contactOn);
    if (!c.fetched) putState(s("!kanal:hs"), s("m.room.member"), {{kDirectBert, joined}, {s("@c:hs"), joined}});
    if (c.fetched) theDouble().script(5, *c.fetched);
    EXPECT_EQ(runTask(DirectChatService::mayContactMember(s("!kanal:hs"), kDirectBert)), c.allowed);
    EXPECT_EQ(callCountOf(5), c.fetched && c.contactOn ? 1 : 0);
  }
  // A room the mirror does not know, and one no joined space lists.
  EXPECT_TRUE(runTask(DirectChatService::mayContactMember(s("!fremd:hs"), kDirectBert)));
}

TEST_F(ContactChecks, AStrangerFoundElsewhereIsJudgedByTheSharedSpaces) {
  const Json joined{{"membership", "join"}};
  struct Case {
    const char* name;
    QList<std::pair<const char*, bool>> spaces;  // id, contact on
    QList<std::optional<QByteArray>> fetches;    // per space, in mirror order
    bool allowed;
  };
  const QByteArray withBert = ok(memberStates({{kDirectBert, joined}}));
  const QByteArray withoutBert = ok(memberStates({{s("@c:hs"), joined}}));
  // A space matters only if the partner is in it: in the first case !s1:hs forbids contact, but
  // its fetched list lacks the partner, so the answer is yes. Among shared spaces one that allows
  // is enough. An unreadable space does not count as unshared: alone it leads to no, beside
  // !s2:hs, which allows, to yes.
  const std::vector<Case> cases = {
      {"no shared space", {{"!s1:hs", false}}, {withoutBert}, true},
      {"one forbids, one allows", {{"!s1:hs", false}, {"!s2:hs", true}}, {withBert, withBert}, true},
      {"both forbid", {{"!s1:hs", false}, {"!s2:hs", false}}, {withBert, withBert}, false},
      {"the only space is unreadable", {{"!s1:hs", true}}, {nativeError(s("weg"))}, false},
      {"an unreadable space beside one that allows",
       {{"!s1:hs", true}, {"!s2:hs", true}},
       {nativeError(s("weg")), withBert},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshInstalledAccount();
    // mirrorSpaceWithChannel adds to whatever the mirror holds, and a space left over could take a
    // reply meant for one of the case's own spaces.
    setRooms({});
    for (const auto& [id, on] : c.spaces) mirrorSpaceWithChannel(s(id), on);
    for (const std::optional<QByteArray>& fetch : c.fetches) theDouble().script(5, *fetch);
    EXPECT_EQ(runTask(DirectChatService::mayStartDirectChatWith(kDirectBert)), c.allowed);
  }
  // A contact needs no fetch.
  freshInstalledAccount();
  mirrorSpaceWithChannel(s("!s1:hs"), false);
  // Being in the contact list outweighs the space that forbids contact, and it settles the
  // question before any member list is fetched.
  putAccountData(ContactService::kType, Json{{"ids", {"@b:hs"}}});
  EXPECT_TRUE(runTask(DirectChatService::mayStartDirectChatWith(kDirectBert)));
  EXPECT_EQ(callCountOf(5), 0);
}

}  // namespace
