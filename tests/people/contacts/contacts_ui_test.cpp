// The contacts screen and the new chat dialog on their routes, offscreen through the real
// router view, without a QML warning: the empty list, the contacts and the search with its two
// sections, the arrow keys and Enter, Escape, and the dialog's fields, chips and button.

#include "app/router/route_table.h"
#include "app/router/router.h"
#include "contacts_parts.h"
#include "people/contacts/contacts_controller.h"
#include "people/contacts/new_chat_controller.h"
#include "qml_fixture.h"
#include "ui/snack_bar.h"
#include "window_input.h"

#include <QFont>
#include <QQmlEngineExtensionPlugin>

#include <algorithm>
#include "app_plugin_import.h"

namespace diz::contacts {
namespace {

using backend::DizUser;
using testing::user;

// Opens the people screens through the real router and window while everything behind their
// controllers is faked. SetUp registers a parts source for each of the two controllers; the parts
// read the fixture's directory and contacts and write snack bars, routes and created chats into
// its lists. A test fills the inputs, calls open with a stack of routes, acts by mouse and keys,
// and checks the items as well as those lists. No clock is set in the parts, so the tests wait
// with qWaitFor for searches and other coroutines to finish.
class PeopleScreensUi : public diz::testing::QmlFixture {
 protected:
  void SetUp() override {
    QmlFixture::SetUp();
    app::RouterSlots inputs;
    inputs.signedIn = [] { return true; };
    inputs.onboardingDone = [] { return true; };
    app::Router::instance().configure(app::appRouteTable(), inputs);
    // The source is a function, so the parts are built when it is called and not here. Tests can
    // therefore still change the fixture's fields after SetUp, as long as they do it before open.
    ContactsController::setPartsSource([this] {
      ContactsScreenParts parts;
      parts.loadContacts = [this]() -> QCoro::Task<QList<DizUser>> {
        QList<DizUser> copy = stored;
        co_return copy;
      };
      parts.search = directory.searchFunction();
      parts.addContact = [](QString) -> QCoro::Task<void> { co_return; };
      parts.removeContact = [](QString) -> QCoro::Task<void> { co_return; };
      // Only these two ids count as contacts, whatever `stored` holds. That is why Anna's tile
      // offers to remove her and Jan's tile offers to add him.
      parts.isContact = [](const QString& id) { return id == s("@anna:hs") || id == s("@bert:hs"); };
      parts.ownUserId = [] { return std::optional<QString>(testing::kOwn); };
      parts.snackBar = [this](const QString& text) { snackBars.append(text); };
      parts.changes = &changes;
      // Builds a readable room id from the four characters after the "@": "@bert:hs" becomes
      // "!dm-bert". A room is found for each person, so opening a chat from the contacts screen
      // needs no creation.
      parts.chat.directRoomIdWith = [](const QString& id) { return std::optional<QString>(s("!dm-") + id.mid(1, 4)); };
      parts.chat.push = [this](const QString& route) { routes.append(route); };
      return parts;
    });
    NewChatController::setPartsSource([this] {
      NewChatParts parts;
      parts.search = directory.searchFunction();
      parts.ownUserId = [] { return std::optional<QString>(testing::kOwn); };
      parts.mayStartDirectChatWith = [](QString) -> QCoro::Task<bool> { co_return true; };
      parts.snackBar = [this](const QString& text) { snackBars.append(text); };
      // Errors land in the same list as plain messages, so these tests check the text of a snack
      // bar but not its kind.
      parts.errorSnackBar = [this](const QString& text) { snackBars.append(text); };
      // A test of where the chat lands keeps the app's own navigation.
      if (!m_appNavigation) parts.replace = [this](const QString& route) { routes.append(route); };
      parts.createGroupChat = [this](QString name, QStringList invitees,
                                     std::optional<QString>) -> QCoro::Task<QString> {
        // A group is recorded as its name, a colon and the invitees, for example "Team:@bert:hs".
        // A direct chat is recorded below as the bare user id, which keeps the two apart in one
        // list.
        made.append(name + QLatin1Char(':') + invitees.join(QLatin1Char(',')));
        co_return s("!gruppe:hs");
      };
      parts.openOrCreateDirectChat = [this](QString userId) -> QCoro::Task<QString> {
        made.append(userId);
        co_return s("!direkt:hs");
      };
      return parts;
    });
  }
  void TearDown() override {
    // The sources are set on the classes and capture this fixture, so they must be emptied before
    // it is destroyed; otherwise a later controller would call into a dead object.
    ContactsController::setPartsSource({});
    NewChatController::setPartsSource({});
    QmlFixture::TearDown();
    app::Router::instance().reset();
  }

