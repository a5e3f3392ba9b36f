// Two members of a space's group cash in the app as its start composes it, each on his own device
// with his own screens, with the real native library against the local servers (a real home
// server through VYNORA_TEST_HOMESERVER), ordinary sync and the space's vault on, its ring held by
// both. Both devices exist before the first record is sent, so the chat's keys reach both; the
// app runs over one device at a time. Anna opens the space's module page, makes "Mallorca" for the
// channel "Urlaub" in EUR (the server holds it only sealed) and raises Bernd to level 50 (his role
// "Moderator"). Bernd opens the channel's module entry, lands on the box screen and adds
// "Mietwagen" for 90,00 € with the guest "Carla" from the editor, who joins the split. Anna's box
// screen shows it with the balances, the ring and the payments, and while it is open it follows
// an expense that a further device of Bernd's writes sealed with the ring. Anna settles behind the
// shown code; on Bernd's box screen the add button and the actions are gone and a swipe still
// deletes. In an encrypted chat Anna makes the chat's box from the tool strip and adds an expense,
// which Bernd's tool strip shows on his box screen.

#include "member_devices.h"
#include "plugin_flow_fixture.h"

#include "backend/state/room_state_access.h"
#include "backend/vault/room_vault.h"
#include "backend/vault/vault_envelope.h"
#include "backend/vault/vault_ring_store.h"
#include "chats/visible_channels.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/switches/space_module_activation.h"
#include "plugins/group_cash/group_cash_list_screens.h"
#include "plugins/group_cash/group_cash_records.h"
#include "plugins/group_cash/group_cash_room_store.h"
#include "plugins/group_cash/group_cash_screen_rules.h"
#include "plugins/group_cash/group_cash_screens.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/role_assignment.h"
#include "spaces/space_creation.h"
#include "ui/snack_bar.h"

#include <QDateTime>
#include <QQuickItem>
#include <QTest>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <optional>

