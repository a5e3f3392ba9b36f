// The Communities tab's pane over an account whose rail reads a real room mirror, state cache
// and account-data cache: the gate between no communities, the hint, the space's rules and the
// community panel; the panel's add menu and plus button by power level and the right to add
// children; the chat beside the pane from 840 wide; the rebuilds a burst of changes causes.
// Offscreen; any QML warning fails.

#include "app/start/space_rules_wiring.h"
#include "backend/account_data/account_data_cache.h"
#include "backend/services/rooms_changes.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/state_cache.h"
#include "backend/storage/preferences_store.h"
#include "home_account.h"
#include "qml_fixture.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/space_rules.h"
#include "spaces/tab/space_rail_state.h"
#include "spaces/tab/spaces_page_controller.h"
#include "test_text.h"
#include "ui/navigation.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app_plugin_import.h"

namespace community_pane {
namespace {

using namespace diz::home::testing;
using diz::spacenav::SpaceRailState;
using diz::spacenav::SpacesPageController;

// kClub and kTeam are spaces the account is in, kCommunity is the space offered for joining,
// kChannel belongs to the club, and kOther is a plain room that gives the mirror content without
// giving the rail a space.
const QString kClub = QStringLiteral("!verein:example.org");
const QString kTeam = QStringLiteral("!team:example.org");
const QString kCommunity = QStringLiteral("!gemeinschaft:example.org");
const QString kChannel = QStringLiteral("!kanal:example.org");
const QString kOther = QStringLiteral("!andere:example.org");
const QString kRules = QStringLiteral("Seid nett zueinander.");

// Unlike a fixture with a ready rail, this one only starts the account. Each test fills the mirror
// and caches, calls startRail and then select, and reads the result from controller() or from a
// page loaded with host().
class CommunityPane : public diz::testing::QmlFixture, public HomeAccount {
 protected:
  void SetUp() override {
    QmlFixture::SetUp();
    startAccount();
    ASSERT_TRUE(m_dir.isValid());
    // The rules panel as the app composes it.
    diz::accounts::SignInScreens::Parts screens;
    // Only the rules part is set; the other sign-in parts keep their defaults. It has to be in
    // place before a page is loaded, and a test may replace it until then.
    screens.rules = diz::app::spaceRulesPanelParts();
    m_appParts.signInScreens.setParts(std::move(screens));
  }
  // From the outside in: the engine with its pages, then the fixture's controller, which holds a
  // pointer to the rail, and the account with the rail last. Ending the account earlier would
  // leave both with a dangling pointer.
  void TearDown() override {
    m_engine.reset();
    m_controller.reset();
    endAccount();
    QmlFixture::TearDown();
  }
  static diz::backend::FetchedStateEvent stateEvent(const QString& type, const QString& key, const diz::Json& content) {
    return diz::backend::FetchedStateEvent{type, key, kOwn, content, QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC)};
  }
  // Passes a list of exactly one event, so a call states the type's whole content for that room.
  // That is enough here because no test needs two state keys of one type.
  void putState(const QString& room, const QString& type, const QString& key, const char* content) {
    graph->stateCache().putType(room, type, {stateEvent(type, key, diz::Json::parse(content))});
  }
  // powerLevelKnown goes with the level, so that a level of 0 reads as a known 0 and not as one
  // still to be learned.
  static DizRoom space(const QString& id, const QString& name, int level) {
    DizRoom room = roomAt(id, 10, name);
    room.isSpace = true;
    room.ownPowerLevel = level;
    room.powerLevelKnown = true;
    return room;
  }
  // Two spaces (the club with a channel under no section) and the community space not joined.
  void fillRooms(int clubLevel = 100) {
    // The club gets the level asked for, the team always 0. The tags in the club's name are there
    // for the plain text check of the panel header.
    DizRoom channel = roomAt(kChannel, 8, QStringLiteral("Plaudern"));
    channel.parentSpaceIds = {kClub};
    graph->roomMirror().replaceRooms({space(kClub, QStringLiteral("Verein <b>eins</b>"), clubLevel),
                                      space(kTeam, QStringLiteral("Team"), 0), channel});
    putState(kClub, QStringLiteral("m.space.child"), kChannel, R"({"via": ["example.org"]})");
    // The same level again as state, matching the one on the mirrored room. The temporary byte
    // array behind constData lives until the call returns, and the content is parsed within it.
    putState(kClub, QStringLiteral("m.room.power_levels"), QString(),
             QStringLiteral(R"({"users": {"@ich:example.org": %1}})").arg(clubLevel).toUtf8().constData());
  }
  // communitySpaceId is what makes the join offer possible in the empty state. The rail may be
  // started before or after the rooms are filled; the tests do both.
  void startRail() {
    SpaceRailState::Options options;
    options.preferences = m_preferences;
    options.communitySpaceId = kCommunity;
    diz::spacenav::startAccountSpaceRail(*graph, options);
  }
  // Dereferences the account's rail directly, so startRail has to come first.
  SpaceRailState& rail() { return *diz::spacenav::spaceRailStateOf(*graph); }
  // Built on first use, because the rail does not exist yet when the fixture is constructed. This
  // is a controller of the fixture's own, apart from the one a loaded page has; pageController
  // finds that one.
  SpacesPageController& controller() {
    if (!m_controller) m_controller = std::make_unique<SpacesPageController>(&rail());
    return *m_controller;
  }
  void select(const QString& spaceId) { diz::testing::runTask(rail().selectSpace(graph->roomMirror().room(spaceId))); }
  // Takes any JSON, so that tests can also store rules that are empty or not a text.
  void putRules(const diz::Json& content) {
    graph->stateCache().putType(kClub, diz::rooms::kSpaceRulesType,
                                {stateEvent(diz::rooms::kSpaceRulesType, QString(), content)});
  }
  // Stores content of the form {"spaces": {spaceId: entry}} with this one space only. The entry is
  // not checked, which lets the gate be tested with a bare text or a number in place of the hash.
  void putAcceptance(const diz::Json& entry, const QString& spaceId = kClub) {
    diz::Json spaces = diz::Json::object();
    spaces[spaceId.toStdString()] = entry;
    graph->accountDataCache().put(diz::rooms::kRulesAcceptedType, diz::Json{{"spaces", spaces}});
  }
  // The default of 1000 lies above the 840 from which the chat stands beside the pane; a test of
  // the narrow form has to go below that.
  QQuickWindow* host(const QByteArray& body, int width = 1000) {
    const QString path = m_dir.filePath(QStringLiteral("Host%1.qml").arg(++m_hosts));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "import QtQuick\nimport QtQuick.Window\nimport QtQuick.Controls.Material\nimport Vynora.App\n"
        "import Vynora.Shared\nimport Vynora.Spaces\n"
        "Window { id: host; width: " +
        QByteArray::number(width) +
        "; height: 640; visible: true\n"
        "Material.theme: Theme.lightTheme ? Material.Light : Material.Dark\n"
        "Material.primary: Theme.surface\nMaterial.foreground: Theme.textPrimary\n"
        "Material.background: Theme.background\nMaterial.accent: Theme.primary\n" +
        body + "\n}\n");
    file.close();
    return loadWindow(path);
  }
  static bool shown(QQuickItem* item) { return item && item->isVisible(); }
  // Null when the page is missing or its controller is of another type; callers assert on the
  // result or on the navigation taken from it.
  static SpacesPageController* pageController(QQuickItem* root) {
    QQuickItem* page = findItem(root, QStringLiteral("spacesPage"));
    return page ? qobject_cast<SpacesPageController*>(page->property("controller").value<QObject*>()) : nullptr;
  }

