// Reactions and the message actions: the chips a message's reactions give, the failure texts,
// a chip's toggle, the quick reactions and a double tap through the action controller on the
// real native core against the fake home server, the keys asked for again, and the emoji
// picker's table, search, skin tones and recent emoji.

#include "installed_account.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "test_homeserver.h"

#include "backend/base/diz_message.h"
#include "backend/base/one_shot.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/room_key_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/storage/preferences_store.h"
#include "backend/timeline/room_timeline.h"
#include "bridge/operations.h"
#include "chat/actions/message_keys_again.h"
#include "chat/actions/reactions.h"
#include "chat/chat_provider.h"
#include "chat/key_give_up_registry.h"
#include "chat/undecryptable_retry.h"
#include "chat/view/composer/emoji_picker_controller.h"
#include "chat/view/composer/emoji_recents.h"
#include "chat/view/composer/emoji_table.h"
#include "chat/view/messages/message_action_hooks.h"
#include "chat/view/messages/message_actions.h"
#include "chat/view/messages/message_report.h"
#include "fake_homeserver.h"
#include "log/debug_log.h"

#include <QClipboard>
#include <QCoroSignal>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <utility>

namespace diz::testing {
namespace {

using backend::DizMessage;
using backend::ReactionEntry;
using chat::ReactionChipData;

const QString kThumbsUp = QStringLiteral("\U0001F44D");
// The trailing U+FE0F belongs to the key. Reaction keys are compared as text, so a bare U+2764
// would count as a different emoji in the chips, the emoji table and the server checks below.
const QString kHeart = QStringLiteral("\u2764\uFE0F");
const QString kOpenMouth = QStringLiteral("\U0001F62E");
const QString kOwn = QStringLiteral("@anna:example.org");

// Builds a message with fixed ids. The expectations on ScriptedReactions rely on the event id: a
// recorded send reads "$nachricht ", then the key.
DizMessage reacted(const backend::MessageReactions& reactions) {
  DizMessage message;
  message.eventId = QStringLiteral("$nachricht");
  message.roomId = QStringLiteral("!raum:example.org");
  message.reactions = reactions;
  return message;
}

TEST(ReactionChips, CountKeysInTheMessagesOrderAndMarkTheOwnOne) {
  // Covers three kinds of key: one with three senders and the own one in the middle, one with a
  // foreign sender alone, and one whose entry list is empty, as can remain once its reactions are
  // gone.
  const DizMessage message = reacted({
      {kThumbsUp,
       {{QStringLiteral("@bert:example.org"), QStringLiteral("$r1")},
        {kOwn, QStringLiteral("$r2")},
        {QStringLiteral("@carla:example.org"), QStringLiteral("$r3")}}},
      {kHeart, {{QStringLiteral("@bert:example.org"), QStringLiteral("$r4")}}},
      {kOpenMouth, {}},
  });
  // A chip is key, count and whether the own user is among the senders. Thumbs up has bert, anna
  // and carla, which gives 3 and true; the heart has bert alone, which gives 1 and false. The
  // heart comes first because its first UTF-16 unit, 0x2764, is below 0xD83D, the first unit of
  // the thumbs up.
  const QList<ReactionChipData> chips = chat::reactionChips(message, kOwn);
  ASSERT_EQ(chips.size(), 2) << "a key without entries has no chip";
  // The message's map orders its keys by their UTF-16 text; the chips follow that order.
  EXPECT_EQ(chips, (QList<ReactionChipData>{{kHeart, 1, false}, {kThumbsUp, 3, true}}));
  EXPECT_TRUE(chat::reactionChips(reacted({}), kOwn).isEmpty());

  // The id found here is what a take-back has to redact, so it must be the own entry's id and not
  // that of the first sender. No own entry and an unknown key both give nullopt, which the toggle
  // takes as a reason to send.
  EXPECT_EQ(chat::ownReactionEventId(message, kThumbsUp, kOwn), QStringLiteral("$r2"));
  EXPECT_EQ(chat::ownReactionEventId(message, kHeart, kOwn), std::nullopt);
  EXPECT_EQ(chat::ownReactionEventId(message, QStringLiteral("x"), kOwn), std::nullopt);
}

TEST(ReactionChips, QuickReactionsAreTheSixInTheirOrder) {
  EXPECT_EQ(chat::quickReactions(), (QStringList{kThumbsUp, kHeart, QStringLiteral("\U0001F602"), kOpenMouth,
                                                 QStringLiteral("\U0001F622"), QStringLiteral("\U0001F64F")}));
}

TEST(ReactionFailureText, ARefusalByRightsReadsAsMissingPermission) {
  const QString forbidden = QStringLiteral("Keine Berechtigung für Reaktionen in diesem Kanal.");
  const QString failed = QStringLiteral("Reaktion konnte nicht gesendet werden.");
  // Either the code M_FORBIDDEN or the wording about the power level is enough for the permission
  // text. The last row pins that the code is matched with its case: "m_forbidden" falls through to
  // the general text, as do an empty error and a rate limit.
  const struct {
    const char* error;
    QString text;
  } cases[] = {
      {"Senden: HTTP 403 M_FORBIDDEN: You don't have permission", forbidden},
      {"the sender's power level is too low", forbidden},
      {"M_LIMIT_EXCEEDED", failed},
      {"", failed},
      {"m_forbidden", failed},
  };
  for (const auto& c : cases) EXPECT_EQ(chat::reactionFailureText(QString::fromUtf8(c.error)), c.text) << c.error;
}

// A sender whose react and redact calls the test sees and holds.
struct ScriptedReactions {
  // One string per send, the event id and the key joined by a space, so a single list comparison
  // checks target, emoji and order together.
  QStringList reacts;
  QStringList redactions;
  QList<std::pair<QString, std::chrono::milliseconds>> notices;
  // Read after the gate opens, so a test can still set it while a send is being held. Unset means
  // the send succeeds.
  std::optional<QString> reactFailure;
  bool redactFails = false;
  // While set and not yet done, it holds a send in flight. Null lets sends finish at once.
  std::shared_ptr<backend::OneShot> gate;