  // The screen on top of the stack once the view settled.
  QQuickItem* open(const QStringList& stack) {
    // The first route becomes the base of the stack and the others are pushed on top:
    // {"/contacts", "/create-group"} leaves the dialog above the contacts screen. The list must
    // hold at least one route.
    app::Router::instance().go(stack.first());
    for (qsizetype i = 1; i < stack.size(); ++i) app::Router::instance().push(stack.at(i));
    showRouterView(800, 720);
    // A fatal failure in showRouterView does not stop this function by itself. Callers get null
    // here and check it with an ASSERT.
    if (HasFatalFailure()) return nullptr;
    return shownScreen();
  }
  // Several lists of the screen use the same object name for their tiles, so the search is limited
  // to the list that is passed in. Hidden delegates are left out, which makes the size equal to
  // the rows the user sees.
  static QList<QQuickItem*> visibleTiles(QQuickItem* list) {
    QList<QQuickItem*> tiles;
    for (QQuickItem* tile : findItems(list, QStringLiteral("contactTile"))) {
      if (tile->isVisible()) tiles.append(tile);
    }
    // In the order the list shows them.
    std::sort(tiles.begin(), tiles.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    return tiles;
  }
  // Sends the keys to the item that has focus; a test clicks or tabs into the field first. Works
  // for Latin-1 characters, which is enough for the queries used here.
  void type(const QString& text) {
    for (const QChar c : text) QTest::keyClick(m_window, c.toLatin1());
  }

  QList<DizUser> stored;
  testing::FakeDirectory directory;
  // The contacts screen's parts get only a pointer to this object. As a member of the fixture it
  // lives until after TearDown.
  people::ContactChanges changes;
  QStringList snackBars;
  QStringList routes;
  QStringList made;
  // Read while the dialog's parts are built, so it must be set before open. When true, `replace`
  // stays unset and no route is recorded in `routes` by the dialog.
  bool m_appNavigation = false;
};

TEST_F(PeopleScreensUi, NoContactsShowsTheEmptyListAndTheSearchField) {
  QQuickItem* screen = open({s("/contacts")});
  ASSERT_NE(screen, nullptr);
  // If another screen is shown, the message prints the text of its inline error, which tells why
  // the route did not load.
  ASSERT_EQ(screen->objectName(), QStringLiteral("contactsScreen"))
      << textOf(findItem(screen, QStringLiteral("inlineErrorText"))).toStdString();
  EXPECT_EQ(textOf(findItem(screen, QStringLiteral("contactsTitle"))), QStringLiteral("Kontakte"));
  EXPECT_EQ(findItem(screen, QStringLiteral("contactsSearch"))->property("placeholderText").toString(),
            QStringLiteral("Benutzer suchen..."));
  QQuickItem* empty = findItem(screen, QStringLiteral("contactsEmpty"));
  // The contacts are loaded by a coroutine, so the empty state is waited for and not expected at
  // once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return empty->isVisible(); }, 5000));
  QStringList texts;
  for (QQuickItem* child : empty->childItems()) texts.append(textOf(child));
  EXPECT_TRUE(texts.contains(QStringLiteral("Noch keine Kontakte")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Suche nach Benutzern und füge sie als Kontakt hinzu")));
}

TEST_F(PeopleScreensUi, TheSearchShowsBothSectionsAndTheKeysMoveThroughTheContacts) {
  DizUser gone = user("@weg:hs", "Weg");
  // A deleted account is kept in the list as a row of its own; the test checks its subtitle and
  // its struck-out name further down.
  gone.accountDeleted = true;
  stored = {user("@anna:hs", "Anna"), user("@bert:hs", "Bert"), gone};
  // Anna is both a contact and a search result. She must not appear again among the other users,
  // which is why the wait below expects one other user, Jan, out of two answers.
  directory.answers.insert(s("an"), {user("@anna:hs", "Anna"), user("@jan:hs", "Jan")});
  QQuickItem* screen = open({s("/contacts")});
  ASSERT_NE(screen, nullptr);
  auto* controller = screen->property("controller").value<ContactsController*>();
  ASSERT_NE(controller, nullptr);
  QQuickItem* list = findItem(screen, QStringLiteral("contactList"));
  // All three rows must be there before they are read by position; the deleted account is the one
  // at index 2.
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible() && visibleTiles(list).size() == 3; }, 5000));
  QQuickItem* deleted = visibleTiles(list).at(2);

