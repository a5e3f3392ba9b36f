// The space settings page offscreen over an account whose rail reads a real room mirror and state
// cache: the parts an owner, a member and a member of the community space see, the page of a
// space nobody knows, and the dialogs behind the head, the encryption card, the space bot and
// leaving; any QML warning fails.

#include "backend/state/fetched_state_event.h"
#include "backend/state/state_cache.h"
#include "backend/storage/preferences_store.h"
#include "home_account.h"
#include "qml_fixture.h"
#include "spaces/short_link_service.h"
#include "spaces/space_creation.h"
#include "spaces/tab/space_rail_state.h"
#include "test_text.h"

#include <QTemporaryDir>

#include "app_plugin_import.h"

using namespace diz::home::testing;
using diz::spacenav::SpaceRailState;

namespace {

// The ids stand for two spaces on the test's own account. A test first fills the account's room
// mirror and state cache, then loads a generated window around the settings screen, and only then
// looks up items by name. kCommunity differs from kClub in one thing: SetUp hands it to the rail
// as the community space, so the table of ranks can show whether that role changes what a plain
// member sees.
const QString kClub = QStringLiteral("!verein:example.org");
const QString kCommunity = QStringLiteral("!gemeinschaft:example.org");

// Both bases bring a setup of their own and neither runs the other's, so SetUp starts the QML side
// first and then the account, and TearDown ends them in reverse.
class SpaceSettingsScreenTest : public diz::testing::QmlFixture, public HomeAccount {
 protected:
  void SetUp() override {
    QmlFixture::SetUp();
    startAccount();
    // Everything the tests write lands in this directory, the host windows as well as the
    // preferences file. A fatal failure here also keeps the test body from running.
    ASSERT_TRUE(m_dir.isValid());
    diz::rooms::ShortLinkService::instance().setTargetSource([] { return std::nullopt; });
    // The bot id is set for the whole process, not for this account, so TearDown clears it again
    // to keep it out of later tests. The owner's case counts on it for the bot button.
    diz::rooms::setSpaceBotUserId(s("@spacebot:example.org"));
    SpaceRailState::Options options;
    options.preferences = m_preferences;
    options.communitySpaceId = kCommunity;
    diz::spacenav::startAccountSpaceRail(*graph, options);
  }
  void TearDown() override {
    // The engine goes first because the objects it holds read the account, which endAccount takes
    // away.
    m_engine.reset();
    diz::rooms::setSpaceBotUserId(QString());
    endAccount();
    QmlFixture::TearDown();
  }
  // The own level is stored twice, in the mirror's record and in the power levels event, and both
  // must carry the same number or the parts of the page could disagree about the rank. A null
  // topic leaves the record's topic unset.
  void putSpace(const QString& spaceId, qint64 ownLevel, const char* topic) {
    DizRoom space = roomAt(spaceId, 10, s("Verein"));
    space.isSpace = true;
    space.ownPowerLevel = ownLevel;
    space.powerLevelKnown = true;
    if (topic) space.topic = s(topic);
    graph->roomMirror().replaceRooms({space});
    // The rules event asks for 99 while other state needs 50: an account at 99 may edit the rules,
    // one at 0 may not. With invite at 0 every rank in the table may invite, so a missing bot
    // button at level 99 does not come from the invite level.
    const std::string levels = R"({"users": {"@ich:example.org": )" + std::to_string(ownLevel) +
                               R"(}, "state_default": 50, "invite": 0, "events": {"com.diz.space_rules": 99}})";
    put(spaceId, "m.room.power_levels", levels.c_str());
    put(spaceId, "m.room.join_rules", R"({"join_rule": "public"})");
  }
  void put(const QString& room, const char* type, const char* content) {
    graph->stateCache().putType(room, s(type),
                                {diz::backend::FetchedStateEvent{s(type), QString(), kOwn, diz::Json::parse(content),
                                                                 QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC)}});
  }
  QQuickWindow* page(const QString& spaceId) {
    // Each call writes a file of its own, Host1.qml, Host2.qml and so on, because a QML engine
    // keeps loaded components by their URL and could otherwise show the page of an earlier space.
    const QString path = m_dir.filePath(QStringLiteral("Host%1.qml").arg(++m_hosts));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The space id is pasted into a QML string literal as it is, so it must hold no double quote
    // and no backslash.
    file.write(
        "import QtQuick\nimport QtQuick.Window\nimport QtQuick.Controls.Material\nimport Vynora.Shared\n"
        "import Vynora.SpaceSettings\n"
        "Window { width: 700; height: 2000; visible: true\n"
        "Material.theme: Theme.lightTheme ? Material.Light : Material.Dark\n"
        "Material.primary: Theme.surface\nMaterial.foreground: Theme.textPrimary\n"
        "Material.background: Theme.background\nMaterial.accent: Theme.primary\n"
        "SpaceSettingsScreen { anchors.fill: parent; spaceId: \"" +
        spaceId.toUtf8() + "\" }\n}\n");
    // Closing flushes the buffered text; the loader opens the same path next and could otherwise
    // read an incomplete file.
    file.close();
    return loadWindow(path);
  }
  // False means either that no such item exists or that it, or a parent of it, is hidden. A
  // mistyped name would therefore pass where false is expected; the rows that expect true are what
  // pin the names down.
  bool shown(QQuickWindow* window, const char* name) const {
    QQuickItem* item = findInWindow(window, QString::fromLatin1(name));
    return item && item->isVisible();
  }