  // The callbacks capture this, so the script must outlive the sender. The tests declare the
  // script first, and locals are destroyed in reverse order.
  chat::ReactionSender sender() {
    return chat::ReactionSender({
        [this](QString, QString eventId, QString key) -> QCoro::Task<void> {
          // Recorded before the wait, so a test can count the sends that have started while the
          // gate still holds them.
          reacts.append(eventId + QLatin1Char(' ') + key);
          // The local copy keeps the gate's object alive for as long as this coroutine is
          // suspended on its signal, even if the script's own pointer is replaced meanwhile.
          const std::shared_ptr<backend::OneShot> wait = gate;
          // The isDone check is needed because awaiting a signal waits for its next emission. A
          // send that starts after the gate was completed would otherwise wait for a signal that
          // has already fired.
          if (wait && !wait->isDone()) co_await qCoro(wait.get(), &backend::OneShot::done);
          if (reactFailure) throw std::runtime_error(reactFailure->toStdString());
        },
        [this](QString, QString eventId) -> QCoro::Task<void> {
          // Recorded before the possible throw, so a failed take-back still shows up in the list.
          redactions.append(eventId);
          if (redactFails) throw std::runtime_error("M_FORBIDDEN");
          // Makes the lambda a coroutine. Without a co_ keyword in its body it would be a plain
          // function that returns no Task.
          co_return;
        },
        [] { return std::optional<QString>(kOwn); },
        [this](const QString& text, std::chrono::milliseconds shownFor) {
          notices.append({text, shownFor});
        },
    });
  }
};

TEST(ReactionSender, TheToggleTakesBackTheOwnReactionSilentlyAndOtherwiseSends) {
  ScriptedReactions script;
  chat::ReactionSender sender = script.sender();
  // This message is a snapshot that nothing updates. After the first take-back it still lists
  // "$eigene", which is why the same toggle further down leads to a second redaction instead of a
  // send.
  const DizMessage message = reacted({
      {kThumbsUp, {{kOwn, QStringLiteral("$eigene")}}},
      {kHeart, {{QStringLiteral("@bert:example.org"), QStringLiteral("$fremde")}}},
  });
  // The own entry under this key turns the toggle into a redaction of "$eigene". The heart below
  // has bert's entry alone, so the same call sends there.
  runTask(sender.toggleReaction(message, kThumbsUp));
  EXPECT_EQ(script.redactions, QStringList{QStringLiteral("$eigene")});
  EXPECT_TRUE(script.reacts.isEmpty());
  runTask(sender.toggleReaction(message, kHeart));
  EXPECT_EQ(script.reacts, QStringList{QStringLiteral("$nachricht ") + kHeart});

  script.redactFails = true;
  // runTask passes on a task's exception, so this line also checks that the failure ends inside
  // the sender. The two redactions counted next show that the second attempt was really made.
  runTask(sender.toggleReaction(message, kThumbsUp));
  EXPECT_EQ(script.redactions.size(), 2);
  EXPECT_TRUE(script.notices.isEmpty()) << "a failed take-back says nothing";
}

TEST(ReactionSender, AFailedSendShowsItsTextForTwoSeconds) {
  ScriptedReactions script;
  chat::ReactionSender sender = script.sender();
  // The first failure carries M_FORBIDDEN and gives the permission text; the second has neither
  // that code nor the power level wording and gives the general one. Neither leaves sendReaction
  // as an exception.
  script.reactFailure = QStringLiteral("HTTP 403 M_FORBIDDEN");
  runTask(sender.sendReaction(reacted({}), kThumbsUp));
  script.reactFailure = QStringLiteral("Zeitüberschreitung");
  runTask(sender.sendReaction(reacted({}), kThumbsUp));
  ASSERT_EQ(script.notices.size(), 2);
  EXPECT_EQ(script.notices.at(0).first, QStringLiteral("Keine Berechtigung für Reaktionen in diesem Kanal."));
  EXPECT_EQ(script.notices.at(1).first, QStringLiteral("Reaktion konnte nicht gesendet werden."));
  EXPECT_EQ(script.notices.at(0).second, std::chrono::milliseconds(2000));
}

TEST(ReactionSender, ASecondTapWhileTheFirstToggleRunsIsIgnored) {
  ScriptedReactions script;
  script.gate = std::make_shared<backend::OneShot>();
  chat::ReactionSender sender = script.sender();
  const DizMessage message = reacted({});
  // A QCoro task starts running when it is called, so this toggle is already held at the gate when
  // the call returns. Keeping the task lets the test finish it later.
  QCoro::Task<void> first = sender.toggleReaction(message, kThumbsUp);
  EXPECT_TRUE(sender.isToggling(message.eventId, kThumbsUp));
  // Has to return while the gate is still closed. If the second tap were not dropped, it would
  // wait at the gate too and this call could not finish normally.
  runTask(sender.toggleReaction(message, kThumbsUp));
  // Another key of the same message is its own toggle.
  QCoro::Task<void> other = sender.toggleReaction(message, kHeart);
  // Two sends, the first thumbs up and the heart. A third would mean that the second tap on the
  // thumbs up got through, fewer that the lock covered the whole message instead of message and
  // key.
  EXPECT_EQ(script.reacts.size(), 2);
  script.gate->complete();
  // The tasks are joined before the lock is checked, since the key becomes free only once its
  // toggle has ended. A QCoro task cannot be copied, hence the moves.
  runTask(std::move(first));
  runTask(std::move(other));
  EXPECT_EQ(script.reacts,
            (QStringList{QStringLiteral("$nachricht ") + kThumbsUp, QStringLiteral("$nachricht ") + kHeart}));
  EXPECT_FALSE(sender.isToggling(message.eventId, kThumbsUp));
  // Once it ended, the key toggles again.
  runTask(sender.toggleReaction(message, kThumbsUp));
  EXPECT_EQ(script.reacts.size(), 3);
}

// Room keys whose answer the test sets.
class AnsweringRoomKeys : public backend::RoomKeyService {
 public:
  // Left empty, the request fails with an exception, which stands for a core that gives no answer.
  std::optional<backend::MissingKeysResult> answer;
  QStringList rooms;

