// The chat info screen offscreen over an account on the double: a group with its members, a
// room the mirror does not know, a direct chat, a community room whose member list is hidden,
// and the member, role and invite sheets opened by keyboard and mouse, without a QML warning.

#include "chat_info_account.h"

#include "app/app_engine.h"
#include "base/diz_error.h"
#include "language_scope.h"
#include "log_capture.h"
#include "people/avatar/avatar_picker.h"
#include "qml_screen_scope.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"
#include "window_input.h"

#include <QQmlApplicationEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>
#include "app_plugin_import.h"

using namespace diz::chatinfo::testing;
using diz::Json;
using diz::backend::DizMembership;
using diz::backend::DizRoom;
using diz::backend::testing::argsAfterHandle;
using diz::backend::testing::callCountOf;
using diz::backend::testing::callsOf;
using diz::backend::testing::okText;
using diz::backend::testing::okUnit;
using diz::backend::testing::textsAfterHandle;
using diz::backend::testing::theDouble;

namespace {

// Drives the QML screen in a real window and checks both what it shows and which calls reach the
// double. Apart from the hooks test, a test first sets the rooms and scripts the answers, then
// calls show(), because the screen starts loading members as soon as it is created. The helpers
// then read the item tree by object name, while clicks and keys go through the window as a user's
// would. State changes arrive asynchronously, so the tests wait for a visible result before they
// read it or count calls.
const QString kUiGroup = QStringLiteral("!gruppe:hs");
const QString kUiDirect = QStringLiteral("!dm:hs");
const QString kUiCommunity = QStringLiteral("!community:hs");

// Keeps one QML engine per test on top of the account from the base class. The helpers use
// m_window without a check, so a test has to assert that show() returned a screen before calling
// them.
class ChatInfoScreens : public ChatInfoAccount {
 protected:
  void SetUp() override {
    ChatInfoAccount::SetUp();
    m_screen = std::make_unique<diz::testing::QmlScreenScope>();
    m_engine = m_screen->engine();
  }
  // Undoes the base set-up in reverse: the engine with its window goes while the account still
  // exists. The steps source and the environment variable belong to the whole process and would
  // otherwise leak into the next test; the source also refers to a local of the picture test,
  // which is gone by now.
  void TearDown() override {
    diz::avatar::AvatarPicker::setStepsSource({});
    m_engine = nullptr;
    m_screen.reset();
    qunsetenv("VYNORA_COMMUNITY_SPACE");
    ChatInfoAccount::TearDown();
  }

  // The own level is the only thing that varies. With state_default at 50, 100 is enough to edit
  // the room and 49 falls just short, while invite at 0 keeps inviting open to either.
  DizRoom group(qint64 ownLevel) {
    DizRoom room = joinedRoom(kUiGroup, ownLevel, Json{{"state_default", 50}, {"invite", 0}});
    room.name = s("Vorstand");
    room.topic = s("Alles rund um den Verein");
    return room;
  }

  // The screen for the room in a window, its first member load ended.
  QQuickItem* show(const QString& roomId) {
    // Dark, as the app's window is.
    m_engine->loadData(QStringLiteral("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Controls.Material\n"
                                      "import Vynora.ChatInfo\n"
                                      "ApplicationWindow { width: 640; height: 900; visible: true\n"
                                      "  Material.theme: Material.Dark\n"
                                      "  ChatInfoScreen { anchors.fill: parent; roomId: \"%1\" } }\n")
                           .arg(roomId)
                           .toUtf8());
    // A QML error leaves no root object, and a second load in the same engine would add another
    // one, so show() works once per test.
    if (m_engine->rootObjects().size() != 1) return nullptr;
    m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
    // Key and mouse events need an exposed window, so nothing is looked up before that.
    if (!m_window || !QTest::qWaitForWindowExposed(m_window)) return nullptr;
    QQuickItem* screen = find(QStringLiteral("chatInfoScreen"));
    if (!screen) return nullptr;
    QObject* controller = screen->property("controller").value<QObject*>();
    // A room that is not found has no load to wait for, so the check passes at once for it. A
    // timeout is reported as a failure, but the screen is still returned.
    EXPECT_TRUE(!controller->property("found").toBool() ||
                QTest::qWaitFor([controller] { return !controller->property("loading").toBool(); }, 5000));
    return screen;
  }