  // Declared before m_preferences, whose initializer already uses its path.
  QTemporaryDir m_dir;
  int m_hosts = 0;
  std::shared_ptr<diz::backend::PreferencesStore> m_preferences =
      std::make_shared<diz::backend::PreferencesStore>(m_dir.filePath(QStringLiteral("p.json")));
  std::unique_ptr<SpacesPageController> m_controller;
};

TEST_F(CommunityPane, TheGateChoosesThePaneFromSpacesSelectionRulesAndAcceptance) {
  fillRooms();
  startRail();
  // The acceptance is bound to the text through this hash; the cases below keep the hash and vary
  // the text or the form of the entry.
  const QString hash = diz::rooms::sha256Hex(kRules);
  struct Case {
    const char* name;
    // None is stored as an empty object, so the event exists but has no "rules" field.
    std::optional<diz::Json> rules;
    // The acceptances' entry for the club; none: not cached at all.
    std::optional<diz::Json> acceptance;
    const char* pane;
  };
  // The two inputs fail in opposite directions. Rules that are missing, empty or not a text demand
  // nothing, so the panel opens. Once there is a text, anything but its own hash keeps the gate
  // shut: in "changed text" the stored hash is that of "Seid nett zueinander." while the rules now
  // end in "!".
  const std::vector<Case> cases = {
      {"no rules", std::nullopt, std::nullopt, "panel"},
      {"empty rules", diz::Json{{"rules", ""}}, std::nullopt, "panel"},
      {"rules not a text", diz::Json{{"rules", 5}}, std::nullopt, "panel"},
      {"accepted hash", diz::Json{{"rules", kRules.toStdString()}}, diz::Json{{"version_hash", hash.toStdString()}},
       "panel"},
      {"changed text", diz::Json{{"rules", (kRules + QStringLiteral("!")).toStdString()}},
       diz::Json{{"version_hash", hash.toStdString()}}, "rules"},
      {"cache miss", diz::Json{{"rules", kRules.toStdString()}}, std::nullopt, "rules"},
      {"entry not a map", diz::Json{{"rules", kRules.toStdString()}}, diz::Json(hash.toStdString()), "rules"},
      {"hash not a text", diz::Json{{"rules", kRules.toStdString()}}, diz::Json{{"version_hash", 7}}, "rules"},
  };
  select(kClub);
  for (const Case& c : cases) {
    // Both caches are set again in every case, the acceptance by clearing if need be, so no case
    // sees what the one before it left behind.
    putRules(c.rules.value_or(diz::Json::object()));
    if (c.acceptance) putAcceptance(*c.acceptance);
    else graph->accountDataCache().clear();
    // Read straight after the caches change, without waiting or moving the clock: paneView has to
    // be worked out from the present content and not from the last notice.
    EXPECT_EQ(controller().paneView(), QString::fromLatin1(c.pane)) << c.name;
  }
  // Another space's acceptance of the same text opens nothing here.
  putRules(diz::Json{{"rules", kRules.toStdString()}});
  // Replaces the club's entry with one for the team. The hash fits the club's text, yet it is
  // filed under the wrong space.
  putAcceptance(diz::Json{{"version_hash", hash.toStdString()}}, kTeam);
  EXPECT_EQ(controller().paneView(), QStringLiteral("rules")) << "the entries are per space";

  select(kTeam);
  EXPECT_EQ(controller().paneView(), QStringLiteral("panel")) << "a space without rules";
  // No selection at all, as opposed to a selected space without rules, leads to the hint.
  diz::testing::runTask(rail().selectSpace(std::nullopt));
  EXPECT_EQ(controller().paneView(), QStringLiteral("selectHint"));
  // No joined space: the placeholder whatever else holds.
  graph->roomMirror().replaceRooms({roomAt(kOther, 3)});
  // This one is waited for, since the rail takes up a change of the room mirror later and not
  // within the call.
  EXPECT_TRUE(QTest::qWaitFor([&] { return controller().paneView() == QStringLiteral("noCommunities"); }, 10000));
}