  QCoro::Task<backend::MissingKeysResult> requestMissingKeys(QString roomId) override {
    // Noted before the throw, so the test can tell that the room was asked about even when the
    // request fails.
    rooms.append(roomId);
    if (!answer) throw std::runtime_error("kein Kern");
    co_return std::as_const(*answer);
  }
  QCoro::Task<void> describeUndecryptable(QString) override { co_return; }
  QCoro::Task<void> prepareRoom(QString) override { co_return; }
};

TEST(MessageKeysAgain, TheAnswerPicksOneOfThreeTextsAndTheSessionIsAskedForAgain) {
  // Two given-up sessions are stored, and the message below belongs to the first. The second is
  // the control: it must still be there, unchanged, after the request.
  QStringList stored{QStringLiteral("sitzung-a|3|100|101"), QStringLiteral("sitzung-b|1|100|100")};
  // The registry's own key; any other reads as empty.
  backend::StringListPrefs prefs{
      [&stored](const QString& key) { return key == chat::KeyGiveUpRegistry::kPreferenceKey ? stored : QStringList(); },
      [&stored](const QString& key, const QStringList& values) {
        if (key == chat::KeyGiveUpRegistry::kPreferenceKey) stored = values;
      }};
  chat::KeyGiveUpRegistry registry(prefs);
  DizMessage message = reacted({});
  message.isUndecryptable = true;
  // The session_id in the event's content ties the message to its entry in the registry. With
  // another id here, "sitzung-a" would stay stored.
  message.content = backend::SharedJson(Json{{"session_id", "sitzung-a"}, {"algorithm", "m.megolm.v1.aes-sha2"}});

  // The first number of the result decides first: 2 and 1 gives "angefordert" although the second
  // is set as well. With 0 and 1 the key is already there; 0 and 0 finds nothing. A request that
  // throws reads the same as one that found nothing.
  const struct {
    std::optional<backend::MissingKeysResult> answer;
    const char* text;
  } cases[] = {
      {backend::MissingKeysResult{2, 1}, "Schlüssel angefordert — kann einen Moment dauern"},
      {backend::MissingKeysResult{0, 1}, "Schlüssel ist bereits da — Chat neu öffnen"},
      {backend::MissingKeysResult{0, 0}, "Keine fehlenden Schlüssel gefunden"},
      {std::nullopt, "Keine fehlenden Schlüssel gefunden"},
  };
  // The keys are new for each case, so exactly one room is expected every time. The registry is
  // shared: the session goes once, and the later cases run with it already gone.
  for (const auto& c : cases) {
    AnsweringRoomKeys keys;
    keys.answer = c.answer;
    EXPECT_EQ(runTask(chat::requestMessageKeysAgain(message, keys, &registry)), QString::fromUtf8(c.text));
    EXPECT_EQ(keys.rooms, QStringList{message.roomId});
  }
  EXPECT_FALSE(registry.record(QStringLiteral("sitzung-a")));
  EXPECT_EQ(stored, QStringList{QStringLiteral("sitzung-b|1|100|100")}) << "only the message's session goes";
  // forget reports whether there was something to remove, so a second call for the same session
  // gives false.
  EXPECT_FALSE(registry.forget(QStringLiteral("sitzung-a")));
}

TEST(EmojiTable, EveryEntryIsUniqueNamedAndTheCategoriesAreFilled) {
  QSet<QString> seen;
  // Names must already be lower case in the table. A repeated emoji fails here by its exact code
  // sequence, so forms with and without a variation selector count as different entries.
  for (const chatview::EmojiEntry& entry : chatview::emojiTable()) {
    const QString emoji = QString::fromUtf8(entry.emoji);
    EXPECT_FALSE(seen.contains(emoji)) << entry.name;
    seen.insert(emoji);
    EXPECT_FALSE(QString::fromUtf8(entry.name).isEmpty());
    EXPECT_EQ(QString::fromUtf8(entry.name), QString::fromUtf8(entry.name).toLower());
  }
  // Walks the categories by number from 0 up to flags, so it relies on the values being contiguous
  // and on flags being the last. A category added behind flags would go unchecked.
  for (int c = 0; c <= static_cast<int>(chatview::EmojiCategory::flags); ++c) {
    EXPECT_GE(chatview::emojisOf(static_cast<chatview::EmojiCategory>(c)).size(), 20) << c;
  }
  // Each quick reaction must stand in the table with the very same code points, including the
  // heart's U+FE0F; a table entry without it would fail here.
  for (const QString& quick : chat::quickReactions()) EXPECT_TRUE(seen.contains(quick)) << quick.toStdString();
}

TEST(EmojiTable, TheSearchTakesEveryWordOfTheEnglishName) {
  // The words may come in another order, another case and with extra spaces: "  HEART  red " finds
  // the red heart. All of them must match, so the green heart, which has "heart" but not "red",
  // stays out. The "#" row checks that punctuation in a query is kept and searched for.
  const struct {
    const char* query;
    QStringList contains;
    QStringList lacks;
  } cases[] = {
      {"thumbs", {kThumbsUp, QStringLiteral("\U0001F44E")}, {kHeart}},
      {"  HEART  red ", {kHeart}, {QStringLiteral("\U0001F49A")}},
      {"flag germany", {QStringLiteral("\U0001F1E9\U0001F1EA")}, {QStringLiteral("\U0001F1EB\U0001F1F7")}},
      {"keycap #", {QStringLiteral("#\uFE0F\u20E3")}, {}},
  };
  for (const auto& c : cases) {
    const QStringList found = chatview::searchEmoji(QString::fromUtf8(c.query));
    for (const QString& emoji : c.contains) EXPECT_TRUE(found.contains(emoji)) << c.query;
    for (const QString& emoji : c.lacks) EXPECT_FALSE(found.contains(emoji)) << c.query;
  }
  // A query of blanks alone has no words. It gives an empty list, not the whole table, even though
  // every entry would satisfy zero words.
  EXPECT_TRUE(chatview::searchEmoji(QStringLiteral("   ")).isEmpty());
  EXPECT_TRUE(chatview::searchEmoji(QStringLiteral("keinsolcheswort")).isEmpty());
}

TEST(EmojiTable, ASkinToneGoesOnlyOnEmojiThatTakeOne) {
  // Tones 1 to 5 stand for the modifiers U+1F3FB to U+1F3FF, so tone 3 appends U+1F3FD. Tone 0 and
  // the out-of-range 6 leave the emoji as it is. An emoji that takes no tone comes back unchanged,
  // and the heart also keeps its variation selector.
  const struct {
    QString emoji;
    int tone;
    QString expected;
  } cases[] = {
      {kThumbsUp, 1, QStringLiteral("\U0001F44D\U0001F3FB")},
      {kThumbsUp, 5, QStringLiteral("\U0001F44D\U0001F3FF")},
      {kThumbsUp, 0, kThumbsUp},
      {kThumbsUp, 6, kThumbsUp},
      // The tone takes the place of the variation selector.
      {QStringLiteral("\u270C\uFE0F"), 3, QStringLiteral("\u270C\U0001F3FD")},
      {kHeart, 2, kHeart},
      {QStringLiteral("\U0001F600"), 2, QStringLiteral("\U0001F600")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chatview::withSkinTone(c.emoji, c.tone), c.expected) << c.emoji.toStdString() << " " << c.tone;
  }
}

TEST(EmojiRecents, TheNewestComeFirstOnceAndAtMostTwentyEightAreKept) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath(QStringLiteral("preferences.json"));
  auto store = std::make_shared<backend::PreferencesStore>(file);
  chatview::EmojiRecents recents(backend::stringListPrefsOf(store));
  EXPECT_TRUE(recents.list().isEmpty());
  const QStringList smileys = chatview::emojisOf(chatview::EmojiCategory::smileys);
  ASSERT_GE(smileys.size(), 30);
  // Two more than the limit, so the list has to drop its oldest. Recording number 10 again
  // afterwards must move it to the front and not add a second copy.
  for (int i = 0; i < 30; ++i) recents.record(smileys.at(i));
  recents.record(smileys.at(10));
  QStringList expected{smileys.at(10)};
  // Number 10 stands first, then 29 down to 2 without 10, which is 27 more and makes 28. Numbers 1
  // and 0, the oldest, have fallen out.
  for (int i = 29; i >= 0 && expected.size() < chatview::EmojiRecents::kMaxRecents; --i) {
    if (i != 10) expected.append(smileys.at(i));
  }
  EXPECT_EQ(recents.list(), expected);
  // The loop above takes its limit from kMaxRecents, so it would follow a changed constant. The
  // literal 28 pins the limit itself.
  EXPECT_EQ(recents.list().size(), 28);

