// The tally end to end in the app as its start composes it, with the real native library against
// the local servers over HTTPS, through the app's own openers: Anna switches the room plugin
// "bierdeckel" on in a space, opens it from the space's module page, creates "Stammtisch" for the
// channel "Kneipe" on the create page, opens the sheet, adds "Helles" (3,80) and "Brezel" (250 →
// 2,50 €). Bernd at level 0, signed in on the same device with the space's ring, opens the
// channel's module entry and sees both items; his stroke is refused with the moderation's snack
// and writes nothing. Raised to level 50, he sets two strokes on "Helles" through the client API
// and Anna's open sheet shows them and the total through its watch; the server holds what Anna
// wrote only as the vault's envelopes. Anna deletes the sheet behind the shown code, items before
// the sheet. Then her personal tally from the tools hub: a new sheet opens at once, two strokes,
// and the list's tile reads "1 Artikel · <today>" with its total. Bernd, signed in on the same
// device after Anna, finds the space's list empty and his own personal tally empty; Anna, signed
// in again, finds her sheet.

#include "backend/base/json.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "chats/visible_channels.h"
#include "plugin_flow_fixture.h"
#include "plugins/modules/module_tabs.h"
#include "plugins/modules/space_module_entries.h"
#include "plugins/tally/personal_tally_screens.h"
#include "plugins/tally/tally_index.h"
#include "plugins/tally/tally_screens.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/space_creation.h"
#include "ui/snack_bar.h"

#include <QDate>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

namespace diz::app::tally_flow {
namespace {

using diz::testing::runTask;

class TallyFlow : public PluginScreensFlow {
 protected:
  void adjustGraph(backend::AccountGraph::Options& options) override {
    options.startSlots.refusedWriteReport = pluginWriteFailureHook;
  }
  QString itemIdNamed(plugins::tally::TallySheetController* sheet, const QString& name) {
    for (const plugins::tally::TallyItem& item : sheet->shown()) {
      if (item.name == name) return item.id;
    }
    return {};
  }
  // The personal tally from the tools hub, its list read.
  plugins::tally::PersonalTallyController* openPersonalTally() {
    Router::instance().go(QStringLiteral("/solo-plugins"));
    if (!QTest::qWaitFor([&] { return find("toolTile_bierdeckel_solo") != nullptr; }, 3000)) {
      tap(shown("toolSectionHeader_tools"));
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return find("toolTile_bierdeckel_solo") && find("toolTile_bierdeckel_solo")->isVisible(); }, kWait));
    tap(find("toolTile_bierdeckel_solo"));
    QQuickItem* personal = shown("personalTallyScreen");
    return personal ? personal->property("controller").value<plugins::tally::PersonalTallyController*>() : nullptr;
  }
  QQuickItem* inTile(const QString& itemId, const char* part) {
    const QByteArray tile = (QStringLiteral("tallyItem_") + itemId).toUtf8();
    QQuickItem* found = find(tile.constData());
    return found ? findItem(found, QString::fromLatin1(part)) : nullptr;
  }
};