TEST_F(CommunityPane, TheGateAsAFunctionOfItsInputs) {
  using diz::spacenav::PaneView;
  using diz::spacenav::paneViewOf;
  // The inputs are: any joined space, the selected id, and whether rules are still to be accepted.
  // They rank in that order, so without a space neither the selection nor the rules matter.
  EXPECT_EQ(paneViewOf(false, kClub, true), PaneView::noCommunities);
  EXPECT_EQ(paneViewOf(false, std::nullopt, false), PaneView::noCommunities);
  EXPECT_EQ(paneViewOf(true, std::nullopt, true), PaneView::selectHint);
  // An empty id counts as no selection, just like nullopt.
  EXPECT_EQ(paneViewOf(true, QString(), false), PaneView::selectHint);
  EXPECT_EQ(paneViewOf(true, kClub, true), PaneView::rules);
  EXPECT_EQ(paneViewOf(true, kClub, false), PaneView::panel);
}

TEST_F(CommunityPane, NoCommunitiesShowsItsLoadingFormThenOffersTheCommunitySpace) {
  // Started over a mirror nobody has filled yet; that is what the page takes for a room list still
  // loading.
  startRail();
  QQuickWindow* window = host("SpacesPage { anchors.fill: parent }");
  ASSERT_NE(window, nullptr);
  QQuickItem* root = window->contentItem();
  QQuickItem* view = findItem(root, QStringLiteral("noCommunitiesView"));
  ASSERT_TRUE(shown(view));
  // The room list is still arriving: the join offer waits, creating a space does not.
  EXPECT_TRUE(shown(findItem(view, QStringLiteral("noCommunitiesLoading"))));
  EXPECT_EQ(textOf(findItem(view, QStringLiteral("noCommunitiesTitle"))), QStringLiteral("Konto wird eingerichtet …"));
  EXPECT_EQ(textOf(findItem(view, QStringLiteral("noCommunitiesLine"))),
            QStringLiteral("Chats und Communities werden geladen. Das kann einen Moment dauern."));
  EXPECT_FALSE(shown(findItem(view, QStringLiteral("joinDefaultSpace"))));
  EXPECT_TRUE(shown(findItem(view, QStringLiteral("noCommunitiesCreateSpace"))));

  // Loaded, and the community space mirrored with the membership invite: not joined yet.
  DizRoom invited = space(kCommunity, QStringLiteral("Gemeinschaft"), 0);
  // The invited space is in the mirror and yet must not count as a community of the account;
  // otherwise the hint would appear in place of the join offer.
  invited.membership = DizMembership::invite;
  // kOther makes the list non-empty without adding a space, so the page leaves its loading form
  // but stays with the placeholder.
  graph->roomMirror().replaceRooms({roomAt(kOther, 3), invited});
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown(findItem(view, QStringLiteral("joinDefaultSpace"))); }, 10000));
  EXPECT_FALSE(shown(findItem(view, QStringLiteral("noCommunitiesLoading"))));
  EXPECT_TRUE(shown(findItem(view, QStringLiteral("noCommunitiesIcon"))));
  EXPECT_EQ(textOf(findItem(view, QStringLiteral("noCommunitiesTitle"))), QStringLiteral("Keine Communities"));
  EXPECT_EQ(textOf(findItem(view, QStringLiteral("noCommunitiesLine"))),
            QStringLiteral("Erstelle eine Community oder tritt einer bei"));
  saveShot(window, QStringLiteral("no-communities"));

  // Taken from the loaded page's controller and not from controller(), because the button's
  // request goes through the page's own.
  diz::ui::Navigation* navigation = diz::ui::Navigation::of(pageController(root));
  ASSERT_NE(navigation, nullptr);
  QSignalSpy pushes(navigation, &diz::ui::Navigation::pushRequested);
  click(window, findItem(view, QStringLiteral("noCommunitiesCreateSpace")));
  ASSERT_EQ(pushes.size(), 1);
  EXPECT_EQ(pushes.first().first().toString(), QStringLiteral("/create-space"));

  // Joined: the space is in the rail, the placeholder gives way to the hint.
  graph->roomMirror().replaceRooms({roomAt(kOther, 3), space(kCommunity, QStringLiteral("Gemeinschaft"), 0)});
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown(findItem(root, QStringLiteral("selectCommunityHint"))); }, 10000));
  EXPECT_FALSE(shown(view));
  EXPECT_EQ(textOf(findItem(root, QStringLiteral("selectCommunityTitle"))), QStringLiteral("Wähle eine Community"));
}