  // A new store on the same file reads what was kept.
  auto reopened = std::make_shared<backend::PreferencesStore>(file);
  EXPECT_EQ(chatview::EmojiRecents(backend::stringListPrefsOf(reopened)).list(), expected);
}

TEST(EmojiPicker, OpensOnTheRecentOnesSearchesAndRemembersAPick) {
  // These recents are made without a preferences store. The picker shares the object, so a pick is
  // seen again in the recent category within this test.
  auto recents = std::make_shared<chatview::EmojiRecents>();
  chatview::EmojiPickerController picker(recents);
  QSignalSpy picked(&picker, &chatview::EmojiPickerController::picked);
  EXPECT_EQ(picker.category(), chatview::EmojiPickerController::kRecentCategory);
  EXPECT_TRUE(picker.showsEmptyRecents());
  EXPECT_TRUE(picker.emojis().isEmpty());
  EXPECT_EQ(picker.texts().value(QStringLiteral("noRecents")), QStringLiteral("Keine kürzlich verwendeten Emojis"));
  EXPECT_EQ(picker.texts().value(QStringLiteral("searchHint")), QStringLiteral("Emoji suchen"));

  picker.setCategory(2);  // people
  // The tone applies to what the picker shows: 4 puts U+1F3FE behind the thumbs up, in the
  // category, in the search results and in the text that a pick hands out.
  picker.setSkinTone(4);
  EXPECT_TRUE(picker.emojis().contains(QStringLiteral("\U0001F44D\U0001F3FE")));
  // While a query is set, its matches take the place of the category. Both words must match, which
  // leaves the thumbs up as the single result and keeps the thumbs down out.
  picker.setQuery(QStringLiteral("thumbs up"));
  EXPECT_EQ(picker.emojis(), QStringList{QStringLiteral("\U0001F44D\U0001F3FE")});
  picker.pick(picker.emojis().first());
  ASSERT_EQ(picked.size(), 1);
  EXPECT_EQ(picked.first().first().toString(), QStringLiteral("\U0001F44D\U0001F3FE"));

  // The query has to be cleared first, because the search results would otherwise still cover the
  // recent ones. The pick comes back with its tone, as it was recorded.
  picker.setQuery(QString());
  picker.setCategory(chatview::EmojiPickerController::kRecentCategory);
  EXPECT_FALSE(picker.showsEmptyRecents());
  EXPECT_EQ(picker.emojis(), QStringList{QStringLiteral("\U0001F44D\U0001F3FE")});
  // A number outside the categories is ignored and the current one stays.
  picker.setCategory(99);
  EXPECT_EQ(picker.category(), chatview::EmojiPickerController::kRecentCategory);
}

// Nothing in these rooms is encrypted: no key is ever asked for.
class NoRoomKeys : public backend::RoomKeyService {
 public:
  QCoro::Task<backend::MissingKeysResult> requestMissingKeys(QString) override {
    co_return backend::MissingKeysResult{};
  }
  QCoro::Task<void> describeUndecryptable(QString) override { co_return; }
  QCoro::Task<void> prepareRoom(QString) override { co_return; }
};

// The reactions the server holds for the event, by sender and key, without redacted ones, as the
// member reads the room.
QList<std::pair<std::string, std::string>> serverReactions(const NativeAccount& member, const QString& roomId,
                                                           const QString& eventId) {
  // Works in two passes, because a redaction comes after the reaction it removes: the redacted ids
  // must be complete before a reaction can be judged. The result keeps the order of the server's
  // events, and the tests compare against that order.
  const Json events = RoomPair::serverEvents(member, roomId);
  QSet<std::string> redacted;
  for (const Json& event : events) {
    if (event.value("type", std::string()) == "m.room.redaction")
      redacted.insert(event.value("redacts", std::string()));
  }
  QList<std::pair<std::string, std::string>> found;
  for (const Json& event : events) {
    if (event.value("type", std::string()) != "m.reaction") continue;
    if (redacted.contains(event.value("event_id", std::string()))) continue;
    // Missing content or a missing relation becomes an empty object, so such an event fails the id
    // comparison below instead of throwing.
    const Json relation = event.value("content", Json::object()).value("m.relates_to", Json::object());
    if (relation.value("event_id", std::string()) != eventId.toStdString()) continue;
    found.append({event.value("sender", std::string()), relation.value("key", std::string())});
  }
  return found;
}

// The reactions the app handed to the core.
qint64 reactionCalls() { return log::DebugLog::instance().counters().value(QStringLiteral("reagieren")).nativeCalls; }

class ReactionsOnNativeCore : public ::testing::Test {
 protected:
  void SetUp() override {
    chatview::MessageActionHooks hooks;
    // The hooks are shared by the whole process and capture this fixture. TearDown installs empty
    // ones again, so no later notice or navigation runs into a destroyed test.
    hooks.snackBar = [this](const QString& text, std::chrono::milliseconds shownFor) {
      snacks.append({text, shownFor});
    };
    hooks.push = [this](const QString& route, const QVariant& extra) { pushed.append({route, extra}); };
    chatview::MessageActionHooks::install(hooks);
  }
  void TearDown() override {
    // The order matters: the chat was built with a reference to the retry and asks the graph for
    // the own user id, so it goes first, then the retry. The installed backend goes last.
    if (chat) chat->dispose();
    chat.reset();
    retry.reset();
    chatview::MessageActionHooks::install({});
    backend::DizBackend::uninstall();
  }

