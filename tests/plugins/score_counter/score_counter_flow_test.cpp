// The score counter end to end in the app as its start composes it, with the real native library
// against the local servers over HTTPS, through the app's own openers: Anna opens the space's
// score counter from its module route, the channel "Spieleabend", creates "Schafkopf" for herself
// and Bernd, taps three times at step 5 (one write after the pause) and ends the round; the
// server holds the game only as the vault's envelope; her list shows the rounds and her lead;
// Bernd, raised to 50 in the channel and signed in on the same device after her with the space's
// ring, finds the game in the channel's list, sets his score of the first round to -3 through the
// dialog and leaves at once: the write still goes out, and Anna's list shows it after she signed
// in again; she deletes the game. Then the personal score counter from the tools hub: "Darts"
// with two guests, three taps at step 10, the screen closed at once, and the account's preference
// holds the whole list with the new round. Bernd's list of the channel is empty at the end.

#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "backend/storage/preferences_store.h"
#include "chats/visible_channels.h"
#include "plugin_flow_fixture.h"
#include "plugins/framework/switches/space_module_activation.h"
#include "plugins/score_counter/score_counter_cache.h"
#include "plugins/score_counter/score_counter_screens.h"
#include "plugins/score_counter/solo_score_counter_game.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/space_creation.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"

#include <QQuickItem>
#include <QTest>

#include <nlohmann/json.hpp>

namespace diz::app::score_counter_flow {
namespace {

using diz::testing::runTask;
namespace sc = plugins::score_counter;

class ScoreCounterFlow : public PluginScreensFlow {
 protected:
  QStringList texts(const char* name) { return visibleTexts(name); }
  // The channel's game list from the space's module route.
  sc::ScoreCounterGameListController* openGameList(const QString& space, const QString& channel) {
    Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps/score_counter"));
    EXPECT_NE(shown("scoreCounterPluginScreen"), nullptr);
    const QByteArray row = (QStringLiteral("scoreCounterChannel_") + channel).toUtf8();
    tap(shown(row.constData()));
    QQuickItem* listScreen = shown("scoreCounterGameListScreen");
    return listScreen ? listScreen->property("controller").value<sc::ScoreCounterGameListController*>() : nullptr;
  }
  // The totals of the list's first game, in its chips' order.
  QList<qint64> chipTotals(sc::ScoreCounterGameListController* list) {
    QList<qint64> totals;
    if (list->games()->rowCountValue() == 0) return totals;
    for (const QVariant& chip : list->games()->rowAt(0).value(QStringLiteral("chips")).toList())
      totals.append(chip.toMap().value(QStringLiteral("total")).toLongLong());
    return totals;
  }
  // The back arrow of the page on top: the one visible.
  void back() {
    QQuickItem* arrow = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          for (QQuickItem* item : findItems(m_window->contentItem(), QStringLiteral("backArrow"))) {
            if (item->isVisible()) arrow = item;
          }
          return arrow != nullptr;
        },
        kWait));
    tap(arrow);
  }
};