TEST_F(CommunityPane, TheRulesGateGivesWayToThePanelOnAcceptance) {
  // No server here: the acceptance lands in the cache as a write does first (the composed app's
  // flow test has the server's write).
  diz::accounts::SignInScreens::Parts screens;
  screens.rules = diz::app::spaceRulesPanelParts();
  QStringList recorded;
  // Stands in for the composed acceptance and writes only to the account-data cache. It captures
  // the local list by reference, which outlives every use since the tap happens within this test;
  // the co_return is what makes it a coroutine.
  screens.rules.acceptRules = [this, &recorded](QString spaceId) -> QCoro::Task<void> {
    // The rules are read at the moment of accepting, not when the gate opened. After the revision
    // below, the hash is therefore that of the new text.
    const std::optional<QString> rules = diz::rooms::readSpaceRules(spaceId);
    recorded << spaceId;
    // Builds the new content from what is cached already and replaces only the type's entry in the
    // cache; the page learns of it from there.
    graph->accountDataCache().put(
        diz::rooms::kRulesAcceptedType,
        diz::rooms::withAcceptance(graph->accountDataCache().get(diz::rooms::kRulesAcceptedType), spaceId,
                                   diz::rooms::sha256Hex(rules.value_or(QString())), QStringLiteral("jetzt")));
    co_return;
  };
  // Replaces the parts from SetUp and so must come before the page is loaded.
  m_appParts.signInScreens.setParts(std::move(screens));
  // Level 0 makes the user a plain member, which is why the edit icon must be absent from the
  // gate.
  fillRooms(0);
  putRules(diz::Json{{"rules", kRules.toStdString()}});
  // An acceptance does exist, but with the hash of another text, so this is the case of changed
  // rules and not of a first visit.
  putAcceptance(diz::Json{{"version_hash", diz::rooms::sha256Hex(QStringLiteral("alt")).toStdString()}});
  startRail();
  select(kClub);
  QQuickWindow* window = host("SpacesPage { anchors.fill: parent }");
  ASSERT_NE(window, nullptr);
  QQuickItem* root = window->contentItem();
  QQuickItem* gate = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown(gate = findItem(root, QStringLiteral("serverRulesPanel"))); }, 10000));
  EXPECT_EQ(textOf(findItem(gate, QStringLiteral("rulesText"))), kRules);
  EXPECT_FALSE(shown(findItem(gate, QStringLiteral("rulesEditIcon")))) << "a member may not write the rules";
  EXPECT_FALSE(shown(findItem(root, QStringLiteral("communityPanel"))));
  saveShot(window, QStringLiteral("rules-gate"));

  // A new text saved meanwhile shows in the open gate, and is the one accepted.
  const QString revised = kRules + QStringLiteral(" Danke.");
  putRules(diz::Json{{"rules", revised.toStdString()}});
  // The state cache announces changes after a delay measured on the account's test clock. That
  // clock moves only when told to, so waiting in real time alone would never bring the new text.
  clock.runFor(diz::backend::StateCache::kNotifyDelay);
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(findItem(root, QStringLiteral("rulesText"))) == revised; }, 10000));
  // Looked up again, because the panel found earlier may have been replaced when its text changed.
  gate = findItem(root, QStringLiteral("serverRulesPanel"));
  QQuickItem* accept = findItem(gate, QStringLiteral("rulesAcceptButton"));
  ASSERT_TRUE(shown(accept));
  click(window, accept);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown(findItem(root, QStringLiteral("communityPanel"))); }, 10000));
  // The acceptance of the text as it stood, for this space, in the cached account data.
  const std::optional<diz::Json> stored = graph->accountDataCache().get(diz::rooms::kRulesAcceptedType);
  ASSERT_TRUE(stored.has_value());
  // The hash of "Seid nett zueinander. Danke.", the text on screen at the time of the tap.
  EXPECT_EQ((*stored)["spaces"][kClub.toStdString()]["version_hash"], diz::rooms::sha256Hex(revised).toStdString());
  // Null and not merely hidden: the gate's item no longer exists.
  EXPECT_EQ(findItem(root, QStringLiteral("serverRulesPanel")), nullptr) << "the gate is gone";
  // One tap, one acceptance, and for this space.
  EXPECT_EQ(recorded, QStringList{kClub});

  // One changed character closes it again.
  putRules(diz::Json{{"rules", (revised + QStringLiteral(" ")).toStdString()}});
  // The cache's notice after its short delay on the account's clock.
  clock.runFor(diz::backend::StateCache::kNotifyDelay);
  // The only difference is a blank at the end. The text is hashed as it is, without trimming, so
  // even this asks for a new acceptance.
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown(findItem(root, QStringLiteral("serverRulesPanel"))); }, 10000));
}

