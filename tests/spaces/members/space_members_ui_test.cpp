// The members part of a space's settings and the banned members screen offscreen, over an
// account whose mirror and state cache the test fills: the heading, the pending approvals, the
// rows with role chips, the sheets of a member with the moderation entries for an owner, the
// levels offered, the placeholders of the list, and the banned list with its empty form; any QML
// warning fails.

#include "backend/state/fetched_state_event.h"
#include "backend/state/state_cache.h"
#include "home_account.h"
#include "qml_fixture.h"
#include "shots.h"
#include "spaces/members/banned_members_controller.h"
#include "spaces/members/space_members_controller.h"
#include "test_text.h"
#include "window_input.h"

#include <QFile>
#include <QTemporaryDir>
#include "app_plugin_import.h"

using namespace diz::home::testing;
using diz::backend::DizUser;

namespace members_screens {

// These ids are repeated as plain text in the JSON that SetUp puts into the state cache, so a
// change here has to be made there too. The part before the colon also matters: the banned list is
// expected to show "dora" for a member without a display name.
const QString kClub = QStringLiteral("!verein:example.org");
const QString kBert = QStringLiteral("@bert:example.org");
const QString kCarla = QStringLiteral("@carla:example.org");
const QString kDora = QStringLiteral("@dora:example.org");

// An empty name leaves displayName untouched, which is how Carla becomes a member without a
// display name.
DizUser user(const QString& id, qint64 level, const QString& name = {}) {
  DizUser member{id};
  member.powerLevel = level;
  if (!name.isEmpty()) member.displayName = name;
  return member;
}

class SpaceMemberScreens : public diz::testing::QmlFixture, public HomeAccount {
 protected:
  // The account has to be started before the first use of graph. A failed ASSERT here makes
  // GoogleTest skip the test body, so the tests can rely on a valid directory and a filled
  // account.
  void SetUp() override {
    QmlFixture::SetUp();
    startAccount();
    ASSERT_TRUE(m_dir.isValid());
    DizRoom club = roomAt(kClub, 10, QStringLiteral("Verein"));
    club.isSpace = true;
    club.ownPowerLevel = 100;
    club.powerLevelKnown = true;
    graph->roomMirror().replaceRooms({club});
    // Four members, matching the "Mitglieder (4)" the tests expect. The levels repeat those of the
    // power levels event below: 100 and 50 are listed there, while Bert and Dora are at 0 and are
    // left out. Dora's name carries markup so that the name label can be checked for plain text.
    m_members = {user(kOwn, 100, QStringLiteral("Ich")), user(kBert, 0, QStringLiteral("Bert Brandt")),
                 user(kCarla, 50), user(kDora, 0, QStringLiteral("Dora <b>Dreist</b>"))};
    graph->roomMirror().setMembers(kClub, m_members);
    putState(kClub, "m.room.power_levels", QString(),
             R"({"users": {"@ich:example.org": 100, "@carla:example.org": 50}})");
    // Approval is required and Bert alone is on the approved list. Dora, at level 0 and not
    // listed, is therefore the one pending entry; Carla is not listed either, but her level of 50
    // keeps her out of it.
    putState(kClub, "com.diz.space_security", QString(), R"({"require_invite_approval": true})");
    putState(kClub, "com.diz.approved_members", QString(), R"({"approved": ["@bert:example.org"]})");
    // The assignment names the role by its state key. "kasse" leads to the definition below and so
    // to the chip "Kassenwart"; "vorstand" is defined but assigned to nobody, which gives the role
    // sheet an unchecked row.
    putState(kClub, "com.diz.member_roles", QString(), R"({"assignments": {"@bert:example.org": ["kasse"]}})");
    // Both roles go in with one putType call, because putState passes a list of a single event.
    graph->stateCache().putType(kClub, QStringLiteral("com.diz.role"),
                                {stateEvent("com.diz.role", QStringLiteral("kasse"),
                                            R"({"name": "Kassenwart", "color": "#2ECC71", "position": 4})"),
                                 stateEvent("com.diz.role", QStringLiteral("vorstand"),
                                            R"({"name": "Vorstand", "color": "#E74C3C", "position": 9})")});
  }
  // The order is the reverse of SetUp. The engine goes first, so the QML objects and their
  // controllers are gone before the account they work on ends.
  void TearDown() override {
    m_engine.reset();
    endAccount();
    QmlFixture::TearDown();
  }
  // Sender and time are the same for every event built here, so a test that depends on who sent an
  // event or on which is newer needs its own values.
  static diz::backend::FetchedStateEvent stateEvent(const char* type, const QString& key, const char* content) {
    return diz::backend::FetchedStateEvent{QString::fromLatin1(type), key, kOwn, diz::Json::parse(content),
                                           QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC)};
  }
  void putState(const QString& room, const char* type, const QString& key, const char* content) {
    graph->stateCache().putType(room, QString::fromLatin1(type), {stateEvent(type, key, content)});
  }
  // Writes a complete window around the given QML and loads it. The counter is raised before use,
  // so the files are Host1.qml, Host2.qml and so on, and a second window in one test is not loaded
  // from the path of the first. The body must be a whole QML object, since it is pasted in just
  // before the closing brace.
  QQuickWindow* host(const QByteArray& body) {
    const QString path = m_dir.filePath(QStringLiteral("Host%1.qml").arg(++m_hosts));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "import QtQuick\nimport QtQuick.Window\nimport QtQuick.Controls\nimport QtQuick.Controls.Material\n"
        "import Vynora.App\nimport Vynora.Shared\nimport Vynora.SpaceMembers\n"
        "ApplicationWindow { id: host; width: 480; height: 720; visible: true\n"
        "Material.theme: Theme.lightTheme ? Material.Light : Material.Dark\n"
        "Material.primary: Theme.surface\nMaterial.foreground: Theme.textPrimary\n"
        "Material.background: Theme.background\nMaterial.accent: Theme.primary\n" +
        body + "\n}\n");
    // Closing flushes what QFile still buffers; the engine could otherwise read a cut-off file.
    file.close();
    return loadWindow(path);
  }
  // The part in a page, its controller fed with the test's members.
  QQuickWindow* showPart(const QByteArray& conditions) {
    // The conditions are pasted into the object as property bindings, separated by semicolons, for
    // example "editor: true; inviter: true". Null is returned if the window, the part or its
    // controller is missing, so callers assert on the result before they touch controller.
    QQuickWindow* window = host(
        "Page { anchors.fill: parent; background: Rectangle { color: Theme.background }\n"
        "Flickable { anchors.fill: parent; contentHeight: part.implicitHeight\n"
        "SpaceMembersPart { id: part; objectName: \"part\"; width: parent.width; spaceId: \"" +
        kClub.toUtf8() + "\"; " + conditions + " } } }");
    if (!window) return nullptr;
    QQuickItem* part = findInWindow(window, QStringLiteral("part"));
    if (!part) return nullptr;
    // A plain pointer taken from the part's property; each call of showPart replaces it, so it
    // belongs to the window shown last.
    controller = qvariant_cast<diz::spacenav::SpaceMembersController*>(part->property("controller"));
    if (!controller) return nullptr;
    // The lambda captures a copy of the list by value, so a later load does not reach back into
    // the fixture. The loader has to be set before loadMembers, which is meant to fetch this list.
    const QList<DizUser> members = m_members;
    controller->setMemberLoad([members](QString) -> QCoro::Task<QList<DizUser>> { co_return members; });
    controller->loadMembers();
    return window;
  }
  // A missing item counts as not shown, so EXPECT_FALSE(shown(...)) passes both for an item that
  // was not created and for one that is hidden. isVisible also takes the parents into account.
  static bool shown(QQuickItem* item) { return item && item->isVisible(); }

  diz::spacenav::SpaceMembersController* controller = nullptr;
  QList<DizUser> m_members;
  QTemporaryDir m_dir;
  int m_hosts = 0;
};

TEST_F(SpaceMemberScreens, AnOwnerSeesTheListApprovalsAndTheSheetsOfAMember) {
  QQuickWindow* window = showPart("editor: true; inviter: true; approvalRequired: true");
  ASSERT_NE(window, nullptr);
  // The rows appear some time after loadMembers, so the test waits for Bert's row; the lookups
  // that follow have no wait of their own.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return findInWindow(window, QStringLiteral("member_") + kBert) != nullptr; }, 10000));
  EXPECT_EQ(textOf(findInWindow(window, QStringLiteral("membersHeading"))), s("Mitglieder (4)"));
  EXPECT_TRUE(shown(findInWindow(window, QStringLiteral("inviteMemberButton"))));
  EXPECT_TRUE(shown(findInWindow(window, QStringLiteral("bannedMembersButton"))));
  // Dora waits: below 50 and not approved; Bert is approved, Carla a moderator.
  EXPECT_EQ(textOf(findInWindow(window, QStringLiteral("pendingHeading"))), s("Ausstehende Genehmigungen (1)"));
  EXPECT_NE(findInWindow(window, QStringLiteral("pending_") + kDora), nullptr);
  EXPECT_EQ(findInWindow(window, QStringLiteral("pending_") + kBert), nullptr);
  QQuickItem* bert = findInWindow(window, QStringLiteral("member_") + kBert);
  // Searched inside Bert's row and not in the window, because the object name of the chip does not
  // say whose it is.
  EXPECT_EQ(textOf(findItem(bert, QStringLiteral("memberRoleChip"))), s("Kassenwart"));
  QQuickItem* dora = findInWindow(window, QStringLiteral("member_") + kDora);
  EXPECT_EQ(findItem(dora, QStringLiteral("memberName"))->property("textFormat").toInt(), int(Qt::PlainText))
      << "names of others as plain text";

  // The row's tap.
  ASSERT_TRUE(diz::testing::clickThrough(window, bert));
  // A popup is a QObject but no QQuickItem, so it is looked up among the children of the root
  // object and not in the item tree.
  QObject* memberSheet = m_engine->rootObjects().first()->findChild<QObject*>(QStringLiteral("memberSheet"));
  ASSERT_NE(memberSheet, nullptr);
  // A popup's opened turns true once its enter transition has ended. Clicking earlier could hit an
  // item that is still moving.
  ASSERT_TRUE(QTest::qWaitFor([&] { return memberSheet->property("opened").toBool(); }, 10000));
  EXPECT_EQ(textOf(findInWindow(window, QStringLiteral("memberSheetTitle"))), s("Bert Brandt"));
  EXPECT_TRUE(shown(findInWindow(window, QStringLiteral("manageMemberRoles"))));
  ASSERT_TRUE(diz::testing::clickThrough(window, findInWindow(window, QStringLiteral("manageMemberRoles"))));
  QObject* roleSheet = m_engine->rootObjects().first()->findChild<QObject*>(QStringLiteral("roleSheet"));
  ASSERT_NE(roleSheet, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return roleSheet->property("opened").toBool(); }, 10000));
  QQuickItem* kasse = findInWindow(window, QStringLiteral("roleRow_kasse"));
  ASSERT_NE(kasse, nullptr);
  EXPECT_TRUE(kasse->property("checked").toBool());
  EXPECT_FALSE(findInWindow(window, QStringLiteral("roleRow_vorstand"))->property("checked").toBool());
  for (const char* entry : {"moderate_power", "moderate_remove", "moderate_ban", "blockEntry"})
    EXPECT_TRUE(shown(findInWindow(window, QString::fromLatin1(entry)))) << entry;
  saveShot(window, QStringLiteral("member-sheet"));