namespace diz::app::group_cash_members_flow {
namespace {

using diz::testing::runTask;
namespace gc = plugins::group_cash;

QString s(const char* text) { return QString::fromUtf8(text); }

class GroupCashMembersFlow : public MemberDevices<PluginScreensFlow> {
 protected:
  // The cash's and the chat's screens go before the app starts over another device.
  void leaveScreens() override {
    Router::instance().go(s("/imprint"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !find("groupCashScreen") && !find("groupCashBoxList") && !find("chatScreen"); }, kWait));
  }
  // The device started again, holding the space's vault ring as both members do.
  void resumeHolding(const Device& device) {
    ASSERT_NO_FATAL_FAILURE(resumeOn(device));
    ASSERT_TRUE(m_ring);
    ASSERT_NO_FATAL_FAILURE(holdRing(m_ringId, *m_ring));
  }
  void settled() {
    ASSERT_TRUE(QTest::qWaitFor([this] { return graph->roomStateAccess().pendingWriteCount() == 0; }, kWait))
        << ui::SnackBarHost::instance().text().toStdString();
  }
  // Whether one of the popups of that name (the page below may hold one too) is opened, or none.
  bool popupOpened(const char* name, bool opened) {
    return QTest::qWaitFor(
        [&] {
          bool any = false;
          for (QObject* popup : m_window->findChildren<QObject*>(s(name)))
            any = any || popup->property("opened").toBool();
          return any == opened;
        },
        kWait);
  }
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
  // The box screen's controller once it has loaded.
  gc::GroupCashScreenController* boxShown() {
    QQuickItem* screen = shown("groupCashScreen");
    auto* box = screen ? screen->property("controller").value<gc::GroupCashScreenController*>() : nullptr;
    if (!box || !QTest::qWaitFor([&] { return !box->loading(); }, kWait)) return nullptr;
    // For the pictures: the push is over and the pointer rests where no tool tip opens.
    static_cast<void>(QTest::qWaitFor([&] { return !m_view || !m_view->property("busy").toBool(); }, kWait));
    QTest::mouseMove(m_window, QPoint(1, m_window->height() - 1));
    return box;
  }
  // The box screen from the channel's module button "Gruppenkasse" in the chat's header.
  gc::GroupCashScreenController* openFromChannel(const QString& channel) {
    Router::instance().go(s("/chat/") + channel);
    QQuickItem* chatScreen = shown("chatScreen");
    EXPECT_NE(chatScreen, nullptr);
    if (!chatScreen) return nullptr;
    QQuickItem* button = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          for (QQuickItem* item : findItems(m_window->contentItem(), s("headerModuleButton"))) {
            if (item->isVisible() && item->property("tooltip").toString() == s("Gruppenkasse")) button = item;
          }
          return button != nullptr;
        },
        kWait));
    if (!button) return nullptr;
    tap(button);
    return boxShown();
  }
  // The box screen from its card on the space's module page.
  gc::GroupCashScreenController* openFromList(const QString& space, const QString& boxId) {
    Router::instance().go(s("/space/") + space + s("/apps/gruppenkasse"));
    EXPECT_NE(shown("groupCashBoxList"), nullptr);
    const QByteArray card = (s("groupCashBoxCard_") + boxId).toUtf8();
    QQuickItem* item = shown(card.constData());
    if (!item) return nullptr;
    tap(item);
    return boxShown();
  }
  // Each shown balance row: name → amount.
  std::map<QString, QString> shownBalances() const {
    const QStringList names = visibleTexts("groupCashBalanceName");
    const QStringList amounts = visibleTexts("groupCashBalanceAmount");
    std::map<QString, QString> rows;
    for (qsizetype i = 0; i < names.size() && i < amounts.size(); ++i) rows[names.at(i)] = amounts.at(i);
    return rows;
  }
  // Each shown payment as it reads: "<payer> zahlt <receiver> <amount>", sorted.
  QStringList shownPayments() const {
    const QStringList payers = visibleTexts("groupCashSuggestionPayer");
    const QStringList receivers = visibleTexts("groupCashSuggestionReceiver");
    const QStringList amounts = visibleTexts("groupCashSuggestionAmount");
    QStringList payments;
    for (qsizetype i = 0; i < payers.size() && i < receivers.size() && i < amounts.size(); ++i) {
      payments << payers.at(i) + s(" zahlt ") + receivers.at(i) + s(" ") + amounts.at(i);
    }
    payments.sort();
    return payments;
  }
  // The encrypted chat `name` of Anna (signed in) with the member, who joins; the tool on.
  void encryptedChatWithTool(const char* name, const Device& member, const QString& toolId, QString& room) {
    const nlohmann::json created = call(
        "POST", "/_matrix/client/v3/createRoom", annaToken(),
        {{"name", name},
         {"preset", "private_chat"},
         {"invite", {member.userId.toStdString()}},
         {"initial_state",
          {{{"type", "m.room.encryption"}, {"state_key", ""}, {"content", {{"algorithm", "m.megolm.v1.aes-sha2"}}}}}}});
    ASSERT_FALSE(created.is_null());
    room = q(created["room_id"].get<std::string>());
    ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(room) + "/join", member.token).is_null());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const std::optional<backend::DizRoom> known = graph->roomsFacade().room(room);
          return known && known->joinedMemberCount == 2 && graph->roomsFacade().isAdmin(room);
        },
        kWait));
    const plugins::ToolSwitchResult switched = runTask(plugins::switchRoomTool(room, toolId, true));
    ASSERT_FALSE(switched.failure);
  }

  QString m_ringId;
  std::optional<backend::VaultKeyRing> m_ring;
};