TEST_F(CommunityPane, ThePanelHeaderOpensSettingsAndModulesAndShowsTheNameAsPlainText) {
  fillRooms();
  startRail();
  select(kClub);
  QQuickWindow* window = host("SpacesPage { anchors.fill: parent }");
  ASSERT_NE(window, nullptr);
  QQuickItem* root = window->contentItem();
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown(findItem(root, QStringLiteral("channelRow_") + kChannel)); }, 10000));
  QQuickItem* name = findItem(root, QStringLiteral("communityPanelName"));
  EXPECT_EQ(textOf(name), QStringLiteral("Verein <b>eins</b>"));
  // The text property alone would be the same for rich text; the format is what shows that the
  // tags are not interpreted.
  EXPECT_EQ(name->property("textFormat").toInt(), int(Qt::PlainText));
  EXPECT_EQ(textOf(findItem(root, QStringLiteral("channelHeaderLabel"))), QStringLiteral("CHANNELS"));
  EXPECT_EQ(textOf(findItem(root, QStringLiteral("communityPanelModules"))), QStringLiteral("Module"));
  EXPECT_TRUE(shown(findItem(root, QStringLiteral("communityPanelHelp"))));
  saveShot(window, QStringLiteral("community-panel"));

  diz::ui::Navigation* navigation = diz::ui::Navigation::of(pageController(root));
  ASSERT_NE(navigation, nullptr);
  QSignalSpy pushes(navigation, &diz::ui::Navigation::pushRequested);
  // The id is encoded for use as one path segment, and the expectation uses the same function as a
  // route would need.
  const QString base = QStringLiteral("/space/") + diz::ui::encodePathSegment(kClub);
  // The settings icon last: its tool tip, shown while hovered, lies over the row below.
  for (const auto& [button, route] :
       std::vector<std::pair<const char*, QString>>{{"communityPanelModules", base + QStringLiteral("/apps")},
                                                    {"communityPanelSettings", base + QStringLiteral("/details")}}) {
    // Each button is counted by itself, so a second request from one cannot hide behind the other.
    pushes.clear();
    click(window, findItem(root, QString::fromLatin1(button)));
    ASSERT_EQ(pushes.size(), 1) << button;
    EXPECT_EQ(pushes.first().first().toString(), route) << button;
  }
}

