// The shopping lists end to end in the app as its start composes it, with the real native library
// against the local servers over HTTPS, through the app's own openers: Anna switches the shopping
// tool on in a chat with Bernd, opens it from the chat's tool strip, makes a list through the
// dialog "Liste anlegen" and types three items into its input line; Bernd ticks one on his
// device, and Anna's list screen moves it into the done section as soon as the sync brings it;
// back on the overview, the list's card counts it.

#include "backend/services/rooms_facade.h"
#include "backend/timeline/open_timelines.h"
#include "backend/timeline/room_timeline.h"
#include "plugin_flow_fixture.h"
#include "plugins/lists/shopping/shopping_screens.h"
#include "run_task.h"
#include "shots.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

#include <nlohmann/json.hpp>

namespace diz::app::shopping_flow {
namespace {

using diz::testing::runTask;

class ShoppingFlow : public PluginScreensFlow {
 protected:
  // The list's headers in the order the screen's rows hold them.
  static QStringList headersInOrder(plugins::lists::ShoppingListController& list) {
    QStringList headers;
    for (const QVariantMap& row : list.rows()->rows()) {
      if (row.value(QStringLiteral("header")).toBool()) headers << row.value(QStringLiteral("title")).toString();
    }
    return headers;
  }
  // The item versions in the store's timeline, for a failure's message.
  static QString itemVersions(plugins::lists::ShoppingRoomStore& store) {
    QStringList lines;
    if (!store.timeline()) return QStringLiteral("no timeline");
    for (const backend::DizMessage& message : store.timeline()->messages()) {
      if (message.eventType != plugins::lists::kShoppingItemType) continue;
      lines << QStringLiteral("%1 %2 %3 state %4 %5")
                   .arg(message.eventId, message.senderId)
                   .arg(message.timeMs)
                   .arg(static_cast<int>(message.sendState))
                   .arg(QString::fromStdString(message.content->dump()));
    }
    return lines.join(QLatin1Char('\n'));
  }
  QString lastInMirror(const QString& roomId) const {
    const std::optional<backend::DizRoom> mirrored = graph->roomsFacade().room(roomId);
    if (!mirrored || !mirrored->lastMessage) return QStringLiteral("none");
    return mirrored->lastMessage->eventId + QLatin1Char(' ') + mirrored->lastMessage->senderId + QLatin1Char(' ') +
           mirrored->lastMessage->eventType;
  }
};

TEST_F(ShoppingFlow, AnItemTickedByTheOtherMemberMovesIntoTheDoneSection) {
  Member bernd;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-einkauf", "bernd-einkauf", bernd));
  const std::string& berndToken = bernd.token;
  const QString& berndId = bernd.userId;

  QString room;
  ASSERT_NO_FATAL_FAILURE(chatWithTool("WG", bernd, QStringLiteral("shopping"), room));

  // The chat's tool strip opens the overview.
  ASSERT_NO_FATAL_FAILURE(openChat(room, QStringLiteral("shopping")));
  // The chat's own timeline is open before the tool's store opens the room, so the store shares
  // it instead of opening the room a second time while the first opening still reads.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const std::shared_ptr<backend::RoomTimeline>& open : backend::openTimelines().snapshot()) {
          if (open->roomId() == room && open->isOpen()) return true;
        }
        return false;
      },
      kWait));
  QQuickItem* overview = nullptr;
  ASSERT_NO_FATAL_FAILURE(openTool("shoppingPluginScreen", overview));
  auto* lists = overview->property("controller").value<plugins::lists::ShoppingPluginController*>();
  ASSERT_NE(lists, nullptr);
  EXPECT_EQ(lists->roomId(), room);
  ASSERT_NE(shown("shoppingEmpty"), nullptr);

  // A new list through the dialog; its screen opens at once.
  tap(find("shoppingEmptyCreate"));
  QQuickItem* name = shown("shoppingNewListName");
  ASSERT_NE(name, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(name, QStringLiteral(" Wocheneinkauf ")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("shoppingNewListCreate")->isEnabled(); }, kWait));
  tap(find("shoppingNewListCreate"));
  QQuickItem* listScreen = shown("shoppingListScreen");
  ASSERT_NE(listScreen, nullptr);
  auto* list = listScreen->property("controller").value<plugins::lists::ShoppingListController*>();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return textOf(find("shoppingListTitle")) == QStringLiteral("Wocheneinkauf"); }, kWait));
  ASSERT_NE(shown("shoppingListEmpty"), nullptr);

  // Three items typed into the input line, each in its group.
  QQuickItem* input = shown("shoppingInput");
  ASSERT_NE(input, nullptr);
  for (const char* typed : {"Milch", "Äpfel", "Mineralwasser"}) {
    ASSERT_NO_FATAL_FAILURE(type(input, QString::fromUtf8(typed)));
    press(Qt::Key_Return);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return visibleTexts("shoppingItemName").contains(QString::fromUtf8(typed)); }, kWait))
        << typed;
  }
  EXPECT_EQ(headersInOrder(*list), (QStringList{QStringLiteral("OBST & GEMÜSE"), QStringLiteral("MOLKEREIPRODUKTE"),
                                                QStringLiteral("GETRÄNKE")}));

  // Bernd ticks the milk on his device: a full new version of the item, as his client sends it.
  plugins::lists::ShoppingRoomStore* store = list->store();
  ASSERT_NE(store, nullptr);
  std::optional<plugins::lists::ShoppingItem> milk;
  for (const plugins::lists::ShoppingItem& item : store->itemsOfList(list->listId())) {
    if (item.name == QStringLiteral("Milch")) milk = item;
  }
  ASSERT_TRUE(milk.has_value());
  // The assignment sheet offers nobody first, then the joined members; Carla, only invited, is
  // not among them.
  const nlohmann::json carla = registered("carla-einkauf");
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(room) + "/invite", annaToken(),
                    {{"user_id", carla["user_id"]}})
                   .is_null());
  const QString carlaId = q(carla["user_id"].get<std::string>());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QList<backend::DizUser> members = runTask(graph->roomsFacade().loadMembers(room), kWait);
        return std::any_of(members.cbegin(), members.cend(), [&](const backend::DizUser& member) {
          return member.userId == carlaId && member.membership == backend::DizMembership::invite;
        });
      },
      kWait))
      << "the invitation is in the member list";
  // The item's assign button opens the sheet with what the member list holds.
  QSignalSpy sheet(list, &plugins::lists::ShoppingListController::assignSheetReady);
  const QByteArray milkRow = (QStringLiteral("shoppingItem_") + milk->id).toUtf8();
  tap(findItem(shown(milkRow.constData()), QStringLiteral("shoppingAssign")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.isEmpty(); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("shoppingAssignLabel").size() == 3; }, kWait))
      << visibleTexts("shoppingAssignLabel").join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(visibleTexts("shoppingAssignLabel"),
            (QStringList{QStringLiteral("Niemandem"), QStringLiteral("Mir"), QStringLiteral("bernd-einkauf")}));
  QStringList offered;
  for (const QVariant& option : sheet.first().at(2).toList())
    offered << option.toMap().value(QStringLiteral("label")).toString();
  EXPECT_EQ(offered,
            (QStringList{QStringLiteral("Niemandem"), QStringLiteral("Mir"), QStringLiteral("bernd-einkauf")}));
  EXPECT_EQ(sheet.first().at(1).toString(), QStringLiteral("„Milch\" zuweisen"));
  // Esc closes it without a choice.
  QObject* assignSheet = m_window->findChild<QObject*>(QStringLiteral("shoppingAssignSheet"));
  ASSERT_NE(assignSheet, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return assignSheet->property("opened").toBool(); }, kWait));
  press(Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !assignSheet->property("visible").toBool(); }, kWait));

  plugins::lists::ShoppingItem ticked = *milk;
  ticked.done = true;
  ticked.doneBy = berndId;
  ticked.doneAt = milk->createdAt + 1000;
  const nlohmann::json content = nlohmann::json::parse(ticked.toJson().dump());
  ASSERT_FALSE(call("PUT", "/_matrix/client/v3/rooms/" + escaped(room) + "/send/com.diz.shopping.item/tick1",
                    berndToken, content)
                   .is_null());
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return visibleTexts("shoppingHeader").contains(QStringLiteral("Erledigt (1)")); }, kWait))
      << visibleTexts("shoppingHeader").join(QStringLiteral(" | ")).toStdString() << "\n"
      << itemVersions(*store).toStdString() << "\nmirror's last: " << lastInMirror(room).toStdString();
  EXPECT_EQ(headersInOrder(*list),
            (QStringList{QStringLiteral("OBST & GEMÜSE"), QStringLiteral("GETRÄNKE"), QStringLiteral("Erledigt (1)")}));
  EXPECT_TRUE(visibleTexts("shoppingItemDetail").contains(QStringLiteral("erledigt von bernd-einkauf")))
      << visibleTexts("shoppingItemDetail").join(QStringLiteral(" | ")).toStdString();
  saveShot(m_window, QStringLiteral("shopping-list-ticked-by-other"));

  // Back on the overview, the list's card counts the tick.
  tap(find("shoppingListBack"));
  ASSERT_NE(shown("shoppingPluginScreen"), nullptr);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleTexts("shoppingCardLine") == QStringList{QStringLiteral("2 offen · 1 erledigt")}; }, kWait))
      << visibleTexts("shoppingCardLine").join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
}  // namespace diz::app::shopping_flow
