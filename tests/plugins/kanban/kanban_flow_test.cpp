// A kanban board of two members end to end on the real native library against the home server
// of the integration tests, with ordinary sync, in a space whose vault is on and whose ring both
// hold. Anna (level 100) sets the board up; Bernd (level 0, cards open to members) adds cards and
// files, edits a card Anna moves meanwhile, is refused the deletion of Anna's card and writes its
// tombstone himself, which counts on neither device; Anna's cascades redact and delete in order,
// and the server holds every item only sealed. Both take the service from their composed account.

#include "matrix_http.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "test_homeserver.h"
#include "test_text.h"

#include "backend/base/error_text.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/mirror/umzug_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/session/native_session_provider.h"
#include "backend/state/room_state_access.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "backend/vault/vault_envelope.h"
#include "backend/vault/vault_ring_store.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/catalog/builtin_catalog.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/family_registry.h"
#include "plugins/framework/family_services.h"
#include "plugins/kanban/kanban_family.h"
#include "plugins/kanban/kanban_service.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace diz::testing::kanban_flow {
namespace {

using kanban::KanbanCard;
using kanban::KanbanService;

// Milliseconds, as an upper limit: qWaitFor returns as soon as its condition holds and keeps the
// event loop running meanwhile, which is what lets both devices sync.
constexpr int kWait = 60000;

// Builds the session text that startSyncLoop takes: user and device id under "meta", the access
// token under "tokens".
QString deviceSessionOf(const NativeAccount& account) {
  const Json session{
      {"meta", {{"user_id", account.credentials().userId}, {"device_id", account.credentials().deviceId}}},
      {"tokens", {{"access_token", account.credentials().accessToken}}}};
  return q(session.dump());
}

// Each call makes its own in-memory secure store and its own preferences, so the two accounts of
// the test share no local data and can only meet through the server or by an explicit hand-over.
// The options are moved into create, so they have to be complete before it.
std::shared_ptr<backend::AccountGraph> graphOf(const QString& preferencesFile) {
  backend::AccountGraph::Options options;
  options.homeServer = q(TestHomeserver::instance().baseUrl());
  options.stores.secureStore = std::make_shared<backend::InMemorySecureStore>();
  options.stores.preferences = std::make_shared<backend::PreferencesStore>(preferencesFile);
  std::shared_ptr<backend::AccountGraph> graph = backend::AccountGraph::create(std::move(options));
  QList<QString> roots;
  for (const std::string& pem : TestHomeserver::instance().rootCertificates()) roots.append(q(pem));
  graph->sessions().setRootCertificates(roots);
  // Answers yes without asking anybody, since no person is there to confirm during the test.
  graph->vaultRingStore().setOwnerCheck([](QString) -> QCoro::Task<bool> { co_return true; });
  return graph;
}

// Returns only once the mirror is loaded, so that code started afterwards finds the rooms of the
// first sync. ASSERT_TRUE needs the void return type.
void startLoop(backend::AccountGraph& graph, NativeAccount& account) {
  runTask(graph.umzugService().startSyncLoop(account.mirror(), deviceSessionOf(account)), 60000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph.roomMirror().isLoaded(); }, kWait));
}

// The state item as the server keeps it, read with the member's token.
HttpAnswer serverState(const NativeAccount& reader, const QString& roomId, const QString& type, const QString& key) {
  // Asks over plain HTTP, past the app's own reading of state, so the answer is what is stored and
  // not what a device makes of it. Room id and state key are escaped because they can hold
  // characters with a meaning in a URL path.
  return MatrixHttp(TestHomeserver::instance())
      .call("GET",
            "/_matrix/client/v3/rooms/" + MatrixHttp::escape(roomId.toStdString()) + "/state/" + type.toStdString() +
                "/" + MatrixHttp::escape(key.toStdString()),
            nullptr, reader.token());
}

// The reason of the redaction of the event, none while the server shows none.
std::optional<std::string> redactionReason(const NativeAccount& reader, const QString& roomId, const QString& eventId) {
  for (const Json& event : RoomPair::serverEvents(reader, roomId)) {
    if (event.value("type", std::string()) != "m.room.redaction") continue;
    // Depending on the room version, the redacted event's id stands at the top level of the
    // redaction or inside its content, so both places are read.
    const std::string redacts = event.value("redacts", event.at("content").value("redacts", std::string()));
    // A redaction without a reason gives an empty string, which callers can tell from nullopt, the
    // answer for no redaction at all.
    if (redacts == eventId.toStdString()) return event.at("content").value("reason", std::string());
  }
  return std::nullopt;
}

