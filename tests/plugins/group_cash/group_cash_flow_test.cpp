// The group cash end to end on the real native library against the home server of the
// integration tests (a real one through VYNORA_TEST_HOMESERVER), with ordinary sync and the
// app's composition of the families. In a space whose vault is on and whose ring both hold, Anna
// makes a box for the channel "Urlaub" with a guest; Bernd, raised to level 50, sees it and adds
// an expense, Anna another; both devices show the same balances and payments, the server holds
// box and expenses only sealed, and Anna's deletion empties Bernd's expense too. In an encrypted
// chat the box lives on the timeline: Anna makes it, Bernd's changed expense shows at its newest,
// Anna's superseded versions are redacted by her alone, a later config of Bernd's with the id "0"
// does not replace the box, and opening the chat's store after a new sign-in leaves Bernd's
// message unread. Sign-out frees the index and the stores. The screens' controllers on both
// devices: Anna makes "Mallorca" for "Urlaub" through the box list and its editor, Bernd adds
// "Mietwagen" with the guest "Carla" from his editor, Anna's open box screen follows it to the
// balances and payments, her settling closes Bernd's box screen for additions, and in an
// encrypted chat Anna's chat view makes the box whose expense arrives on Bernd's box screen.

#include "fake_homeserver.h"
#include "matrix_http.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "test_homeserver.h"
#include "test_text.h"

#include "app/start/plugin_wiring.h"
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
#include "backend/timeline/room_timeline.h"
#include "backend/vault/vault_envelope.h"
#include "backend/vault/vault_ring_store.h"
#include "chats/visible_channels.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/catalog/builtin_catalog.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/family_registry.h"
#include "plugins/framework/history/account_timeline_stores.h"
#include "plugins/group_cash/group_cash_balances.h"
#include "plugins/group_cash/group_cash_box_index.h"
#include "plugins/group_cash/group_cash_list_screens.h"
#include "plugins/group_cash/group_cash_room_store.h"
#include "plugins/group_cash/group_cash_screens.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace diz::testing::group_cash_flow {
namespace {

using plugins::group_cash::GroupCashBox;
using plugins::group_cash::GroupCashBoxIndex;
using plugins::group_cash::GroupCashExpense;
using plugins::group_cash::GroupCashRoomStore;
namespace gc = plugins::group_cash;

constexpr int kWait = 60000;

QString deviceSessionOf(const NativeAccount& account) {
  const Json session{
      {"meta", {{"user_id", account.credentials().userId}, {"device_id", account.credentials().deviceId}}},
      {"tokens", {{"access_token", account.credentials().accessToken}}}};
  return q(session.dump());
}

std::shared_ptr<backend::AccountGraph> graphOf(const QString& preferencesFile) {
  backend::AccountGraph::Options options;
  options.homeServer = q(TestHomeserver::instance().baseUrl());
  options.stores.secureStore = std::make_shared<backend::InMemorySecureStore>();
  options.stores.preferences = std::make_shared<backend::PreferencesStore>(preferencesFile);
  std::shared_ptr<backend::AccountGraph> graph = backend::AccountGraph::create(std::move(options));
  QList<QString> roots;
  for (const std::string& pem : TestHomeserver::instance().rootCertificates()) roots.append(q(pem));
  graph->sessions().setRootCertificates(roots);
  graph->vaultRingStore().setOwnerCheck([](QString) -> QCoro::Task<bool> { co_return true; });
  return graph;
}

void startLoop(backend::AccountGraph& graph, NativeAccount& account) {
  runTask(graph.umzugService().startSyncLoop(account.mirror(), deviceSessionOf(account)), 60000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph.roomMirror().isLoaded(); }, kWait));
}

// The state item as the server keeps it, read with the member's token.
HttpAnswer serverState(const NativeAccount& reader, const QString& roomId, const QString& type, const QString& key) {
  return MatrixHttp(TestHomeserver::instance())
      .call("GET",
            "/_matrix/client/v3/rooms/" + MatrixHttp::escape(roomId.toStdString()) + "/state/" + type.toStdString() +
                "/" + MatrixHttp::escape(key.toStdString()),
            nullptr, reader.token());
}

class GroupCashFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureNativeBridge();
    ASSERT_TRUE(dir.isValid());
    plugins::registerBuiltins(*catalog, nullptr);
    app::registerAppFamilies(families);
  }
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
  // Both accounts started as the app starts them: the families' stores and the catalog.
  void compose(RoomPair& pair) {
    a = graphOf(dir.filePath(QStringLiteral("anna.json")));
    backend::DizBackend::install(std::make_unique<backend::DizBackend>(a));
    startLoop(*a, pair.a);
    plugins::startAccountPlugins(*a, options());
    b = graphOf(dir.filePath(QStringLiteral("bernd.json")));
    startLoop(*b, pair.b);
    plugins::startAccountPlugins(*b, options());
  }
  plugins::AccountPlugins::Options options() const {
    plugins::AccountPlugins::Options made;
    made.roomStores = families.roomStores();
    made.catalog = catalog;
    return made;
  }

  std::shared_ptr<plugins::PluginCatalog> catalog = std::make_shared<plugins::PluginCatalog>();
  plugins::FamilyRegistry families{*catalog};
  QTemporaryDir dir;
  std::shared_ptr<backend::AccountGraph> a;
  std::shared_ptr<backend::AccountGraph> b;
};

QStringList balanceLines(const QList<GroupCashExpense>& expenses, const QHash<QString, QString>& names) {
  QStringList lines;
  const QList<gc::GroupCashBalance> found = gc::balances(expenses, names);
  for (const gc::GroupCashBalance& balance : found) {
    lines.append(balance.name + QLatin1Char(' ') + gc::formatGroupCashAmount(balance.balance, q("EUR")));
  }
  for (const gc::SettlementTransfer& transfer : gc::settlementSuggestions(found)) {
    lines.append(transfer.payerName + QStringLiteral(" → ") + transfer.receiverName + QLatin1Char(' ') +
                 gc::formatGroupCashAmount(transfer.amount, q("EUR")));
  }
  return lines;
}