  EXPECT_EQ(textOf(findItem(deleted, QStringLiteral("userTileSubtitle"))), QStringLiteral("Konto gelöscht"));
  EXPECT_TRUE(findItem(deleted, QStringLiteral("userTileTitle"))->property("font").value<QFont>().strikeOut());
  EXPECT_EQ(textOf(findItem(visibleTiles(list).at(0), QStringLiteral("tileAction"))),
            QStringLiteral("Kontakt entfernen"));

  // From the field the down key goes into the list; Enter opens the chat of the row.
  QQuickItem* field = findItem(screen, QStringLiteral("contactsSearch"));
  EXPECT_TRUE(diz::testing::clickThrough(m_window, field));
  // The first Down only moves the focus into the list, to Anna's row. The second moves on to Bert,
  // so Enter must record the route of "!dm-bert" and no other.
  QTest::keyClick(m_window, Qt::Key_Down);
  EXPECT_TRUE(list->hasActiveFocus());
  QTest::keyClick(m_window, Qt::Key_Down);
  QTest::keyClick(m_window, Qt::Key_Return);
  EXPECT_EQ(routes, QStringList{chatRoute(s("!dm-bert"))});
  // From Bert one Up leads to Anna and the next leaves the list. The typing below relies on this,
  // because it needs the focus back in the field.
  QTest::keyClick(m_window, Qt::Key_Up);
  QTest::keyClick(m_window, Qt::Key_Up);
  EXPECT_TRUE(field->hasActiveFocus()) << "up from the first row goes back to the field";

  type(s("an"));
  EXPECT_EQ(controller->query(), s("an"));
  QQuickItem* results = findItem(screen, QStringLiteral("resultsWithContacts"));
  // Waits for the end of the search as well as for the count, so that the checks after it see a
  // finished result.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return results->isVisible() && controller->otherUsers()->count() == 1 && !controller->searching(); },
      5000));
  // Two keystrokes, but one question to the directory: the controller waits for a pause in typing,
  // so "a" alone is not asked.
  EXPECT_EQ(directory.asked, QStringList{s("an")});
  EXPECT_TRUE(findItem(screen, QStringLiteral("myContactsHead"))->isVisible());
  EXPECT_EQ(textOf(findItem(screen, QStringLiteral("myContactsHead"))), QStringLiteral("MEINE KONTAKTE"));
  QQuickItem* othersHead = findItem(screen, QStringLiteral("otherUsersHead"));
  EXPECT_TRUE(othersHead->isVisible());
  EXPECT_EQ(textOf(othersHead), QStringLiteral("WEITERE NUTZER"));
  QQuickItem* others = findItem(screen, QStringLiteral("otherList"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTiles(others).size() == 1; }, 5000));
  EXPECT_EQ(textOf(findItem(visibleTiles(others).first(), QStringLiteral("tileAction"))),
            QStringLiteral("Kontakt hinzufügen"));

  // Escape empties the field first, then goes back.
  QTest::keyClick(m_window, Qt::Key_Escape);
  // The empty query brings the full contact list back at once, without another wait.
  EXPECT_FALSE(controller->hasQuery());
  EXPECT_TRUE(list->isVisible());
}

TEST_F(PeopleScreensUi, NoMatchShowsTheOtherUsersOrThatNobodyWasFound) {
  // Only "jan" has an answer. For "zz" the fake returns the empty list that QHash::value gives for
  // a missing key, and since `stored` is empty too, no section has anything to show.
  directory.answers.insert(s("jan"), {user("@jan:hs", "Jan")});
  QQuickItem* screen = open({s("/contacts")});
  ASSERT_NE(screen, nullptr);
  auto* controller = screen->property("controller").value<ContactsController*>();
  EXPECT_TRUE(diz::testing::clickThrough(m_window, findItem(screen, QStringLiteral("contactsSearch"))));
  type(s("zz"));
  QQuickItem* none = findItem(screen, QStringLiteral("resultsNone"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return none->isVisible(); }, 5000));
  EXPECT_EQ(textOf(none), QStringLiteral("Keine Benutzer gefunden"));
  controller->clearQuery();
  // The query was cleared through the controller and not by keys, so the field is clicked again to
  // be sure that it has the focus for typing.
  EXPECT_TRUE(diz::testing::clickThrough(m_window, findItem(screen, QStringLiteral("contactsSearch"))));
  type(s("jan"));
  QQuickItem* only = findItem(screen, QStringLiteral("onlyOthersList"));
  // Without matching contacts the results appear in a list of their own, not in the one with two
  // sections that the test above reads.
  ASSERT_TRUE(QTest::qWaitFor([&] { return only->isVisible() && visibleTiles(only).size() == 1; }, 5000));
  EXPECT_FALSE(none->isVisible());
}