TEST_F(TallyFlow, ASheetIsCreatedStrokedByTwoMembersAndDeletedAndThePersonalTallyKeepsItsOwn) {
  Member bernd;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-deckel", "bernd-deckel", bernd));

  // The space with its channel "Kneipe", Bernd a member.
  registered("space-bot");
  const QString space = runTask(rooms::createSpace(QStringLiteral("Stammtischrunde"), std::nullopt), kWait);
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(space) + "/join", bernd.token).is_null());
  const QString channel = runTask(rooms::createChannel(QStringLiteral("Kneipe"), space), kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const backend::DizRoom& known : chatlist::visibleChannelsOfSpace(space)) {
          if (known.roomId == channel) return true;
        }
        return false;
      },
      kWait));
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, QStringLiteral("bierdeckel")), kWait);

  // The space's module page opens the list; "+" the create page.
  Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps"));
  tap(shown("spaceModule_bierdeckel"));
  QQuickItem* listScreen = shown("tallyListScreen");
  ASSERT_NE(listScreen, nullptr);
  auto* list = listScreen->property("controller").value<plugins::tally::TallyListController*>();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->loading(); }, kWait));
  EXPECT_NE(shown("tallyListEmpty"), nullptr);
  saveShot(m_window, QStringLiteral("tally-list-empty"));
  tap(shown("tallyListAdd"));
  ASSERT_NO_FATAL_FAILURE(type(shown("tallyCreateName"), QStringLiteral("Stammtisch")));
  const QByteArray target = (QStringLiteral("tallyCreateTarget_") + channel).toUtf8();
  tap(shown(target.constData()));
  saveShot(m_window, QStringLiteral("tally-create"));
  tap(find("tallyCreateSave"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleTexts("tallySheetName") == QStringList{QStringLiteral("Stammtisch")}; }, kWait));
  EXPECT_EQ(visibleTexts("tallySheetTarget"), QStringList{QStringLiteral("Channel: Kneipe")});
  saveShot(m_window, QStringLiteral("tally-list"));
  const QString sheetId = list->sheets()->rowAt(0).value(QStringLiteral("key")).toString();
  ASSERT_FALSE(sheetId.isEmpty());

  // The channel's module entry leads to the same sheet, asking the account's index.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const plugins::ModuleEntry& entry :
             plugins::spaceModuleEntries(plugins::installedModuleSources(), space, channel)) {
          if (entry.pluginId == QStringLiteral("bierdeckel")) {
            return entry.open.route == plugins::tally::tallySheetRoute(space, sheetId);
          }
        }
        return false;
      },
      kWait));

  // The card opens the sheet on its route; two items through the item dialog.
  const QByteArray card = (QStringLiteral("tallySheetCard_") + sheetId).toUtf8();
  tap(shown(card.constData()));
  QQuickItem* sheetScreen = shown("tallyPluginScreen");
  ASSERT_NE(sheetScreen, nullptr);
  auto* sheet = sheetScreen->property("controller").value<plugins::tally::TallySheetController*>();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->loading(); }, kWait));
  EXPECT_EQ(textOf(find("tallySheetTitle")), QStringLiteral("Stammtisch"));
  EXPECT_EQ(textOf(find("tallyTotal")), QStringLiteral("0,00 €"));
  const auto addItem = [&](const QString& name, const QString& price) {
    tap(shown("tallyAddItem"));
    ASSERT_NO_FATAL_FAILURE(type(shown("tallyItemNameField"), name));
    ASSERT_NO_FATAL_FAILURE(type(find("tallyItemPriceField"), price));
    tap(find("tallyItemSave"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !itemIdNamed(sheet, name).isEmpty(); }, kWait));
  };
  ASSERT_NO_FATAL_FAILURE(addItem(QStringLiteral("Helles"), QStringLiteral("3,80")));
  ASSERT_NO_FATAL_FAILURE(addItem(QStringLiteral("Brezel"), QStringLiteral("250")));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return visibleTexts("tallyItemPrice") == QStringList{QStringLiteral("3,80 €"), QStringLiteral("2,50 €")};
      },
      kWait));
  const QString helles = itemIdNamed(sheet, QStringLiteral("Helles"));
  const QString entryRoute = plugins::tally::tallySheetRoute(space, sheetId);

  // Bernd at level 0, signed in on this device after Anna with the space's ring, opens the
  // channel's module entry: both items; his stroke gets the moderation's snack and writes nothing.
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("bernd-deckel", space));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const plugins::ModuleEntry& entry :
             plugins::spaceModuleEntries(plugins::installedModuleSources(), space, channel)) {
          if (entry.pluginId == QStringLiteral("bierdeckel")) return entry.open.route == entryRoute;
        }
        return false;
      },
      kWait));
  Router::instance().go(entryRoute);
  sheetScreen = shown("tallyPluginScreen");
  ASSERT_NE(sheetScreen, nullptr);
  sheet = sheetScreen->property("controller").value<plugins::tally::TallySheetController*>();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return visibleTexts("tallyItemPrice") == QStringList{QStringLiteral("3,80 €"), QStringLiteral("2,50 €")};
      },
      kWait))
      << visibleTexts("tallyItemPrice").join(QStringLiteral(" | ")).toStdString();
  saveShot(m_window, QStringLiteral("tally-sheet-bernd"));
  tap(inTile(helles, "tallyItemAdd"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return ui::SnackBarHost::instance().text() ==
               QStringLiteral("Striche setzen kann hier nur die Moderation des Space.");
      },
      kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_EQ(graph->roomStateAccess().pendingWriteCount(), 0);
  EXPECT_EQ(textOf(inTile(helles, "tallyItemCount")), QStringLiteral("0"));
  EXPECT_EQ(textOf(find("tallyTotal")), QStringLiteral("0,00 €"));

  // Anna again, her sheet open on its route.
  ASSERT_NO_FATAL_FAILURE(signInInstead("anna-deckel"));
  Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps"));
  tap(shown("spaceModule_bierdeckel"));
  listScreen = shown("tallyListScreen");
  ASSERT_NE(listScreen, nullptr);
  list = listScreen->property("controller").value<plugins::tally::TallyListController*>();
  ASSERT_NE(list, nullptr);
  tap(shown(card.constData()));
  sheetScreen = shown("tallyPluginScreen");
  ASSERT_NE(sheetScreen, nullptr);
  sheet = sheetScreen->property("controller").value<plugins::tally::TallySheetController*>();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !itemIdNamed(sheet, QStringLiteral("Brezel")).isEmpty(); }, kWait));

  // Anna raises Bernd to 50; he sets two strokes on "Helles" from his device, each from the
  // count the state holds; Anna's sheet shows them and the total.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->items()->rowAt(0).isEmpty(); }, kWait));
  ASSERT_NO_FATAL_FAILURE(raise(space, bernd.userId, 50));
  const std::string itemKey = (sheetId + QStringLiteral("_") + helles).toStdString();
  for (int count : {1, 2}) {
    const nlohmann::json stroke{{"bierdeckel_id", sheetId.toStdString()},
                                {"name", "Helles"},
                                {"price_cents", 380},
                                {"count", count},
                                {"order", 0}};
    ASSERT_FALSE(call("PUT",
                      "/_matrix/client/v3/rooms/" + escaped(space) + "/state/com.diz.bierdeckel.item/" +
                          escaped(QString::fromStdString(itemKey)),
                      bernd.token, stroke)
                     .is_null());
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("tallyTotal")) == QStringLiteral("7,60 €"); }, kWait))
      << textOf(find("tallyTotal")).toStdString();
  EXPECT_EQ(textOf(inTile(helles, "tallyItemCount")), QStringLiteral("2"));
  EXPECT_EQ(textOf(inTile(helles, "tallyItemLine")), QStringLiteral("x2 = 7,60 €"));
  saveShot(m_window, QStringLiteral("tally-sheet"));
  // What Anna wrote the server holds only as the vault's envelopes.
  const std::string statePath = "/_matrix/client/v3/rooms/" + escaped(space) + "/state/";
  const std::string brezelKey =
      (sheetId + QStringLiteral("_") + itemIdNamed(sheet, QStringLiteral("Brezel"))).toStdString();
  for (const std::string& held :
       {statePath + "com.diz.bierdeckel/" + escaped(sheetId),
        statePath + "com.diz.bierdeckel.item/" + escaped(QString::fromStdString(brezelKey))}) {
    const nlohmann::json content = getJson(held, bernd.token);
    EXPECT_TRUE(content.contains("ct")) << held << " " << content.dump();
    EXPECT_EQ(content.dump().find("Stammtisch"), std::string::npos);
    EXPECT_EQ(content.dump().find("Brezel"), std::string::npos);
  }

  // Anna's own stroke counts from the state: 3.
  tap(inTile(helles, "tallyItemAdd"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("tallyTotal")) == QStringLiteral("11,40 €"); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<Json> stored =
            graph->roomStateAccess().readState(space, plugins::tally::kTallyItemType, QString::fromStdString(itemKey));
        return stored && stored->value("count", 0) == 3;
      },
      kWait));

  // Back on the list, the sheet is deleted behind the shown code: its items first, then the sheet.
  ASSERT_TRUE(Router::instance().back());
  QQuickItem* deleteButton = findItem(shown(card.constData()), QStringLiteral("tallySheetDelete"));
  ASSERT_NE(deleteButton, nullptr);
  plugins::tally::TallyIndex& index = plugins::tally::TallyIndex::of(*graph);
  QSignalSpy wrote(&index, &plugins::tally::TallyIndex::wrote);
  tap(deleteButton);
  QQuickItem* field = shown("tallyCodeField");
  ASSERT_NE(field, nullptr);
  EXPECT_FALSE(find("tallyCodeConfirm")->isEnabled());
  saveShot(m_window, QStringLiteral("tally-delete-code"));
  ASSERT_NO_FATAL_FAILURE(type(field, list->deleteCode()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("tallyCodeConfirm")->isEnabled(); }, kWait));
  tap(find("tallyCodeConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return wrote.size() == 3; }, kWait));
  EXPECT_EQ(wrote.at(0).at(0).toString(), plugins::tally::kTallyItemType);
  EXPECT_EQ(wrote.at(1).at(0).toString(), plugins::tally::kTallyItemType);
  EXPECT_EQ(wrote.at(2).at(0).toString(), plugins::tally::kTallySheetType);
  EXPECT_EQ(wrote.at(2).at(1).toString(), sheetId);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("tallyListEmpty") != nullptr; }, kWait));

  // The personal tally from the tools hub: a new sheet opens at once.
  plugins::tally::PersonalTallyController* tally = openPersonalTally();
  ASSERT_NE(tally, nullptr);
  EXPECT_NE(shown("personalTallyEmpty"), nullptr);
  tap(shown("personalTallyAdd"));
  ASSERT_NO_FATAL_FAILURE(type(shown("tallyNameField"), QStringLiteral("Urlaub")));
  press(Qt::Key_Return);
  ASSERT_NE(shown("personalTallySheetScreen"), nullptr);
  EXPECT_EQ(textOf(find("personalTallyTitle")), QStringLiteral("Urlaub"));
  tap(shown("personalTallyAddItem"));
  ASSERT_NO_FATAL_FAILURE(type(shown("tallyItemNameField"), QStringLiteral("Eis")));
  ASSERT_NO_FATAL_FAILURE(type(find("tallyItemPriceField"), QStringLiteral("2,20")));
  tap(find("tallyItemSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return tally->items()->rowCountValue() == 1; }, kWait));
  tap(shown("tallyItemAdd"));
  tap(find("tallyItemAdd"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return tally->openTotal() == QStringLiteral("4,40 €"); }, kWait));
  saveShot(m_window, QStringLiteral("tally-personal-sheet"));
  ASSERT_TRUE(Router::instance().back());
  const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleTexts("tallySessionLine") == QStringList{QStringLiteral("1 Artikel · ") + today}; }, kWait))
      << visibleTexts("tallySessionLine").join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(visibleTexts("tallySessionTotal"), QStringList{QStringLiteral("4,40 €")});
  saveShot(m_window, QStringLiteral("tally-personal-list"));
  // Kept under Anna's own key.
  const QString stored = tally->all().isEmpty() ? QString() : tally->all().first().title;
  EXPECT_EQ(stored, QStringLiteral("Urlaub"));

  // Bernd on the same device after Anna's sign-out: the space's list holds no sheet, and his
  // personal tally is his own, empty.
  ASSERT_NO_FATAL_FAILURE(signInInstead("bernd-deckel"));
  Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps"));
  tap(shown("spaceModule_bierdeckel"));
  ASSERT_NE(shown("tallyListScreen"), nullptr);
  QQuickItem* empty = shown("tallyListEmpty");
  ASSERT_NE(empty, nullptr);
  QStringList emptyTexts;
  for (QQuickItem* part : empty->childItems()) emptyTexts << part->property("text").toString();
  EXPECT_TRUE(emptyTexts.contains(QStringLiteral("Noch kein Bierdeckel angelegt")))
      << emptyTexts.join(QStringLiteral(" | ")).toStdString();
  saveShot(m_window, QStringLiteral("tally-list-bernd"));
  plugins::tally::PersonalTallyController* bernds = openPersonalTally();
  ASSERT_NE(bernds, nullptr);
  ASSERT_NE(shown("personalTallyEmpty"), nullptr);
  EXPECT_TRUE(bernds->all().isEmpty());
  EXPECT_TRUE(visibleTexts("tallySessionLine").isEmpty());

  // Anna again: her sheet is still on her list.
  ASSERT_NO_FATAL_FAILURE(signInInstead("anna-deckel"));
  plugins::tally::PersonalTallyController* hers = openPersonalTally();
  ASSERT_NE(hers, nullptr);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleTexts("tallySessionLine") == QStringList{QStringLiteral("1 Artikel · ") + today}; }, kWait))
      << visibleTexts("tallySessionLine").join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(visibleTexts("tallySessionTotal"), QStringList{QStringLiteral("4,40 €")});
  ASSERT_EQ(hers->all().size(), 1);
  EXPECT_EQ(hers->all().first().title, QStringLiteral("Urlaub"));
}

}  // namespace
}  // namespace diz::app::tally_flow