  // Opens the room's chat for A, with the action controller on it.
  void openChat(backend::AccountGraph& graph, const QString& roomId) {
    // Must exist before the chat's parts, which take it by reference. It works on the fixture's
    // keys, and those are declared before it and so outlive it.
    retry = std::make_unique<chat::UndecryptableRetry>(keys);
    chat::ChatProvider::Parts parts{graph.roomsFacade(), *retry};
    parts.ownUserId = [&graph] { return graph.mirrorService().userId(); };
    chat = std::make_unique<chat::ChatProvider>(roomId, parts);
    runTask(chat->open(), 30000);
    // A failed opening is kept in loadError. If there is one, the assertion leaves this helper
    // before the action controller gets the chat.
    ASSERT_FALSE(chat->loadError()) << chat->loadError()->toStdString();
    actions.setProvider(chat.get());
  }

  // Cycles A until its chat holds the message with the reactions `matches` accepts.
  bool chatShows(NativeAccount& account, backend::AccountGraph& graph, const QString& eventId,
                 const std::function<bool(const backend::MessageReactions&)>& matches) {
    // Syncs anew on each round, since nothing else here brings events in. The message is looked up
    // through the action controller, so openChat must have run before. A message not yet held
    // counts as not matching; a predicate that accepts everything just waits for its arrival.
    return QTest::qWaitFor(
        [&] {
          syncInto(account, graph.roomMirror());
          const std::optional<DizMessage> message = actions.message(eventId);
          return message && matches(message->reactions);
        },
        30000);
  }

  // A room the account made for itself at level 50, where the event type needs 100.
  static QString roomBeyondReach(NativeAccount& account, backend::AccountGraph& graph, const std::string& type) {
    syncInto(account, graph.roomMirror());
    backend::NewRoomOptions options;
    options.name = QStringLiteral("Ankündigungen");
    options.encrypted = false;
    // The account stands at 50 in its own room and the given event type asks for 100, so the
    // server refuses that type. With "m.reaction" the account can still write messages; with
    // "m.room.message" it cannot.
    options.powerLevelOverride = Json{{"users", {{s(account.userId()), 50}}}, {"events", {{type, 100}}}};
    return runTask(graph.roomsFacade().createRoom(options), 30000);
  }