  ASSERT_TRUE(diz::testing::clickThrough(window, findInWindow(window, QStringLiteral("moderate_power"))));
  QObject* powerSheet = m_engine->rootObjects().first()->findChild<QObject*>(QStringLiteral("powerLevelSheet"));
  ASSERT_NE(powerSheet, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return powerSheet->property("opened").toBool(); }, 10000));
  // The number in the object name is the level the entry stands for.
  EXPECT_TRUE(shown(findInWindow(window, QStringLiteral("sheetEntry_0"))));
  EXPECT_TRUE(shown(findInWindow(window, QStringLiteral("sheetEntry_50"))));
  EXPECT_EQ(findInWindow(window, QStringLiteral("sheetEntry_100")), nullptr) << "an owner at 100 gives 0 and 50";
}

// Every case starts from the same four members and changes the conditions, plus in the first case
// a load failure. The last case is the counterpart to the placeholders: a viewer who is no editor
// still gets the list, but no approvals although approval is required.
TEST_F(SpaceMemberScreens, TheListsPlaceShowsItsPlaceholders) {
  struct Case {
    QByteArray conditions;
    QString failure;
    const char* shownItem;
  };
  const Case cases[] = {
      {"editor: false", s("kaputt"), "membersError"},
      {"memberListHidden: true", {}, "membersHidden"},
      {"editor: false; approvalRequired: true", {}, "memberList"},
  };
  for (const Case& c : cases) {
    nextCase();
    QQuickWindow* window = showPart(c.conditions);
    ASSERT_NE(window, nullptr);
    // The failure is set after showPart has started the load of the four members, which is why the
    // heading is still expected to say 4 while the error is shown.
    if (!c.failure.isEmpty()) controller->setLoadFailure(c.failure);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(findInWindow(window, QString::fromLatin1(c.shownItem))); }, 10000))
        << c.shownItem;
    EXPECT_EQ(textOf(findInWindow(window, QStringLiteral("membersHeading"))), s("Mitglieder (4)"))
        << "the loaded number, also while the list is hidden";
    EXPECT_FALSE(shown(findInWindow(window, QStringLiteral("pendingApprovals")))) << "approvals are for editors";
    EXPECT_FALSE(shown(findInWindow(window, QStringLiteral("inviteMemberButton"))));
  }
}