// Sorted, so a comparison does not depend on the order in which the cards are listed: "Plakat",
// "Flyer" becomes "Flyer", "Plakat".
QStringList titlesOf(const QList<KanbanCard>& cards) {
  QStringList titles;
  for (const KanbanCard& card : cards) titles.append(card.title);
  titles.sort();
  return titles;
}

// Keeps the order of the entries, unlike titlesOf, because the test removes the first attachment
// and expects the last to remain.
QStringList eventIdsOf(const QList<Json>& entries) {
  QStringList ids;
  for (const Json& entry : entries) ids.append(q(entry.value("event_id", std::string())));
  return ids;
}

// Holds one catalog for both accounts and one graph for each. The graphs are not made in SetUp,
// because compose needs the pair of accounts, which the test creates along with its rooms first.
class KanbanFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureNativeBridge();
    ASSERT_TRUE(dir.isValid());
    plugins::registerBuiltins(*catalog, nullptr);
    kanban::registerFamily(families);
  }
  // Also runs after a failed assertion, so a graph may be null or have no sync loop yet. Plugins
  // end first, then the loop stops while the mirror and caches it is given still exist, and only
  // then are the graphs released. For Bernd the plugins may end a second time here, as the test
  // already ends them in its last step.
  void TearDown() override {
    for (backend::AccountGraph* graph : {a.get(), b.get()}) {
      if (!graph) continue;
      plugins::endAccountPlugins(*graph);
      if (graph->mirrorService().syncLoop()) {
        runTask(
            graph->mirrorService().stopAndClear(graph->roomMirror(), graph->accountDataCache(), graph->stateCache()),
            30000);
      }
    }
    b.reset();
    a.reset();
    backend::DizBackend::uninstall();
  }
  // Anna's graph becomes the installed DizBackend, while Bernd's is reached only through its own
  // pointer. For each account the sync loop comes before the plugins, so these start on a loaded
  // mirror.
  void compose(RoomPair& pair) {
    plugins::AccountPlugins::Options options;
    options.catalog = catalog;
    a = graphOf(dir.filePath(QStringLiteral("anna.json")));
    backend::DizBackend::install(std::make_unique<backend::DizBackend>(a));
    startLoop(*a, pair.a);
    plugins::startAccountPlugins(*a, options);
    b = graphOf(dir.filePath(QStringLiteral("bernd.json")));
    startLoop(*b, pair.b);
    plugins::startAccountPlugins(*b, options);
  }

  // Must stay declared before families, which is built from a reference to this catalog; members
  // are initialised in the order of their declaration.
  std::shared_ptr<plugins::PluginCatalog> catalog = std::make_shared<plugins::PluginCatalog>();
  plugins::FamilyRegistry families{*catalog};
  // Declared before the graphs, so the folder with their preferences files is removed after them.
  QTemporaryDir dir;
  std::shared_ptr<backend::AccountGraph> a;
  std::shared_ptr<backend::AccountGraph> b;
};