  // The first item below root with this name, a shown one before a hidden one.
  static QQuickItem* findIn(QQuickItem* root, const QString& name, bool shownOnly) {
    if (!root) return nullptr;
    // Visibility here is the effective one: an item inside a hidden parent counts as hidden even
    // if its own flag was never cleared.
    if (root->objectName() == name && (!shownOnly || root->isVisible())) return root;
    const QList<QQuickItem*> children = root->childItems();
    for (QQuickItem* child : children) {
      if (QQuickItem* found = findIn(child, name, shownOnly)) return found;
    }
    return nullptr;
  }
  // Counts shown items only, unlike find(), which may fall back to a hidden one.
  static int countIn(QQuickItem* root, const QString& name) {
    if (!root) return 0;
    int count = root->objectName() == name && root->isVisible() ? 1 : 0;
    const QList<QQuickItem*> children = root->childItems();
    for (QQuickItem* child : children) count += countIn(child, name);
    return count;
  }
  // Also inside popups, which live in the window's overlay.
  QQuickItem* root() const {
    QQuickItem* content = m_window->contentItem();
    return content->parentItem() ? content->parentItem() : content;
  }
  QQuickItem* find(const QString& name) const {
    QQuickItem* root = this->root();
    // Two passes over the tree, so that a hidden item earlier in it does not win over a shown one
    // of the same name further down. The second pass can return a hidden item, so a caller that
    // cares has to check visibility itself.
    QQuickItem* found = findIn(root, name, true);
    return found ? found : findIn(root, name, false);
  }
  // A sheet or dialog by its name.
  QObject* popup(const QString& name) const { return m_window->findChild<QObject*>(name); }
  // An item that was never created and one that is hidden both give false, so a negative check
  // does not tell them apart.
  bool shows(const QString& name) const {
    QQuickItem* item = find(name);
    return item && item->isVisible();
  }
  // A missing item reads as an empty text, and the result may come from a hidden item, since
  // find() falls back to those.
  QString textOf(const QString& name) const {
    QQuickItem* item = find(name);
    return item ? item->property("text").toString() : QString();
  }
  void click(QQuickItem* item) { EXPECT_TRUE(diz::testing::clickThrough(m_window, item)); }
  // Looks the popup up as an object, since a popup is not an item in the visual tree. "opened"
  // turns true only once the enter transition has ended, so input sent afterwards does not hit a
  // moving sheet.
  bool opened(const QString& name) const {
    return QTest::qWaitFor([&] { return popup(name) && popup(name)->property("opened").toBool(); }, 5000);
  }
  // Waits for "visible" and not for "opened" to turn false: "opened" already drops when the exit
  // transition starts, while the popup still covers the window. The popup object must survive its
  // closing, or this runs into the timeout.
  bool closed(const QString& name) const {
    return QTest::qWaitFor([&] { return popup(name) && !popup(name)->property("visible").toBool(); }, 5000);
  }

