// The shopping screens offscreen without a QML warning, over a store whose timeline the test
// fills: the overview's cards and the new-list dialog, the list with its groups, chips and done
// section, a tick, the item editor whose category follows the typed name, the assignment sheet
// and the code confirmation before the list is deleted.

#include "../fed_room.h"

#include "chatlist_fixture.h"
#include "language_scope.h"
#include "list_screens_ui.h"
#include "plugins/lists/shopping/shopping_screens.h"
#include "shots.h"

#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace diz::plugins::lists::shopping_screens_ui {
namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

// Created by the other member, which is why the menu hides the deletion until the own user becomes
// an admin.
Json listJson(const char* id, const char* mode, const char* name, qint64 at) {
  return Json{{"id", id},
              {"name", name},
              {"assign_mode", mode},
              {"created_by", "@andere:fake.test"},
              {"created_at", at}};
}

// Each item goes on "l1", so "l2" stays without items and its card shows the text for an empty
// list.
Json itemJson(const char* id, const char* name, const char* category, qint64 at, const char* assignee = "",
              bool done = false, const char* quantity = "") {
  Json c{{"id", id}, {"list_id", "l1"}, {"name", name}};
  if (*quantity) c["quantity"] = quantity;
  c["category"] = category;
  if (*assignee) c["assigned_to"] = assignee;
  c["done"] = done;
  if (done) {
    c["done_by"] = "@andere:fake.test";
    // Later than the creation: the bread, created at 33, is ticked at 133.
    c["done_at"] = at + 100;
  }
  c["created_by"] = "@andere:fake.test";
  c["created_at"] = at;
  return c;
}

// Combines the account that the app's screens need with the helpers that load a screen and tap
// through it. The tests put the store into the screen's controller themselves, so no room has to
// be opened.
class ShoppingScreensUi : public chatlist::testing::ChatListAccountTest, protected ListScreensQml {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    // The room is filled before the store is built, so the first load finds two lists and five
    // items: four open, and the bread done.
    room.add(kShoppingListType, fed::kOther, listJson("l1", "everyone", "Wocheneinkauf", 10), 10);
    room.add(kShoppingListType, fed::kOther, listJson("l2", "admin_only", "Vereinsfest", 20), 11);
    room.add(kShoppingItemType, fed::kOther, itemJson("i1", "Milch", "dairy", 30, "", false, "2 Liter"), 30);
    room.add(kShoppingItemType, fed::kOther, itemJson("i2", "Äpfel", "produce", 31, "@ich:fake.test"), 31);
    room.add(kShoppingItemType, fed::kOther, itemJson("i3", "Mineralwasser", "drinks", 32, "", false, "2 Kisten"), 32);
    room.add(kShoppingItemType, fed::kOther, itemJson("i4", "Vollkornbrot", "bakery", 33, "", true), 33);
    room.add(kShoppingItemType, fed::kOther, itemJson("i5", "Spülmittel", "household", 34), 34);
    // These parts bring own sends back as changes. Without that a tick or a new list would be sent
    // but never appear on the screen.
    TimelineStoreParts parts = room.announcingParts();
    store = std::make_shared<ShoppingRoomStore>(fed::kRoom, parts);
    startQml();
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp: the screens go first, as their controllers use the
    // store, then the store, and the account last.
    finishQml();
    store.reset();
    ChatListAccountTest::TearDown();
  }
  // The group headers from top to bottom, as a user reads them.
  QStringList headersTopToBottom() const {
    QList<QQuickItem*> headers;
    // Headers that exist but are not visible are left out, so only what can be read on the screen
    // counts.
    for (QQuickItem* found : findItems(m_window->contentItem(), s("shoppingHeader"))) {
      if (found->isVisible()) headers << found;
    }
    // The order in which the items are found says nothing about their place. Their own y is
    // relative to the parent, so the positions are compared in scene coordinates.
    std::sort(headers.begin(), headers.end(),
              [](QQuickItem* a, QQuickItem* b) { return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y(); });
    QStringList texts;
    for (QQuickItem* header : headers) texts << textOf(header);
    return texts;
  }

  fed::FedRoom room;
  std::shared_ptr<ShoppingRoomStore> store;
};

