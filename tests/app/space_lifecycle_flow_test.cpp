// A space's life through the app's composition, with the real native library against the local
// servers: Anna owns a space of two channels; Bert opens it in his rail and is joined to both
// once, leaves one and is not joined to it again when he opens the space the next time; then
// Anna, signed in on the same device, backs up the other channel (its member list, cash book and
// app data) and destroys it: Bert is out and its child entry reads {}. A second space is deleted
// whole from its dialog while the server refuses one removal, which the dialog reports.

#include "app/app_parts.h"
#include "app/run_startup.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/storage/in_memory_secure_store.h"
#include "composed_app_flow.h"
#include "language_scope.h"
#include "log/debug_log.h"
#include "people/invites/account_invites.h"
#include "run_task.h"
#include "server_calls.h"
#include "spaces/channel_backup.h"
#include "spaces/section_wipe.h"
#include "spaces/tab/irrevocable_deletion_controller.h"
#include "spaces/tab/space_deletion_controller.h"
#include "spaces/tab/space_rail_state.h"
#include "spaces/tab/spaces_page_controller.h"
#include "spaces/tab/storage_usage_controller.h"
#include "test_text.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace diz::app {
namespace {

using testing::runTask;

class SpaceLifecycleFlow : public ComposedAppFlow, protected testing::ServerCalls {
 protected:
  SpaceLifecycleFlow()
      : ComposedAppFlow(std::make_shared<backend::InMemorySecureStore>()),
        ServerCalls(homeserverAddress(), kPassword) {}