TEST_F(CommunityPane, TheAddMenuAndThePlusFollowThePowerLevelAndTheRightToAddChildren) {
  struct Case {
    const char* name;
    int level;
    // The level "m.space.child" asks.
    int childLevel;
    QStringList rows;
  };
  // Creating a channel asks for own level >= level of "m.space.child": 0 against 50 fails, 0
  // against 0 passes, 50 against 100 fails, 50 against 50 passes. The two section entries go by
  // the own level alone, present at 50 and absent at 0, so each right occurs without the other.
  const std::vector<Case> cases = {
      {"member without the right", 0, 50, {}},
      {"member with the right", 0, 0, {QStringLiteral("createChannel")}},
      {"manager without the right", 50, 100, {QStringLiteral("createSection"), QStringLiteral("manageSections")}},
      {"manager with the right",
       50,
       50,
       {QStringLiteral("createChannel"), QStringLiteral("createSection"), QStringLiteral("manageSections")}},
  };
  startRail();
  bool first = true;
  for (const Case& c : cases) {
    // Called between cases and not before the first one, since there is no window of an earlier
    // case at that point.
    if (!first) nextCase();
    first = false;
    // An empty space: no section, no channel.
    graph->roomMirror().replaceRooms({space(kClub, QStringLiteral("Verein"), c.level)});
    // %1 becomes the own level and %2 the level needed to add a child, for example 50 and 100 for
    // the manager without the right.
    putState(kClub, QStringLiteral("m.room.power_levels"), QString(),
             QStringLiteral(R"({"users": {"@ich:example.org": %1}, "events": {"m.space.child": %2}})")
                 .arg(c.level)
                 .arg(c.childLevel)
                 .toUtf8()
                 .constData());
    select(kClub);
    // The menu is read from the fixture's controller, while the buttons below come from the page;
    // the two views of the same rights have to agree.
    QStringList rows;
    for (const QVariant& entry : controller().addMenuEntries())
      rows << entry.toMap().value(QStringLiteral("id")).toString();
    EXPECT_EQ(rows, c.rows) << c.name;

    QQuickWindow* window = host("SpacesPage { anchors.fill: parent }");
    ASSERT_NE(window, nullptr) << c.name;
    QQuickItem* root = window->contentItem();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(findItem(root, QStringLiteral("emptyCommunityPanel"))); }, 10000))
        << c.name;
    // The plus needs only one entry in the menu, whichever it is.
    EXPECT_EQ(shown(findItem(root, QStringLiteral("overviewAdd"))), !c.rows.isEmpty()) << c.name;
    // This button goes by one right alone: the manager without it sees the plus but not this
    // button.
    EXPECT_EQ(shown(findItem(root, QStringLiteral("emptyPanelCreateChannel"))),
              c.rows.contains(QStringLiteral("createChannel")))
        << c.name;
    EXPECT_EQ(textOf(findItem(root, QStringLiteral("emptyPanelTitle"))), QStringLiteral("Noch keine Bereiche"));
  }
}

