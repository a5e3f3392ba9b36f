// The message list's rows as a bubble reads them: one role per bubble property, worked out once
// per message and read from memory afterwards; a new window changes only the rows that
// changed, and new receipts only the read ticks.

#include "chat_messages.h"

#include "chat/list/message_rows.h"
#include "chat/list/sender_names.h"
#include "chat/view/messages/message_list_controller.h"
#include "chat/view/messages/message_list_hooks.h"
#include "chat/view/messages/message_row_model.h"
#include "model_signals.h"
#include "plugins/framework/catalog/plugin_descriptors.h"
#include "test_catalog.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

using namespace diz::chat;
using namespace diz::chat::testing;
using diz::Json;
using diz::backend::DizMessage;
using diz::backend::DizMessageKind;
using diz::backend::DizRoom;
using diz::backend::DizSendState;
using diz::backend::DizUser;
using diz::backend::MessageMedia;
using diz::backend::ReactionEntry;
using diz::backend::ReadReceipt;
using diz::chatview::MessageListController;
using diz::chatview::MessageListHooks;
using diz::chatview::MessageRowModel;
using diz::testing::ModelSignals;

namespace {

// Feeds hand-made messages, newest first, through the row model and checks the values, the change
// signals and the amount of work that result. A context supplies the own user id and the member
// lookup; show() then sets the loaded and the visible messages, and the tests read single values
// by event id or by row. Receipts are set separately, so their effect can be told apart from that
// of a new window. The naming and emoji size rules are tested as plain functions, and the last
// test goes through the list controller instead of the model.
const QString kMe = QStringLiteral("@me:hs");

// Anna has a name and a picture here, while an id such as @ben:hs has no member record and falls
// back to the short name ben.
MessageRowContext contextWithMembers() {
  MessageRowContext context;
  context.ownUserId = kMe;
  context.member = [](const QString& userId) -> std::optional<DizUser> {
    if (userId == u"@anna:hs") return DizUser{userId, s("Anna Berg"), QUrl(s("mxc://hs/anna"))};
    if (userId == u"@blank:hs") return DizUser{userId, s("   "), std::nullopt};
    return std::nullopt;
  };
  return context;
}

class RowModel : public ::testing::Test {
 protected:
  // The context comes before any rows, so the counts of worked-out rows in the tests start from
  // zero with the names already in place.
  void SetUp() override { model.setContext(contextWithMembers()); }
  // The same messages serve as the loaded and the visible ones, so a reply can quote only a
  // message that is in the list passed in.
  void show(const QList<DizMessage>& visible) {
    model.setLoaded(visible);
    model.show(visible);
  }
  // An id without a row gives -1 and therefore an invalid index. Tests that expect a false or
  // empty value should make sure the id is really in the list.
  QVariant role(const QString& eventId, int role) const {
    return model.data(model.index(model.rowOfEvent(eventId)), role);
  }
  // Reaches rows by position, which day dividers need. The name is looked up backwards in the role
  // table; a name that is not there yields 0, which is Qt::DisplayRole, so a typing mistake does
  // not stop the test by itself.
  QVariant cell(int row, const char* name) const {
    return model.data(model.index(row), model.roleNames().key(QByteArray(name)));
  }