TEST_F(PeopleScreensUi, TheNewChatDialogCollectsPeopleAndNamesItsButton) {
  // The directory also returns the user's own account. The wait for two results, not three, shows
  // that the dialog leaves it out.
  directory.answers.insert(s("b"), {user("@me:hs"), user("@bert:hs", "Bert"), user("@berta:hs", "Berta")});
  QQuickItem* dialog = open({s("/contacts"), s("/create-group")});
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->objectName(), QStringLiteral("newChatDialog"));
  auto* controller = dialog->property("controller").value<NewChatController*>();
  ASSERT_NE(controller, nullptr);
  QQuickItem* action = findItem(dialog, QStringLiteral("newChatAction"));
  EXPECT_EQ(textOf(action), QStringLiteral("Erstellen"));
  EXPECT_EQ(textOf(findItem(dialog, QStringLiteral("selectionHint"))),
            QStringLiteral("Eine Person ohne Gruppenname = Einzelchat. Mehrere Personen = Gruppe."));
  EXPECT_FALSE(findItem(dialog, QStringLiteral("selectedChips"))->isVisible());

  // Nobody is selected yet, so the click must lead to a message and not to a chat.
  click(m_window, action);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !snackBars.isEmpty(); }, 5000));
  EXPECT_EQ(snackBars, QStringList{s("Bitte mindestens einen Benutzer hinzufügen")});

  // Tab goes from the group name to the description and on to the search.
  QQuickItem* name = findItem(dialog, QStringLiteral("groupNameField"));
  EXPECT_TRUE(diz::testing::clickThrough(m_window, name));
  QTest::keyClick(m_window, Qt::Key_Tab);
  EXPECT_TRUE(findItem(dialog, QStringLiteral("descriptionField"))->hasActiveFocus());
  QTest::keyClick(m_window, Qt::Key_Tab);
  QQuickItem* search = findItem(dialog, QStringLiteral("newChatSearch"));
  EXPECT_TRUE(search->hasActiveFocus());

  type(s("b"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->results()->count() == 2 && !controller->searching(); }, 5000));
  // Down moves from the field to the first result, which is Bert because the own account was
  // filtered out before him. Enter then selects that row.
  QTest::keyClick(m_window, Qt::Key_Down);
  EXPECT_TRUE(findItem(dialog, QStringLiteral("newChatResults"))->hasActiveFocus());
  QTest::keyClick(m_window, Qt::Key_Return);
  // Adding a person first asks mayStartDirectChatWith, which is a coroutine, so the chip is waited
  // for.
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->selected()->count() == 1; }, 5000));
  EXPECT_EQ(controller->selected()->userIdAt(0), s("@bert:hs"));
  EXPECT_TRUE(findItem(dialog, QStringLiteral("selectedChips"))->isVisible());
  // The label follows the selection and the name: one person without a group name gives "Chat
  // starten", and typing "Team" below turns the same selection into a group with "Erstellen".
  EXPECT_EQ(textOf(action), QStringLiteral("Chat starten"));
  EXPECT_TRUE(textOf(search).isEmpty()) << "the field empties after adding";

  EXPECT_TRUE(diz::testing::clickThrough(m_window, name));
  type(s("Team"));
  EXPECT_EQ(controller->groupName(), s("Team"));
  EXPECT_EQ(textOf(action), QStringLiteral("Erstellen"));

  // Escape goes back to the screen below.
  QTest::keyClick(m_window, Qt::Key_Escape);
  QQuickItem* below = shownScreen();
  ASSERT_NE(below, nullptr);
  EXPECT_EQ(below->objectName(), QStringLiteral("contactsScreen"));
}