  // Owns the engine; the two raw pointers below are borrowed and usable only while this lives.
  std::unique_ptr<diz::testing::QmlScreenScope> m_screen;
  QQmlApplicationEngine* m_engine = nullptr;
  QQuickWindow* m_window = nullptr;
};

TEST_F(ChatInfoScreens, AGroupShowsItsDetailsAndMembers) {
  setRooms({group(100)});
  scriptMembers({member("@me:hs", 100), member("@b:hs", 50, "join", s("Bert")), member("@c:hs", 0, "invite")});
  ASSERT_NE(show(kUiGroup), nullptr);
  EXPECT_EQ(textOf(s("chatInfoTitle")), s("Chat-Info"));
  EXPECT_EQ(textOf(s("roomName")), s("Vorstand"));
  EXPECT_EQ(textOf(s("roomDescription")), s("Alles rund um den Verein"));
  EXPECT_TRUE(shows(s("roomNamePencil")));
  EXPECT_TRUE(shows(s("roomPictureCamera")));
  EXPECT_TRUE(shows(s("enableEncryption")));
  EXPECT_FALSE(shows(s("renegotiateButton")));
  EXPECT_FALSE(shows(s("contactControl")));
  EXPECT_TRUE(shows(s("inviteMemberEntry")));
  EXPECT_TRUE(shows(s("leaveChat")));
  // The invited member counts too: two joined and one invited make 3 in the heading and three
  // rows.
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(s("membersHeading")) == s("Mitglieder (3)"); }, 5000));
  EXPECT_EQ(countIn(root(), s("memberRow")), 3);
  EXPECT_FALSE(shows(s("membersLoading")));
}

TEST_F(ChatInfoScreens, ARoomTheMirrorDoesNotKnowIsNotFound) {
  setRooms({group(100)});
  // The mirror holds only the group, so this id is not found and show() returns without waiting
  // for a load.
  ASSERT_NE(show(s("!fremd:hs")), nullptr);
  EXPECT_EQ(textOf(s("chatInfoTitle")), s("Details"));
  EXPECT_TRUE(shows(s("chatNotFound")));
  EXPECT_EQ(textOf(s("chatNotFound")), s("Chat nicht gefunden"));
  EXPECT_FALSE(shows(s("chatInfoList")));
}

TEST_F(ChatInfoScreens, ADirectChatShowsTheContactControlAndNoEditing) {
  // The own level of 100 is above the 50 needed for state, so the missing pencil, camera and
  // invite entry come from the chat being direct and not from a lack of rights.
  DizRoom direct = joinedRoom(kUiDirect, 100, Json{{"state_default", 50}});
  direct.name = s("Bert");
  direct.isDirect = true;
  direct.isEncrypted = true;
  direct.directPartnerId = s("@b:hs");
  setRooms({direct});
  scriptMembers({member("@me:hs", 100), member("@b:hs", 100)});
  ASSERT_NE(show(kUiDirect), nullptr);
  EXPECT_FALSE(shows(s("roomNamePencil")));
  EXPECT_FALSE(shows(s("roomPictureCamera")));
  EXPECT_FALSE(shows(s("enableEncryption")));
  EXPECT_FALSE(shows(s("inviteMemberEntry")));
  EXPECT_TRUE(shows(s("encryptedLine")));
  EXPECT_TRUE(shows(s("renegotiateButton")));
  EXPECT_TRUE(shows(s("contactControl")));
  EXPECT_EQ(find(s("contactControl"))->property("label").toString(), s("Kontakt hinzufügen"));
}

TEST_F(ChatInfoScreens, ACommunityRoomBelowFiftyShowsThePrivacyLineOnly) {
  // Has to be set before the screen is created, and has to equal the parent space given to the
  // room below, which is what makes it a community room.
  qputenv("VYNORA_COMMUNITY_SPACE", kUiCommunity.toUtf8());
  DizRoom room = group(49);
  room.parentSpaceIds = {kUiCommunity};
  setRooms({room});
  scriptMembers({member("@me:hs", 49), member("@b:hs", 0)});
  ASSERT_NE(show(kUiGroup), nullptr);
  EXPECT_TRUE(shows(s("membersHiddenLine")));
  EXPECT_FALSE(shows(s("membersHeading")));
  EXPECT_FALSE(shows(s("inviteMemberEntry")));
  // Two members are scripted, so an empty list here means they are withheld and not that there are
  // none.
  EXPECT_EQ(countIn(root(), s("memberRow")), 0);
}