TEST_F(CommunityPane, FromEightHundredFortyTheChosenChannelsChatStandsBesideThePane) {
  fillRooms();
  startRail();
  select(kClub);
  QQuickWindow* window = host("SpacesPage { anchors.fill: parent }", 1000);
  ASSERT_NE(window, nullptr);
  QQuickItem* root = window->contentItem();
  SpacesPageController* spaces = pageController(root);
  ASSERT_NE(spaces, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return spaces->wideLayout(); }, 10000));
  QQuickItem* pane = findItem(root, QStringLiteral("communityPane"));
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->width(), SpacesPageController::kPaneWidth);
  // Wide but with nothing chosen yet, the chat's side shows a placeholder.
  EXPECT_TRUE(shown(findItem(root, QStringLiteral("noChannelOpened"))));
  QQuickItem* row = nullptr;
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return shown(row = findItem(root, QStringLiteral("channelRow_") + kChannel)); }, 10000));
  diz::ui::Navigation* navigation = diz::ui::Navigation::of(spaces);
  ASSERT_NE(navigation, nullptr);
  QSignalSpy pushes(navigation, &diz::ui::Navigation::pushRequested);
  click(window, row);
  ASSERT_TRUE(QTest::qWaitFor([&] { return findItem(root, QStringLiteral("spaceChat")) != nullptr; }, 10000));
  EXPECT_EQ(findItem(root, QStringLiteral("spaceChat"))->property("roomId").toString(), kChannel);
  // In the wide layout the choice changes the page itself, so no route may be requested.
  EXPECT_TRUE(pushes.isEmpty()) << "the chat opens in place";
  EXPECT_FALSE(shown(findItem(root, QStringLiteral("noChannelOpened"))));
  // The row is searched anew on every try, as a rebuild of the panel may have replaced the item
  // clicked above.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return (row = findItem(root, QStringLiteral("channelRow_") + kChannel)) &&
               row->property("highlighted").toBool();
      },
      10000))
      << "the row of the chat beside is marked";
  saveShot(window, QStringLiteral("community-panel-chat-beside"));

  // Narrower: no chat pane, no marked row; a tap opens the chat on top.
  window->setWidth(700);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !spaces->wideLayout(); }, 10000));
  // The chat itself is gone and not just hidden, while the check on its pane accepts either.
  EXPECT_EQ(findItem(root, QStringLiteral("spaceChat")), nullptr);
  EXPECT_FALSE(shown(findItem(root, QStringLiteral("spaceChatPane"))));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return (row = findItem(root, QStringLiteral("channelRow_") + kChannel)) &&
               !row->property("highlighted").toBool();
      },
      10000));
  click(window, row);
  ASSERT_EQ(pushes.size(), 1);
  // The same tap that opened the chat in place now asks for the chat's route.
  EXPECT_EQ(pushes.first().first().toString(), QStringLiteral("/chat/") + diz::ui::encodePathSegment(kChannel));

  // Wide again: the channel chosen before shows again.
  window->setWidth(1000);
  // Nothing is tapped after widening, so the choice must have survived the narrow phase in the
  // page.
  EXPECT_TRUE(QTest::qWaitFor([&] { return findItem(root, QStringLiteral("spaceChat")) != nullptr; }, 10000));
}

