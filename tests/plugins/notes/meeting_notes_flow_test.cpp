// Meeting notes of two members end to end on the real native library against the home server of
// the integration tests, with ordinary sync, in the channel "Team" of a space whose vault is on
// and whose rings both hold. Anna (level 100) creates a note that her list shows at once; Bernd
// (level 50) names it and its participants, Anna reads his history entry; her file is listed on
// both devices; Bernd archives, Anna restores; the export switch and Bernd's level decide his
// export right; Anna's deletion redacts the file before the note's content becomes {}. The server
// holds the live note only sealed. Both take the store from their composed account.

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
#include "plugins/notes/meeting/meeting_note_store.h"
#include "plugins/notes/notes_family.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace diz::testing::notes_flow {
namespace {

using notes::MeetingNote;
using notes::MeetingNoteStore;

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

std::string path(const QString& roomId, const std::string& rest) {
  return "/_matrix/client/v3/rooms/" + MatrixHttp::escape(roomId.toStdString()) + rest;
}

// The state item as the server keeps it, read with the member's token.
HttpAnswer serverState(const NativeAccount& reader, const QString& roomId, const QString& type, const QString& key) {
  return MatrixHttp(TestHomeserver::instance())
      .call("GET", path(roomId, "/state/" + type.toStdString() + "/" + MatrixHttp::escape(key.toStdString())), nullptr,
            reader.token());
}

// Where the server's timeline of the room holds the redaction of the event, and its reason.
struct Redaction {
  std::size_t index;
  std::string reason;
};
std::optional<Redaction> redactionOf(const Json& events, const QString& eventId) {
  for (std::size_t i = 0; i < events.size(); ++i) {
    const Json& event = events[i];
    if (event.value("type", std::string()) != "m.room.redaction") continue;
    const std::string redacts = event.value("redacts", event.at("content").value("redacts", std::string()));
    if (redacts == eventId.toStdString()) return Redaction{i, event.at("content").value("reason", std::string())};
  }
  return std::nullopt;
}

// The place of the last state event of the note in the server's timeline.
std::optional<std::size_t> lastNoteWrite(const Json& events, const QString& noteId) {
  std::optional<std::size_t> last;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].value("type", std::string()) == "com.diz.meeting_note" &&
        events[i].value("state_key", std::string()) == noteId.toStdString()) {
      last = i;
    }
  }
  return last;
}

QStringList idsOf(const QList<MeetingNote>& notes) {
  QStringList ids;
  for (const MeetingNote& note : notes) ids.append(note.id);
  return ids;
}

class MeetingNotesFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureNativeBridge();
    ASSERT_TRUE(dir.isValid());
    plugins::registerBuiltins(*catalog, nullptr);
    notes::registerFamily(families);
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
  // Bernd's level in the room, set by Anna.
  void setBerndsLevel(MatrixHttp& http, RoomPair& pair, const QString& room, int level) {
    Json levels = http.callOk("GET", path(room, "/state/m.room.power_levels/"), nullptr, pair.a.token());
    levels["users"][pair.b.credentials().userId] = level;
    http.callOk("PUT", path(room, "/state/m.room.power_levels/"), levels, pair.a.token());
    ASSERT_TRUE(QTest::qWaitFor([&] { return b->roomsFacade().ownPowerLevel(room) == level; }, kWait))
        << "Bernd's sync brings his level " << level;
  }

  std::shared_ptr<plugins::PluginCatalog> catalog = std::make_shared<plugins::PluginCatalog>();
  plugins::FamilyRegistry families{*catalog};
  QTemporaryDir dir;
  std::shared_ptr<backend::AccountGraph> a;
  std::shared_ptr<backend::AccountGraph> b;
};