TEST_F(ChatInfoScreens, TheKeyboardOpensAMembersSheetAndEscapeClosesIt) {
  setRooms({group(100)});
  scriptMembers({member("@me:hs", 100), member("@b:hs", 0, "join", s("Bert"))});
  ASSERT_NE(show(kUiGroup), nullptr);
  // The rows come with the member load; arrow keys sent earlier would have nothing to move to.
  ASSERT_TRUE(QTest::qWaitFor([&] { return countIn(root(), s("memberRow")) == 2; }, 5000));
  QQuickItem* list = find(s("memberList"));
  ASSERT_TRUE(diz::testing::tabInto(m_window, list));
  // With two rows, two steps down end on Bert's, which the name in the sheet confirms.
  QTest::keyClick(m_window, Qt::Key_Down);
  QTest::keyClick(m_window, Qt::Key_Down);
  QTest::keyClick(m_window, Qt::Key_Return);
  ASSERT_TRUE(opened(s("memberSheet")));
  EXPECT_EQ(textOf(s("memberSheetName")), s("Bert"));
  EXPECT_TRUE(shows(s("sheetMessage")));
  EXPECT_TRUE(shows(s("sheetChangeRole")));
  EXPECT_TRUE(shows(s("sheetBlock")));
  EXPECT_FALSE(shows(s("sheetInviteAgain")));
  QTest::keyClick(m_window, Qt::Key_Escape);
  ASSERT_TRUE(closed(s("memberSheet")));

  // The role sheet from the sheet's entry: the current role checked.
  QTest::keyClick(m_window, Qt::Key_Return);
  // No arrow key was sent before this Return: closing the sheet must hand the focus back to the
  // list with Bert's row still current.
  ASSERT_TRUE(opened(s("memberSheet")));
  click(find(s("sheetChangeRole")));
  ASSERT_TRUE(opened(s("roleSheet")));
  EXPECT_EQ(textOf(s("roleSheetTitle")), s("Rolle ändern"));
  // Bert is at level 0, which makes option 2 his current role. Option 0 stays disabled even though
  // the own level is 100.
  EXPECT_TRUE(find(s("roleOption2"))->property("checked").toBool());
  EXPECT_FALSE(find(s("roleOption0"))->property("enabled").toBool());
  QTest::keyClick(m_window, Qt::Key_Escape);
  ASSERT_TRUE(closed(s("roleSheet")));
  // Opening the role sheet and leaving it with Escape must not reach the double.
  EXPECT_EQ(callCountOf(54), 0);
}

TEST_F(ChatInfoScreens, TheOwnSheetShowsOnlyTheName) {
  setRooms({group(100)});
  scriptMembers({member("@me:hs", 100, "join", s("Ich"))});
  ASSERT_NE(show(kUiGroup), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return countIn(root(), s("memberRow")) == 1; }, 5000));
  // find() takes the first shown row; with a single member scripted, that is the own one.
  click(find(s("memberRow")));
  ASSERT_TRUE(opened(s("memberSheet")));
  EXPECT_EQ(textOf(s("memberSheetName")), s("Ich"));
  // The sheet is known to be open by now, so a hidden entry is a decision of the sheet and not a
  // matter of timing.
  for (const char* entry : {"sheetInviteAgain", "sheetMessage", "sheetChangeRole", "sheetBlock"}) {
    EXPECT_FALSE(shows(s(entry))) << entry;
  }
}