TEST_F(ShoppingScreensUi, TheOverviewsCardsAndTheNewListDialog) {
  // With an empty room id the screen has no store of its own, which shows the loading state first
  // and leaves the store to the test.
  QQuickItem* screen = show("ShoppingPluginScreen { anchors.fill: parent; roomId: \"\" }", "shoppingPluginScreen");
  ASSERT_NE(screen, nullptr);
  auto* controller = screen->property("controller").value<ShoppingPluginController*>();
  ASSERT_NE(controller, nullptr);
  EXPECT_NE(shown("shoppingLoading"), nullptr) << "no store yet";
  controller->setStore(store);
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("shoppingCardName").size() == 2; }));
  EXPECT_EQ(visibleTexts("shoppingCardName"), (QStringList{s("Vereinsfest"), s("Wocheneinkauf")}));
  // "Vereinsfest" was created later and comes first, with no items. The other card counts the five
  // items added in SetUp.
  EXPECT_EQ(visibleTexts("shoppingCardLine"), (QStringList{s("Noch nichts drauf"), s("4 offen · 1 erledigt")}));
  EXPECT_EQ(visibleTexts("shoppingCardAdminOnly"), QStringList{s("Nur Admins verteilen")});
  saveShot(m_window, s("shopping-overview"));

  tap(item("shoppingAdd"));
  QQuickItem* name = shown("shoppingNewListName");
  ASSERT_NE(name, nullptr);
  EXPECT_FALSE(item("shoppingNewListCreate")->isEnabled());
  // Blanks must leave the button off, by the same rule that canCreate applies.
  type(name, s("   "));
  EXPECT_FALSE(item("shoppingNewListCreate")->isEnabled()) << "blanks only";
  type(name, s(" Drogerie "));
  EXPECT_TRUE(item("shoppingNewListCreate")->isEnabled());
  // The mode that is not checked in the controller test, so the sent "admin_only" proves that the
  // choice in the dialog arrives.
  tap(item("shoppingModeAdminOnly"));
  opened("shoppingNewList");
  saveShot(m_window, s("shopping-new-list"));
  tap(item("shoppingNewListCreate"));
  // Filling the room in SetUp does not count as sending, so the first entry can only be the new
  // list.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !room.sent.isEmpty(); }));
  EXPECT_EQ(room.sent.last().first, kShoppingListType);
  EXPECT_EQ(room.sent.last().second["name"], "Drogerie");
  EXPECT_EQ(room.sent.last().second["assign_mode"], "admin_only");
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("shoppingCardName").size() == 3; }));

  // An empty room shows the empty view with its own button.
  fed::FedRoom emptyRoom;
  // The store is replaced on the living screen: the three cards have to give way to the empty
  // view.
  controller->setStore(std::make_shared<ShoppingRoomStore>(fed::kRoom, emptyRoom.parts()));
  ASSERT_NE(shown("shoppingEmpty"), nullptr);
  ASSERT_NE(shown("shoppingEmptyCreate"), nullptr);
}

