// The read marker's rules over a plugin room's messages: the quiet-message test in its four
// rules with the six core tools registered and with one missing, the test over the catalog's
// tools, the messages after the marker, the first confirmed message, and the chat's one box of
// several configs.

#include "plugins/framework/history/quiet_messages.h"
#include "backend/base/diz_message.h"
#include "plugins/framework/catalog/builtin_catalog.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/history/record_fold.h"

#include <gtest/gtest.h>

namespace diz::plugins::quiet_messages_test {
namespace {

using backend::DizMessage;
using backend::DizSendState;

const QString kMe = QStringLiteral("@ich:fake.test");
const QString kOther = QStringLiteral("@andere:fake.test");

QString s(const char* text) { return QString::fromUtf8(text); }

// The defaults describe a delivered, unredacted message at time 0 with an empty content object, so
// a case names only what it tests. The one value ms fills both time fields, which keeps them in
// agreement.
DizMessage message(const char* eventId, const char* type, const QString& sender, bool redacted = false,
                   DizSendState state = DizSendState::synced, qint64 ms = 0, Json content = Json::object()) {
  DizMessage m;
  m.eventId = s(eventId);
  m.eventType = s(type);
  m.senderId = sender;
  m.isRedacted = redacted;
  m.sendState = state;
  m.time = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
  m.timeMs = ms;
  m.content = std::move(content);
  return m;
}

TEST(QuietMessages, FourRulesInOrderWithTheToolsRegisteredAndOneMissing) {
  PluginCatalog catalog;
  registerBuiltins(catalog, nullptr);
  // The test goes by a type's prefix: even the made-up ending ".x" passes for each of the six
  // tools.
  const PluginTypeTest allSix = registeredToolTypeTest(catalog.roomTools);
  for (const char* tool : {"travel", "gruppenkasse", "shopping", "poll", "doodle", "todo"}) {
    EXPECT_TRUE(allSix(s("com.diz.") + s(tool) + s(".x"))) << tool;
  }
  // Stands for a catalog lacking one tool: types under the cash prefix are refused, the rest is
  // passed on. It holds allSix by reference and must not outlive it.
  const PluginTypeTest withoutCash = [&allSix](const QString& type) {
    return !type.startsWith(s("com.diz.gruppenkasse.")) && allSix(type);
  };
  EXPECT_EQ(timelinePluginEventTypes().size(), 17);
  struct Case {
    const char* name;
    DizMessage message;
    bool quietWithAll;
    bool quietWithoutCash;
  };
  // The first two rows turn quiet only when their tool is missing: withoutCash refuses the type,
  // and the type is one of the 17 timeline types. In row $4 the prefix is refused too, but "other"
  // is not among the 17, so the message still counts. Calls, own messages and redacted ones are
  // quiet whichever tools are there.
  const Case cases[] = {
      {"another's cash entry", message("$1", "com.diz.gruppenkasse.entry", kOther), false, true},
      {"another's cash config", message("$2", "com.diz.gruppenkasse.config", kOther), false, true},
      {"another's shopping item", message("$3", "com.diz.shopping.item", kOther), false, false},
      {"a type of a tool outside the set", message("$4", "com.diz.gruppenkasse.other", kOther), false, false},
      {"a call invite", message("$5", "m.call.invite", kOther), true, true},
      {"a call of the other form", message("$6", "org.matrix.call.hangup", kOther), true, true},
      {"an own message", message("$7", "m.room.message", kMe), true, true},
      {"an own record", message("$8", "com.diz.todo.task", kMe), true, true},
      {"another's message", message("$9", "m.room.message", kOther), false, false},
      {"another's redacted message", message("$10", "m.room.message", kOther, true), true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isQuietMessage(c.message, allSix, kMe), c.quietWithAll) << c.name;
    EXPECT_EQ(isQuietMessage(c.message, withoutCash, kMe), c.quietWithoutCash) << c.name;
  }
  EXPECT_FALSE(isQuietMessage(message("$7", "m.room.message", kMe), allSix, std::nullopt))
      << "without the own user id no message is own";
}

TEST(QuietMessages, TheMarkerMovesOnlyOverQuietMessagesToTheFirstDelivered) {
  PluginCatalog catalog;
  registerBuiltins(catalog, nullptr);
  const PluginTypeTest tools = registeredToolTypeTest(catalog.roomTools);
  // Newest first.
  const QList<DizMessage> withOthers{message("$n3", "com.diz.gruppenkasse.entry", kMe, false, DizSendState::sending),
                                     message("$n2", "com.diz.gruppenkasse.entry", kOther),
                                     message("$n1", "m.room.message", kOther), message("$mark", "m.room.message", kMe),
                                     message("$old", "m.room.message", kOther)};
  // The list runs from new to old, so the messages after the marker are those in front of it: $n3,
  // $n2 and $n1. The marker itself and $old stay out.
  const QList<DizMessage> after = messagesAfterMarker(withOthers, s("$mark"));
  ASSERT_EQ(after.size(), 3);
  // The own $n3 is quiet, but one message that isn't is enough to hold the marker back.
  EXPECT_FALSE(allQuietAfterReadMarker(tools, kMe, after)) << "another member's message and record";
  // $n3 is newer but still sending, so it is passed over.
  EXPECT_EQ(firstDeliveredMessage(withOthers)->eventId, s("$n2")) << "the newest one the server confirmed";

  const QList<DizMessage> onlyQuiet{message("$q3", "m.call.answer", kOther), message("$q2", "m.room.message", kMe),
                                    message("$q1", "m.room.message", kOther, true),
                                    message("$mark", "m.room.message", kMe)};
  // Each of the three is quiet for a different reason: $q3 is a call, $q2 is the user's own, $q1
  // is redacted.
  EXPECT_TRUE(allQuietAfterReadMarker(tools, kMe, messagesAfterMarker(onlyQuiet, s("$mark"))));
  EXPECT_FALSE(allQuietAfterReadMarker(tools, kMe, {})) << "an empty list moves nothing";
  // The count of 4 includes $mark, since nothing ends the walk through the list.
  EXPECT_EQ(messagesAfterMarker(onlyQuiet, std::nullopt).size(), 4) << "no marker: every message";
  EXPECT_EQ(messagesAfterMarker(onlyQuiet, s("$elsewhere")).size(), 4) << "a marker not loaded: every message";
  // Neither a message being sent nor a failed one counts as delivered, so the result is empty.
  EXPECT_FALSE(firstDeliveredMessage({message("$s", "m.room.message", kMe, false, DizSendState::sending),
                                      message("$e", "m.room.message", kMe, false, DizSendState::error)}));
}

TEST(RecordFold, TheChatsBoxIsTheLiveConfigWhoseFirstVersionCameFirst) {
  const QString type = s("com.diz.gruppenkasse.config");
  struct Case {
    const char* name;
    QList<DizMessage> messages;
    std::optional<QString> box;
  };
  // Versions of one record share the id in their content and differ in event id and time. A
  // version with deleted set ends its record.
  const auto version = [](const char* eventId, const char* id, qint64 ms, bool deleted = false) {
    Json content{{"id", id}};
    if (deleted) content["deleted"] = true;
    return message(eventId, "com.diz.gruppenkasse.config", kOther, false, DizSendState::synced, ms, content);
  };
  // In the first row m1_a wins with time 10 against 20, although "0" sorts before it. With both at
  // 10, m1_b sorts before m1_c. In the third row m1_a began first, but its newest version, at 30,
  // deletes it, which leaves "0".
  const Case cases[] = {
      {"a smaller id sent later", {version("$2", "0", 20), version("$1", "m1_a", 10)}, s("m1_a")},
      {"equal times: the smaller id", {version("$2", "m1_b", 10), version("$1", "m1_c", 10)}, s("m1_b")},
      {"the first one deleted",
       {version("$3", "m1_a", 30, true), version("$2", "0", 20), version("$1", "m1_a", 10)},
       s("0")},
      {"none", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(earliestLiveRecordId(groupRecordEvents(c.messages, type)), c.box) << c.name;
  }
}

}  // namespace
}  // namespace diz::plugins::quiet_messages_test