  // Must stay declared before m_preferences, whose initializer already asks this directory for a
  // path.
  QTemporaryDir m_dir;
  int m_hosts = 0;
  std::shared_ptr<diz::backend::PreferencesStore> m_preferences =
      std::make_shared<diz::backend::PreferencesStore>(m_dir.filePath(QStringLiteral("p.json")));
};

TEST_F(SpaceSettingsScreenTest, EachRankSeesItsPartsInThePage) {
  struct Case {
    const char* name;
    QString spaceId;
    qint64 level;
    const char* topic;
    // editorParts stands for the name's edit button and the seven parts checked in the inner loop.
    // emptyTopicHint marks the row in which the topic line shows its prompt instead of a topic.
    bool editorParts, rules, bot, leave, remove, emptyTopicHint;
  };
  // The first two rows differ at the top rank: 100 gets the bot and the delete button, 99 does
  // not, though 99 still reaches the rules.
  const std::vector<Case> cases = {
      {"the owner", kClub, 100, nullptr, true, true, true, true, true, true},
      {"an editor at 99", kClub, 99, "Für alle", true, true, false, true, false, false},
      {"a member", kClub, 0, "Für alle", false, false, false, true, false, false},
      {"a member without topic", kClub, 0, nullptr, false, false, false, true, false, false},
      {"a member of the community space", kCommunity, 0, nullptr, false, false, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nextCase();
    putSpace(c.spaceId, c.level, c.topic);
    QQuickWindow* window = page(c.spaceId);
    ASSERT_NE(window, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(textOf(findInWindow(window, s("spaceSettingsTitle"))), s("Space-Info"));
    EXPECT_EQ(textOf(findInWindow(window, s("spaceSettingsName"))), s("Verein"));
    EXPECT_EQ(shown(window, "spaceSettingsNameEdit"), c.editorParts);
    // An owner without a topic still sees the line, as the place to add one; a member without a
    // topic sees none.
    EXPECT_EQ(shown(window, "spaceSettingsTopic"), c.topic != nullptr || c.editorParts);
    if (c.emptyTopicHint) {
      EXPECT_EQ(textOf(findInWindow(window, s("spaceSettingsTopic"))), s("Beschreibung hinzufügen"));
    }
    for (const char* part : {"spaceSettingsStorage", "spaceEncryptionCard", "spaceInviteLinkRow", "spaceAdmin_roles",
                             "spaceAdmin_banned", "spaceVisibilityCard", "createChannelButton"}) {
      EXPECT_EQ(shown(window, part), c.editorParts) << part;
    }
    EXPECT_EQ(shown(window, "spaceEditRules"), c.rules);
    EXPECT_EQ(shown(window, "spaceInviteBot"), c.bot);
    EXPECT_EQ(shown(window, "spaceLeave"), c.leave);
    EXPECT_EQ(shown(window, "spaceDelete"), c.remove);
    EXPECT_EQ(textOf(findInWindow(window, s("sectionsHeading"))), s("Bereiche (0)"));
    EXPECT_TRUE(shown(window, "noSections"));
    EXPECT_EQ(textOf(findInWindow(window, s("membersHeading"))), s("Mitglieder (0)"));
    // This account has no native session: the members' place shows the failure, which goes before
    // the privacy notice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(window, "membersLoading"); }, 10000));
    EXPECT_TRUE(shown(window, "membersError"));
    EXPECT_FALSE(shown(window, "membersHidden"));
    EXPECT_EQ(textOf(findInWindow(window, s("membersRetry"))), s("Erneut versuchen"));
    // The two texts follow from what putSpace stored: the join rule is public, and no encryption
    // event was put.
    if (c.editorParts) {
      EXPECT_EQ(textOf(findInWindow(window, s("spaceVisibilityText"))), s("Öffentlich (jeder mit Link)"));
      EXPECT_EQ(textOf(findInWindow(window, s("spaceEncryptionStatus"))), s("Inaktiv"));
    }
  }
}

// No putSpace call comes before the page, so the mirror has no room for this id.
TEST_F(SpaceSettingsScreenTest, ASpaceNobodyKnowsShowsTheDetailsPage) {
  QQuickWindow* window = page(s("!fremd:example.org"));
  ASSERT_NE(window, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(textOf(findInWindow(window, s("spaceSettingsTitle"))), s("Details"));
  EXPECT_TRUE(shown(window, "spaceSettingsNotFound"));
  EXPECT_EQ(textOf(findInWindow(window, s("spaceSettingsNotFound"))), s("Chat nicht gefunden"));
  EXPECT_FALSE(shown(window, "spaceSettingsName"));
}

TEST_F(SpaceSettingsScreenTest, TheDialogsOfThePageOpenWithTheirTexts) {
  // Level 100 and a topic make every button of the table visible; at 99 the bot button would be
  // missing.
  putSpace(kClub, 100, "Für alle");
  QQuickWindow* window = page(kClub);
  ASSERT_NE(window, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  struct Case {
    const char* button;
    const char* dialog;
    QString title;
  };
  const std::vector<Case> cases = {
      {"spaceEncryptionActivate", "spaceEncryptionQuestion", s("Verschlüsselung aktivieren")},
      {"spaceInviteBot", "spaceBotQuestion", s("Space-Bot einladen")},
      {"spaceLeave", "spaceLeaveQuestion", s("Space verlassen")},
      {"spaceSettingsName", "spaceNameDialog", s("Name bearbeiten")},
      {"spaceSettingsTopic", "spaceTopicDialog", s("Beschreibung bearbeiten")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    QQuickItem* button = findInWindow(window, QString::fromLatin1(c.button));
    ASSERT_NE(button, nullptr);
    QObject* dialog = nullptr;
    // A dialog is a plain QObject and no item, so it is searched among the window's children. It
    // has to exist before the click, and if several carry the name the last one is taken.
    for (QObject* object : window->findChildren<QObject*>(QString::fromLatin1(c.dialog))) dialog = object;
    ASSERT_NE(dialog, nullptr);
    click(window, button);
    // The property opened turns true only once the opening transition is over. The wait after Esc
    // matters just as much, since a dialog still closing could catch the click meant for the next
    // button.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 5000));
    EXPECT_EQ(dialog->property("title").toString(), c.title);
    // Left with Esc, as each of them is.
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, 5000));
  }
}

}  // namespace