TEST_F(GroupCashFlow, ASpacesBoxIsSharedSettledInBalancesKeptSealedAndDeletedWithEveryExpense) {
  RoomPair pair = RoomPair::accounts();
  const QString anna = q(pair.a.credentials().userId);
  const QString bernd = q(pair.b.credentials().userId);
  MatrixHttp http(TestHomeserver::instance());
  Json request = Json::object();
  request["name"] = "Freunde";
  request["preset"] = "private_chat";
  request["creation_content"] = Json{{"type", "m.space"}};
  request["invite"] = Json::array({pair.b.credentials().userId});
  // The box types stand at the space's "state_default" 50, as new spaces leave them.
  request["power_level_content_override"] = Json{{"state_default", 50}};
  const QString space =
      q(http.callOk("POST", "/_matrix/client/v3/createRoom", request, pair.a.token()).at("room_id").get<std::string>());
  http.callOk("POST", "/_matrix/client/v3/rooms/" + MatrixHttp::escape(space.toStdString()) + "/join", Json::object(),
              pair.b.token());
  Json channelRequest{{"name", "Urlaub"}, {"preset", "private_chat"}};
  const QString channel = q(http.callOk("POST", "/_matrix/client/v3/createRoom", channelRequest, pair.a.token())
                                .at("room_id")
                                .get<std::string>());
  // Anna raises Bernd to level 50.
  Json levels = http.callOk(
      "GET", "/_matrix/client/v3/rooms/" + MatrixHttp::escape(space.toStdString()) + "/state/m.room.power_levels/",
      nullptr, pair.a.token());
  levels["users"][pair.b.credentials().userId] = 50;
  http.callOk("PUT",
              "/_matrix/client/v3/rooms/" + MatrixHttp::escape(space.toStdString()) + "/state/m.room.power_levels/",
              levels, pair.a.token());
  compose(pair);
  ASSERT_TRUE(QTest::qWaitFor([&] { return a->roomsFacade().room(space) && b->roomsFacade().room(space); }, kWait));

  // Anna switches the space's vault on; Bernd holds its ring.
  runTask(a->roomsFacade().loadFullState(space), kWait);
  const backend::VaultKeyRing ring = runTask(a->vaultRingStore().enableVault(space), kWait);
  runTask(b->roomsFacade().loadFullState(space), kWait);
  runTask(b->vaultRingStore().mergeRing(space, ring), kWait);
  ASSERT_TRUE(QTest::qWaitFor([&] { return b->roomStateAccess().canWriteState(space, gc::kExpenseType); }, kWait))
      << "Bernd's level 50 reached his device";

  GroupCashBoxIndex& annas = GroupCashBoxIndex::of(*a);
  const GroupCashBox made = runTask(annas.createBox(space, q("EUR"), q("Mallorca"), channel, q("channel")), kWait);
  const GroupCashBox box = runTask(annas.addCustomMember(space, made, q("Carla")), kWait);
  const QString carla = box.customMembers.firstKey();
  EXPECT_EQ(annas.boxForChannel(space, channel)->id, box.id) << "the module entries' reader finds it";

  GroupCashBoxIndex& bernds = GroupCashBoxIndex::of(*b);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<GroupCashBox> seen = bernds.boxForChannel(space, channel);
        return seen && seen->customMembers.contains(carla);
      },
      kWait))
      << "Bernd's index lists Anna's box with its guest after his sync";
  EXPECT_EQ(bernds.boxesOf(space).first().name, q("Mallorca"));

  gc::GroupCashBoxStore berndsBox = gc::GroupCashBoxStore::of(*b, space);
  const GroupCashExpense finca =
      runTask(berndsBox.addExpense(9000, q("EUR"), box.id, bernd, {anna, bernd, carla}, q("Finca")), kWait);
  gc::GroupCashBoxStore annasBox = gc::GroupCashBoxStore::of(*a, space);
  runTask(annasBox.addExpense(3000, q("EUR"), box.id, anna, {anna, bernd}, q("Mietwagen")), kWait);

  const QHash<QString, QString> names{{anna, q("A")}, {bernd, q("B")}, {carla, q("Carla")}};
  const QStringList expected{q("B 45,00 €"), q("A -15,00 €"), q("Carla -30,00 €"), q("Carla → B 30,00 €"),
                             q("A → B 15,00 €")};
  for (gc::GroupCashBoxStore* device : {&annasBox, &berndsBox}) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return device->expensesOf(box.id).size() == 2; }, kWait));
    EXPECT_EQ(balanceLines(device->expensesOf(box.id), names), expected);
  }
  EXPECT_EQ(annasBox.expensesOf(box.id).last().createdBy, bernd) << "the author is the entry's sender";

  // The server holds the box and the expenses only as envelopes.
  std::map<QString, Json> envelopes;
  for (const auto& entry : {std::pair{gc::kBoxType, box.id}, std::pair{gc::kExpenseType, box.id + q("_") + finca.id}}) {
    const auto& type = entry.first;
    const auto& key = entry.second;
    Json stored;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const HttpAnswer answer = serverState(pair.b, space, type, key);
          if (answer.status != 200) return false;
          stored = answer.json();
          return true;
        },
        kWait))
        << type.toStdString();
    EXPECT_TRUE(backend::isVaultEnvelope(stored)) << stored.dump();
    envelopes[type + q("/") + key] = stored;
    EXPECT_EQ(stored.dump().find("Mallorca"), std::string::npos);
    EXPECT_EQ(stored.dump().find("Finca"), std::string::npos);
  }

  // Anna deletes the box: Bernd's expense goes with hers, and his index lists no box.
  runTask(annas.deleteBox(space, box.id), kWait);
  EXPECT_TRUE(annas.boxesOf(space).isEmpty());
  EXPECT_TRUE(annas.expensesOf(space).isEmpty()) << "both expenses emptied, Bernd's included";
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QList<GroupCashExpense> left = bernds.expensesOf(space);
        return bernds.boxesOf(space).isEmpty() &&
               std::none_of(left.cbegin(), left.cend(), [&](const GroupCashExpense& e) { return e.paidBy == anna; });
      },
      kWait));
  // Bernd's own expense is emptied on the server by Anna's deletion (his device shows its own
  // write until the server confirms it, so the server is asked).
  const QString fincaKey = box.id + q("_") + finca.id;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const HttpAnswer answer = serverState(pair.b, space, gc::kExpenseType, fincaKey);
        return answer.status == 200 && answer.json() != envelopes[gc::kExpenseType + q("/") + fincaKey];
      },
      kWait));

  // Sign-out frees the index.
  plugins::endAccountPlugins(*b);
  EXPECT_EQ(b->kept<GroupCashBoxIndex>(), nullptr);
}