  // Declared before the retry that works on it, so it is destroyed after it.
  NoRoomKeys keys;
  std::unique_ptr<chat::UndecryptableRetry> retry;
  std::unique_ptr<chat::ChatProvider> chat;
  chatview::MessageActions actions;
  QList<std::pair<QString, std::chrono::milliseconds>> snacks;
  QList<std::pair<QString, QVariant>> pushed;
};

TEST_F(ReactionsOnNativeCore, ChipsToggleTheOwnReactionAndQuickReactionsAlwaysSend) {
  RoomPair pair = RoomPair::make("Reaktionen");
  backend::AccountGraph& graph = installFor(pair.a);
  syncInto(pair.a, graph.roomMirror());
  const QString eventId = RoomPair::sendConfirmed(pair.b, pair.roomId, QStringLiteral("Grillen am Samstag?"));
  runTask(bridge::nativeSendReaction(pair.b.mirror(), pair.roomId, eventId, kThumbsUp));
  openChat(graph, pair.roomId);
  const std::string a = pair.a.userId().toStdString();
  const std::string b = pair.b.userId().toStdString();
  // The toggle decides by the reactions the chat currently holds. Waiting for B's entry makes sure
  // that the next step starts from a chip that exists but is not A's.
  ASSERT_TRUE(chatShows(pair.a, graph, eventId, [](const auto& r) { return r.value(kThumbsUp).size() == 1; }));
  EXPECT_EQ(actions.entriesOf(*actions.message(eventId), pair.a.userId()).value(QStringLiteral("copy")), true);

  // A chip only B reacted with adds A's reaction.
  runTask(actions.runToggleReaction(eventId, kThumbsUp), 30000);
  EXPECT_EQ(serverReactions(pair.a, pair.roomId, eventId),
            (QList<std::pair<std::string, std::string>>{{b, s(kThumbsUp)}, {a, s(kThumbsUp)}}));
  // A's reaction must have come back through the sync before the next toggle. Only then does the
  // message hold the own entry with the event id to redact; before that the toggle would find none
  // and send.
  ASSERT_TRUE(chatShows(pair.a, graph, eventId, [](const auto& r) { return r.value(kThumbsUp).size() == 2; }));

  // The own chip takes it back: the server redacts A's reaction and keeps B's.
  runTask(actions.runToggleReaction(eventId, kThumbsUp), 30000);
  EXPECT_EQ(serverReactions(pair.a, pair.roomId, eventId),
            (QList<std::pair<std::string, std::string>>{{b, s(kThumbsUp)}}));
  ASSERT_TRUE(chatShows(pair.a, graph, eventId, [](const auto& r) { return r.value(kThumbsUp).size() == 1; }));

  // A quick reaction the user already gave goes to the core again; the core keeps one.
  runTask(actions.runSendReaction(eventId, kHeart), 30000);
  ASSERT_TRUE(chatShows(pair.a, graph, eventId, [](const auto& r) { return r.value(kHeart).size() == 1; }));
  // The counter belongs to the process and also holds the calls of earlier tests, so the
  // difference is what counts.
  const qint64 before = reactionCalls();
  runTask(actions.runSendReaction(eventId, kHeart), 30000);
  EXPECT_EQ(reactionCalls(), before + 1);
  // Two sends were handed to the core, yet the server holds a single heart from A. Quick reactions
  // leave the duplicate check to the core, unlike the toggle.
  EXPECT_EQ(serverReactions(pair.a, pair.roomId, eventId).count({a, s(kHeart)}), 1);
  EXPECT_TRUE(snacks.isEmpty());
}

TEST_F(ReactionsOnNativeCore, ADoubleTapOnAChipSendsOneReaction) {
  RoomPair pair = RoomPair::make("Doppeltipp");
  backend::AccountGraph& graph = installFor(pair.a);
  syncInto(pair.a, graph.roomMirror());
  const QString eventId = RoomPair::sendConfirmed(pair.b, pair.roomId, QStringLiteral("Wer kommt mit?"));
  openChat(graph, pair.roomId);
  ASSERT_TRUE(chatShows(pair.a, graph, eventId, [](const auto&) { return true; }));

  const qint64 callsBefore = reactionCalls();
  // Both calls return without waiting, and no event loop runs between them. The second therefore
  // meets the first while it is still marked as toggling, just as two quick taps would.
  actions.toggleReaction(eventId, kOpenMouth);
  actions.toggleReaction(eventId, kOpenMouth);
  // The mark is set as soon as the first toggle starts, so its disappearance means that the toggle
  // has ended and the server can be read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !actions.reactions().isToggling(eventId, kOpenMouth); }, 30000));
  EXPECT_EQ(serverReactions(pair.a, pair.roomId, eventId),
            (QList<std::pair<std::string, std::string>>{{pair.a.userId().toStdString(), s(kOpenMouth)}}));
  // The core would not send a second one either; the second tap must not even reach it.
  EXPECT_EQ(reactionCalls(), callsBefore + 1);
}

TEST_F(ReactionsOnNativeCore, AReactionTheRoomForbidsSaysSo) {
  RoomPair pair = RoomPair::accounts();
  backend::AccountGraph& graph = installFor(pair.a);
  // A may write but not react.
  const QString roomId = roomBeyondReach(pair.a, graph, "m.reaction");
  const QString eventId = RoomPair::sendConfirmed(pair.a, roomId, QStringLiteral("Bitte nur lesen"));
  openChat(graph, roomId);
  ASSERT_TRUE(chatShows(pair.a, graph, eventId, [](const auto&) { return true; }));

  // A has no reaction on this message, so the toggle sends. The refusal ends in the sender as a
  // notice, and the call itself does not throw.
  runTask(actions.runToggleReaction(eventId, kThumbsUp), 30000);
  ASSERT_EQ(snacks.size(), 1);
  EXPECT_EQ(snacks.first().first, QStringLiteral("Keine Berechtigung für Reaktionen in diesem Kanal."));
  EXPECT_EQ(snacks.first().second, std::chrono::milliseconds(2000));
  EXPECT_TRUE(serverReactions(pair.a, roomId, eventId).isEmpty());
}

TEST_F(ReactionsOnNativeCore, AFailedOwnTextOffersRetryAndCancelAndCancelTakesItAway) {
  RoomPair pair = RoomPair::accounts();
  backend::AccountGraph& graph = installFor(pair.a);
  // A may not write messages here.
  const QString roomId = roomBeyondReach(pair.a, graph, "m.room.message");
  // The room was just created, so the account's mirror may not know it yet. The chat is opened
  // once the facade can find it.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(pair.a, graph.roomMirror());
        return graph.roomsFacade().room(roomId).has_value();
      },
      30000));
  openChat(graph, roomId);
  // Finds the failed echo by its text and state, not by an id. It is called afresh after the retry
  // because the echo may then stand under another id.
  const auto failed = [&]() -> std::optional<DizMessage> {
    for (const DizMessage& message : chat->timeline()->messageSnapshot()) {
      if (message.body == QStringLiteral("Darf ich?") && message.sendState == backend::DizSendState::error) {
        return message;
      }
    }
    return std::nullopt;
  };
  // Unlike the actions, sendText passes the refusal on as an exception. The local echo stays in
  // the timeline in its error state, and retry and cancel work on that.
  EXPECT_ANY_THROW(runTask(chat->sendText(QStringLiteral("Darf ich?")), 30000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return failed().has_value(); }, 30000));
  const QString localId = failed()->eventId;
  actions.setEventId(localId);
  const QVariantMap entries = actions.entries();
  EXPECT_EQ(entries.value(QStringLiteral("retry")), true);
  EXPECT_EQ(entries.value(QStringLiteral("cancelSend")), true);

  // Sent again while the room still forbids it: it fails again and says why.
  runTask(actions.runRetrySend(localId), 30000);
  ASSERT_EQ(snacks.size(), 1);
  EXPECT_FALSE(snacks.first().first.isEmpty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return failed().has_value(); }, 30000));

  // Cancelled: the echo goes and nothing reaches the server.
  const QString againId = failed()->eventId;
  runTask(actions.runCancelSend(againId), 30000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !actions.message(againId).has_value(); }, 30000));
  // Still the one notice from the retry: cancelling succeeds without a message.
  EXPECT_EQ(snacks.size(), 1);
  for (const Json& event : RoomPair::serverEvents(pair.a, roomId)) {
    EXPECT_NE(event.value("content", Json::object()).value("body", std::string()), "Darf ich?");
  }
}