  std::optional<backend::DizMembership> mirrored(const QString& roomId) const {
    const std::optional<backend::DizRoom> room = graph->roomMirror().room(roomId);
    return room ? std::optional<backend::DizMembership>(room->membership) : std::nullopt;
  }
  bool noted(const QString& part) const {
    for (const log::DebugLogEntry& entry : log::DebugLog::instance().entriesSnapshot())
      if (entry.text.contains(part)) return true;
    return false;
  }
  // A space of the owner with the given channels as its children, everything public.
  QString spaceWith(const std::string& token, const QString& name, const QStringList& channels) {
    QString space = createRoom(
        token, {{"name", name.toStdString()}, {"preset", "public_chat"}, {"creation_content", {{"type", "m.space"}}}});
    for (const QString& channel : channels) {
      if (!putState(token, space, "m.space.child", channel, {{"via", {homeServerName()}}})) return {};
      // The channel names its space back, as a channel made in the app does.
      if (!putState(token, channel, "m.space.parent", space, {{"via", {homeServerName()}}, {"canonical", true}})) {
        return {};
      }
    }
    return space;
  }
};

TEST_F(SpaceLifecycleFlow, AMemberIsJoinedOnceAndTheOwnerDestroysAChannelAfterItsBackup) {
  const testing::LanguageScope german(ui::AppLanguage::german);
  const nlohmann::json anna = registered("anna");
  const std::string annaToken = anna["access_token"];
  const nlohmann::json bert = registered("bert");
  const std::string bertToken = bert["access_token"];
  const QString bertId = q(bert["user_id"].get<std::string>());
  const QString general = createRoom(annaToken, {{"name", "Allgemein"}, {"preset", "public_chat"}});
  const QString cash = createRoom(annaToken, {{"name", "Kasse"}, {"preset", "public_chat"}});
  ASSERT_FALSE(general.isEmpty());
  ASSERT_FALSE(cash.isEmpty());
  const QString spaceId = spaceWith(annaToken, s("Verein"), {general, cash});
  ASSERT_FALSE(spaceId.isEmpty());
  // The channel's app data: a board, a cash book with a booking and a member list with a member.
  ASSERT_TRUE(putState(annaToken, cash, "com.diz.kanban.board", s("tafel"), {{"titel", "Belege"}}));
  ASSERT_TRUE(putState(annaToken, spaceId, "com.diz.kasse.config", s("buch1"),
                       {{"name", "Vereinskasse"},
                        {"ziel_id", cash.toStdString()},
                        {"konten", {{{"id", "kasse"}, {"name", "Barkasse"}, {"anfang_cent", 0}}}}}));
  ASSERT_TRUE(putState(annaToken, cash, "com.diz.kasse.buchung", s("b1"),
                       {{"buch_id", "buch1"},
                        {"datum", "2024-02-03"},
                        {"konto_id", "kasse"},
                        {"betrag_cent", 1250},
                        {"art", "einnahme"},
                        {"kategorie", "Spenden"},
                        {"zweck", "=Spende; Fest"}}));
  ASSERT_TRUE(putState(annaToken, spaceId, "com.diz.mitglieder.config", s("liste"),
                       {{"name", "Mitglieder"},
                        {"ziel_id", cash.toStdString()},
                        {"spalten",
                         {{{"id", "nachname"}, {"beschriftung", "Nachname"}, {"reihenfolge", 0}},
                          {{"id", "vorname"}, {"beschriftung", "Vorname"}, {"reihenfolge", 1}}}}}));
  ASSERT_TRUE(putState(annaToken, cash, "com.diz.mitglieder.eintrag", s("e1"),
                       {{"liste_id", "liste"}, {"werte", {{"nachname", "Adler"}, {"vorname", "Eva"}}}}));

  // Bert, as a member: he joins the space and opens it in his rail.
  ASSERT_TRUE(signIn("bert")) << composition->controller().errorTextOrEmpty().toStdString();
  runTask(graph->roomsFacade().join(spaceId), 30000);
  spacenav::SpaceRailState* rail = spacenav::spaceRailStateOf(*graph);
  ASSERT_NE(rail, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rail->orderedSpaceIds().contains(spaceId); }, 30000));
  {
    spacenav::SpacesPageController page(rail);
    page.openSpace(spaceId);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return mirrored(general) == backend::DizMembership::join && mirrored(cash) == backend::DizMembership::join;
        },
        60000))
        << "opening the space joins its channels";
  }
  invites::AccountInvites* invites = invites::AccountInvites::find(*graph);
  ASSERT_NE(invites, nullptr);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QStringList joined = runTask(invites->joinMemory().loadJoinedServiceChannels());
        return joined.contains(general) && joined.contains(cash);
      },
      30000))
      << "both are remembered as fetched once";
  EXPECT_TRUE(noted(QStringLiteral("2 eingetragen, 0 schon drin, 2 neu")));
  runTask(graph->roomsFacade().leaveRoom(general), 30000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return mirrored(general) != backend::DizMembership::join; }, 30000));
  {
    spacenav::SpacesPageController page(rail);
    page.openSpace(spaceId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return noted(QStringLiteral("2 eingetragen, 1 schon drin, 0 neu")); }, 60000))
        << "the next opening leaves the channel he left alone";
  }
  EXPECT_EQ(membershipOf(annaToken, general, bertId), "leave");
  EXPECT_EQ(membershipOf(annaToken, cash, bertId), "join");
  runTask(composition->controller().signOut(), 60000);

  // Anna, as the owner, on the same device: the backup of the cash channel, then its end.
  ASSERT_TRUE(signIn("anna")) << composition->controller().errorTextOrEmpty().toStdString();
  rail = spacenav::spaceRailStateOf(*graph);
  ASSERT_NE(rail, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rail->orderedSpaceIds().contains(spaceId); }, 30000));
  ASSERT_TRUE(runTask(rail->openSpace(spaceId), 30000));
  spacenav::IrrevocableDeletionController dialog;
  dialog.setSpaceId(spaceId);
  dialog.setName(s("Kasse"));
  dialog.setChannelIds({cash});
  const QString folder = dir.filePath(s("sicherung"));
  ASSERT_TRUE(QDir().mkpath(folder));
  QSignalSpy backedUp(&dialog, &spacenav::IrrevocableDeletionController::backupFinished);
  dialog.backupTo(QUrl::fromLocalFile(folder));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !backedUp.isEmpty(); }, 60000));
  ASSERT_EQ(dialog.fileCount(), 3);
  // The files carry the channel id's hash, so two channels of one name keep their own.
  const QString base = rooms::backupFileBase(s("Kasse"), s("Kasse"), cash);
  const auto read = [&](const char* suffix) {
    const QString name = base + s(suffix);
    QFile file(QDir(folder).filePath(name));
    EXPECT_EQ(file.permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions())
        << name.toStdString() << " is its owner's alone";
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
  };
  EXPECT_EQ(read("_Mitglieder.csv"), "\xEF\xBB\xBFNachname;Vorname\nAdler;Eva\n");
  EXPECT_EQ(read("_Vereinskasse.csv"),
            "\xEF\xBB\xBF"
            "Datum;Konto;Gegenkonto;Art;Kategorie;Zweck;Betrag;Ungeprüft\n"
            "03.02.2024;Barkasse;;einnahme;Spenden;\"'=Spende; Fest\";12,50;\n");
  const nlohmann::json state = nlohmann::json::parse(read(".json"));
  EXPECT_EQ(state["kanal"], cash.toStdString());
  EXPECT_EQ(state["name"], "Kasse");
  QStringList kept;
  for (const nlohmann::json& entry : state["eintraege"]) kept.append(q(entry["typ"].get<std::string>()));
  EXPECT_TRUE(kept.contains(s("com.diz.kanban.board")) && kept.contains(s("com.diz.kasse.buchung")) &&
              kept.contains(s("com.diz.mitglieder.eintrag")))
      << kept.join(u',').toStdString();
  dialog.setTyped(s(" KASSE "));
  ASSERT_TRUE(dialog.canConfirm());

  const rooms::WipeReport report = runTask(rooms::SpaceLeaveService::removeChannel(cash, spaceId), 120000);
  EXPECT_TRUE(report.errors.isEmpty()) << report.errors.join(u'\n').toStdString();
  EXPECT_EQ(report.channelsRemoved, 1);
  EXPECT_EQ(report.membersRemoved, 1);
  EXPECT_EQ(report.entriesCleared, 3);
  // Anna has left and forgotten the channel: Bert's own reading.
  EXPECT_EQ(membershipOf(bertToken, cash, bertId), "leave") << "Bert is out";
  const std::string child =
      call("GET", annaToken, "/_matrix/client/v3/rooms/" + encoded(spaceId) + "/state/m.space.child/" + encoded(cash));
  ASSERT_FALSE(child.empty());
  EXPECT_EQ(nlohmann::json::parse(child), nlohmann::json::object()) << "its child entry reads {}";
}