TEST_F(SpaceMemberScreens, TheBannedListAndItsEmptyForm) {
  // Three membership events, of which the two with "ban" must become rows and Carla's "join" must
  // not. Dora's has no displayname, so her row falls back to the part of her id between "@" and
  // ":", which is "dora".
  graph->stateCache().putType(
      kClub, QStringLiteral("m.room.member"),
      {stateEvent("m.room.member", kBert, R"({"membership": "ban", "displayname": "Bert Brandt"})"),
       stateEvent("m.room.member", kDora, R"({"membership": "ban"})"),
       stateEvent("m.room.member", kCarla, R"({"membership": "join"})")});
  QQuickWindow* window = host("BannedMembersScreen { anchors.fill: parent; spaceId: \"" + kClub.toUtf8() + "\" }");
  ASSERT_NE(window, nullptr);
  ASSERT_NE(findInWindow(window, QStringLiteral("banned_") + kBert), nullptr);
  EXPECT_EQ(textOf(findItem(findInWindow(window, QStringLiteral("banned_") + kDora), QStringLiteral("bannedName"))),
            s("dora"));
  EXPECT_EQ(findInWindow(window, QStringLiteral("banned_") + kCarla), nullptr);
  EXPECT_FALSE(shown(findInWindow(window, QStringLiteral("noBannedMembers"))));
  saveShot(window, QStringLiteral("banned-list"));
  // The click is expected to open the question and no more; the test stops there and does not
  // confirm the unban.
  ASSERT_TRUE(diz::testing::clickThrough(window, findInWindow(window, QStringLiteral("unban_") + kBert)));
  QObject* dialog = m_engine->rootObjects().first()->findChild<QObject*>(QStringLiteral("unbanDialog"));
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 10000));
  EXPECT_EQ(textOf(findInWindow(window, QStringLiteral("confirmQuestion"))), s("bert"));

  nextCase();
  // No member events were put into the cache for this space, so the placeholder has to appear.
  QQuickWindow* empty = host("BannedMembersScreen { anchors.fill: parent; spaceId: \"!leer:example.org\" }");
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(shown(findInWindow(empty, QStringLiteral("noBannedMembers"))));
  EXPECT_EQ(textOf(findInWindow(empty, QStringLiteral("noBannedMembers"))), s("Keine gebannten Mitglieder."));
}

}  // namespace members_screens