TEST_F(ScoreCounterFlow, AGameOfAChannelAndAPersonalGame) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  Member bernd;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-punkte", "bernd-punkte", bernd));

  // The space with its channel "Spieleabend", Bernd in both, the score counter switched on.
  registered("space-bot");
  const QString space = runTask(rooms::createSpace(QStringLiteral("Spielerunde"), std::nullopt), kWait);
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(space) + "/join", bernd.token).is_null());
  const QString channel = runTask(rooms::createChannel(QStringLiteral("Spieleabend"), space), kWait);
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(channel) + "/join", bernd.token).is_null());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const backend::DizRoom& known : chatlist::visibleChannelsOfSpace(space)) {
          if (known.roomId == channel) return true;
        }
        return false;
      },
      kWait));
  // Bernd's join, as the channel's members show it.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const backend::DizUser& member : runTask(graph->roomsFacade().loadMembers(channel), kWait)) {
          if (member.userId == bernd.userId && member.membership == backend::DizMembership::join) return true;
        }
        return false;
      },
      kWait));
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, QStringLiteral("score_counter")), kWait);

  // 1. The module route, the channel, "+": Anna and Bernd ticked, the guests emptied.
  Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps/score_counter"));
  ASSERT_NE(shown("scoreCounterPluginScreen"), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  const QByteArray row = (QStringLiteral("scoreCounterChannel_") + channel).toUtf8();
  const QByteArray count = (QStringLiteral("scoreCounterChannelCount_") + channel).toUtf8();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return find(count.constData()) &&
               textOf(find(count.constData())).startsWith(QStringLiteral("Noch keine Spiele"));
      },
      kWait));
  saveShot(m_window, QStringLiteral("score-counter-channels"));
  tap(shown(row.constData()));
  QQuickItem* listScreen = shown("scoreCounterGameListScreen");
  ASSERT_NE(listScreen, nullptr);
  auto* list = listScreen->property("controller").value<sc::ScoreCounterGameListController*>();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->editable(); }, kWait));
  tap(shown("scoreGameAdd"));
  ASSERT_NO_FATAL_FAILURE(type(shown("newGameTitle"), QStringLiteral("Schafkopf")));
  const QString anna = graph->mirrorService().userId().value_or(QString());
  for (const QString& member : {anna, bernd.userId}) {
    const QByteArray box = (QStringLiteral("newGamePerson_") + member).toUtf8();
    tap(shown(box.constData()));
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->form()->playerNames().size() == 4; }, kWait));
  for (const char* guest : {"newGameGuest_0", "newGameGuest_1"}) {
    // The guest's name cleared as a user clears it: all of it selected and deleted.
    QQuickItem* field = shown(guest);
    ASSERT_TRUE(diz::testing::typeThrough(m_window, field, QString()));
    diz::testing::pressKey(m_window, Qt::Key_Backspace);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->form()->playerNames().size() == 2; }, kWait))
      << list->form()->playerNames().join(QLatin1Char(',')).toStdString();
  saveShot(m_window, QStringLiteral("score-counter-new-game"));
  EXPECT_EQ(list->form()->trimmedTitle(), QStringLiteral("Schafkopf"));
  QStringList created;
  QObject::connect(list, &sc::ScoreCounterGameListController::gameCreated, [&](const QString& id) { created << id; });
  tap(shown("newGameSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->games()->rowCountValue() == 1; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  QQuickItem* gameScreen = shown("scoreCounterGameScreen");
  if (!gameScreen) saveShot(m_window, QStringLiteral("score-counter-debug"));
  QStringList failedParts;
  for (QObject* part : m_window->contentItem()->findChildren<QObject*>()) {
    if (part->property("failed").toBool()) failedParts << part->property("errorText").toString();
  }
  ASSERT_NE(gameScreen, nullptr) << (find("scoreCounterGameScreen") ? "found hidden " : "not found ")
                                 << Router::instance().canGoBack() << failedParts.join(QLatin1Char('\n')).toStdString()
                                 << m_qmlWarnings.join(QLatin1Char('\n')).toStdString() << " created "
                                 << created.join(QLatin1Char(',')).toStdString();
  auto* game = gameScreen->property("controller").value<sc::ScoreCounterGameController*>();
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return game->editable() && game->playerNames().size() == 2; }, kWait));
  const QString gameId = game->gameId();

  // 2. Three taps at step 5: one write once the taps pause; "Runde beenden" at once.
  tap(shown("scoreStep_5"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return game->step() == 5; }, kWait));
  for (int i = 0; i < 3; ++i) tap(shown("scorePlus_0"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return game->writesStarted() == 1 && !game->hasUnsavedChanges(); }, kWait));
  EXPECT_EQ(game->rounds(), (sc::Rounds{{15, 0}}));
  tap(shown("scoreEndRound"));
  EXPECT_EQ(game->writesStarted(), 2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !game->hasUnsavedChanges(); }, kWait));
  saveShot(m_window, QStringLiteral("score-counter-game"));

  // The score dialog keeps an optional "-" and digits; cancelled, nothing changes. The reset's
  // question, cancelled, changes nothing either.
  tap(shown("scoreValue_1"));
  QQuickItem* entry = shown("scoreEntryField");
  ASSERT_NE(entry, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(entry, QStringLiteral("12a")));
  EXPECT_EQ(textOf(entry), QStringLiteral("12"));
  saveShot(m_window, QStringLiteral("score-counter-entry"));
  tap(shown("scoreEntryCancel"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QQuickItem* field = find("scoreEntryField");
        return !field || !field->isVisible();
      },
      kWait));
  tap(shown("scoreReset"));
  tap(shown("scoreResetCancel"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QQuickItem* cancel = find("scoreResetCancel");
        return !cancel || !cancel->isVisible();
      },
      kWait));
  EXPECT_EQ(game->rounds(), (sc::Rounds{{15, 0}, {0, 0}}));
  EXPECT_EQ(game->writesStarted(), 2);

  // The server holds the record only as the vault's envelope, once the outbox is empty.
  const std::string statePath =
      "/_matrix/client/v3/rooms/" + escaped(channel) + "/state/" + "com.diz.score_counter.game/" + escaped(gameId);
  nlohmann::json held;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        held = getJson(statePath, bernd.token);
        return !held.is_null() && held.contains("ct");
      },
      kWait))
      << held.dump();
  EXPECT_FALSE(held.contains("rounds"));
  EXPECT_FALSE(held.contains("title"));
  EXPECT_FALSE(held.dump().find("Schafkopf") != std::string::npos);

  // Back on the list: "2 R", Anna's chip leading with 15.
  ASSERT_NO_FATAL_FAILURE(back());
  ASSERT_NE(shown("scoreCounterGameListScreen"), nullptr);
  const QByteArray chips = (QStringLiteral("gameListChip_") + gameId + QStringLiteral("_0")).toUtf8();
  const QByteArray roundsName = (QStringLiteral("gameListRounds_") + gameId).toUtf8();
  // The list reads again once the game's page is gone.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return texts(roundsName.constData()) == QStringList{QStringLiteral("2 R")}; }, kWait))
      << texts(roundsName.constData()).join(QLatin1Char(',')).toStdString();
  ASSERT_NE(shown(chips.constData()), nullptr);
  const QVariantList chipRows = list->games()->rowAt(0).value(QStringLiteral("chips")).toList();
  ASSERT_EQ(chipRows.size(), 2);
  EXPECT_EQ(chipRows.first().toMap().value(QStringLiteral("total")).toLongLong(), 15);
  EXPECT_TRUE(chipRows.first().toMap().value(QStringLiteral("leader")).toBool());
  saveShot(m_window, QStringLiteral("score-counter-list"));

  // 3. Anna raises Bernd to 50 in the channel's own power levels; he signs in on this device after
  // her, holding the space's ring as she does.
  ASSERT_NO_FATAL_FAILURE(raise(channel, bernd.userId, 50));
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("bernd-punkte", channel));
  sc::ScoreCounterGameListController* bernds = openGameList(space, channel);
  ASSERT_NE(bernds, nullptr);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return bernds->editable() && texts(roundsName.constData()) == QStringList{QStringLiteral("2 R")}; }, kWait))
      << texts(roundsName.constData()).join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(texts((QStringLiteral("gameListTitle_") + gameId).toUtf8().constData()),
            QStringList{QStringLiteral("Schafkopf")});
  EXPECT_EQ(chipTotals(bernds), (QList<qint64>{15, 0}));
  EXPECT_TRUE(bernds->games()
                  ->rowAt(0)
                  .value(QStringLiteral("chips"))
                  .toList()
                  .first()
                  .toMap()
                  .value(QStringLiteral("leader"))
                  .toBool());
  saveShot(m_window, QStringLiteral("score-counter-list-bernd"));
  tap(shown((QStringLiteral("gameListCard_") + gameId).toUtf8().constData()));
  QQuickItem* berndsScreen = shown("scoreCounterGameScreen");
  ASSERT_NE(berndsScreen, nullptr);
  auto* berndsGame = berndsScreen->property("controller").value<sc::ScoreCounterGameController*>();
  ASSERT_NE(berndsGame, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return berndsGame->editable() && berndsGame->rounds().size() == 2; }, kWait));
  // His score of the first round through the dialog, and the page left at once.
  tap(shown("pastRoundEntry_0_1"));
  QQuickItem* berndsEntry = shown("scoreEntryField");
  ASSERT_NE(berndsEntry, nullptr);
  berndsEntry->setProperty("text", QString());
  ASSERT_NO_FATAL_FAILURE(type(berndsEntry, QStringLiteral("-3")));
  tap(shown("scoreEntrySave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return berndsGame->rounds() == (sc::Rounds{{15, -3}, {0, 0}}); }, kWait));
  saveShot(m_window, QStringLiteral("score-counter-game-bernd"));
  ASSERT_NO_FATAL_FAILURE(back());
  ASSERT_NE(shown("scoreCounterGameListScreen"), nullptr);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<sc::ScoreCounterGame> read = sc::ScoreCounterCache::of(*graph).getGame(channel, gameId);
        return read && read->rounds == (sc::Rounds{{15, -3}, {0, 0}}) &&
               graph->roomStateAccess().pendingWriteCount() == 0;
      },
      kWait));

  // Anna, signed in again, finds Bernd's change in her list.
  ASSERT_NO_FATAL_FAILURE(signInInstead("anna-punkte"));
  list = openGameList(space, channel);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return chipTotals(list) == (QList<qint64>{15, -3}); }, kWait));
  EXPECT_EQ(texts(roundsName.constData()), QStringList{QStringLiteral("2 R")});

  // 4. Anna deletes the game: it leaves the list, and the channel holds the empty content.
  const QByteArray remove = (QStringLiteral("gameListDelete_") + gameId).toUtf8();
  tap(shown(remove.constData()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->games()->rowCountValue() == 0; }, kWait));
  ASSERT_NE(shown("scoreGameListEmpty"), nullptr);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const nlohmann::json now = getJson(statePath, bernd.token);
        return !now.is_null() && now != held && now.dump().find("Schafkopf") == std::string::npos;
      },
      kWait));

  // 5. The personal score counter from the tools hub.
  Router::instance().go(QStringLiteral("/solo-plugins"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("toolSectionHeader_tools") != nullptr; }, kWait));
  const char* tile = "toolTile_score_counter_solo";
  if (!find(tile) || !find(tile)->isVisible()) tap(shown("toolSectionHeader_tools"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return find(tile) && find(tile)->isVisible() && find(tile)->y() > 0; }, kWait));
  tap(find(tile));
  QQuickItem* soloScreen = shown("scoreCounterScreen");
  ASSERT_NE(soloScreen, nullptr);
  auto* solo = soloScreen->property("controller").value<sc::SoloScoreCounterListController*>();
  ASSERT_NE(solo, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !solo->loading(); }, kWait));
  tap(shown("soloGameAdd"));
  ASSERT_NO_FATAL_FAILURE(type(shown("newGameTitle"), QStringLiteral("Darts")));
  tap(shown("newGameSave"));
  QQuickItem* soloGame = shown("soloScoreCounterGameScreen");
  ASSERT_NE(soloGame, nullptr);
  auto* dart = soloGame->property("controller").value<sc::SoloScoreCounterGameController*>();
  ASSERT_NE(dart, nullptr);
  tap(shown("scoreStep_10"));
  for (int i = 0; i < 3; ++i) tap(shown("scorePlus_0"));
  saveShot(m_window, QStringLiteral("score-counter-solo-game"));
  ASSERT_TRUE(dart->reportPending());
  ASSERT_NO_FATAL_FAILURE(back());
  ASSERT_NE(shown("scoreCounterScreen"), nullptr);
  // The pending report goes out as the page goes: one save after the new game's.
  ASSERT_TRUE(QTest::qWaitFor([&] { return solo->saves() == 2; }, kWait)) << solo->saves();
  const std::shared_ptr<backend::PreferencesStore> preferences = sc::scoreCounterPreferences();
  ASSERT_NE(preferences, nullptr);
  const sc::SoloGamesRead stored = sc::loadSoloScoreGames(*preferences, anna);
  ASSERT_EQ(stored.games.size(), 1);
  EXPECT_EQ(stored.games.first().title, QStringLiteral("Darts"));
  EXPECT_EQ(stored.games.first().playerNames, (QStringList{QStringLiteral("Spieler 1"), QStringLiteral("Spieler 2")}));
  EXPECT_EQ(stored.games.first().rounds, (sc::Rounds{{30, 0}}));
  saveShot(m_window, QStringLiteral("score-counter-solo-list"));
  EXPECT_TRUE(m_qmlWarnings.isEmpty()) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();

  // The game left Bernd's list too.
  ASSERT_NO_FATAL_FAILURE(signInInstead("bernd-punkte"));
  bernds = openGameList(space, channel);
  ASSERT_NE(bernds, nullptr);
  ASSERT_NE(shown("scoreGameListEmpty"), nullptr);
  EXPECT_EQ(bernds->games()->rowCountValue(), 0);
}

}  // namespace
}  // namespace diz::app::score_counter_flow