TEST_F(ReactionsOnNativeCore, ReplyForwardAndCopyActOnTheMessageTheChatHolds) {
  RoomPair pair = RoomPair::make("Antworten");
  backend::AccountGraph& graph = installFor(pair.a);
  syncInto(pair.a, graph.roomMirror());
  const QString eventId =
      RoomPair::sendConfirmed(pair.b, pair.roomId, QStringLiteral("> <@anna:hs> Wann?\n> gleich\n\nUm acht."));
  openChat(graph, pair.roomId);
  ASSERT_TRUE(chatShows(pair.a, graph, eventId, [](const auto&) { return true; }));
  // reply, forward and copyText take no id and act on the message set here.
  actions.setEventId(eventId);

  // Emptied first, so that text left from before cannot pass for the copied one.
  QGuiApplication::clipboard()->clear();
  actions.copyText();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Um acht.")) << "the quoted lines stay behind";
  ASSERT_EQ(snacks.size(), 1);
  EXPECT_EQ(snacks.first().first, QStringLiteral("Nachricht kopiert"));

  EXPECT_TRUE(actions.reply());
  ASSERT_TRUE(chat->replyTarget().has_value());
  EXPECT_EQ(chat->replyTarget()->eventId, eventId);

  actions.forward();
  // The route gets the whole message as its extra, so the forward page needs no lookup in the
  // chat.
  ASSERT_EQ(pushed.size(), 1);
  EXPECT_EQ(pushed.first().first, QStringLiteral("/forward"));
  EXPECT_EQ(pushed.first().second.value<DizMessage>().eventId, eventId);

  // A message the chat does not hold does nothing.
  actions.setEventId(QStringLiteral("$unbekannt"));
  EXPECT_FALSE(actions.reply());
  actions.forward();
  actions.copyText();
  EXPECT_EQ(pushed.size(), 1);
  EXPECT_EQ(snacks.size(), 1);
}

// The newest event of this type on the server that relates to the target, or null.
static Json serverEventFor(const Json& events, const std::string& type, const QString& target) {
  // Stays null if nothing matches. The loop runs to the end and overwrites earlier hits, so with
  // several edits the last in the list counts. A redaction names its target at the top level or
  // inside its content, depending on the room version, so both places are checked.
  Json found;
  for (const Json& event : events) {
    if (event.value("type", std::string()) != type) continue;
    const Json content = event.value("content", Json::object());
    const std::string relatesTo = content.value("m.relates_to", Json::object()).value("event_id", std::string());
    if (relatesTo == s(target) || event.value("redacts", std::string()) == s(target) ||
        content.value("redacts", std::string()) == s(target)) {
      found = event;
    }
  }
  return found;
}

// The pinned list of the room as the server keeps it.
static Json serverPins(const Json& events) {
  // An empty array stands both for a room that never had pins and for one whose pins were all
  // removed. Pins are room state that is replaced as a whole, so the last event counts.
  Json pinned = Json::array();
  for (const Json& event : events) {
    if (event.value("type", std::string()) == "m.room.pinned_events") {
      pinned = event.value("content", Json::object()).value("pinned", Json::array());
    }
  }
  return pinned;
}