// A new chat, direct or group, takes the dialog's place above the screen it was opened from: its
// back arrow leads there, all by clicks and keys through the window.
TEST_F(PeopleScreensUi, ANewChatTakesTheDialogsPlaceAndItsBackArrowLeadsBelow) {
  using diz::testing::clickThrough;
  using diz::testing::typeThrough;
  m_appNavigation = true;
  directory.answers.insert(s("b"), {user("@bert:hs", "Bert")});
  // The group comes first and the direct chat second; the list of created chats at the end of the
  // test depends on this order.
  for (const bool group : {true, false}) {
    SCOPED_TRACE(group ? "group" : "direct");
    nextCase();
    QQuickItem* dialog = open({s("/"), s("/create-group")});
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->objectName(), QStringLiteral("newChatDialog"));
    auto* controller = dialog->property("controller").value<NewChatController*>();
    ASSERT_NE(controller, nullptr);
    // The group name is the only difference between the two passes. The same single person makes a
    // group with it and a direct chat without it.
    if (group) {
      ASSERT_TRUE(typeThrough(m_window, findItem(dialog, QStringLiteral("groupNameField")), s("Team")));
    }
    ASSERT_TRUE(typeThrough(m_window, findItem(dialog, QStringLiteral("newChatSearch")), s("b")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->results()->count() == 1 && !controller->searching(); }, 5000));
    ASSERT_TRUE(clickThrough(m_window, findItem(dialog, QStringLiteral("resultRow"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->selected()->count() == 1; }, 5000));
    ASSERT_TRUE(clickThrough(m_window, findItem(dialog, QStringLiteral("newChatAction"))));

    QQuickItem* chat = nullptr;
    // The condition stores the screen in `chat`, which is used after the wait. It checks for null
    // because no screen may be shown while the view changes.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          chat = shownScreen();
          return chat && chat->objectName() == QStringLiteral("chatScreen");
        },
        5000));
    // Two entries mean that the chat replaced the dialog: "/" and the chat. Had it been pushed on
    // top, the depth would be three and the arrow would lead back to the dialog.
    EXPECT_EQ(app::Router::instance().depth(), 2);
    // The fakes return "!gruppe:hs" and "!direkt:hs", so this part of the path tells which of the
    // two was created.
    EXPECT_TRUE(app::Router::instance().stack().constLast().path.contains(group ? s("gruppe") : s("direkt")));
    QQuickItem* arrow = findItem(chat, QStringLiteral("chatBack"));
    ASSERT_NE(arrow, nullptr);
    ASSERT_TRUE(clickThrough(m_window, arrow));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          QQuickItem* below = shownScreen();
          return below && below->objectName() == QStringLiteral("mainScreen");
        },
        5000));
    EXPECT_EQ(app::Router::instance().depth(), 1);
  }
  // The list is not cleared between the passes, so it also proves that each pass created exactly
  // one chat.
  EXPECT_EQ(made, (QStringList{s("Team:@bert:hs"), s("@bert:hs")}));
}

// The scan button in the dialog's app bar opens the QR scanner above it; on this desktop
// without a camera the scanner says so, and its back arrow leads to the dialog again.
TEST_F(PeopleScreensUi, TheNewChatDialogsScanButtonOpensTheScannerThatSaysWhenThereIsNoCamera) {
  using diz::testing::clickThrough;
  QQuickItem* dialog = open({s("/"), s("/create-group")});
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(dialog->objectName(), QStringLiteral("newChatDialog"));
  QQuickItem* scan = findItem(dialog, QStringLiteral("newChatScanQr"));
  ASSERT_NE(scan, nullptr);
  ASSERT_TRUE(clickThrough(m_window, scan));
  QQuickItem* scanner = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        scanner = shownScreen();
        return scanner && scanner->objectName() == QStringLiteral("qrScanScreen");
      },
      5000));
  // The scanner is pushed above the dialog and does not replace it; the last wait of this test
  // needs the dialog still on the stack.
  EXPECT_EQ(app::Router::instance().stack().constLast().pattern, s("/scan-qr"));
  QQuickItem* failure = findItem(scanner, QStringLiteral("qrScanFailureTitle"));
  ASSERT_NE(failure, nullptr);
  // The title exists before it is shown, so finding it is not enough. The text appears only on a
  // machine where the camera cannot be started.
  ASSERT_TRUE(QTest::qWaitFor([&] { return failure->isVisible(); }, 5000));
  EXPECT_EQ(textOf(failure), s("Kamera konnte nicht gestartet werden"));
  ASSERT_TRUE(clickThrough(m_window, findItem(scanner, QStringLiteral("qrScanBack"))));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QQuickItem* below = shownScreen();
        return below && below->objectName() == QStringLiteral("newChatDialog");
      },
      5000));
}

}  // namespace
}  // namespace diz::contacts