TEST_F(GroupCashFlow, AChatsBoxOnTheTimelineFoldsAlikeOnBothDevicesAndLeavesOthersMessagesUnread) {
  RoomPair pair = RoomPair::make("Kasse", true);
  const QString chat = pair.roomId;
  const QString anna = q(pair.a.credentials().userId);
  const QString bernd = q(pair.b.credentials().userId);
  compose(pair);
  ASSERT_TRUE(QTest::qWaitFor([&] { return a->roomsFacade().room(chat) && b->roomsFacade().room(chat); }, kWait));

  const std::shared_ptr<GroupCashRoomStore> annas = GroupCashRoomStore::of(*a, chat);
  ASSERT_TRUE(annas) << "the catalog's key names the store";
  runTask(annas->ensureLoaded(), kWait);
  const GroupCashBox made = runTask(annas->createConfig(q("EUR"), q("WG-Kasse")), kWait);
  const GroupCashBox withGuest = runTask(annas->addCustomMember(made, q("Carla")), kWait);
  const GroupCashBox box = runTask(annas->addCustomMember(withGuest, q("Dora")), kWait);

  const std::shared_ptr<GroupCashRoomStore> bernds = GroupCashRoomStore::of(*b, chat);
  runTask(bernds->ensureLoaded(), kWait);
  ASSERT_TRUE(QTest::qWaitFor([&] { return bernds->box() && bernds->box()->customMembers.size() == 2; }, kWait));
  EXPECT_EQ(bernds->box()->id, box.id);
  GroupCashExpense expense =
      runTask(bernds->addExpense(1200, q("EUR"), box.id, bernd, {anna, bernd}, q("Pizza")), kWait);
  expense.title = q("Pizza und Salat");
  runTask(bernds->updateExpense(expense), kWait);
  expense.title = q("Pizza, Salat, Wein");
  expense.amountCents = 2400;
  runTask(bernds->updateExpense(expense), kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return annas->expensesOf(box.id).size() == 1 && annas->expensesOf(box.id).first().amountCents == 2400; },
      kWait))
      << "Anna sees the newest version";
  EXPECT_EQ(annas->expensesOf(box.id).first().title, q("Pizza, Salat, Wein"));
  EXPECT_EQ(annas->expensesOf(box.id).first().createdBy, bernd);

  // A config of Bernd's with the id "0", sent later, does not replace the box.
  Json forged =
      gc::timelineRecordContent(q("0"), box.copyWith(std::nullopt, std::nullopt, QMap<QString, QString>{}).toJson());
  forged["name"] = "Fremd";
  runTask(bernds->sendEvent(gc::kConfigType, forged), kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const backend::DizMessage& message : annas->timeline()->messageSnapshot()) {
          if (message.eventType == gc::kConfigType && message.content->value("id", std::string()) == "0") return true;
        }
        return false;
      },
      kWait));
  annas->rebuild();
  EXPECT_EQ(annas->box()->id, box.id);
  EXPECT_EQ(annas->box()->name, q("WG-Kasse"));

  // Anna's superseded own version of the config is redacted with the reason, by her; nobody
  // redacts another member's events; the config's first version stays.
  std::map<std::string, std::string> senders;
  std::vector<Json> redactions;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        redactions.clear();
        for (const Json& event : RoomPair::serverEvents(pair.a, chat)) {
          senders[event.value("event_id", std::string())] = event.value("sender", std::string());
          if (event.value("type", std::string()) == "m.room.redaction" &&
              event.value("sender", std::string()) == pair.a.credentials().userId) {
            redactions.push_back(event);
          }
        }
        return !redactions.empty();
      },
      kWait))
      << "Anna's superseded config version is redacted";
  for (const Json& redaction : RoomPair::serverEvents(pair.a, chat)) {
    if (redaction.value("type", std::string()) != "m.room.redaction") continue;
    const std::string redacts = redaction.value("redacts", redaction.at("content").value("redacts", std::string()));
    EXPECT_EQ(redaction.at("content").value("reason", std::string()), "com.diz.plugin.cleanup");
    EXPECT_EQ(senders[redacts], redaction.value("sender", std::string())) << "only own versions";
  }

  // Bernd writes a message, then an expense; Anna signs in again and opens a fresh store of the
  // chat: her read marker stays before his message.
  runTask(bernds->sendEvent(q("m.room.message"), Json{{"msgtype", "m.text"}, {"body", "Wer zahlt die Getränke?"}}),
          kWait);
  QString message;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const backend::DizMessage& seen : annas->timeline()->messageSnapshot()) {
          if (seen.senderId == bernd && seen.eventType == q("m.room.message") && seen.isConfirmed()) {
            message = seen.eventId;
            return true;
          }
        }
        return false;
      },
      kWait))
      << "Anna's device has Bernd's message";
  const GroupCashExpense drinks =
      runTask(bernds->addExpense(800, q("EUR"), box.id, bernd, {anna, bernd}, q("Getränke")), kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return a->roomsFacade().room(chat) && a->roomsFacade().room(chat)->latestEventId &&
               annas->entries().contains(drinks.id);
      },
      kWait));
  plugins::endAccountPlugins(*a);
  EXPECT_FALSE(plugins::AccountTimelineStores::find(*a)) << "sign-out frees the stores";
  plugins::startAccountPlugins(*a, options());
  const std::shared_ptr<GroupCashRoomStore> fresh = GroupCashRoomStore::of(*a, chat);
  EXPECT_NE(fresh, annas);
  runTask(fresh->ensureLoaded(), kWait);
  EXPECT_EQ(fresh->box()->id, box.id);
  EXPECT_TRUE(fresh->entries().contains(drinks.id));
  const std::optional<QString> marker = a->roomsFacade().ownReadMarker(chat);
  EXPECT_NE(marker, std::optional<QString>(message)) << "Bernd's message stays unread";
  for (const backend::DizMessage& seen : fresh->timeline()->messageSnapshot()) {
    if (seen.senderId == bernd && seen.eventType == gc::kEntryType) {
      EXPECT_NE(marker, std::optional<QString>(seen.eventId)) << "nor passed over by his record";
    }
  }
}