TEST_F(ChatInfoScreens, TheInviteSheetSearchesAndItsCloseReloadsTheMembers) {
  setRooms({group(100)});
  scriptMembers({member("@me:hs", 100)});
  ASSERT_NE(show(kUiGroup), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return countIn(root(), s("memberRow")) == 1; }, 5000));
  click(find(s("inviteMemberEntry")));
  ASSERT_TRUE(opened(s("inviteMemberSheet")));
  EXPECT_EQ(textOf(s("inviteSheetTitle")), s("Mitglied einladen"));
  EXPECT_EQ(textOf(s("inviteEmpty")), s("Benutzer suchen..."));
  EXPECT_FALSE(shows(s("inviteSearchClear")));

  theDouble().script(14, ok(QList<diz::bridge::UserSearchRecord>{{s("@b:hs"), s("Bert"), std::nullopt}}));
  // Typed without a click into the field first, so this also checks that the opened sheet puts the
  // focus there.
  for (const char key : {'b', 'e', 'r'}) QTest::keyClick(m_window, key);
  EXPECT_TRUE(shows(s("inviteSearchClear")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return countIn(root(), s("inviteResult")) == 1; }, 5000));
  // Three quick keys lead to one search, not to one per letter.
  EXPECT_EQ(callCountOf(14), 1);

  // Scripted before Escape, because closing the sheet is what starts the reload that has to see
  // the second member.
  scriptMembers({member("@me:hs", 100), member("@b:hs", 0, "invite")});
  QTest::keyClick(m_window, Qt::Key_Escape);
  ASSERT_TRUE(closed(s("inviteMemberSheet")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(s("membersHeading")) == s("Mitglieder (2)"); }, 5000));
  // One load when the screen opened and one when the sheet closed; the search in between adds
  // none.
  EXPECT_EQ(callCountOf(57), 2);
}

TEST_F(ChatInfoScreens, TheAppsHooksShowEachKindOnTheSnackBarHost) {
  using Kind = diz::ui::SnackBarHost::Kind;
  const diz::chatinfo::ChatInfoHooks& hooks = diz::chatinfo::ChatInfoHooks::current();
  const std::exception_ptr failure = std::make_exception_ptr(diz::DizError(s("DIZ_ERRCODE=M_FORBIDDEN")));
  struct Case {
    const char* name;
    std::function<void()> show;
    QString text;
    Kind kind;
  };
  // The lambdas refer to the locals above, which outlive the loop. The error's expected text comes
  // from userErrorText(), so this checks that the hook uses it and leaves its wording open.
  const Case cases[] = {
      {"plain", [&hooks] { hooks.showSnackBar(s("Kontakt hinzugefügt")); }, s("Kontakt hinzugefügt"), Kind::Plain},
      {"success", [&hooks] { hooks.showSuccess(s("Einladung gesendet")); }, s("Einladung gesendet"), Kind::Success},
      {"error", [&hooks, &failure] { hooks.showError(failure); }, diz::ui::userErrorText(failure), Kind::Error},
  };
  diz::ui::SnackBarHost& host = diz::ui::SnackBarHost::instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts a different text and a different kind on the host first, so a hook that does nothing
    // cannot pass on what the previous case left. The plain case starts from Error, the others
    // from Plain.
    host.show(s("vorher"), c.kind == Kind::Plain ? Kind::Error : Kind::Plain);
    c.show();
    EXPECT_EQ(host.text(), c.text);
    EXPECT_EQ(host.kind(), c.kind);
  }
}

TEST_F(ChatInfoScreens, TheLeaveDialogAsksFirstAndCancellingLeavesNothing) {
  setRooms({group(100)});
  scriptMembers({member("@me:hs", 100)});
  ASSERT_NE(show(kUiGroup), nullptr);
  click(find(s("leaveChat")));
  ASSERT_TRUE(opened(s("leaveDialog")));
  EXPECT_EQ(popup(s("leaveDialog"))->property("title").toString(), s("Chat verlassen"));
  EXPECT_EQ(textOf(s("chatConfirmText")), s("Möchtest du diesen Chat wirklich verlassen?"));
  // Escape stands for cancelling; the dialog has to be gone before the count is read, so a call
  // made on closing would show.
  QTest::keyClick(m_window, Qt::Key_Escape);
  ASSERT_TRUE(closed(s("leaveDialog")));
  EXPECT_EQ(callCountOf(99), 0);
}