TEST_F(CommunityPane, ABurstOfChangesInOneTurnRebuildsThePanelOnce) {
  fillRooms();
  startRail();
  select(kClub);
  // The controller must exist before the burst, or its spy would have nothing that listens to the
  // rail.
  SpacesPageController& spaces = controller();
  QSignalSpy rebuilds(&rail(), &SpaceRailState::changed);
  QSignalSpy announced(&spaces, &SpacesPageController::changed);
  // Ten signals with no return to the event loop in between, as one sync can cause them.
  for (int i = 0; i < 10; ++i) emit graph->roomsFacade().changes().changed();
  // wait counts only signals that arrive after it starts. A rebuild made directly inside the emits
  // would be over by now, so this also shows that the rebuild is put off to a later turn.
  ASSERT_TRUE(rebuilds.wait(10000));
  // Gives any further rebuild already queued the chance to run, so that it would show up in the
  // counts below.
  QCoreApplication::processEvents();
  EXPECT_EQ(rebuilds.size(), 1);
  // One rebuild of the rail leads to one announcement of the controller, so a page bound to it
  // updates once.
  EXPECT_EQ(announced.size(), 1);
  // The next burst is one more.
  for (int i = 0; i < 10; ++i) emit graph->roomsFacade().changes().changed();
  ASSERT_TRUE(rebuilds.wait(10000));
  QCoreApplication::processEvents();
  // The spy keeps counting from the start: one for each burst, which also shows that the first did
  // not block the next.
  EXPECT_EQ(rebuilds.size(), 2);
}

TEST_F(CommunityPane, AChannelsRowCarriesItsUnreadCounters) {
  fillRooms();
  // A copy of the mirrored room. Changes to it reach the rail only through upsertRooms, which is
  // why it is used again below.
  DizRoom channel = *graph->roomMirror().room(kChannel);
  channel.notificationCount = 2;
  channel.highlightCount = 1;
  channel.unreadCount = 4;
  graph->roomMirror().upsertRooms({channel});
  startRail();
  select(kClub);
  SpacesPageController& spaces = controller();
  // Goes through the overview's rows and the channel list each of them carries, and returns the
  // entry for kChannel, or an empty map while there is none. It reads the model anew on every
  // call, so it can be polled across rebuilds.
  const auto row = [&]() -> QVariantMap {
    for (int i = 0; i < spaces.overview()->rowCount(); ++i) {
      const QVariantList channels =
          spaces.overview()->index(i, 0).data(diz::spacenav::SpaceOverviewModel::ChannelsRole).toList();
      for (const QVariant& entry : channels)
        if (entry.toMap().value(QStringLiteral("roomId")).toString() == kChannel) return entry.toMap();
    }
    return {};
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return !row().isEmpty(); }, 10000));
  // The number comes from notificationCount, not from the four unread messages.
  EXPECT_EQ(row().value(QStringLiteral("count")).toString(), QStringLiteral("2"));
  // One highlight sets the mention beside the number; the two do not exclude each other.
  EXPECT_TRUE(row().value(QStringLiteral("mention")).toBool());
  EXPECT_FALSE(row().value(QStringLiteral("dot")).toBool()) << "notifications outweigh the dot";
  EXPECT_TRUE(row().value(QStringLiteral("unread")).toBool());
  channel.notificationCount = 0;
  channel.highlightCount = 0;
  channel.unreadCount = 0;
  graph->roomMirror().upsertRooms({channel});
  // With all three counters at 0 nothing is left to mark the channel as unread. The change arrives
  // through the rail's delayed rebuild, hence the wait.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !row().value(QStringLiteral("unread")).toBool(); }, 10000));
}

}  // namespace
}  // namespace community_pane
