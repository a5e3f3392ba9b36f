// What the action sheet offers by message kind, sender, chat kind and power levels; which way a
// deletion goes; pins, edits and the report's reason text.

#include "chat_messages.h"

#include "backend/base/json.h"
#include "chat/actions/message_action_rules.h"

#include <gtest/gtest.h>

using namespace diz::chat;
using namespace diz::chat::testing;
using diz::Json;
using diz::backend::DizMembership;
using diz::backend::DizMessage;
using diz::backend::DizMessageKind;
using diz::backend::DizRoom;
using diz::backend::DizSendState;

namespace {

// Has to stay equal to the sender ofKind gives to own messages, because the rules are handed this
// id to tell own from others'. If the two drift apart, every "own" row is judged as someone else's
// message.
const QString kOwn = QStringLiteral("@anna:hs");

DizMessage ofKind(DizMessageKind kind, bool own) {
  DizMessage m = message("$m", own ? "@anna:hs" : "@bert:hs");
  m.kind = kind;
  return m;
}

// An empty object and std::nullopt mean different things here: the first is a loaded power level
// content without entries, so defaults apply, the second is content that has not been loaded. The
// pin facts keep their defaults and are set by the test that needs them.
ActionRoomFacts roomFacts(bool direct, std::optional<Json> levels, qint64 ownLevel = 0,
                          DizMembership membership = DizMembership::join) {
  DizRoom room{QStringLiteral("!r:hs"), QStringLiteral("Runde")};
  room.isDirect = direct;
  room.membership = membership;
  room.ownPowerLevel = ownLevel;
  ActionRoomFacts facts;
  facts.room = room;
  facts.powerLevels = std::move(levels);
  return facts;
}

TEST(MessageActionRules, EntriesFollowKindSenderAndState) {
  const ActionRoomFacts group = roomFacts(false, Json::object());
  DizMessage undecryptable = ofKind(DizMessageKind::other, false);
  undecryptable.isUndecryptable = true;
  // Deletion changes the entries by kind: a deleted own text loses edit but keeps copy, a deleted
  // image loses copyImage but keeps saveImage.
  DizMessage deletedOwn = ofKind(DizMessageKind::text, true);
  deletedOwn.isRedacted = true;
  DizMessage deletedImage = ofKind(DizMessageKind::image, false);
  deletedImage.isRedacted = true;
  DizMessage failedOwn = ofKind(DizMessageKind::text, true);
  failedOwn.sendState = DizSendState::error;
  // The six flags in each row are positional, in the order declared here. Swapping two members
  // would still compile and silently change what every row means.
  const struct {
    const char* name;
    DizMessage message;
    bool keysAgain, copyImage, copy, edit, saveImage, retry;
  } cases[] = {
      {"own text", ofKind(DizMessageKind::text, true), false, false, true, true, false, false},
      {"own notice", ofKind(DizMessageKind::notice, true), false, false, true, true, false, false},
      {"own emote", ofKind(DizMessageKind::emote, true), false, false, true, true, false, false},
      {"other's text", ofKind(DizMessageKind::text, false), false, false, true, false, false, false},
      {"own image", ofKind(DizMessageKind::image, true), false, true, false, false, true, false},
      {"other's file", ofKind(DizMessageKind::file, false), false, false, false, false, false, false},
      {"own audio", ofKind(DizMessageKind::audio, true), false, false, false, false, false, false},
      {"own video", ofKind(DizMessageKind::video, true), false, false, false, false, false, false},
      {"own sticker", ofKind(DizMessageKind::sticker, true), false, false, true, false, false, false},
      {"undecryptable", undecryptable, true, false, false, false, false, false},
      {"deleted own text", deletedOwn, false, false, true, false, false, false},
      {"deleted image", deletedImage, false, false, false, false, true, false},
      {"failed own text", failedOwn, false, false, true, true, false, true},
  };
  for (const auto& c : cases) {
    const MessageActionEntries e = messageActionEntries(c.message, kOwn, group);
    EXPECT_EQ(e.keysAgain, c.keysAgain) << c.name;
    EXPECT_EQ(e.copyImage, c.copyImage) << c.name;
    EXPECT_EQ(e.copy, c.copy) << c.name;
    EXPECT_EQ(e.edit, c.edit) << c.name;
    EXPECT_EQ(e.saveImage, c.saveImage) << c.name;
    EXPECT_EQ(e.retry, c.retry) << c.name;
    // The table has no column for cancelSend, since it is expected exactly where retry is: for the
    // failed message and in no other row.
    EXPECT_EQ(e.cancelSend, c.retry) << c.name;
    // These four are offered in every row, whatever the kind, sender or state.
    EXPECT_TRUE(e.reply && e.forward && e.deleteForMe && e.report) << c.name;
  }
}

TEST(MessageActionRules, DeletingOthersFollowsChatKindMembershipAndPowerLevels) {
  // Two answers are kept apart: forEveryone false with unknown false is a definite no, while
  // unknown true means the room or its power levels are not there yet to decide. An own message
  // needs neither, so it is allowed with empty facts. For others' messages, a direct chat or a
  // mere invitation refuses even level 100 against a required 0. In a joined group the own level
  // must reach redact, 50 when absent: 50 passes, 49 does not. The string "10" is not read as a
  // number, so level 10 is measured against 50 and refused.
  const struct {
    const char* name;
    bool own;
    ActionRoomFacts facts;
    bool forEveryone;
    bool unknown;
  } cases[] = {
      {"own message in a direct chat", true, roomFacts(true, Json::object()), true, false},
      {"own message, nothing loaded", true, ActionRoomFacts{}, true, false},
      {"other's in a direct chat, even as admin", false, roomFacts(true, Json{{"redact", 0}}, 100), false, false},
      {"other's, level 50 meets the default", false, roomFacts(false, Json::object(), 50), true, false},
      {"other's, level 49 below the default", false, roomFacts(false, Json::object(), 49), false, false},
      {"other's, redact 10 met", false, roomFacts(false, Json{{"redact", 10}}, 10), true, false},
      {"other's, redact 80 not met", false, roomFacts(false, Json{{"redact", 80}}, 50), false, false},
      {"other's, redact not an integer counts as 50", false, roomFacts(false, Json{{"redact", "10"}}, 10), false,
       false},
      {"other's, redact a double counts as 50", false, roomFacts(false, Json{{"redact", 10.5}}, 50), true, false},
      {"other's, invited only", false, roomFacts(false, Json{{"redact", 0}}, 100, DizMembership::invite), false, false},
      {"other's, power levels not loaded", false, roomFacts(false, std::nullopt, 100), false, true},
      {"other's, room not loaded", false, ActionRoomFacts{}, false, true},
  };
  for (const auto& c : cases) {
    const MessageActionEntries e = messageActionEntries(ofKind(DizMessageKind::text, c.own), kOwn, c.facts);
    EXPECT_EQ(e.deleteForEveryone, c.forEveryone) << c.name;
    EXPECT_EQ(e.othersDeletionUnknown, c.unknown) << c.name;
  }
}

// The right to pin comes first: without it neither entry appears, even for a pinned message. With
// it, the pinned state picks exactly one of the two, so pin and unpin are never offered together.
TEST(MessageActionRules, PinEntryFollowsTheRightAndThePinnedList) {
  const struct {
    bool mayPin, isPinned, pin, unpin;
  } cases[] = {
      {false, false, false, false},
      {false, true, false, false},
      {true, false, true, false},
      {true, true, false, true},
  };
  for (const auto& c : cases) {
    ActionRoomFacts facts = roomFacts(false, Json::object());
    facts.mayPin = c.mayPin;
    facts.isPinned = c.isPinned;
    const MessageActionEntries e = messageActionEntries(ofKind(DizMessageKind::text, false), kOwn, facts);
    EXPECT_EQ(e.pin, c.pin) << c.mayPin << c.isPinned;
    EXPECT_EQ(e.unpin, c.unpin) << c.mayPin << c.isPinned;
  }
}

TEST(MessageActionRules, AQueuedOrFailedMessageIsCancelledWhicheverDeletionWasChosen) {
  // The send state is decided before the user's choice. While a message is sending or has failed,
  // both choices lead to cancelQueued; only for a synced one does the choice matter, redact for
  // everyone and hide for oneself.
  const struct {
    DizSendState state;
    bool forEveryone;
    DeletionPath path;
  } cases[] = {
      {DizSendState::sending, true, DeletionPath::cancelQueued},
      {DizSendState::sending, false, DeletionPath::cancelQueued},
      {DizSendState::error, true, DeletionPath::cancelQueued},
      {DizSendState::error, false, DeletionPath::cancelQueued},
      {DizSendState::synced, true, DeletionPath::redact},
      {DizSendState::synced, false, DeletionPath::hide},
  };
  for (const auto& c : cases) {
    DizMessage m = ofKind(DizMessageKind::text, true);
    m.sendState = c.state;
    // The state is cast to int only so that a failing row can print it.
    EXPECT_EQ(deletionPathOf(m, c.forEveryone), c.path) << static_cast<int>(c.state) << c.forEveryone;
  }
}

TEST(MessageActionRules, PinningAppendsOnceAndUnpinningRemovesTheFirst) {
  // A new pin goes to the end, so the existing order is kept.
  EXPECT_EQ(pinnedAfterPin({s("$a")}, s("$b")), (QStringList{s("$a"), s("$b")}));
  EXPECT_EQ(pinnedAfterPin({s("$a"), s("$b")}, s("$a")), std::nullopt) << "already pinned: nothing written";
  // With a duplicate in the list only the first match goes: $a, $b, $a without $a leaves $b, $a.
  // Unpinning an unknown id gives the same list back, whereas pinning a known one gives no list at
  // all.
  EXPECT_EQ(pinnedAfterUnpin({s("$a"), s("$b"), s("$a")}, s("$a")), (QStringList{s("$b"), s("$a")}));
  EXPECT_EQ(pinnedAfterUnpin({s("$a")}, s("$x")), QStringList{s("$a")}) << "not pinned: the list unchanged";
}

TEST(MessageActionRules, AnEditSendsOnlyAChangedNonEmptyText) {
  DizMessage plain = ofKind(DizMessageKind::text, true);
  plain.displayText = s("Treffen am Montag");
  DizMessage reply = ofKind(DizMessageKind::text, true);
  // The display text of a reply includes the quoted line and the blank line before the actual
  // answer. The comparison uses this whole text, so entering just "Am Montag" counts as a change
  // and is sent.
  reply.displayText = s("> <@bert:hs> Wann?\n\nAm Montag");
  const struct {
    const char* name;
    // Rows point at the two messages above, which therefore have to be declared before the table
    // and outlive it.
    const DizMessage* message;
    const char* entered;
    std::optional<QString> sent;
  } cases[] = {
      {"unchanged", &plain, "Treffen am Montag", std::nullopt},
      {"unchanged with blanks", &plain, "  Treffen am Montag \n", std::nullopt},
      {"emptied", &plain, "   ", std::nullopt},
      {"changed", &plain, "Treffen am Freitag ", s("Treffen am Freitag")},
      {"a reply left alone still differs from its quoted body", &reply, "Am Montag", s("Am Montag")},
  };
  for (const auto& c : cases) {
    // The entered text is trimmed before it is judged: "  Treffen am Montag \n" equals the old
    // text and sends nothing, blanks alone become empty and send nothing, and "Treffen am Freitag
    // " goes out without its trailing blank.
    EXPECT_EQ(editedText(*c.message, s(c.entered)), c.sent) << c.name;
  }
}

TEST(MessageActionRules, TheReportReasonIsTheLabelWithTheDetails) {
  // Without details the label stands alone, with no colon after it.
  EXPECT_EQ(reportReasonText(s("Spam"), QString()), s("Spam"));
  EXPECT_EQ(reportReasonText(s("Spam"), s("   ")), s("Spam")) << "blanks only are ignored";
  // The details are trimmed before being joined with a colon and one blank, so " wirbt für Betrug
  // " leaves no double blank behind the colon.
  EXPECT_EQ(reportReasonText(s("Sonstiges"), s(" wirbt für Betrug ")), s("Sonstiges: wirbt für Betrug"));
}

}  // namespace