TEST_F(ChatInfoScreens, ThePictureTapPicksCropsUploadsAndSetsTheRoomPicture) {
  // Only the crop step returns these bytes, so finding them in the upload proves that the cropped
  // result was sent and not the image that was read.
  const QByteArray cropped = QByteArrayLiteral("\x89PNG-zugeschnitten");
  // Replaces the steps that would need a file dialog and a user. The path is never opened, since
  // readImage ignores its argument and paints an image itself.
  diz::avatar::AvatarPicker::setStepsSource([&cropped](diz::avatar::AvatarPicker&) {
    diz::avatar::AvatarPickSteps steps;
    steps.chooseFile = []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("/bilder/verein.png"); };
    steps.readImage = [](QString) -> QCoro::Task<QImage> {
      QImage image(8, 8, QImage::Format_RGB32);
      // A QImage made from a size has undefined pixels until it is filled.
      image.fill(Qt::darkGreen);
      co_return image;
    };
    // Copies the bytes into the step, so it does not depend on the reference that the surrounding
    // source holds.
    steps.crop = [cropped](QImage) -> QCoro::Task<std::optional<QByteArray>> { co_return cropped; };
    steps.temporaryFolder = [] { return QString(); };
    return steps;
  });
  setRooms({group(100)});
  scriptMembers({member("@me:hs", 100)});
  // The address answered here is expected again as the second text of call 65, which ties the
  // upload to the setting of the picture.
  theDouble().script(20, okText(s("mxc://hs/vereinsbild")));
  theDouble().script(65, okUnit());
  ASSERT_NE(show(kUiGroup), nullptr);
  click(find(s("roomPicture")));
  // Waits for the last call of the chain; the upload comes before it, so reading the first entry
  // of both call lists is valid afterwards.
  ASSERT_TRUE(QTest::qWaitFor([] { return callCountOf(65) == 1; }, 5000));
  const auto [bytes, name, mime] = argsAfterHandle<QByteArray, QString, QString>(callsOf(20).front());
  EXPECT_EQ(bytes, cropped);
  EXPECT_EQ(name, s("avatar"));
  EXPECT_EQ(mime, s("image/png"));
  EXPECT_EQ(textsAfterHandle(callsOf(65).front(), 2), (QStringList{kUiGroup, s("mxc://hs/vereinsbild")}));
}

TEST_F(ChatInfoScreens, TheNameDialogStartsWithTheRoomsNameAndSavesTheTrimmedText) {
  setRooms({group(100)});
  scriptMembers({member("@me:hs", 100)});
  theDouble().script(66, okUnit());
  ASSERT_NE(show(kUiGroup), nullptr);
  click(find(s("roomNameButton")));
  ASSERT_TRUE(opened(s("nameDialog")));
  EXPECT_EQ(popup(s("nameDialog"))->property("title").toString(), s("Name bearbeiten"));
  // Both text dialogs may hold a field of this name; find() prefers the shown one, so the dialog
  // has to be open first.
  QQuickItem* field = find(s("chatTextField"));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->property("text").toString(), s("Vorstand"));
  EXPECT_EQ(field->property("placeholderText").toString(), s("Gruppenname"));
  // The field already holds "Vorstand"; the check on the sent text shows that typing replaced it
  // and did not append to it.
  ASSERT_TRUE(diz::testing::typeThrough(m_window, field, s("  Neuer Vorstand  ")));
  click(find(s("chatTextSave")));
  ASSERT_TRUE(closed(s("nameDialog")));
  ASSERT_TRUE(QTest::qWaitFor([] { return callCountOf(66) == 1; }, 5000));
  // The two spaces on either side are gone, while the one between the words stays.
  EXPECT_EQ(textsAfterHandle(callsOf(66).front(), 2), (QStringList{kUiGroup, s("Neuer Vorstand")}));

  // Escape answers nothing.
  click(find(s("roomDescriptionButton")));
  // The same kind of dialog left without saving: the earlier save of the name must not carry over
  // into a write of the description.
  ASSERT_TRUE(opened(s("descriptionDialog")));
  QTest::keyClick(m_window, Qt::Key_Escape);
  ASSERT_TRUE(closed(s("descriptionDialog")));
  EXPECT_EQ(callCountOf(67), 0);
}

}  // namespace
