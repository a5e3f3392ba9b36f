// The group cash in the app as its start composes it, with the real native library against the
// local servers over HTTPS, through the app's own openers: the space's module page opens the box
// list ("gruppenkasse" with "spaceId"), its editor makes "Mallorca" for the channel "Urlaub", the
// channel's module entry names the box's route, the card opens the box screen on that route, an
// expense with a guest from the editor shows in the balances, settling behind the shown code takes
// the additions away; the chat's tool strip opens the chat's cash view ("gruppenkasse" with
// "roomId"), whose "Kasse anlegen" leads to the box screen. Pictures of each screen are saved.

#include "chats/visible_channels.h"
#include "plugin_flow_fixture.h"
#include "plugins/group_cash/group_cash_list_screens.h"
#include "plugins/group_cash/group_cash_screens.h"
#include "plugins/modules/space_module_entries.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/space_creation.h"

#include <QQuickItem>
#include <QTest>

namespace diz::app::group_cash_app_flow {
namespace {

using diz::testing::runTask;

QString s(const char* text) { return QString::fromUtf8(text); }

class GroupCashAppFlow : public PluginScreensFlow {
 protected:
  // The visible one of several items of that name (a dialog's field beside a page's).
  QQuickItem* visibleNamed(const char* name) {
    QQuickItem* found = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          for (QQuickItem* item : findItems(m_window->contentItem(), s(name))) {
            if (item->isVisible()) found = item;
          }
          return found != nullptr;
        },
        kWait))
        << name;
    return found;
  }
  bool gone(const char* name) {
    return QTest::qWaitFor([&] { return !find(name) || !find(name)->isVisible(); }, kWait);
  }
};