TEST_F(MeetingNotesFlow, TwoMembersKeepOneNoteInASealedChannel) {
  ASSERT_EQ(catalog->roomPlugins.byId(QStringLiteral("meeting_notes"))->stateStore, QStringLiteral("meeting_notes"))
      << "the room plugin names the account's store";
  RoomPair pair = RoomPair::accounts();
  MatrixHttp http(TestHomeserver::instance());
  const QString anna = q(pair.a.credentials().userId);
  const QString bernd = q(pair.b.credentials().userId);

  // 1. Anna's space and its channel "Team"; Bernd joins both, at level 50 in "Team".
  Json request = Json::object();
  request["name"] = "Verein";
  request["preset"] = "private_chat";
  request["creation_content"] = Json{{"type", "m.space"}};
  request["invite"] = Json::array({pair.b.credentials().userId});
  const QString space =
      q(http.callOk("POST", "/_matrix/client/v3/createRoom", request, pair.a.token()).at("room_id").get<std::string>());
  Json channelRequest = Json::object();
  channelRequest["name"] = "Team";
  channelRequest["preset"] = "private_chat";
  channelRequest["invite"] = Json::array({pair.b.credentials().userId});
  channelRequest["power_level_content_override"] =
      Json{{"users", Json{{pair.a.credentials().userId, 100}, {pair.b.credentials().userId, 50}}},
           {"events_default", 0},
           {"state_default", 50},
           {"redact", 50}};
  const QString team = q(http.callOk("POST", "/_matrix/client/v3/createRoom", channelRequest, pair.a.token())
                             .at("room_id")
                             .get<std::string>());
  http.callOk("PUT", path(space, "/state/m.space.child/" + MatrixHttp::escape(team.toStdString())),
              Json{{"via", Json::array({"localhost"})}}, pair.a.token());
  for (const QString& room : {space, team}) {
    http.callOk("POST", path(room, "/join"), Json::object(), pair.b.token());
  }
  compose(pair);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return a->roomsFacade().room(team) && b->roomsFacade().room(team) && b->roomsFacade().room(space) &&
               b->roomsFacade().ownPowerLevel(team) == 50 && a->roomsFacade().ownPowerLevel(team) == 100;
      },
      kWait));
  // The vault on, its rings held by both.
  for (const QString& room : {space, team}) {
    runTask(a->roomsFacade().loadFullState(room), kWait);
    const backend::VaultKeyRing ring = runTask(a->vaultRingStore().enableVault(room), kWait);
    runTask(b->roomsFacade().loadFullState(room), kWait);
    runTask(b->vaultRingStore().mergeRing(room, ring), kWait);
  }

  MeetingNoteStore& annas = MeetingNoteStore::of(*a);
  MeetingNoteStore& bernds = MeetingNoteStore::of(*b);
  EXPECT_EQ(&annas, &MeetingNoteStore::of(*a)) << "kept by the account";
  EXPECT_TRUE(plugins::FamilyServices::find(*a)) << "on the account's plugin registry";
  EXPECT_TRUE(annas.canManageNotes(team, space));
  EXPECT_TRUE(bernds.canManageNotes(team)) << "room admin at level 50";

  // 2. Anna's protocol, listed before the write is confirmed; Bernd's list after his sync.
  StartedTask<QString> creating(annas.createNote(team, QStringLiteral("meeting_protocol")));
  ASSERT_EQ(annas.listNotes(team).size(), 1) << "from its pending copy";
  ASSERT_TRUE(creating.finish(kWait));
  ASSERT_FALSE(creating.error()) << backend::errorText(creating.error()).toStdString();
  const QString id = *creating.result();
  EXPECT_EQ(idsOf(annas.listNotes(team)), QStringList{id});
  ASSERT_TRUE(QTest::qWaitFor([&] { return bernds.listNotes(team).size() == 1; }, kWait));
  const MeetingNote seen = bernds.listNotes(team).first();
  EXPECT_EQ(seen.id, id);
  EXPECT_EQ(seen.templateType, QStringLiteral("meeting_protocol"));
  ASSERT_EQ(seen.history.size(), 1);
  EXPECT_EQ(seen.history.first().entries, QStringList{QStringLiteral("Notiz angelegt")});
  EXPECT_EQ(seen.history.first().by, anna);
  EXPECT_EQ(seen.createdBy, anna);

  // 3. Bernd names it and its participants; Anna reads his entry.
  notes::MeetingNoteChanges named;
  named.title = QStringLiteral("Plan");
  named.participants = QStringList{anna, bernd};
  runTask(bernds.saveNote(team, id, named), kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<MeetingNote> note = annas.read(team, id);
        return note && note->title == QStringLiteral("Plan");
      },
      kWait));
  const MeetingNote titled = *annas.read(team, id);
  ASSERT_EQ(titled.history.size(), 2);
  EXPECT_EQ(titled.history.last().entries,
            (QStringList{QStringLiteral("Titel: „—\" → „Plan\""), QStringLiteral("Teilnehmer +2")}));
  EXPECT_EQ(titled.history.last().by, bernd);
  EXPECT_EQ(titled.participants, (QStringList{anna, bernd}));

  // 4. Anna's PDF: one entry on both devices; the note on the server only sealed.
  runTask(
      annas.addAttachment(
          team, id, {QByteArray("%PDF-1.4\n% Plan\n"), QStringLiteral("plan.pdf"), QStringLiteral("application/pdf")}),
      kWait);
  ASSERT_EQ(annas.attachmentsOf(team, id).size(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return bernds.attachmentsOf(team, id).size() == 1; }, kWait));
  const Json entry = bernds.attachmentsOf(team, id).first();
  EXPECT_EQ(entry.value("name", std::string()), "plan.pdf");
  EXPECT_EQ(entry.value("msgtype", std::string()), "m.file");
  const QString fileEvent = q(entry.value("event_id", std::string()));
  Json stored;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const HttpAnswer answer = serverState(pair.b, team, notes::kMeetingNoteType, id);
        if (answer.status != 200) return false;
        stored = answer.json();
        return backend::isVaultEnvelope(stored) && stored.dump().find("plan.pdf") == std::string::npos;
      },
      kWait))
      << stored.dump();
  for (const char* plain : {"Plan", "Notiz angelegt", "participants", "plan.pdf"}) {
    EXPECT_EQ(stored.dump().find(plain), std::string::npos) << plain;
  }

  // 5. Bernd archives it; Anna's current list is empty, her archive lists it; she restores it.
  runTask(bernds.archiveNote(team, id), kWait);
  ASSERT_TRUE(QTest::qWaitFor([&] { return annas.listNotes(team).isEmpty(); }, kWait));
  const QList<MeetingNote> archive = annas.listNotes(team, true);
  ASSERT_EQ(idsOf(archive), QStringList{id});
  EXPECT_TRUE(archive.first().archived);
  EXPECT_EQ(annas.countNotes(team), 0);
  runTask(annas.restoreNote(team, id), kWait);
  EXPECT_EQ(idsOf(annas.listNotes(team)), QStringList{id});
  ASSERT_TRUE(QTest::qWaitFor([&] { return bernds.countNotes(team) == 1; }, kWait));
  EXPECT_EQ(bernds.attachmentsOf(team, id).size(), 1) << "archiving keeps the list";

  // 6. Anna switches export off; Bernd's right follows his level.
  EXPECT_TRUE(bernds.exportAllowed(team));
  runTask(annas.setExportAllowed(team, false), kWait);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bernds.exportAllowed(team); }, kWait));
  EXPECT_TRUE(bernds.canExport(team)) << "a room admin exports all the same";
  setBerndsLevel(http, pair, team, 0);
  EXPECT_FALSE(bernds.canExport(team));
  EXPECT_FALSE(bernds.canManageNotes(team));
  setBerndsLevel(http, pair, team, 50);
  EXPECT_TRUE(bernds.canExport(team));

  // 7. Anna deletes it: the file's message is redacted first, then the content becomes {}.
  runTask(annas.deleteNote(team, id), kWait);
  EXPECT_TRUE(annas.listNotes(team, true).isEmpty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return bernds.listNotes(team, true).isEmpty(); }, kWait));
  EXPECT_FALSE(bernds.read(team, id));
  // Bernd's list is empty, so the server holds the deletion; the redaction was awaited before it.
  Json events;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        events = RoomPair::serverEvents(pair.a, team);
        return redactionOf(events, fileEvent).has_value() && lastNoteWrite(events, id).has_value();
      },
      kWait));
  const Redaction redaction = *redactionOf(events, fileEvent);
  EXPECT_EQ(redaction.reason, "com.diz.plugin.cleanup");
  EXPECT_LT(redaction.index, *lastNoteWrite(events, id)) << "redacted before the note's content became {}";

  // The store goes with the account's sign-out.
  plugins::endAccountPlugins(*b);
  EXPECT_EQ(b->kept<MeetingNoteStore>(), nullptr);
}

}  // namespace
}  // namespace diz::testing::notes_flow