TEST_F(SpaceLifecycleFlow, TheOwnerDeletesASpaceAndARefusedRemovalIsReported) {
  const testing::LanguageScope german(ui::AppLanguage::german);
  const nlohmann::json bert = registered("bert");
  registered("anna");
  ASSERT_TRUE(signIn("anna")) << composition->controller().errorTextOrEmpty().toStdString();
  spacenav::SpaceRailState* rail = spacenav::spaceRailStateOf(*graph);
  ASSERT_NE(rail, nullptr);
  const std::string annaToken = graph->mirrorService().accessToken()->toStdString();
  const QString channel = createRoom(annaToken, {{"name", "Treff"}, {"preset", "public_chat"}});
  const QString spaceId = spaceWith(annaToken, s("Stammtisch"), {channel});
  ASSERT_FALSE(spaceId.isEmpty());
  for (const QString& room : {spaceId, channel})
    ASSERT_FALSE(call("POST", bert["access_token"], "/_matrix/client/v3/join/" + encoded(room)).empty());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return rail->orderedSpaceIds().contains(spaceId) && mirrored(channel) == backend::DizMembership::join; },
      30000));
  ASSERT_TRUE(runTask(rail->openSpace(spaceId), 30000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomsFacade().ownPowerLevel(spaceId) >= 100; }, 30000));

  spacenav::SpacesPageController page(rail);
  QStringList entries;
  for (const QVariant& entry : page.spaceSheetEntries(spaceId)) entries.append(entry.toMap().value(s("id")).toString());
  ASSERT_TRUE(entries.contains(s("delete"))) << "the owner's sheet offers the deletion";

  spacenav::SpaceDeletionController deletion(rail);
  deletion.setSpaceId(spaceId);
  ASSERT_TRUE(deletion.mayDelete());
  deletion.setTypedName(s("stammtisch"));
  EXPECT_FALSE(deletion.canConfirm()) << "the name in another case does not match";
  deletion.setTypedName(s("  Stammtisch "));
  ASSERT_TRUE(deletion.canConfirm());
  deletion.setFarewell(s("  Macht's gut!  "));
  // The server refuses Bert's removal from the channel (it matches the decoded path). The refusal
  // is steered on the fake alone; a real server removes him, and the deletion is whole there.
  const bool refusing = !realHomeserver();
  if (refusing) {
    servers.homeserver().failNext("/_matrix/client/v3/rooms/" + channel.toStdString() + "/kick", 403,
                                  R"({"errcode":"M_FORBIDDEN","error":"nein"})");
  }
  QSignalSpy finished(&deletion, &spacenav::SpaceDeletionController::finished);
  deletion.deleteSpace();
  EXPECT_TRUE(deletion.busy());
  ASSERT_TRUE(finished.wait(120000));
  EXPECT_TRUE(finished.first().first().toBool());
  EXPECT_TRUE(rail->selectedSpaceId().isEmpty()) << "no space is selected any more";
  // The owner's own rooms, as a real server shows a room she left and forgot to no one.
  const std::string joined = call("GET", annaToken, "/_matrix/client/v3/joined_rooms");
  ASSERT_NE(joined.find("joined_rooms"), std::string::npos) << joined;
  EXPECT_EQ(joined.find(spaceId.toStdString()), std::string::npos) << "the owner left the space";

  const QString bertId = q(bert["user_id"].get<std::string>());
  EXPECT_EQ(membershipOf(bert["access_token"], channel, bertId), refusing ? "join" : "leave")
      << "the refused removal left him there";
  EXPECT_EQ(membershipOf(bert["access_token"], spaceId, bertId), "leave") << "the space's removal went through";
  const std::string messages =
      call("GET", bert["access_token"], "/_matrix/client/v3/rooms/" + encoded(channel) + "/messages?dir=b&limit=20");
  EXPECT_NE(messages.find("Macht's gut!"), std::string::npos) << "the farewell reached the channel first";
  EXPECT_EQ(deletion.outcome(), refusing ? s("Space gelöscht — 1 Schritte sind fehlgeschlagen.") : s("Space gelöscht."))
      << "reported as partial where a step failed";
}

}  // namespace
}  // namespace diz::app