TEST_F(ReactionsOnNativeCore, AMessageIsEditedPinnedReportedAndDeletedOnTheServer) {
  RoomPair pair = RoomPair::make("Aktionen");
  backend::AccountGraph& graph = installFor(pair.a);
  syncInto(pair.a, graph.roomMirror());
  const QString own = RoomPair::sendConfirmed(pair.a, pair.roomId, QStringLiteral("Treffen am Montag"));
  const QString others = RoomPair::sendConfirmed(pair.b, pair.roomId, QStringLiteral("Werbung"));
  const QString hidden = RoomPair::sendConfirmed(pair.b, pair.roomId, QStringLiteral("Nebensache"));
  openChat(graph, pair.roomId);
  // The message sent last is waited for; the two before it come earlier in the room's order.
  ASSERT_TRUE(chatShows(pair.a, graph, hidden, [](const auto&) { return true; }));

  // The creator may pin, edit the own message and remove the other's once the levels are in.
  actions.setEventId(own);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(pair.a, graph.roomMirror());
        return actions.entries().value(QStringLiteral("pin")).toBool();
      },
      30000))
      << "the pin entry once the room's power levels are cached";
  EXPECT_TRUE(actions.entries().value(QStringLiteral("edit")).toBool());
  EXPECT_TRUE(actions.entries().value(QStringLiteral("deleteForEveryone")).toBool());
  actions.setEventId(others);
  EXPECT_FALSE(actions.entries().value(QStringLiteral("edit")).toBool()) << "another member's message";
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(pair.a, graph.roomMirror());
        return actions.entries().value(QStringLiteral("deleteForEveryone")).toBool();
      },
      30000));

  // The edit goes out as a replacement of the own message.
  actions.setEventId(own);
  EXPECT_EQ(actions.editPrefill(), QStringLiteral("Treffen am Montag"));
  // The blanks around the text check the trimming: the server must get "Treffen am Freitag"
  // without them.
  runTask(actions.runSaveEdit(own, QStringLiteral(" Treffen am Freitag ")), 30000);
  const Json edit = serverEventFor(RoomPair::serverEvents(pair.a, pair.roomId), "m.room.message", own);
  ASSERT_FALSE(edit.is_null()) << "the server holds the edit";
  EXPECT_EQ(edit["content"]["m.new_content"].value("body", std::string()), "Treffen am Freitag");
  // Once the chat shows the edit, the same text again sends nothing.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(pair.a, graph.roomMirror());
        return actions.editPrefill() == QStringLiteral("Treffen am Freitag");
      },
      30000));
  // Counts all events of the room, so an edit sent in spite of the unchanged text would show as
  // one more, whatever its form.
  const size_t before = RoomPair::serverEvents(pair.a, pair.roomId).size();
  runTask(actions.runSaveEdit(own, QStringLiteral("Treffen am Freitag")), 30000);
  EXPECT_EQ(RoomPair::serverEvents(pair.a, pair.roomId).size(), before);

  // Pinned, then the pin taken off again.
  // The write is accepted locally and delivered by the state outbox.
  const auto serverPinsAre = [&](const Json& expected) {
    // Polls the server, because a finished toggle does not yet mean that the server has the new
    // pins.
    return QTest::qWaitFor([&] { return serverPins(RoomPair::serverEvents(pair.a, pair.roomId)) == expected; }, 30000);
  };
  runTask(actions.runTogglePin(own), 30000);
  EXPECT_TRUE(serverPinsAre(Json::array({s(own)})));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(pair.a, graph.roomMirror());
        return actions.entries().value(QStringLiteral("unpin")).toBool();
      },
      30000))
      << "the sheet offers the unpin";
  runTask(actions.runTogglePin(own), 30000);
  EXPECT_TRUE(serverPinsAre(Json::array()));

  // The report reaches the server with its reason text.
  chatview::MessageReport report;
  // The fields are set by name, as a QML form binds them. Reason 2 reads "Sonstiges", and the
  // trimmed details follow it after a colon in the text the server gets.
  report.setProperty("roomId", pair.roomId);
  report.setProperty("eventId", others);
  report.setReason(2);
  report.setProperty("details", QStringLiteral("  wirbt für Betrug "));
  QSignalSpy sent(&report, &chatview::MessageReport::sent);
  runTask(report.submitReport(), 30000);
  EXPECT_EQ(sent.size(), 1);
  EXPECT_FALSE(report.busy());
  // What arrived can be read only when the tests run on the fake server. On another one the sent
  // signal above is the check that remains.
  if (const FakeHomeserver* fake = TestHomeserver::instance().fake()) {
    const Json reports = fake->reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].value("event_id", std::string()), s(others));
    EXPECT_EQ(reports[0].value("reporter", std::string()), s(pair.a.userId()));
    EXPECT_EQ(reports[0].value("reason", std::string()), "Sonstiges: wirbt für Betrug");
  }

  // For everyone: the server redacts the other's message; for me: only this chat hides it.
  snacks.clear();
  // The flag chooses the reach: true redacts on the server, false merely puts the id into this
  // chat's hidden ones. The check for a null redaction further down confirms that the second kind
  // sent none.
  runTask(actions.runDeleteMessage(others, true), 30000);
  EXPECT_FALSE(serverEventFor(RoomPair::serverEvents(pair.a, pair.roomId), "m.room.redaction", others).is_null());
  runTask(actions.runDeleteMessage(hidden, false), 30000);
  EXPECT_TRUE(chat->hiddenEventIds().contains(hidden));
  const QList<DizMessage> visible = chat->visibleMessages();
  EXPECT_TRUE(std::none_of(visible.cbegin(), visible.cend(), [&](const DizMessage& m) { return m.eventId == hidden; }));
  EXPECT_TRUE(serverEventFor(RoomPair::serverEvents(pair.a, pair.roomId), "m.room.redaction", hidden).is_null());
  ASSERT_EQ(snacks.size(), 2);
  EXPECT_EQ(snacks.at(0).first, QStringLiteral("Nachricht gelöscht"));
}

TEST(MessageActionEntries, FollowTheMessageAndWhoseItIs) {
  const QString own = QStringLiteral("@anna:example.org");
  const auto message = [&](backend::DizMessageKind kind, bool mine, backend::DizSendState state, bool undecryptable) {
    DizMessage m;
    m.eventId = QStringLiteral("$m");
    m.kind = kind;
    m.senderId = mine ? own : QStringLiteral("@bert:example.org");
    m.sendState = state;
    m.isUndecryptable = undecryptable;
    return m;
  };
  using Kind = backend::DizMessageKind;
  using State = backend::DizSendState;
  // keysAgain follows the undecryptable mark and copy needs a text. Retry needs both the own
  // sender and the error state: the second row has both, the third fails on the sender, the fourth
  // on the state.
  const struct {
    DizMessage message;
    bool keysAgain, copy, retry;
  } cases[] = {
      {message(Kind::text, true, State::synced, false), false, true, false},
      {message(Kind::text, true, State::error, false), false, true, true},
      {message(Kind::text, false, State::error, false), false, true, false},
      {message(Kind::text, true, State::sending, false), false, true, false},
      {message(Kind::image, false, State::synced, false), false, false, false},
      {message(Kind::file, true, State::synced, false), false, false, false},
      {message(Kind::other, false, State::synced, true), true, false, false},
  };
  for (const auto& c : cases) {
    const QVariantMap entries = chatview::MessageActions::entriesOf(c.message, own);
    const std::string what = c.message.toText().toStdString() + " " + c.message.senderId.toStdString();
    EXPECT_EQ(entries.value(QStringLiteral("keysAgain")).toBool(), c.keysAgain) << what;
    EXPECT_EQ(entries.value(QStringLiteral("copy")).toBool(), c.copy) << what;
    EXPECT_EQ(entries.value(QStringLiteral("retry")).toBool(), c.retry) << what;
    // Compared with the retry column on purpose: both entries appear together or not at all.
    EXPECT_EQ(entries.value(QStringLiteral("cancelSend")).toBool(), c.retry) << what;
    EXPECT_TRUE(entries.value(QStringLiteral("reply")).toBool());
    EXPECT_TRUE(entries.value(QStringLiteral("forward")).toBool());
  }
  // Without a known own user id the message cannot count as the user's own, so even a failed one
  // gets no retry.
  EXPECT_FALSE(chatview::MessageActions::entriesOf(message(Kind::text, true, State::error, false), std::nullopt)
                   .value(QStringLiteral("retry"))
                   .toBool());
}

}  // namespace
}  // namespace diz::testing