// The steps build on each other and share their ids. Three cards matter: Bernd's first stays in
// the first column, his second is moved to the last, Anna's own lies in the middle one. So three
// cards are listed in step 5, two are left once the first column is deleted, and none after the
// board is.
TEST_F(KanbanFlow, TwoMembersKeepOneBoardInASealedSpace) {
  ASSERT_EQ(catalog->roomPlugins.byId(QStringLiteral("kanban"))->stateStore, QStringLiteral("kanban"))
      << "the room plugin names the account's service";
  RoomPair pair = RoomPair::accounts();
  MatrixHttp http(TestHomeserver::instance());
  // The levels a new space of the app sets: messages and cards open to members, other state
  // and redactions of others' events from level 50.
  Json request = Json::object();
  request["name"] = "Verein";
  request["preset"] = "private_chat";
  request["creation_content"] = Json{{"type", "m.space"}};
  request["invite"] = Json::array({pair.b.credentials().userId});
  // The entry for cards is what lets Bernd at level 0 write any card item, including a tombstone
  // on Anna's. Boards, columns and labels fall under state_default, so he cannot write those.
  request["power_level_content_override"] =
      Json{{"events_default", 0}, {"state_default", 50}, {"redact", 50}, {"events", Json{{"com.diz.kanban.card", 0}}}};
  const QString space =
      q(http.callOk("POST", "/_matrix/client/v3/createRoom", request, pair.a.token()).at("room_id").get<std::string>());
  http.callOk("POST", "/_matrix/client/v3/rooms/" + MatrixHttp::escape(space.toStdString()) + "/join", Json::object(),
              pair.b.token());
  // Bernd is not invited here; the board only refers to this room by its id, which he later reads
  // as targetId.
  const QString channel = q(http.callOk("POST", "/_matrix/client/v3/createRoom",
                                        Json{{"name", "Allgemein"}, {"preset", "private_chat"}}, pair.a.token())
                                .at("room_id")
                                .get<std::string>());
  compose(pair);
  ASSERT_TRUE(QTest::qWaitFor([&] { return a->roomsFacade().room(space) && b->roomsFacade().room(space); }, kWait));
  runTask(a->roomsFacade().loadFullState(space), kWait);
  // The ring Anna's device returns is merged into Bernd's store directly, so no key exchange has
  // to run. It has to happen before the first board item, since everything from here on is written
  // sealed.
  const backend::VaultKeyRing ring = runTask(a->vaultRingStore().enableVault(space), kWait);
  runTask(b->roomsFacade().loadFullState(space), kWait);
  runTask(b->vaultRingStore().mergeRing(space, ring), kWait);

  // Polls until the server holds the item as an envelope. The last answer is kept outside the
  // condition, so that the failure text and the search below can use it.
  const auto expectSealed = [&](const QString& type, const QString& key) {
    Json stored;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const HttpAnswer answer = serverState(pair.b, space, type, key);
          if (answer.status != 200) return false;
          stored = answer.json();
          return backend::isVaultEnvelope(stored);
        },
        kWait))
        << type.toStdString() << " " << key.toStdString() << " " << stored.dump();
    // Names and titles used on this board, plus a field name: "column_id" shows that the keys of
    // the content are hidden as well as its values.
    for (const char* plain : {"Flyer", "Plakat", "Team", "Offen", "Erledigt", "Dringend", "column_id"}) {
      EXPECT_EQ(stored.dump().find(plain), std::string::npos) << plain;
    }
  };

  KanbanService& annas = KanbanService::of(*a);
  KanbanService& bernds = KanbanService::of(*b);
  EXPECT_EQ(&annas, &KanbanService::of(*a)) << "kept by the account";

  // 1. Anna's board and its default columns.
  const plugins::SpaceBoard board =
      runTask(annas.createKanbanBoard(space, q("Team"), channel, plugins::PlaceKind::channel), kWait);
  runTask(annas.createDefaultKanbanColumns(space, board.id), kWait);
  // Default column ids are derived from the board id and the position, so a board "x" has
  // "col_x_0", "col_x_1" and "col_x_2".
  const QString open = QStringLiteral("col_") + board.id + QStringLiteral("_0");
  const QString doing = QStringLiteral("col_") + board.id + QStringLiteral("_1");
  const QString done = QStringLiteral("col_") + board.id + QStringLiteral("_2");
  const kanban::KanbanLabel label = runTask(annas.createKanbanLabel(space, board.id, 0xFFEF4444, q("Dringend")), kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // Board and columns are separate state items and may arrive in different syncs, so the
        // condition waits for both.
        const QList<plugins::SpaceBoard> boards = bernds.boardsOf(space);
        return boards.size() == 1 && bernds.loadKanbanColumns(space, board.id).size() == 3;
      },
      kWait))
      << "Bernd's index lists Anna's board after his sync";
  EXPECT_EQ(bernds.boardsOf(space).first().name, q("Team"));
  EXPECT_EQ(bernds.boardsOf(space).first().targetId, channel);
  QStringList columnIds;
  for (const kanban::KanbanColumn& column : bernds.loadKanbanColumns(space, board.id)) columnIds.append(column.id);
  // Compared unsorted: the loader has to return the columns in board order.
  EXPECT_EQ(columnIds, (QStringList{open, doing, done}));

  // 2. Bernd's two cards, at the end of "Offen".
  EXPECT_FALSE(b->roomsFacade().isAdmin(space));
  const KanbanCard first = runTask(bernds.createKanbanCard(space, board.id, open, q("Plakat")), kWait);
  const KanbanCard second = runTask(bernds.createKanbanCard(space, board.id, open, q("Flyer")), kWait);
  // Places count from 0 within a column, so the second card added to it gets 1.
  EXPECT_EQ(first.order, 0);
  EXPECT_EQ(second.order, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return annas.loadKanbanCards(space, board.id).size() == 2; }, kWait))
      << "Anna's loader lists both";
  EXPECT_EQ(titlesOf(annas.loadKanbanCards(space, board.id)), (QStringList{q("Flyer"), q("Plakat")}));

  // 3. Two files right after each other, then one removed.
  kanban::KanbanAttachmentService& files = bernds.attachments();
  // Both additions are started before either is awaited. Each changes the attachments of the same
  // card, so if one worked from a list read before the other had written, an entry would be lost.
  StartedTask<void> plan(files.addAttachment(space, first.id, {QByteArray("Plan"), q("plan.pdf")}, false));
  StartedTask<void> photo(files.addAttachment(space, first.id, {QByteArray("Foto"), q("foto.txt")}, false));
  ASSERT_TRUE(plan.finish(kWait) && photo.finish(kWait));
  ASSERT_FALSE(plan.error() || photo.error())
      << backend::errorText(plan.error()).toStdString() << " / " << backend::errorText(photo.error()).toStdString();
  ASSERT_EQ(files.currentAttachments(space, first.id).size(), 2) << "both entries are listed";
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<KanbanCard> seen = annas.cardOf(space, first.id);
        return seen && seen->attachments.size() == 2;
      },
      kWait));
  const QStringList attached = eventIdsOf(files.currentAttachments(space, first.id));
  runTask(files.removeAttachment(space, first.id, attached.first()), kWait);
  EXPECT_EQ(eventIdsOf(files.currentAttachments(space, first.id)), QStringList{attached.last()});
  std::optional<std::string> reason;
  // The condition assigns the reason it finds, so the check below reads the same answer without
  // asking the server again.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return (reason = redactionReason(pair.a, space, attached.first())).has_value(); }, kWait));
  EXPECT_EQ(*reason, "com.diz.plugin.cleanup");

  // 4. Anna moves Bernd's second card while he edits his older copy.
  const KanbanCard older = *bernds.cardOf(space, second.id);
  ASSERT_TRUE(QTest::qWaitFor([&] { return annas.cardOf(space, second.id).has_value(); }, kWait));
  runTask(annas.moveKanbanCard(space, second.id, done), kWait);
  // Bernd's device must know of the move before he saves, so that the save meets a card that
  // differs from his base.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<KanbanCard> seen = bernds.cardOf(space, second.id);
        return seen && seen->columnId == done;
      },
      kWait));
  KanbanCard edited = older;
  edited.title = q("Flyer A5");
  // Passing both copies shows which fields Bernd changed. Only the title differs, "Flyer" to
  // "Flyer A5", so the column of his outdated copy must not undo Anna's move.
  runTask(bernds.saveKanbanCard(space, edited, older), kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<KanbanCard> seen = annas.cardOf(space, second.id);
        return seen && seen->title == q("Flyer A5");
      },
      kWait))
      << "Anna's reloaded card has Bernd's title";
  EXPECT_EQ(annas.cardOf(space, second.id)->columnId, done);
  // The card had place 1 in its old column and gets 0 here, as the last column was empty.
  EXPECT_EQ(annas.cardOf(space, second.id)->order, 0);
  expectSealed(QStringLiteral("com.diz.kanban.board"), board.id);
  expectSealed(kanban::kColumnType, open);
  expectSealed(kanban::kCardType, first.id);
  expectSealed(kanban::kCardType, second.id);

  // 5. Bernd may not delete Anna's card, and his own tombstone of it counts nowhere.
  const KanbanCard annasCard = runTask(annas.createKanbanCard(space, board.id, doing, q("Saal buchen")), kWait);
  ASSERT_TRUE(QTest::qWaitFor([&] { return bernds.cardOf(space, annasCard.id).has_value(); }, kWait));
  try {
    runTask(bernds.deleteKanbanCard(space, annasCard.id), kWait);
    ADD_FAILURE() << "Bernd deleted Anna's card";
  } catch (const DizError& error) {
    EXPECT_EQ(error.message(), kanban::kDeleteRightText);
  }
  // Writes past the service and its check for the right to delete; the server accepts it because
  // card items need only level 0.
  runTask(b->roomStateAccess().writeState(space, kanban::kCardType, annasCard.id, Json{{"deleted", true}}), kWait);
  const QString bernd = q(pair.b.credentials().userId);
  // Waits for Bernd as the sender of the item. Without this the checks below could pass merely
  // because the tombstone had not arrived yet.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const backend::StateSenderMap cards = a->roomStateAccess().readStatesWithSender(space, kanban::kCardType);
        return cards.value(annasCard.id).sender == bernd;
      },
      kWait))
      << "Anna's device holds Bernd's tombstone";
  // The tombstone has replaced the card's state item, yet both devices go on showing the card as
  // it was before.
  EXPECT_TRUE(annas.cardOf(space, annasCard.id).has_value());
  EXPECT_TRUE(bernds.cardOf(space, annasCard.id).has_value());
  EXPECT_EQ(annas.loadKanbanCards(space, board.id).size(), 3);
  EXPECT_EQ(bernds.loadKanbanCards(space, board.id).size(), 3);

  // 6. Anna deletes "Offen": Bernd's first card and its file go first, then the column.
  runTask(annas.deleteKanbanColumn(space, board.id, open), kWait);
  EXPECT_FALSE(annas.cardOf(space, first.id));
  ASSERT_TRUE(QTest::qWaitFor([&] { return redactionReason(pair.a, space, attached.last()).has_value(); }, kWait));
  EXPECT_EQ(*redactionReason(pair.a, space, attached.last()), "com.diz.plugin.cleanup");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return bernds.loadKanbanColumns(space, board.id).size() == 2 && !bernds.cardOf(space, first.id); }, kWait));

  // Then the board: its cards are deleted, its columns and labels stay.
  runTask(annas.deleteKanbanBoard(space, board.id), kWait);
  EXPECT_TRUE(annas.boardsOf(space).isEmpty());
  // Anna's tombstone of her own card reads like Bernd's, so it counts once the server names her.
  ASSERT_TRUE(QTest::qWaitFor([&] { return annas.loadKanbanCards(space, board.id).isEmpty(); }, kWait))
      << titlesOf(annas.loadKanbanCards(space, board.id)).join(QStringLiteral(",")).toStdString();
  // The two remaining columns and the label are still live items, which is why they are expected
  // sealed below.
  EXPECT_EQ(annas.loadKanbanColumns(space, board.id).size(), 2);
  EXPECT_EQ(annas.loadKanbanLabels(space, board.id).size(), 1);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return bernds.boardsOf(space).isEmpty() && bernds.loadKanbanCards(space, board.id).isEmpty(); }, kWait));

  // Live items only as vault envelopes; a deletion as the bare tombstone, which the vault
  // leaves plain.
  for (const auto& [type, key] : {std::pair{kanban::kColumnType, doing}, std::pair{kanban::kColumnType, done},
                                  std::pair{kanban::kLabelType, label.id}}) {
    expectSealed(type, key);
  }
  for (const auto& entry : {std::pair{QStringLiteral("com.diz.kanban.board"), board.id},
                            std::pair{kanban::kColumnType, open}, std::pair{kanban::kCardType, first.id},
                            std::pair{kanban::kCardType, second.id}, std::pair{kanban::kCardType, annasCard.id}}) {
    // Named references, because the lambda below captures them, and structured bindings cannot be
    // captured before C++20.
    const QString& type = entry.first;
    const QString& key = entry.second;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          // Compares the whole content, so no title or other field may be left beside the mark.
          // The column and the first card got theirs from the column's deletion, the other two
          // cards from the board's.
          return serverState(pair.b, space, type, key).json() == Json{{"deleted", true}};
        },
        kWait))
        << type.toStdString() << " " << key.toStdString();
  }

  // The service goes with the account's sign-out.
  plugins::endAccountPlugins(*b);
  EXPECT_EQ(b->kept<KanbanService>(), nullptr);
}

}  // namespace
}  // namespace diz::testing::kanban_flow