TEST_F(ShoppingScreensUi, TheListTicksEditsAssignsAndAsksBeforeDeleting) {
  QQuickItem* screen =
      show("ShoppingListScreen { anchors.fill: parent; roomId: \"\"; listId: \"l1\" }", "shoppingListScreen");
  ASSERT_NE(screen, nullptr);
  auto* controller = screen->property("controller").value<ShoppingListController*>();
  ASSERT_NE(controller, nullptr);
  // Before loading, the list is as unknown as a deleted one, so the same view stands for both.
  ASSERT_NE(shown("shoppingListGone"), nullptr) << "not loaded yet";
  controller->setStore(store);
  // Four groups and the done section. Bakery has no header of its own, because its only item, the
  // bread, is done.
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("shoppingHeader").size() == 5; }));
  EXPECT_EQ(headersTopToBottom(), (QStringList{s("OBST & GEMÜSE"), s("MOLKEREIPRODUKTE"), s("GETRÄNKE"),
                                               s("HAUSHALT & DROGERIE"), s("Erledigt (1)")}));
  EXPECT_EQ(textOf(item("shoppingListTitle")), s("Wocheneinkauf"));
  // The names come from the user ids here: "andere" is the fallback for a member without a display
  // name.
  EXPECT_TRUE(visibleTexts("shoppingItemDetail").contains(s("für mir")));
  EXPECT_TRUE(visibleTexts("shoppingItemDetail").contains(s("erledigt von andere")));
  QQuickItem* mine = item("shoppingChipMine");
  ASSERT_NE(mine, nullptr);
  // Of the open items only the apples are assigned to the own user.
  EXPECT_EQ(textOf(mine), s("Für mich (1)"));
  saveShot(m_window, s("shopping-list"));

  // A tap ticks the water off.
  tap(item("shoppingItem_i3"));
  // The water joins the bread, so the count goes from 1 to 2. The row changes only after the event
  // has come back, hence the wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("shoppingHeader").contains(s("Erledigt (2)")); }));
  EXPECT_EQ(room.sent.last().second["done"], true);

  // A long press opens the editor; its category follows the typed name.
  ASSERT_TRUE(diz::testing::holdThrough(m_window, item("shoppingItem_i1"), [&] {
    // The field may not exist yet or may be hidden while the editor is closed, so both are
    // checked. The press is held until this turns true.
    QQuickItem* editorName = item("shoppingEditorName");
    return editorName && editorName->isVisible();
  }));
  QQuickItem* name = shown("shoppingEditorName");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(textOf(name), s("Milch"));
  // The index in the box is the number of the category, so the order of the entries must match the
  // enumeration.
  EXPECT_EQ(item("shoppingEditorCategory")->property("currentIndex").toInt(),
            static_cast<int>(ShoppingCategory::dairy));
  // "Milch" is stored as dairy, just as the detection has it, so the box still follows the text
  // and changes to drinks.
  type(name, s("Milchshake"));
  EXPECT_EQ(item("shoppingEditorCategory")->property("currentIndex").toInt(),
            static_cast<int>(ShoppingCategory::drinks));
  opened("shoppingItemEditor");
  saveShot(m_window, s("shopping-item-editor"));
  // The tick has already been sent, so a list that is merely not empty would prove nothing; the
  // number has to grow.
  const qsizetype before = room.sent.size();
  tap(item("editorSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return room.sent.size() > before; }));
  EXPECT_EQ(room.sent.last().second["name"], "Milchshake");
  EXPECT_EQ(room.sent.last().second["category"], "drinks");
  // The quantity was not touched in the editor and has to survive the change of the name.
  EXPECT_EQ(room.sent.last().second["quantity"], "2 Liter");

  // The assignment sheet: nobody first, the current assignee checked; a member chosen.
  const QVariantList options{QVariantMap{{s("userId"), QString()}, {s("label"), s("Niemandem")}, {s("checked"), false}},
                             QVariantMap{{s("userId"), fed::kMe}, {s("label"), s("Mir")}, {s("checked"), true}},
                             QVariantMap{{s("userId"), fed::kOther}, {s("label"), s("Bernd")}, {s("checked"), false}}};
  // The controller's answer stands in for the member list, which the test's account does not
  // have for this room; the sheet it opens is tapped through the window.
  QMetaObject::invokeMethod(controller, "assignSheetReady", Q_ARG(QString, s("i2")),
                            Q_ARG(QString, s("„Äpfel\" zuweisen")), Q_ARG(QVariantList, options));
  // The sheet is opened by the signal alone, so its title and entries come entirely from the
  // arguments above.
  ASSERT_NE(shown("shoppingAssignTitle"), nullptr);
  EXPECT_EQ(visibleTexts("shoppingAssignLabel"), (QStringList{s("Niemandem"), s("Mir"), s("Bernd")}));
  opened("shoppingAssignSheet");
  saveShot(m_window, s("shopping-assign-sheet"));
  const qsizetype beforeAssign = room.sent.size();
  // The number is the position in the options: 0 nobody, 1 the own user, 2 Bernd, whose id is
  // expected in the event.
  tap(item("shoppingAssignOption_2"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return room.sent.size() > beforeAssign; }));
  EXPECT_EQ(room.sent.last().second["assigned_to"], "@andere:fake.test");
  // The apples were the only item of the own user, so the chip loses its "(1)" once they go to
  // Bernd.
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(item("shoppingChipMine")) == s("Für mich"); }));

  // "Für mich": nothing open of mine is left, so the filtered list is empty.
  tap(item("shoppingChipMine"));
  ASSERT_NE(shown("shoppingListEmpty"), nullptr);
  EXPECT_EQ(textOf(item("shoppingListEmpty")), s("Dir ist gerade nichts zugewiesen."));
  // Back to the full list, so that the steps below do not start on the filtered, empty one.
  tap(item("shoppingChipAll"));

  // Only the list's owner or an admin is offered the deletion.
  tap(item("shoppingListMenu"));
  ASSERT_NE(shown("shoppingClearDone"), nullptr);
  QQuickItem* offered = item("shoppingDeleteList");
  // The entry may be missing altogether or just hidden; either way it is not offered.
  EXPECT_TRUE(offered == nullptr || !offered->isVisible()) << "another member's list";
  QTest::keyClick(m_window, Qt::Key_Escape);
  // The next taps must reach the screen and not a menu that is still closing.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    QQuickItem* clear = item("shoppingClearDone");
    return clear == nullptr || !clear->isVisible();
  }));
  // The right and the power level are raised together, so the room gives one consistent answer
  // about the own user.
  room.ownAdmin = true;
  room.levels.insert(fed::kMe, 50);
  // The room announces nothing when rights change. Switching the filter on and off makes the
  // screen work out its state again and leaves the full list showing.
  tap(item("shoppingChipMine"));
  tap(item("shoppingChipAll"));

  // Deleting asks for the code; a wrong one keeps the button off.
  tap(item("shoppingListMenu"));
  QQuickItem* deleteEntry = shown("shoppingDeleteList");
  ASSERT_NE(deleteEntry, nullptr);
  // By now these are the bread and the water.
  EXPECT_TRUE(item("shoppingClearDone")->isEnabled()) << "the list has done items";
  tap(deleteEntry);
  QQuickItem* field = shown("codeConfirmField");
  ASSERT_NE(field, nullptr);
  type(field, s("000000"));
  // Six digits are not enough; they have to be the ones shown.
  EXPECT_FALSE(item("codeConfirmOk")->isEnabled());
  opened("shoppingDeleteConfirm");
  saveShot(m_window, s("shopping-delete-confirm"));
  // The code is read from the dialog itself, as a person would copy it, so the test does not
  // depend on a particular one.
  type(field, textOf(item("codeConfirmCode")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("codeConfirmOk")->isEnabled(); }));
  tap(item("codeConfirmOk"));
  ASSERT_NE(shown("shoppingListGone"), nullptr);
  // One short event stands for the whole list: the id and the mark, without name or mode.
  EXPECT_EQ(room.sent.last().second, (Json{{"id", "l1"}, {"deleted", true}}));
}

TEST_F(ShoppingScreensUi, TheListInEnglishKeepsTheGermanGroupNames) {
  // Set before the screen is created, so its texts are English from the start.
  const diz::testing::LanguageScope english(ui::AppLanguage::english);
  QQuickItem* screen =
      show("ShoppingListScreen { anchors.fill: parent; roomId: \"\"; listId: \"l1\" }", "shoppingListScreen");
  ASSERT_NE(screen, nullptr);
  screen->property("controller").value<ShoppingListController*>()->setStore(store);
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("shoppingHeader").size() == 5; }));
  // The group names stay German, while the done header below is translated.
  EXPECT_EQ(headersTopToBottom().first(), s("OBST & GEMÜSE"));
  EXPECT_EQ(headersTopToBottom().last(), s("Done (1)"));
  // The person's part of the detail line also stays German, next to the translated chip "For me
  // (1)".
  EXPECT_TRUE(visibleTexts("shoppingItemDetail").contains(s("für mir")));
  EXPECT_EQ(textOf(item("shoppingChipMine")), s("For me (1)"));
  saveShot(m_window, s("shopping-list-english"));
}

}  // namespace
}  // namespace diz::plugins::lists::shopping_screens_ui
