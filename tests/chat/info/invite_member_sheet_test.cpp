// The invite sheet's controller on the double: the search after the typing stops, without the
// own account, blank queries answered without a call, and the invitation with the contact rule
// of rooms that are no space.

#include "chat_info_account.h"

#include "chat/info/invite_member_controller.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace diz::chatinfo;
using namespace diz::chatinfo::testing;
using diz::Json;
using diz::backend::DizMembership;
using diz::backend::DizRoom;
using diz::backend::testing::callCountOf;
using diz::backend::testing::callsOf;
using diz::backend::testing::nativeError;
using diz::backend::testing::okUnit;
using diz::backend::testing::textAfterHandle;
using diz::backend::testing::textsAfterHandle;
using diz::backend::testing::theDouble;
using diz::bridge::UserSearchRecord;
using diz::testing::runTask;

namespace {

const QString kChannel = QStringLiteral("!kanal:hs");
const QString kSpace = QStringLiteral("!space:hs");
// The local part of this id, "b", is also the name expected for a result that carries no display
// name.
const QString kSheetBert = QStringLiteral("@b:hs");

// Taking a typed list lets a test pass bare braced records, which ok() then receives as a list of
// UserSearchRecord.
QByteArray found(const QList<UserSearchRecord>& records) { return ok(records); }

class InviteSheet : public ChatInfoAccount {
 protected:
  // A joined space that lists the channel, contact between members as given, Bert a member of it.
  void spaceWithChannel(bool contactOn) {
    // The link between the two rooms is recorded on both sides: the channel names its parent, and
    // the space holds a child state entry keyed by the channel's id. The contact switch lives in
    // the space's state, so a channel's rule has to be looked up through its parent.
    DizRoom space = joinedRoom(kSpace, 0, Json{{"users", Json::object()}});
    space.isSpace = true;
    DizRoom channel = joinedRoom(kChannel, 0, Json{{"users", Json::object()}});
    channel.parentSpaceIds = {kSpace};
    putState(kSpace, s("m.space.child"), {{kChannel, Json{{"via", {"hs"}}}}});
    putState(kSpace, s("com.diz.space_anschreiben"), {{QString(), Json{{"enabled", contactOn}}}});
    setRooms({space, channel});
  }
  // One state entry per member: the key is the user's id, the content holds the membership. Bert
  // is the only member listed, which makes him someone reached through the shared space.
  static QByteArray bertJoined() {
    return ok(QList<diz::bridge::StateKeyContent>{{kSheetBert, s(R"({"membership":"join"})")}});
  }
};

TEST_F(InviteSheet, TheSearchRunsOnceAfterTheTypingStopsWithTheWholeText) {
  InviteMemberController sheet;
  // The spy has to exist before the first setQuery, or wait() below could miss the signal it
  // depends on.
  QSignalSpy searched(&sheet, &InviteMemberController::searched);
  theDouble().script(14, found({{kSheetBert, s("Bert"), std::nullopt}, {kMe, s("Ich"), std::nullopt}}));
  // No event loop runs between these three calls, so a delayed search cannot start until wait()
  // spins the loop. That is why a single call with "ber" is expected, and none for "b" or "be".
  sheet.setQuery(s("b"));
  sheet.setQuery(s("be"));
  sheet.setQuery(s("ber"));
  // Pending and searching are separate states: text has been typed, but the directory has not been
  // asked yet.
  EXPECT_TRUE(sheet.searchPending());
  EXPECT_FALSE(sheet.searching());
  ASSERT_TRUE(searched.wait(5000));
  ASSERT_EQ(callsOf(14).size(), 1);
  EXPECT_EQ(textAfterHandle(callsOf(14).front()), s("ber"));
  // The own account is never among the results.
  ASSERT_EQ(sheet.resultUsers().size(), 1);
  EXPECT_EQ(sheet.resultUsers().front().userId, kSheetBert);
  EXPECT_EQ(sheet.results().front().toMap().value(s("name")).toString(), s("Bert"));
  EXPECT_FALSE(sheet.searching());

  // A directory that fails finds nobody.
  theDouble().script(14, nativeError(s("Netzwerkfehler: weg")));
  // A different text starts a second search. The searched signal has to come after a failure too,
  // otherwise this wait would time out. Bert from the first search must also be gone, so a failure
  // replaces old results instead of keeping them.
  sheet.setQuery(s("x"));
  ASSERT_TRUE(searched.wait(5000));
  EXPECT_TRUE(sheet.resultUsers().isEmpty());
  EXPECT_FALSE(sheet.searching()) << "the spinner ends";
  EXPECT_EQ(sheet.emptyText(), s("Keine Benutzer gefunden"));
}

TEST_F(InviteSheet, BlanksAreAnsweredWithoutACallAndClearingEmptiesAtOnce) {
  InviteMemberController sheet;
  QSignalSpy searched(&sheet, &InviteMemberController::searched);
  // With no search done yet the text is a prompt; after a search without hits it becomes "nobody
  // found", even when that search was for blanks only.
  EXPECT_EQ(sheet.emptyText(), s("Benutzer suchen..."));
  sheet.setQuery(s("   "));
  ASSERT_TRUE(searched.wait(5000));
  EXPECT_FALSE(sheet.searching());
  EXPECT_TRUE(sheet.resultUsers().isEmpty());
  EXPECT_EQ(sheet.emptyText(), s("Keine Benutzer gefunden"));
  EXPECT_EQ(callCountOf(14), 0);

  theDouble().script(14, found({{kSheetBert, std::nullopt, std::nullopt}}));
  // Calling search() directly skips the typing delay. Blanks only decide whether a call is made;
  // they are not trimmed from the text that is sent.
  runTask(sheet.search(s(" be")));
  // The query goes as typed.
  EXPECT_EQ(textAfterHandle(callsOf(14).front()), s(" be"));
  ASSERT_EQ(sheet.resultUsers().size(), 1);
  // Without a display name the short form of the id.
  EXPECT_EQ(sheet.results().front().toMap().value(s("name")).toString(), s("b"));

  // clear() follows before the event loop can run, so it has to cancel the waiting search as well
  // as drop Bert's entry. The call count of 1 below is the direct search from above.
  sheet.setQuery(s("bert"));
  sheet.clear();
  EXPECT_FALSE(sheet.searchPending());
  EXPECT_TRUE(sheet.query().isEmpty());
  EXPECT_TRUE(sheet.resultUsers().isEmpty());
  EXPECT_EQ(sheet.emptyText(), s("Benutzer suchen..."));
  EXPECT_EQ(callCountOf(14), 1);
}

TEST_F(InviteSheet, InvitingFollowsTheContactRuleOutsideSpaces) {
  struct Case {
    const char* name;
    QString roomId;
    bool contactOn;
    QString snack;
    int invites;
  };
  // The first and last rows share the same switch, off, and differ only in the target room: the
  // space still sends one invitation, the channel sends none and explains why.
  const Case cases[] = {
      {"a space invites everyone", kSpace, false, s("Einladung gesendet"), 1},
      {"a channel whose space allows contact", kChannel, true, s("Einladung gesendet"), 1},
      {"a channel whose space switched contact off", kChannel, false,
       s("Diese Person kannst du nur über einen Kontaktlink oder QR-Code erreichen — in eurem gemeinsamen Space ist "
         "das Anschreiben abgeschaltet."),
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own account, because the number of invitations is compared exactly: a
    // call left over from the row before would make 1 into 2. The snacks are a fixture member and
    // are cleared separately.
    freshInstalledAccount();
    m_snacks.clear();
    spaceWithChannel(c.contactOn);
    // The members of each joined space, fetched for a channel's rule.
    theDouble().script(5, bertJoined());
    theDouble().script(38, okUnit());
    InviteMemberController sheet;
    sheet.setRoomId(c.roomId);
    runTask(sheet.inviteFromSheet(kSheetBert));
    EXPECT_EQ(m_snacks, QStringList{c.snack});
    // This must stop the test on a mismatch, since front() below needs at least one recorded call.
    ASSERT_EQ(callsOf(38).size(), c.invites);
    if (c.invites > 0) {
      EXPECT_EQ(textsAfterHandle(callsOf(38).front(), 2), (QStringList{c.roomId, kSheetBert}));
    }
  }

  // A refused invitation shows the error's text.
  freshInstalledAccount();
  m_snacks.clear();
  // Inviting into the space itself keeps the contact rule out of the way, so the refusal can only
  // come from the server's answer.
  spaceWithChannel(true);
  theDouble().script(38, nativeError(s("Server antwortete 403 DIZ_ERRCODE=M_FORBIDDEN")));
  InviteMemberController sheet;
  sheet.setRoomId(kSpace);
  runTask(sheet.inviteFromSheet(kSheetBert));
  ASSERT_EQ(m_snacks.size(), 1);
  // Only the difference from the success text is checked; the wording of the error is left open.
  EXPECT_NE(m_snacks.front(), s("Einladung gesendet"));
}

TEST_F(InviteSheet, TheSheetsInvitationShowsOnTheSuccessColourAndItsFailureInTheErrorColour) {
  struct Case {
    const char* name;
    bool fails;
    QString shown;
  };
  // The expected text is compared as a prefix of kind and message. For the refusal only the kind
  // "error: " is fixed, so any error wording passes.
  const Case cases[] = {
      {"sent", false, s("success: Einladung gesendet")},
      {"refused by the server", true, s("error: ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshInstalledAccount();
    catchSnackKinds();
    m_kindedSnacks.clear();
    spaceWithChannel(true);
    theDouble().script(38, c.fails ? nativeError(s("Server antwortete 403 DIZ_ERRCODE=M_FORBIDDEN")) : okUnit());
    InviteMemberController sheet;
    sheet.setRoomId(kSpace);
    runTask(sheet.inviteFromSheet(kSheetBert));
    ASSERT_EQ(m_kindedSnacks.size(), 1);
    EXPECT_TRUE(m_kindedSnacks.front().startsWith(c.shown)) << m_kindedSnacks.front().toStdString();
  }
}

TEST_F(InviteSheet, AnAnswerAfterTheSheetClosedIsDropped) {
  // Held by pointer so the sheet can be destroyed while its search is still running.
  auto sheet = std::make_unique<InviteMemberController>();
  theDouble().script(14, found({{kSheetBert, std::nullopt, std::nullopt}}), 200);
  diz::testing::StartedTask<void> search(sheet->search(s("bert")));
  // Waiting for the recorded call makes sure the sheet is closed with the request under way, not
  // before it was sent.
  ASSERT_TRUE(QTest::qWaitFor([] { return callCountOf(14) == 1; }, 5000));
  EXPECT_TRUE(sheet->searching());
  sheet.reset();
  // The task outlives its sheet: it must still come to an end, and it ends with an error instead
  // of a normal result.
  ASSERT_TRUE(search.finish());
  EXPECT_TRUE(search.error());
}

}  // namespace