TEST_F(GroupCashAppFlow, TheBoxListBoxScreenAndChatViewOpenThroughTheAppsOwnOpeners) {
  Member bernd;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-kasse", "bernd-kasse", bernd));
  registered("space-bot");
  const QString space = runTask(rooms::createSpace(s("Reisegruppe"), std::nullopt), kWait);
  const QString channel = runTask(rooms::createChannel(s("Urlaub"), space), kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const backend::DizRoom& known : chatlist::visibleChannelsOfSpace(space)) {
          if (known.roomId == channel) return true;
        }
        return false;
      },
      kWait));
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, s("gruppenkasse")), kWait);

  // The space's module page opens the list; "+" the editor.
  Router::instance().go(s("/space/") + space + s("/apps"));
  tap(shown("spaceModule_gruppenkasse"));
  QQuickItem* listScreen = shown("groupCashBoxList");
  ASSERT_NE(listScreen, nullptr);
  auto* list = listScreen->property("controller").value<plugins::group_cash::GroupCashBoxListController*>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->spaceId(), space);
  ASSERT_NE(shown("groupCashListEmpty"), nullptr);
  saveShot(m_window, s("group-cash-list-empty"));
  tap(shown("groupCashListAdd"));
  ASSERT_NO_FATAL_FAILURE(type(shown("groupCashBoxEditorName"), s("Mallorca")));
  const QByteArray target = (s("groupCashTarget_") + channel).toUtf8();
  tap(shown(target.constData()));
  tap(find("groupCashCurrency_EUR"));
  saveShot(m_window, s("group-cash-box-editor-app"));
  tap(find("groupCashBoxEditorSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("groupCashBoxName") == QStringList{s("Mallorca")}; }, kWait));
  EXPECT_EQ(visibleTexts("groupCashBoxTarget"), QStringList{s("Channel: Urlaub")});
  saveShot(m_window, s("group-cash-list"));
  const QString boxId = list->boxes()->rowAt(0).value(s("key")).toString();
  ASSERT_FALSE(boxId.isEmpty());

  // The channel's module entry leads to the box's route.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const plugins::ModuleEntry& entry :
             plugins::spaceModuleEntries(plugins::installedModuleSources(), space, channel)) {
          if (entry.pluginId == s("gruppenkasse")) {
            return entry.open.route == plugins::group_cash::groupCashBoxRoute(space, boxId);
          }
        }
        return false;
      },
      kWait));

  // The card opens the box screen on its route; an expense with a guest from the editor.
  const QByteArray card = (s("groupCashBoxCard_") + boxId).toUtf8();
  tap(shown(card.constData()));
  QQuickItem* boxScreen = shown("groupCashScreen");
  ASSERT_NE(boxScreen, nullptr);
  auto* box = boxScreen->property("controller").value<plugins::group_cash::GroupCashScreenController*>();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !box->loading(); }, kWait));
  EXPECT_EQ(textOf(find("groupCashTitle")), s("Mallorca"));
  EXPECT_NE(shown("groupCashBalancesEmpty"), nullptr);
  tap(shown("groupCashAdd"));
  ASSERT_NO_FATAL_FAILURE(type(shown("groupCashEditorDescription"), s("Mietwagen")));
  ASSERT_NO_FATAL_FAILURE(type(find("groupCashEditorAmount"), s("90,00")));
  tap(find("groupCashEditorAddGuest"));
  ASSERT_NO_FATAL_FAILURE(type(visibleNamed("groupCashNameField"), s("Carla")));
  tap(visibleNamed("groupCashNameConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("groupCashPersonName").contains(s("Carla")); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !m_window->findChild<QObject*>(s("groupCashEditorGuestDialog"))->property("visible").toBool(); },
      kWait));
  saveShot(m_window, s("group-cash-editor-app"));
  tap(find("groupCashEditorSave"));
  // The space's members (Anna and the space's helper account) and Carla share it: Anna paid.
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("groupCashBalanceAmount").size() == 3; }, kWait))
      << visibleTexts("groupCashBalanceAmount").join(s(" | ")).toStdString();
  EXPECT_EQ(visibleTexts("groupCashBalanceAmount"), (QStringList{s("60,00 €"), s("-30,00 €"), s("-30,00 €")}));
  EXPECT_TRUE(visibleTexts("groupCashSuggestionPayer").contains(s("Carla")));
  EXPECT_EQ(box->suggestions()->rowCountValue(), 2);
  saveShot(m_window, s("group-cash-balances-app"));

  // Settling behind the shown code: the add button and the actions go.
  tap(shown("groupCashSettle"));
  QQuickItem* field = shown("codeConfirmField");
  ASSERT_NE(field, nullptr);
  EXPECT_FALSE(find("codeConfirmOk")->isEnabled());
  ASSERT_NO_FATAL_FAILURE(type(field, textOf(find("codeConfirmCode"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("codeConfirmOk")->isEnabled(); }, kWait));
  tap(find("codeConfirmOk"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !box->isOpen(); }, kWait));
  EXPECT_TRUE(gone("groupCashAdd"));
  EXPECT_TRUE(gone("groupCashSettle"));
  saveShot(m_window, s("group-cash-settled"));
  ASSERT_TRUE(Router::instance().back());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleTexts("groupCashBoxTarget") == QStringList{s("Channel: Urlaub  •  Abgerechnet")}; }, kWait));

  // The chat's tool strip opens the chat's cash view; "Kasse anlegen" leads to the box screen.
  QString room;
  ASSERT_NO_FATAL_FAILURE(chatWithTool("Kasse", bernd, s("gruppenkasse"), room));
  ASSERT_NO_FATAL_FAILURE(openChat(room, s("gruppenkasse")));
  QQuickItem* chatView = nullptr;
  ASSERT_NO_FATAL_FAILURE(openTool("groupCashChatView", chatView));
  auto* view = chatView->property("controller").value<plugins::group_cash::GroupCashChatController*>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->roomId(), room);
  tap(shown("groupCashChatCreate"));
  QQuickItem* name = shown("groupCashChatCreateName");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(textOf(name), s("Kasse")) << "the chat's name";
  saveShot(m_window, s("group-cash-chat-create"));
  tap(shown("groupCashChatCreateConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->hasBox(); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("groupCashTitle")) == s("Kasse"); }, kWait));
  EXPECT_NE(shown("groupCashAdd"), nullptr);
  saveShot(m_window, s("group-cash-chat-box"));
}

}  // namespace
}  // namespace diz::app::group_cash_app_flow
