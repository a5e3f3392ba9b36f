// The user's choices on one outbox entry: try a failed one again, keep the own version over a
// foreign one, discard after asking; and the title its card shows.

#include "native_test_env.h"

#include "backend/outbox/state_outbox.h"
#include "backend/outbox/state_outbox_sender.h"
#include "bridge/records.h"
#include "chat/outbox_entry_actions.h"
#include "outbox_road.h"
#include "run_task.h"
#include "wire_test_util.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;
using diz::bridge::DizSpiegel;
using diz::bridge::StateKeyContent;
using diz::chat::DiscardQuestion;
using diz::chat::OutboxEntryActions;
using diz::chat::outboxEntryTitle;
using diz::testing::runTask;

namespace {

// Room, event type and state key joined by "|", matching the entry that SetUp enqueues.
const QString kKey = QStringLiteral("!r|com.diz.todo|a");

// Builds a successful answer: the ok unit first, then the encoded list of state keys with their
// JSON content. A test scripts it as what the server holds when a delivery looks there.
QByteArray serverItems(std::initializer_list<std::pair<const char*, const char*>> items) {
  QList<StateKeyContent> list;
  for (const auto& [key, json] : items) list.append(StateKeyContent{s(key), s(json)});
  return okUnit() + diz::bridge::testing::encodeAll(list);
}

// Each test starts with one waiting entry under kKey, whose base is {"v":0} and whose own content
// has the title "Einkauf". Questions and snack bars are recorded instead of shown.
class OutboxActionsTest : public NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    handle = openMirror();
    provider = takenOverSessionProvider();
    outbox = std::make_unique<StateOutbox>([this] { return std::optional<DizSpiegel>(handle); });
    sender = std::make_shared<StateOutboxSender>(*outbox, nativeRoad(*provider));
    // Each answer is scripted before the call that takes it: one for the reload, then a stock of
    // fifty for the outbox's writes, so that later changes to the entry find one ready.
    theDouble().script(49, okText(QString()));
    runTask(outbox->reload());
    for (int i = 0; i < 50; ++i) theDouble().script(50, okUnit());
    // The first JSON is the base the change was made on, the second the user's own content, and
    // 100 the time of the change.
    runTask(outbox->enqueue(Json::parse(R"({"v":0})"), Json::parse(R"({"titel":"Einkauf","v":1})"), 100, s("!r"),
                            s("a"), std::nullopt, s("com.diz.todo")));
  }
  // Makes a fresh object on the shared outbox with each call. Without a sender, resend only
  // changes the entry, so its state can be checked before a delivery takes it away.
  OutboxEntryActions actions(bool withSender = true) {
    OutboxEntryActions::Parts parts{*outbox};
    if (withSender) parts.sender = [this] { return sender; };
    // Records the question and replies at once with the value `answer` has at that moment. The
    // default false stands for Abbrechen.
    parts.confirm = [this](DiscardQuestion question) -> QCoro::Task<bool> {
      questions.append(question);
      co_return answer;
    };
    // Puts text and milliseconds into one string, so "Verworfen" shown for four seconds is noted
    // as "Verworfen 4000".
    parts.snack = [this](const QString& text, std::chrono::milliseconds duration) {
      snacks.append(text + s(" ") + QString::number(duration.count()));
    };
    return OutboxEntryActions(std::move(parts));
  }
  // Looks the entry up anew each time and gives null once it is delivered or discarded. The
  // pointer leads into the outbox, so copy the entry to compare it across a change.
  const KorbEintrag* entry() const { return outbox->entry(kKey); }

  DizSpiegel handle;
  std::unique_ptr<NativeSessionProvider> provider;
  std::unique_ptr<StateOutbox> outbox;
  // Built from the outbox and the provider and declared after both, so this member is released
  // before them.
  std::shared_ptr<StateOutboxSender> sender;
  QList<DiscardQuestion> questions;
  QStringList snacks;
  bool answer = false;
};

TEST_F(OutboxActionsTest, ResendTriesAFailedEntryAgainAndDeliversItNow) {
  runTask(outbox->markFailed(kKey, s("M_FORBIDDEN")));
  // The server still holds the base {"v":0}, so there is no foreign change and the entry may be
  // sent.
  theDouble().script(5, serverItems({{"a", R"({"v":0})"}}));
  theDouble().script(21, okText(s("$e")));
  runTask(actions().resend(kKey));
  // The delivery may still run when resend returns, so the event loop turns until the entry is
  // gone.
  ASSERT_TRUE(QTest::qWaitFor([this] { return entry() == nullptr; }, 10000)) << "delivered and removed";
  EXPECT_EQ(callCountOf(21), 1);
}

TEST_F(OutboxActionsTest, ResendKeepsTheOwnVersionOverAForeignOne) {
  // Changes the waiting entry at 300, after it was enqueued at 100. The resend below must leave
  // version and created equal again.
  runTask(outbox->enqueue(std::nullopt, Json::parse(R"({"titel":"Einkauf","v":2})"), 300, s("!r"), s("a"), std::nullopt,
                          s("com.diz.todo")));
  runTask(outbox->markConflict(kKey, Json::parse(R"({"v":"fremd"})")));
  runTask(actions(false).resend(kKey));
  ASSERT_NE(entry(), nullptr);
  // The foreign content becomes the new base while the own content stays, which is what lets the
  // next delivery overwrite it.
  EXPECT_EQ(entry()->base, Json::parse(R"({"v":"fremd"})"));
  EXPECT_EQ(entry()->content, Json::parse(R"({"titel":"Einkauf","v":2})"));
  EXPECT_EQ(entry()->version, entry()->created);
  EXPECT_TRUE(entry()->isClean()) << "the card shows it waiting";
  EXPECT_EQ(callCountOf(5), 0) << "no delivery without one installed";

  // The next delivery finds the foreign content as the base and writes over it.
  theDouble().script(5, serverItems({{"a", R"({"v":"fremd"})"}}));
  theDouble().script(21, okText(s("$e")));
  // The server content now equals the base, so run() sees no conflict and counts one delivered
  // entry.
  EXPECT_EQ(runTask(sender->run()), 1);
  EXPECT_EQ(entry(), nullptr);
}