  MessageRowModel model;
  // Follows every signal of the model and aborts the run at the first broken rule, such as an
  // insert that does not match the row count. It is declared after the model so that it is
  // destroyed first.
  QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST(SenderDisplayName, TakesTheMemberRecordThenTheMessagesNameThenTheShortName) {
  DizMessage m = message("$1", "@anna:hs");
  // A name made only of spaces counts as missing at both levels. In the second case the blank
  // member record gives way to the name the message carries, and in the fourth the blank carried
  // name gives way to the short name.
  const struct {
    std::optional<DizUser> member;
    std::optional<QString> carried;
    const char* expected;
  } cases[] = {
      {DizUser{s("@anna:hs"), s("Anna Berg")}, s("Anna aus dem Raum"), "Anna Berg"},
      {DizUser{s("@anna:hs"), s("  ")}, s("Anna aus dem Raum"), "Anna aus dem Raum"},
      {std::nullopt, s("Anna aus dem Raum"), "Anna aus dem Raum"},
      {std::nullopt, s(" "), "anna"},
      {DizUser{s("@anna:hs"), std::nullopt}, std::nullopt, "anna"},
  };
  for (const auto& c : cases) {
    // One message serves all cases, so the carried name is set anew each time, including to
    // nothing in the last case.
    m.senderName = c.carried;
    EXPECT_EQ(senderDisplayName(m, c.member, s("anna")), s(c.expected)) << c.expected;
  }
}

TEST(EmojiPointSize, SixtyFourUpToTwoCodePointsElseFortyEight) {
  // The size follows the number of code points after trimming, not UTF-16 units or visible
  // symbols. The heart with its variation selector is two and stays at 64. The family looks like
  // one symbol but consists of three people and two joiners, five in all, and gets 48.
  const struct {
    const char16_t* text;
    int size;
  } cases[] = {
      {u"\U0001F44D", 64},
      {u"\u2764\uFE0F", 64},
      {u" \U0001F44D ", 64},
      {u"\U0001F44D\U0001F44D\U0001F44D", 48},
      {u"\U0001F468\u200D\U0001F469\u200D\U0001F467", 48},
  };
  for (const auto& c : cases) EXPECT_EQ(emojiPointSizeOf(QString::fromUtf16(c.text)), c.size);
}

TEST_F(RowModel, EachRoleHoldsWhatTheBubbleShowsOfItsMessage) {
  DizMessage text = message("$text", "@anna:hs", at(0));
  text.body = text.displayText = s("Hallo <b>du</b> & ich\nzweite Zeile");
  // The own user is among the two senders of the first reaction and not in the second, which gives
  // count 2 with own true and count 1 with own false.
  text.reactions = {{s("\U0001F44D"), {ReactionEntry{kMe, s("$r1")}, ReactionEntry{s("@ben:hs"), s("$r2")}}},
                    {s("\U0001F602"), {ReactionEntry{s("@ben:hs"), s("$r3")}}}};
  DizMessage photo = image("$photo", "@ben:hs", at(1));
  MessageMedia media;
  media.uri = QUrl(s("mxc://hs/foto"));
  media.mimeType = s("image/jpeg");
  media.width = 1280;
  media.height = 960;
  media.hasThumbnail = true;
  media.thumbnailWidth = 320;
  media.thumbnailHeight = 240;
  photo.media = media;
  // The temporary byte array behind constData() lives until the end of this statement, so the
  // pointer must not be kept in a variable for later use.
  DizMessage reply = message("$reply", kMe.toUtf8().constData(), at(2));
  reply.replyToEventId = s("$photo");
  DizMessage missingReply = message("$lost", "@ben:hs", at(3));
  missingReply.replyToEventId = s("$notLoaded");
  DizMessage sticker = typed(message("$sticker", "@anna:hs", at(4)), "m.sticker");
  sticker.kind = DizMessageKind::sticker;
  // No media is set on the sticker, so its picture address can come only from the content.
  sticker.content = Json{{"url", "mxc://hs/sticker"}, {"body", "Winken"}};
  DizMessage calendar = message("$calendar", "@anna:hs", at(5));
  // The event type stays that of an ordinary message; the msgtype in the content is what marks it
  // as a calendar notice.
  calendar.content = Json{{"msgtype", "com.diz.calendar.notice"}, {"body", "Termin"}};
  DizMessage sending = message("$sending", kMe.toUtf8().constData(), at(6));
  sending.sendState = DizSendState::sending;
  // The list runs from the newest message to the oldest, the reverse of the order in which they
  // were built above.
  show({sending, calendar, sticker, missingReply, reply, photo, text});

  // Markup typed by a sender must appear as text, so its angle brackets and the ampersand are
  // escaped, while the line break becomes a real br tag.
  EXPECT_EQ(role(s("$text"), MessageRowModel::RichTextRole).toString(),
            s("Hallo &lt;b&gt;du&lt;/b&gt; &amp; ich<br>zweite Zeile"));
  EXPECT_EQ(role(s("$text"), MessageRowModel::SenderNameRole).toString(), s("Anna Berg"));
  EXPECT_EQ(role(s("$text"), MessageRowModel::SenderAvatarUrlRole).toString(), s("mxc://hs/anna"));
  EXPECT_EQ(role(s("$photo"), MessageRowModel::SenderNameRole).toString(), s("ben")) << "no member record";
  EXPECT_EQ(role(s("$text"), MessageRowModel::KindRole).toString(), s("text"));
  EXPECT_EQ(role(s("$text"), MessageRowModel::TimeTextRole).toString(), s("12:00"));
  EXPECT_FALSE(role(s("$text"), MessageRowModel::IsOwnRole).toBool());
  EXPECT_TRUE(role(s("$reply"), MessageRowModel::IsOwnRole).toBool());
  // The whole list is compared, so the order of the reactions counts and an additional key in a
  // map would fail too.
  EXPECT_EQ(role(s("$text"), MessageRowModel::ReactionsRole).toList(),
            (QVariantList{QVariantMap{{s("key"), s("\U0001F44D")}, {s("count"), 2}, {s("own"), true}},
                          QVariantMap{{s("key"), s("\U0001F602")}, {s("count"), 1}, {s("own"), false}}}));
  // A message without media gives a null value rather than an empty map, so the two can be told
  // apart.
  EXPECT_TRUE(role(s("$text"), MessageRowModel::MediaRole).isNull());
  const QVariantMap photoMedia = role(s("$photo"), MessageRowModel::MediaRole).toMap();
  EXPECT_EQ(photoMedia.value(s("url")), s("mxc://hs/foto"));
  EXPECT_FALSE(photoMedia.value(s("encrypted")).toBool());
  EXPECT_EQ(photoMedia.value(s("width")).toLongLong(), 1280);
  EXPECT_EQ(photoMedia.value(s("height")).toLongLong(), 960);
  EXPECT_EQ(photoMedia.value(s("thumbnailWidth")).toLongLong(), 320);
  EXPECT_EQ(photoMedia.value(s("thumbnailHeight")).toLongLong(), 240);
  EXPECT_TRUE(photoMedia.value(s("hasThumbnail")).toBool());
  // No duration was set on the photo, and that is passed on as null rather than as a length of 0.
  EXPECT_TRUE(photoMedia.value(s("durationMs")).isNull());
  EXPECT_EQ(photoMedia.value(s("mimetype")), s("image/jpeg"));
  // The core reads a picture (an encrypted one too) from the message's content.
  EXPECT_TRUE(photoMedia.value(s("source")).toString().startsWith(QLatin1Char('{')));
  EXPECT_EQ(role(s("$reply"), MessageRowModel::ReplyQuoteRole).toMap(),
            (QVariantMap{{s("eventId"), s("$photo")},
                         {s("senderName"), s("ben")},
                         {s("text"), s("$photo")},
                         {s("imageLike"), true},
                         {s("source"), s(R"({"msgtype":"m.image","url":"mxc://hs/a"})")}}));
  // The reply itself still has its row; only the quote is null while its target is absent.
  EXPECT_TRUE(role(s("$lost"), MessageRowModel::ReplyQuoteRole).isNull()) << "a reply to a message not loaded";
  EXPECT_EQ(role(s("$sticker"), MessageRowModel::StickerUrlRole).toString(), s("mxc://hs/sticker"));
  EXPECT_EQ(role(s("$text"), MessageRowModel::StickerUrlRole).toString(), QString());
  EXPECT_TRUE(role(s("$calendar"), MessageRowModel::IsCalendarNoticeRole).toBool());
  EXPECT_FALSE(role(s("$text"), MessageRowModel::IsCalendarNoticeRole).toBool());
  EXPECT_EQ(role(s("$sending"), MessageRowModel::SendStateRole).toString(), s("sending"));
  EXPECT_EQ(role(s("$text"), MessageRowModel::SendStateRole).toString(), s("synced"));
  EXPECT_EQ(role(s("$text"), MessageRowModel::RowKindRole).toString(), s("message"));
  EXPECT_TRUE(role(s("$text"), MessageRowModel::BubbleStyleRole).isNull());
}

TEST_F(RowModel, TheBubblesPropertiesAreRolesOfTheSameNames) {
  const QHash<int, QByteArray> names = model.roleNames();
  const QList<QByteArray> shown = names.values();
  // A delegate's required properties are filled from roles by name, so a renamed role would leave
  // the property of that name without a value.
  for (const char* name :
       {"eventId",    "eventType",    "kind",        "senderId",    "senderName",       "senderAvatarUrl",
        "isOwn",      "isFirstOfRun", "isChannel",   "isRedacted",  "isEdited",         "isUndecryptable",
        "keyGivenUp", "isRead",       "mentionsMe",  "emojiOnly",   "isCalendarNotice", "sendState",
        "timeText",   "richText",     "linkTargets", "displayText", "emojiPointSize",   "stickerUrl",
        "media",      "replyTo",      "reactions",   "bubbleStyle", "isUnverified",     "calendarNotice"}) {
    // Counting instead of only searching also catches two roles that share a name, where a lookup
    // by name could return either.
    EXPECT_EQ(shown.count(QByteArray(name)), 1) << name;
  }
  EXPECT_EQ(names.value(MessageRowModel::ReplyQuoteRole), QByteArray("replyTo")) << "the quote, not the bare id";
}

TEST_F(RowModel, UndecryptableRedactedAndGivenUpMessagesSayWhatTheyAre) {
  MessageRowContext context = contextWithMembers();
  // Answers true for one session id only, so the two encrypted messages below differ in this
  // answer although both cannot be decrypted.
  context.keyGivenUp = [](const QString& session) { return session == u"aufgegeben"; };
  context.isChannel = true;
  model.setContext(context);
  DizMessage givenUp = typed(message("$1", "@anna:hs", at(0)), "m.room.encrypted");
  givenUp.isUndecryptable = true;
  givenUp.content = Json{{"algorithm", "m.megolm.v1.aes-sha2"}, {"session_id", "aufgegeben"}};
  // Copied so that the event id and the session id are the only differences; a different result
  // for $2 can then come only from the session.
  DizMessage waiting = givenUp;
  waiting.eventId = s("$2");
  waiting.content = Json{{"algorithm", "m.megolm.v1.aes-sha2"}, {"session_id", "wartet"}};
  DizMessage redacted = message("$3", "@anna:hs", at(2));
  redacted.isRedacted = true;
  DizMessage edited = message("$4", "@anna:hs", at(3));
  edited.isEdit = true;
  edited.isUnverified = true;
  // The context with the given-up sessions was set before this call, so it is in force when the
  // rows are first read.
  show({edited, redacted, waiting, givenUp});

  EXPECT_TRUE(role(s("$1"), MessageRowModel::IsUndecryptableRole).toBool());
  EXPECT_TRUE(role(s("$1"), MessageRowModel::KeyGivenUpRole).toBool());
  EXPECT_FALSE(role(s("$2"), MessageRowModel::KeyGivenUpRole).toBool());
  EXPECT_TRUE(role(s("$3"), MessageRowModel::IsRedactedRole).toBool());
  EXPECT_TRUE(role(s("$4"), MessageRowModel::IsEditedRole).toBool());
  EXPECT_FALSE(role(s("$3"), MessageRowModel::IsEditedRole).toBool());
  EXPECT_TRUE(role(s("$4"), MessageRowModel::IsChannelRole).toBool());
  EXPECT_TRUE(role(s("$4"), MessageRowModel::IsUnverifiedRole).toBool());
  EXPECT_FALSE(role(s("$3"), MessageRowModel::IsUnverifiedRole).toBool());
  EXPECT_EQ(role(s("$1"), MessageRowModel::EventTypeRole).toString(), s("m.room.encrypted"));
}

TEST_F(RowModel, AMessageIsReadOnceAReceiptPointsAtItOrALaterOne) {
  // All three are the user's own messages, the kind for which a read tick tells that others have
  // seen them.
  const QList<DizMessage> visible = {message("$3", "@me:hs", at(2)), message("$2", "@me:hs", at(1)),
                                     message("$1", "@me:hs", at(0))};
  show(visible);
  // A receipt covers its message and everything older: one at $2 marks $1 and $2 but not $3. With
  // receipts from several members the furthest one decides, so Anna at $1 and Ben at $3 make all
  // three read.
  const struct {
    diz::backend::ReceiptMap receipts;
    std::array<bool, 3> read;  // $1, $2, $3
  } cases[] = {
      {{}, {false, false, false}},
      {{{s("@anna:hs"), ReadReceipt{s("$1"), at(0)}}}, {true, false, false}},
      {{{s("@anna:hs"), ReadReceipt{s("$2"), at(1)}}}, {true, true, false}},
      {{{s("@anna:hs"), ReadReceipt{s("$1"), at(0)}}, {s("@ben:hs"), ReadReceipt{s("$3"), at(2)}}}, {true, true, true}},
  };
  for (const auto& c : cases) {
    model.setReceipts(c.receipts);
    for (int i = 0; i < 3; ++i) {
      // The expectations are listed oldest first while the rows run newest first, so the rows are
      // looked up by id: index 0 stands for $1.
      const QString id = QStringLiteral("$%1").arg(i + 1);
      EXPECT_EQ(role(id, MessageRowModel::IsReadRole).toBool(), c.read.at(std::size_t(i))) << id.toStdString();
    }
  }
}

TEST_F(RowModel, ScrollingBackOverARowReadsItsValuesFromMemory) {
  QList<DizMessage> visible;
  for (int i = 0; i < 20; ++i) {
    // Prepending keeps the newest message in front: $19 ends up at row 0 and $0 is the oldest.
    visible.prepend(message(QByteArray("$" + QByteArray::number(i)).constData(), "@anna:hs", at(i * 20)));
  }
  show(visible);
  const QList<int> roles = model.roleNames().keys();
  // Asks for every role of every row, as a view does when it scrolls over the whole list. The
  // values are dropped, because only the counter matters here.
  const auto readAll = [&] {
    for (int row = 0; row < model.rowCount(); ++row) {
      for (int r : roles) model.data(model.index(row), r);
    }
  };
  readAll();
  EXPECT_EQ(model.computedRows(), 20) << "once per message, however many roles";
  readAll();
  EXPECT_EQ(model.computedRows(), 20) << "the second pass is answered from memory";

  // A new window with one message changed and one new: only those two are worked out.
  QList<DizMessage> next = visible;
  // The list is a copy, so the window already shown is left unchanged and the model has a real
  // difference to find.
  next[5].displayText = s("geändert");
  next.prepend(message("$new", "@anna:hs", at(500)));
  show(next);
  readAll();
  // 20 from before, plus the changed message and the new one, makes 22. The other 19 keep their
  // values although the insert has moved each of them by one row.
  EXPECT_EQ(model.computedRows(), 22);
  // The changed message was at 5 and has moved to 6 through the prepend.
  EXPECT_EQ(role(next[6].eventId, MessageRowModel::DisplayTextRole).toString(), s("geändert"));

  // New receipts change the read ticks without working the rows out again.
  model.setReceipts({{s("@ben:hs"), ReadReceipt{s("$new"), at(500)}}});
  readAll();
  EXPECT_EQ(model.computedRows(), 22);
  EXPECT_TRUE(role(s("$0"), MessageRowModel::IsReadRole).toBool());

  // Other members' names: every row is worked out again.
  MessageRowContext renamed = contextWithMembers();
  renamed.member = [](const QString& userId) { return std::optional<DizUser>(DizUser{userId, s("Anna Neu")}); };
  model.setContext(renamed);
  readAll();
  // There are now 21 messages, and each is worked out once more: 22 + 21 = 43. A name can affect
  // any row, so a new context discards all remembered values.
  EXPECT_EQ(model.computedRows(), 43);
  EXPECT_EQ(role(s("$0"), MessageRowModel::SenderNameRole).toString(), s("Anna Neu"));
}

TEST_F(RowModel, ANewWindowAnnouncesOnlyTheRowsThatChanged) {
  QList<DizMessage> visible = {message("$3", "@anna:hs", at(2)), message("$2", "@ben:hs", at(1)),
                               message("$1", "@anna:hs", at(0))};
  show(visible);
  // Created after the first show(), so the signals of the initial fill are not part of what take()
  // returns.
  ModelSignals seen(model);
  // A new message at the bottom, and a reaction on the oldest.
  QList<DizMessage> next = visible;
  // The last entry is the oldest message, $1.
  next.last().reactions = {{s("\U0001F44D"), {ReactionEntry{s("@ben:hs"), s("$r")}}}};
  next.prepend(message("$4", "@ben:hs", at(3)));
  show(next);
  // The insert comes first and shifts the rows, so the change of $1 is announced at row 3, its
  // place in the new list, and not at its former row 2.
  EXPECT_EQ(seen.take(), (QStringList{s("insert 0-0"), s("change 3-3")}));
  EXPECT_EQ(role(s("$1"), MessageRowModel::ReactionsRole).toList().size(), 1);

  // Receipts: only the read ticks are announced.
  QList<QList<int>> announcedRoles;
  QObject::connect(
      &model, &QAbstractItemModel::dataChanged,
      [&](const QModelIndex&, const QModelIndex&, const QList<int>& roles) { announcedRoles.append(roles); });
  model.setReceipts({{s("@ben:hs"), ReadReceipt{s("$4"), at(3)}}});
  // A single announcement naming a single role means that a view refreshes the ticks and leaves
  // texts and pictures alone.
  EXPECT_EQ(announcedRoles, QList<QList<int>>{QList<int>{MessageRowModel::IsReadRole}});
  // The same receipts arrive a second time; the model must notice that nothing differs instead of
  // announcing it again.
  model.setReceipts({{s("@ben:hs"), ReadReceipt{s("$4"), at(3)}}});
  EXPECT_EQ(announcedRoles.size(), 1) << "the same receipts announce nothing";
}

TEST_F(RowModel, DividersGroupsAndToolCardsHaveTheirOwnRoles) {
  // The tool cards name the tools of the account's catalog.
  const diz::testing::CatalogAccount account(diz::testing::builtinCatalog());
  // The hooks are shared beyond this fixture, so they are set back to empty at the end of the
  // test; otherwise later tests would run with these labels and this language.
  MessageListHooks::install(
      {[](const QDateTime& day) { return s("Tag ") + day.date().toString(Qt::ISODate); }, [] { return s("en"); }});
  model.setChatListTime([](const QDateTime& time) { return time.toString(s("HH:mm")); });
  // Three photos by one sender within two minutes become one group. The last message is a day
  // older, which brings in a divider between the two days.
  QList<DizMessage> visible = {typed(message("$tool", "@anna:hs", at(30)), "com.diz.poll.vote"),
                               image("$p3", "@ben:hs", at(12)), image("$p2", "@ben:hs", at(11)),
                               image("$p1", "@ben:hs", at(10)), message("$old", "@anna:hs", at(0, -1))};
  show(visible);
  // Five messages also give five rows, but not one each: the tool card, the photo group, a
  // divider, the old message and its divider.
  ASSERT_EQ(model.rowCount(), 5);
  EXPECT_EQ(cell(0, "rowKind").toString(), s("tool"));
  // The poll tool has no name getter: its German name in every language.
  EXPECT_EQ(cell(0, "toolName").toString(), s("Umfrage"));
  EXPECT_EQ(cell(0, "toolIcon").toInt(), diz::plugins::coreToolIcon(s("poll_outlined")));
  EXPECT_EQ(cell(1, "rowKind").toString(), s("imageGroup"));
  // The time in the caption is that of the newest photo, 12:12, not of the first one at 12:10.
  EXPECT_EQ(cell(1, "groupCaption").toString(), s("3 Fotos · 12:12"));
  QStringList groupIds;
  for (const QVariant& entry : cell(1, "groupImages").toList())
    groupIds.append(entry.toMap().value(s("eventId")).toString());
  // Inside a group the order is the reverse of the rows, so the photos read from first to last.
  EXPECT_EQ(groupIds, (QStringList{s("$p1"), s("$p2"), s("$p3")})) << "oldest first";
  EXPECT_EQ(cell(1, "senderName").toString(), s("ben"));
  // Rows run from new to old, so the divider of a day has a higher index than the messages of that
  // day and appears above them on screen.
  EXPECT_EQ(cell(2, "rowKind").toString(), s("dayDivider"));
  EXPECT_EQ(cell(2, "dayLabel").toString(), s("Tag 2026-03-10"));
  EXPECT_EQ(cell(3, "eventId").toString(), s("$old"));
  EXPECT_EQ(cell(4, "dayLabel").toString(), s("Tag 2026-03-09")) << "a divider above the oldest message";
  EXPECT_EQ(model.rowOfEvent(s("$p2")), 1) << "a photo of a group is found in its group";
  EXPECT_EQ(model.rowOfEvent(s("$unknown")), -1);
  // The values are those of the single photo and not of the group whose row it shares, so the id
  // asked for comes back.
  EXPECT_EQ(model.rowValues(s("$p2")).value(s("eventId")).toString(), s("$p2"));
  EXPECT_TRUE(model.rowValues(s("$unknown")).isEmpty());
  MessageListHooks::install({});
}

TEST(MessageListControllerState, WithoutAProviderTheListLoadsAndFedMessagesShowAsRows) {
  MessageListController controller;
  // Until messages are handed over the list counts as loading. The empty list passed below is
  // already an answer and changes the state to empty.
  EXPECT_EQ(controller.listState(), s("loading"));
  DizRoom room{s("!r:hs"), s("Runde")};
  room.isEncrypted = true;
  controller.showMessages({}, room);
  EXPECT_EQ(controller.listState(), s("empty"));
  EXPECT_TRUE(controller.encrypted());
  DizMessage link = message("$1");
  link.body = link.displayText = s("Schau hier: https://vynora.example/plan <jetzt>");
  // The body is written to the content as well, so the content and the display text agree, as in a
  // received message.
  link.content = Json{{"msgtype", "m.text"}, {"body", link.body.toStdString()}};
  controller.showMessages({link}, room);
  EXPECT_EQ(controller.listState(), s("list"));
  EXPECT_EQ(controller.rowOfEvent(s("$1")), 0);
  // The text goes through the message text writer: escaped, its link as an entry of the table.
  const QVariantMap values = controller.messageValues(s("$1"));
  // Links are kept in a table and the text refers to them by position: href link:0 means the first
  // entry here. The link ends before the space, so the bracketed word after it is not part of the
  // target.
  EXPECT_EQ(values.value(s("linkTargets")).toStringList(), QStringList{s("https://vynora.example/plan")});
  EXPECT_TRUE(values.value(s("richText")).toString().contains(s("href=\"link:0\"")))
      << values.value(s("richText")).toString().toStdString();
  // The sender's own angle brackets must arrive escaped even though the same text contains a link
  // tag added by the writer.
  EXPECT_TRUE(values.value(s("richText")).toString().contains(s("&lt;jetzt&gt;")));
  EXPECT_FALSE(values.value(s("mentionsMe")).toBool());
}

}  // namespace