// What a box screen of the device takes from its own account.
gc::GroupCashServices servicesOf(backend::AccountGraph& graph, const QString& own) {
  gc::GroupCashServices services;
  backend::RoomsFacade* rooms = &graph.roomsFacade();
  services.loadMembers = [rooms](QString roomId) { return rooms->loadMembers(std::move(roomId)); };
  services.ownUserId = [own] { return own; };
  return services;
}

QString amountOf(plugins::KeyedRowModel* rows, const QString& key) {
  for (const QVariantMap& row : rows->rows()) {
    if (row.value(q("key")).toString() == key) return row.value(q("amount")).toString();
  }
  return {};
}

TEST_F(GroupCashFlow, TheScreensOfTwoMembersShareABoxItsBalancesAndItsSettling) {
  RoomPair pair = RoomPair::accounts();
  const QString anna = q(pair.a.credentials().userId);
  const QString bernd = q(pair.b.credentials().userId);
  MatrixHttp http(TestHomeserver::instance());
  Json request = Json::object();
  request["name"] = "Reisegruppe";
  request["preset"] = "private_chat";
  request["creation_content"] = Json{{"type", "m.space"}};
  request["invite"] = Json::array({pair.b.credentials().userId});
  request["power_level_content_override"] = Json{{"state_default", 50}};
  const QString space =
      q(http.callOk("POST", "/_matrix/client/v3/createRoom", request, pair.a.token()).at("room_id").get<std::string>());
  const std::string spacePath = "/_matrix/client/v3/rooms/" + MatrixHttp::escape(space.toStdString());
  http.callOk("POST", spacePath + "/join", Json::object(), pair.b.token());
  const QString channel = q(http.callOk("POST", "/_matrix/client/v3/createRoom",
                                        Json{{"name", "Urlaub"}, {"preset", "private_chat"}}, pair.a.token())
                                .at("room_id")
                                .get<std::string>());
  http.callOk("PUT", spacePath + "/state/m.space.child/" + MatrixHttp::escape(channel.toStdString()),
              Json{{"via", Json::array({"localhost"})}}, pair.a.token());
  compose(pair);
  ASSERT_TRUE(QTest::qWaitFor([&] { return a->roomsFacade().room(space) && b->roomsFacade().room(space); }, kWait));
  runTask(a->roomsFacade().loadFullState(space), kWait);
  const backend::VaultKeyRing ring = runTask(a->vaultRingStore().enableVault(space), kWait);
  runTask(b->roomsFacade().loadFullState(space), kWait);
  runTask(b->vaultRingStore().mergeRing(space, ring), kWait);

  // 1. Anna's box list and its editor: "Mallorca", EUR, the channel "Urlaub".
  gc::GroupCashBoxListController list;
  list.setSpaceId(space);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list.loading(); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const backend::DizRoom& known : chatlist::visibleChannelsOfSpace(space)) {
          if (known.roomId == channel) return true;
        }
        return false;
      },
      kWait));
  gc::GroupCashBoxEditorController form;
  form.setSpaceId(space);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.loading(); }, kWait));
  form.setName(q("Mallorca"));
  form.setCurrency(q("EUR"));
  form.setTargetId(channel);
  const QVariantMap result = form.submit();
  ASSERT_FALSE(result.isEmpty());
  ASSERT_TRUE(runTask(list.runCreate(result), kWait));
  ASSERT_EQ(list.boxes()->rowCountValue(), 1);
  EXPECT_EQ(list.boxes()->rowAt(0).value(q("target")).toString(), q("Channel: Urlaub"));
  const QString boxId = list.boxes()->rowAt(0).value(q("key")).toString();
  // Anna raises Bernd to level 50.
  Json levels = http.callOk("GET", spacePath + "/state/m.room.power_levels/", nullptr, pair.a.token());
  levels["users"][pair.b.credentials().userId] = 50;
  http.callOk("PUT", spacePath + "/state/m.room.power_levels/", levels, pair.a.token());
  ASSERT_TRUE(QTest::qWaitFor([&] { return b->roomStateAccess().canWriteState(space, gc::kExpenseType); }, kWait));

  // Anna's box screen is open on her device, following the space's notices.
  gc::GroupCashScreenController annas;
  annas.setRoomId(space);
  annas.setBoxId(boxId);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !annas.loading(); }, kWait));
  EXPECT_TRUE(annas.isOpen());

  // 2. Bernd's box screen and editor: "Mietwagen" 90,00 € with the guest "Carla", who joins.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return GroupCashBoxIndex::of(*b).boxForChannel(space, channel).has_value(); }, kWait));
  gc::GroupCashScreenController bernds;
  bernds.setServices(servicesOf(*b, bernd));
  bernds.setBoxId(boxId);
  bernds.setAccess(std::make_shared<gc::GroupCashBoxStore>(gc::GroupCashBoxStore::of(*b, space)));
  bernds.followState(b->roomMirror());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bernds.loading(); }, kWait));
  ASSERT_TRUE(runTask(bernds.runEditorStart(QString()), kWait));
  gc::GroupCashExpenseEditorController editor;
  editor.start(&bernds, QString());
  editor.setDescription(q("Mietwagen"));
  editor.setAmountText(q("90,00"));
  ASSERT_TRUE(runTask(editor.runAddGuest(q("Carla")), kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor.split().size() == 3; }, kWait)) << "Carla joins the split";
  EXPECT_EQ(editor.payer(), bernd);
  ASSERT_TRUE(runTask(editor.runSave(), kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return bernds.shownExpenses().size() == 1; }, kWait));
  const QString carla = bernds.box()->customMembers.firstKey();

  // 3. Anna's open screen follows: the expense, the balances and who pays whom.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // The guest's name comes with the box's own notice, which may follow the expense's.
        return annas.expenses()->rowCountValue() == 1 && amountOf(annas.balances(), carla) == q("-30,00 €") &&
               annas.names().value(carla) == q("Carla");
      },
      kWait));
  EXPECT_EQ(annas.expenses()->rowAt(0).value(q("title")).toString(), q("Mietwagen"));
  EXPECT_EQ(amountOf(annas.balances(), bernd), q("60,00 €"));
  EXPECT_EQ(amountOf(annas.balances(), anna), q("-30,00 €"));
  EXPECT_EQ(annas.sections()->rowCountValue(), 3) << "the ring";
  QStringList payments;
  for (const QVariantMap& row : annas.suggestions()->rows()) {
    payments << row.value(q("payer")).toString() + q(" zahlt ") + row.value(q("receiver")).toString() + q(" ") +
                    row.value(q("amount")).toString();
  }
  const QString annaName = annas.names().value(anna);
  const QString berndName = annas.names().value(bernd);
  EXPECT_EQ(payments.size(), 2);
  EXPECT_TRUE(payments.contains(annaName + q(" zahlt ") + berndName + q(" 30,00 €")))
      << payments.join(q(" | ")).toStdString();
  EXPECT_TRUE(payments.contains(q("Carla zahlt ") + berndName + q(" 30,00 €")))
      << payments.join(q(" | ")).toStdString();

  // 4. Anna settles; Bernd's screen loses its additions, his swipe still deletes.
  ASSERT_TRUE(runTask(annas.runSettle(), kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bernds.isOpen(); }, kWait)) << "Bernd's screen follows the settling";
  EXPECT_FALSE(runTask(bernds.runEditorStart(QString()), kWait));
  ASSERT_TRUE(runTask(bernds.runDelete(bernds.shownExpenses().first().id), kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return annas.expenses()->rowCountValue() == 0; }, kWait));
}