TEST_F(OutboxActionsTest, ResendLeavesACleanEntryAsItIs) {
  // A copy, because the delivery changes the entry that entry() points to.
  const KorbEintrag before = *entry();
  // {"v":"anders"} differs from the base {"v":0}, so the delivery notes it as foreign and sends
  // nothing.
  theDouble().script(5, serverItems({{"a", R"({"v":"anders"})"}}));
  runTask(actions().resend(kKey));
  // The entry stays this time, so the end of the run is the only thing to wait for.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !sender->isRunning(); }, 10000));
  ASSERT_NE(entry(), nullptr);
  EXPECT_EQ(entry()->content, before.content);
  EXPECT_EQ(entry()->foreign, Json::parse(R"({"v":"anders"})")) << "the delivery found a foreign change";
}

TEST_F(OutboxActionsTest, DiscardingAsksFirstAndOnlyLoeschenRemovesTheEntry) {
  runTask(outbox->markFailed(kKey, s("M_FORBIDDEN")));
  EXPECT_FALSE(runTask(actions().confirmDiscard(kKey)));
  ASSERT_EQ(questions.size(), 1);
  EXPECT_EQ(questions.at(0).title, s("Änderung verwerfen"));
  // The question shows the entry's title, here taken from its field "titel".
  EXPECT_EQ(questions.at(0).content, s("Einkauf"));
  EXPECT_EQ(questions.at(0).cancelLabel, s("Abbrechen"));
  EXPECT_EQ(questions.at(0).confirmLabel, s("Löschen"));
  EXPECT_NE(entry(), nullptr) << "Abbrechen changes nothing";
  EXPECT_TRUE(snacks.isEmpty());

  answer = true;
  EXPECT_TRUE(runTask(actions().confirmDiscard(kKey)));
  EXPECT_EQ(entry(), nullptr);
  EXPECT_EQ(snacks, QStringList{s("Verworfen 4000")});
  // The last write carries an empty list, so the entry is gone from the stored outbox too and not
  // just from memory.
  EXPECT_EQ(textAfterHandle(callsOf(50).last()), s("[]"));
}

TEST_F(OutboxActionsTest, TheQuestionIsInTheCurrentLanguage) {
  // Built by hand instead of through actions(), because pick has to be set here.
  OutboxEntryActions::Parts parts{*outbox};
  // Gets one text for each language code and returns the English one.
  parts.pick = [](const QVariantMap& byCode) { return byCode.value(s("en")).toString(); };
  parts.confirm = [this](DiscardQuestion question) -> QCoro::Task<bool> {
    questions.append(question);
    co_return true;
  };
  parts.snack = [this](const QString& text, std::chrono::milliseconds) { snacks.append(text); };
  OutboxEntryActions english(std::move(parts));
  EXPECT_TRUE(runTask(english.confirmDiscard(kKey)));
  ASSERT_EQ(questions.size(), 1);
  EXPECT_EQ(questions.at(0).title, s("Discard change"));
  EXPECT_EQ(questions.at(0).cancelLabel, s("Cancel"));
  EXPECT_EQ(questions.at(0).confirmLabel, s("Delete"));
  EXPECT_EQ(snacks, QStringList{s("Discarded")});
  // An entry that is gone is not asked about.
  EXPECT_FALSE(runTask(english.confirmDiscard(kKey)));
  EXPECT_EQ(questions.size(), 1);
}

TEST(OutboxEntryTitleTest, TheFirstTextFieldElseTheTypesLastPart) {
  struct Case {
    const char* name;
    const char* type;
    std::string content;
    QString title;
  };
  const QString sixty(60, QLatin1Char('x'));
  // "titel" wins over "name" even when it comes later in the JSON, and blank or non-string fields
  // are passed over. Without a usable field the last non-empty part of the type counts:
  // "list_item" becomes "List item", and "com.diz.kanban." gives "Kanban" although it ends in a
  // dot. "..." has no such part and is shown whole. Sixty characters stay as they are; of 61 the
  // first sixty remain, followed by "…".
  const Case cases[] = {
      {"titel first", "com.diz.todo", R"({"name":"Name","titel":"Titel"})", s("Titel")},
      {"blank skipped", "com.diz.todo", R"({"titel":"   ","name":"  Name  "})", s("Name")},
      {"not a text skipped", "com.diz.todo", R"({"title":7,"text":"Text"})", s("Text")},
      {"whitespace runs", "com.diz.todo", R"({"body":"a \n\t b"})", s("a b")},
      {"exactly 60", "com.diz.todo", std::string(R"({"titel":")") + std::string(60, 'x') + "\"}", sixty},
      {"cut after 60", "com.diz.todo", std::string(R"({"titel":")") + std::string(61, 'x') + "\"}", sixty + s("…")},
      {"from the type", "com.diz.shopping.list_item", R"({"v":1})", s("List item")},
      {"trailing dot", "com.diz.kanban.", R"([])", s("Kanban")},
      {"no part at all", "...", R"({})", s("...")},
  };
  for (const Case& c : cases) {
    KorbEintrag e;
    e.type = s(c.type);
    e.content = Json::parse(c.content);
    EXPECT_EQ(outboxEntryTitle(e), c.title) << c.name;
  }
}

}  // namespace