TEST_F(GroupCashMembersFlow, TwoMembersShareASpacesBoxItsBalancesItsSettlingAndAChatsBoxOnTheirOwnScreens) {
  Device annas = makeDevice("anna-kasse-geraet");
  Device bernds = makeDevice("bernd-kasse-geraet");
  // Bernd's device first, so that it holds keys before anything is sent.
  ASSERT_NO_FATAL_FAILURE(signInOn(bernds, "bernd-kasse"));
  ASSERT_NO_FATAL_FAILURE(signInOn(annas, "anna-kasse"));
  showRouterView(480, 900);
  const nlohmann::json bot = registered("space-bot");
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
  // The space's helper account declines its invitation: the box's members are Anna and Bernd.
  ASSERT_TRUE(bot.contains("access_token")) << bot.dump();
  const QString botId = q(bot["user_id"].get<std::string>());
  ASSERT_FALSE(
      call("POST", "/_matrix/client/v3/rooms/" + escaped(space) + "/leave", bot["access_token"].get<std::string>())
          .is_null());
  for (const QString& room : {space, channel}) {
    ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(room) + "/join", bernds.token).is_null());
  }
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<backend::DizRoom> known = graph->roomsFacade().room(space);
        return known && known->joinedMemberCount == 2;
      },
      kWait));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QList<backend::DizUser> members = runTask(graph->roomsFacade().loadMembers(space), kWait);
        return std::none_of(members.begin(), members.end(), [&](const backend::DizUser& member) {
          return member.userId == botId && member.membership != backend::DizMembership::leave;
        });
      },
      kWait))
      << "the space's helper account has left: " << [&] {
           QStringList shown;
           for (const backend::DizUser& member : runTask(graph->roomsFacade().loadMembers(space), kWait)) {
             shown << member.userId + QStringLiteral("=") + QString::number(int(member.membership));
           }
           return shown.join(u' ').toStdString();
         }();
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, s("gruppenkasse")), kWait);
  // The names the screens give both: the display name the server keeps, else the local part.
  QString anna;
  QString bernd;
  for (const backend::DizUser& member : runTask(graph->roomsFacade().loadMembers(space), kWait)) {
    if (member.userId == annas.userId) anna = gc::groupCashMemberName(member);
    if (member.userId == bernds.userId) bernd = gc::groupCashMemberName(member);
  }
  ASSERT_FALSE(anna.isEmpty());
  ASSERT_FALSE(bernd.isEmpty());

  // 1. Anna: the space's module page, "Gruppenkasse", "+", "Mallorca" in EUR for "Urlaub".
  Router::instance().go(s("/space/") + space + s("/apps"));
  tap(shown("spaceModule_gruppenkasse"));
  QQuickItem* listScreen = shown("groupCashBoxList");
  ASSERT_NE(listScreen, nullptr);
  auto* list = listScreen->property("controller").value<gc::GroupCashBoxListController*>();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(shown("groupCashListEmpty"), nullptr);
  tap(shown("groupCashListAdd"));
  ASSERT_NO_FATAL_FAILURE(type(shown("groupCashBoxEditorName"), s("Mallorca")));
  tap(find("groupCashCurrency_EUR"));
  const QByteArray target = (s("groupCashTarget_") + channel).toUtf8();
  tap(shown(target.constData()));
  saveShot(m_window, s("group-cash-members-box-editor"));
  tap(find("groupCashBoxEditorSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("groupCashBoxName") == QStringList{s("Mallorca")}; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_EQ(visibleTexts("groupCashBoxTarget"), QStringList{s("Channel: Urlaub")});
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !m_window->findChild<QObject*>(s("groupCashBoxEditorPage"))->property("visible").toBool(); },
      kWait));
  saveShot(m_window, s("group-cash-members-list"));
  const QString boxId = list->boxes()->rowAt(0).value(s("key")).toString();
  ASSERT_FALSE(boxId.isEmpty());
  ASSERT_NO_FATAL_FAILURE(settled());
  {
    const nlohmann::json held = stateOf(space, "com.diz.gruppenkasse", bernds.token, boxId);
    ASSERT_FALSE(held.is_null());
    EXPECT_TRUE(held.contains("ct")) << "only the vault's envelope: " << held.dump();
    EXPECT_EQ(held.dump().find("Mallorca"), std::string::npos);
  }
  m_ringId = graph->roomVault().ringIdFor(space);
  m_ring = graph->vaultRingStore().openedRing(m_ringId);
  ASSERT_TRUE(m_ring) << m_ringId.toStdString();
  // Anna raises Bernd to level 50 as the space's roles do: he becomes a moderator.
  runTask(rooms::assignRole(space, bernds.userId, s("moderator")), kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const nlohmann::json levels = stateOf(space, "m.room.power_levels", annas.token);
        return levels.is_object() && levels.contains("users") &&
               levels["users"].value(bernds.userId.toStdString(), 0) == 50;
      },
      kWait))
      << stateOf(space, "m.room.power_levels", annas.token).dump();

  // 2. Bernd: the channel's module entry leads to the box screen; "Mietwagen" for 90,00 € with
  // the guest "Carla" added from the editor, who joins the split.
  ASSERT_NO_FATAL_FAILURE(resumeHolding(bernds));
  gc::GroupCashScreenController* box = openFromChannel(channel);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->roomId(), space);
  EXPECT_EQ(box->boxId(), boxId);
  EXPECT_EQ(textOf(find("groupCashTitle")), s("Mallorca"));
  ASSERT_TRUE(box->isOpen());
  tap(shown("groupCashAdd"));
  ASSERT_NO_FATAL_FAILURE(type(shown("groupCashEditorDescription"), s("Mietwagen")));
  ASSERT_NO_FATAL_FAILURE(type(find("groupCashEditorAmount"), s("90,00")));
  tap(find("groupCashEditorAddGuest"));
  ASSERT_TRUE(popupOpened("groupCashEditorGuestDialog", true));
  ASSERT_NO_FATAL_FAILURE(type(visibleNamed("groupCashNameField"), s("Carla")));
  tap(visibleNamed("groupCashNameConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("groupCashPersonName").contains(s("Carla")); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !m_window->findChild<QObject*>(s("groupCashEditorGuestDialog"))->property("visible").toBool(); },
      kWait));
  saveShot(m_window, s("group-cash-members-editor"));
  tap(find("groupCashEditorSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return box->expenses()->rowCountValue() == 1; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_EQ(box->expenses()->rowAt(0).value(s("title")).toString(), s("Mietwagen"));
  ASSERT_NO_FATAL_FAILURE(settled());

  // 3. Anna's box screen shows Bernd's expense: his 60,00 € to get, her and Carla's 30,00 € each
  // to pay, the ring of the three and the two payments.
  ASSERT_NO_FATAL_FAILURE(resumeHolding(annas));
  box = openFromList(space, boxId);
  ASSERT_NE(box, nullptr);
  const std::map<QString, QString> expected{{bernd, s("60,00 €")}, {anna, s("-30,00 €")}, {s("Carla"), s("-30,00 €")}};
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownBalances() == expected; }, kWait))
      << visibleTexts("groupCashBalanceName").join(s(" | ")).toStdString() << " / "
      << visibleTexts("groupCashBalanceAmount").join(s(" | ")).toStdString();
  QStringList payments{anna + s(" zahlt ") + bernd + s(" 30,00 €"), s("Carla zahlt ") + bernd + s(" 30,00 €")};
  payments.sort();
  EXPECT_EQ(shownPayments(), payments);
  EXPECT_EQ(visibleTexts("groupCashSectionName").size(), 3) << "one section of the ring per balance";
  EXPECT_EQ(textOf(find("groupCashOpenTotal")), s("60,00 €"));
  saveShot(m_window, s("group-cash-members-balances"));
  // While it is open, the screen follows the next expense Bernd's other device writes, sealed
  // with the space's ring: it pays for himself alone, so the balances stay.
  {
    gc::GroupCashExpense ferry;
    ferry.id = s("faehre_") + QString::number(QDateTime::currentMSecsSinceEpoch(), 36);
    ferry.boxId = boxId;
    ferry.title = s("Fähre");
    ferry.amountCents = 2000;
    ferry.paidBy = bernds.userId;
    ferry.splitAmong = QStringList{bernds.userId};
    ferry.createdBy = bernds.userId;
    ferry.createdAtMicros = QDateTime::currentMSecsSinceEpoch() * 1000;
    const QString type = s("com.diz.gruppenkasse.expense");
    const Json sealed = backend::encryptStateContent(ferry.toJson(), type, m_ring->keys.value(m_ring->currentKid),
                                                     m_ring->currentKid, space, ferry.id);
    httplib::Client client = homeserverClient();
    const httplib::Result answer = client.Put(
        "/_matrix/client/v3/rooms/" + escaped(space) + "/state/" + type.toStdString() + "/" + escaped(ferry.id),
        httplib::Headers{{"Authorization", "Bearer " + bernds.token}}, sealed.dump(), "application/json");
    ASSERT_TRUE(answer && answer->status == 200)
        << (answer ? answer->status : 0) << " " << (answer ? answer->body : "");
  }
  tap(shown("groupCashTabExpenses"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("groupCashExpenseTitle").contains(s("Fähre")); }, kWait))
      << visibleTexts("groupCashExpenseTitle").join(s(" | ")).toStdString();
  {
    QStringList titles = visibleTexts("groupCashExpenseTitle");
    titles.sort();
    EXPECT_EQ(titles, (QStringList{s("Fähre"), s("Mietwagen")}));
  }
  EXPECT_TRUE(
      visibleTexts("groupCashExpenseSplit").contains(s("Aufgeteilt auf: ") + bernd + s(", ") + anna + s(", Carla")) ||
      visibleTexts("groupCashExpenseSplit").contains(s("Aufgeteilt auf: ") + anna + s(", ") + bernd + s(", Carla")))
      << visibleTexts("groupCashExpenseSplit").join(s(" | ")).toStdString();
  saveShot(m_window, s("group-cash-members-expenses"));
  tap(shown("groupCashTabBalances"));
  EXPECT_EQ(shownBalances(), expected);

  // 4. Anna settles with the shown code.
  tap(shown("groupCashSettle"));
  ASSERT_TRUE(popupOpened("codeConfirmDialog", true));
  EXPECT_FALSE(visibleNamed("codeConfirmOk")->isEnabled());
  const QString code = textOf(visibleNamed("codeConfirmCode"));
  ASSERT_EQ(code.size(), 6);
  ASSERT_NO_FATAL_FAILURE(type(visibleNamed("codeConfirmField"), code));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleNamed("codeConfirmOk")->isEnabled(); }, kWait));
  saveShot(m_window, s("group-cash-members-settle-code"));
  tap(visibleNamed("codeConfirmOk"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !box->isOpen(); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_TRUE(gone("groupCashAdd"));
  ASSERT_NO_FATAL_FAILURE(settled());

  // On Bernd's box screen the add button and the actions are gone; a swipe still deletes.
  ASSERT_NO_FATAL_FAILURE(resumeHolding(bernds));
  box = openFromChannel(channel);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return box->expenses()->rowCountValue() == 2; }, kWait));
  EXPECT_FALSE(box->isOpen());
  for (const char* action : {"groupCashAdd", "groupCashSettle", "groupCashGuests", "groupCashCarryOver"}) {
    EXPECT_TRUE(gone(action)) << action;
  }
  tap(shown("groupCashTabExpenses"));
  QString rental;
  for (int row = 0; row < box->expenses()->rowCountValue(); ++row) {
    if (box->expenses()->rowAt(row).value(s("title")).toString() == s("Mietwagen")) {
      rental = box->expenses()->rowAt(row).value(s("key")).toString();
    }
  }
  ASSERT_FALSE(rental.isEmpty());
  const QByteArray card = (s("groupCashExpense_") + rental).toUtf8();
  saveShot(m_window, s("group-cash-members-settled"));
  ASSERT_TRUE(diz::testing::swipeToStart(m_window, shown(card.constData())));
  ASSERT_TRUE(popupOpened("groupCashDeleteExpense", true));
  EXPECT_EQ(textOf(visibleNamed("groupCashDeleteExpenseText")), s("Mietwagen"));
  tap(visibleNamed("groupCashDeleteExpenseYes"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("groupCashExpenseTitle") == QStringList{s("Fähre")}; }, kWait));
  ASSERT_NO_FATAL_FAILURE(settled());

  // 5. An encrypted chat: Anna's tool strip, "Kasse anlegen", an expense on its box screen.
  ASSERT_NO_FATAL_FAILURE(resumeHolding(annas));
  QString chat;
  ASSERT_NO_FATAL_FAILURE(encryptedChatWithTool("Kasse", bernds, s("gruppenkasse"), chat));
  ASSERT_NO_FATAL_FAILURE(openChat(chat, s("gruppenkasse")));
  QQuickItem* chatView = nullptr;
  ASSERT_NO_FATAL_FAILURE(openTool("groupCashChatView", chatView));
  auto* view = chatView->property("controller").value<gc::GroupCashChatController*>();
  ASSERT_NE(view, nullptr);
  QTest::mouseMove(m_window, QPoint(1, m_window->height() - 1));
  tap(shown("groupCashChatCreate"));
  ASSERT_TRUE(popupOpened("groupCashChatCreateDialog", true));
  EXPECT_EQ(textOf(shown("groupCashChatCreateName")), s("Kasse")) << "the chat's name";
  saveShot(m_window, s("group-cash-members-chat-create"));
  tap(shown("groupCashChatCreateConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->hasBox(); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  box = boxShown();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->chat());
  EXPECT_EQ(box->roomId(), chat);
  tap(shown("groupCashAdd"));
  ASSERT_NO_FATAL_FAILURE(type(shown("groupCashEditorDescription"), s("Pizza")));
  ASSERT_NO_FATAL_FAILURE(type(find("groupCashEditorAmount"), s("24,00")));
  tap(find("groupCashEditorSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return box->expenses()->rowCountValue() == 1; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  saveShot(m_window, s("group-cash-members-chat-box"));
  ASSERT_NO_FATAL_FAILURE(settled());

  // Bernd's tool strip shows the chat's box screen with Anna's expense arriving.
  ASSERT_NO_FATAL_FAILURE(resumeHolding(bernds));
  ASSERT_NO_FATAL_FAILURE(openChat(chat, s("gruppenkasse")));
  ASSERT_NO_FATAL_FAILURE(openTool("groupCashChatView", chatView));
  view = chatView->property("controller").value<gc::GroupCashChatController*>();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->hasBox(); }, kWait));
  box = boxShown();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("groupCashTitle")) == s("Kasse"); }, kWait))
      << textOf(find("groupCashTitle")).toStdString();
  tap(shown("groupCashTabExpenses"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("groupCashExpenseTitle") == QStringList{s("Pizza")}; }, kWait))
      << visibleTexts("groupCashExpenseTitle").join(s(" | ")).toStdString() << " rows "
      << box->expenses()->rowCountValue() << " store "
      << gc::GroupCashRoomStore::of(*graph, chat)->expensesOf(box->boxId()).size();
  EXPECT_EQ(visibleTexts("groupCashExpenseAmount"), QStringList{s("24,00 €")});
  EXPECT_EQ(visibleTexts("groupCashExpensePayer"), QStringList{s("Bezahlt von: ") + anna});
  saveShot(m_window, s("group-cash-members-chat-bernd"));
}

}  // namespace
}  // namespace diz::app::group_cash_members_flow