TEST_F(GroupCashFlow, AChatsCashViewMakesTheBoxAndBerndsBoxScreenFollowsItsExpenses) {
  RoomPair pair = RoomPair::make("Kasse", true);
  const QString chat = pair.roomId;
  const QString anna = q(pair.a.credentials().userId);
  compose(pair);
  ASSERT_TRUE(QTest::qWaitFor([&] { return a->roomsFacade().room(chat) && b->roomsFacade().room(chat); }, kWait));

  // 5. Anna's chat view: no box yet, "Kasse anlegen", then the box screen over the chat's store.
  gc::GroupCashChatController view;
  view.setRoomId(chat);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view.loading(); }, kWait));
  EXPECT_FALSE(view.hasBox());
  ASSERT_TRUE(runTask(view.runCreate(q("Kasse"), q("EUR")), kWait));
  ASSERT_TRUE(view.hasBox());
  gc::GroupCashScreenController annas;
  annas.setChat(true);
  annas.setRoomId(chat);
  annas.setBoxId(view.boxId());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !annas.loading(); }, kWait));
  EXPECT_TRUE(annas.isOpen());

  const std::shared_ptr<GroupCashRoomStore> berndsStore = GroupCashRoomStore::of(*b, chat);
  runTask(berndsStore->ensureLoaded(), kWait);
  gc::GroupCashScreenController bernds;
  bernds.setServices(servicesOf(*b, q(pair.b.credentials().userId)));
  bernds.setBoxId(view.boxId());
  bernds.setAccess(berndsStore);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bernds.loading(); }, kWait)) << "Bernd's screen finds the box";

  ASSERT_TRUE(runTask(annas.runEditorStart(QString()), kWait));
  gc::GroupCashExpenseEditorController editor;
  editor.start(&annas, QString());
  EXPECT_EQ(editor.payer(), anna);
  editor.setDescription(q("Pizza"));
  editor.setAmountText(q("24"));
  ASSERT_TRUE(runTask(editor.runSave(), kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return bernds.expenses()->rowCountValue() == 1; }, kWait))
      << "Anna's expense arrives on Bernd's box screen";
  EXPECT_EQ(bernds.expenses()->rowAt(0).value(q("title")).toString(), q("Pizza"));
  EXPECT_EQ(bernds.expenses()->rowAt(0).value(q("amount")).toString(), q("24,00 €"));
}

}  // namespace
}  // namespace diz::testing::group_cash_flow
