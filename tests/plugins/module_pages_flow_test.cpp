// The module pages end to end on the real native library against the home server of the
// integration tests, through the app's own screens: Anna switches "agenda" on in the space's
// module picker, sees it on the space's module page and puts an agenda into a channel through
// the account's service; Bernd's chat page of that channel shows the agenda among its module
// buttons and its tap opens the agenda's page.

#include "matrix_http.h"
#include "native_account.h"
#include "qml_fixture.h"
#include "run_task.h"
#include "shots.h"
#include "test_homeserver.h"
#include "test_text.h"
#include "window_input.h"

#include "app/start/plugin_wiring.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/mirror/umzug_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/session/native_session_provider.h"
#include "backend/state/room_state_access.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "backend/vault/vault_ring_store.h"
#include "chat/view/chat_screen_controller.h"
#include "plugins/agenda/agenda_service.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "shared/trusted_roots.h"
#include "spaces/account_space_services.h"
#include "spaces/protected_key_check.h"
#include "spaces/space_creation.h"
#include "spaces/tab/module_entry_lookup.h"
#include "test_catalog.h"
#include "ui/navigation.h"

#include <QFile>
#include <QQmlContext>
#include <QQmlEngineExtensionPlugin>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "app_plugin_import.h"

namespace diz::testing::module_pages_flow {
namespace {

constexpr int kWait = 40000;

QList<QString> rootCertificates() {
  QList<QString> roots;
  for (const std::string& pem : TestHomeserver::instance().rootCertificates()) roots.append(q(pem));
  return roots;
}

QString deviceSessionOf(const NativeAccount& account) {
  const Json session{
      {"meta", {{"user_id", account.credentials().userId}, {"device_id", account.credentials().deviceId}}},
      {"tokens", {{"access_token", account.credentials().accessToken}}}};
  return q(session.dump());
}

// A graph with the start's slots, its sync loop over the account's native mirror.
std::shared_ptr<backend::AccountGraph> graphOf(const QString& preferencesFile) {
  backend::AccountGraph::Options options;
  options.homeServer = q(TestHomeserver::instance().baseUrl());
  options.stores.secureStore = std::make_shared<backend::InMemorySecureStore>();
  options.stores.preferences = std::make_shared<backend::PreferencesStore>(preferencesFile);
  options.startSlots.refusedWriteReport = app::pluginWriteFailureHook;
  std::shared_ptr<backend::AccountGraph> graph = backend::AccountGraph::create(std::move(options));
  graph->sessions().setRootCertificates(rootCertificates());
  graph->vaultRingStore().setOwnerCheck([](QString) -> QCoro::Task<bool> { co_return true; });
  return graph;
}

void startLoop(backend::AccountGraph& graph, NativeAccount& account) {
  runTask(graph.umzugService().startSyncLoop(account.mirror(), deviceSessionOf(account)), 60000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph.roomMirror().isLoaded(); }, kWait));
}

class ModulePagesFlow : public ::testing::Test, protected QmlScreens {
 protected:
  void SetUp() override {
    ensureNativeBridge();
    ASSERT_TRUE(dir.isValid());
    static const QTemporaryDir caDir;
    const QString caFile = caDir.filePath(QStringLiteral("ca.pem"));
    // A server on plain http (a real one on loopback) has no roots to add: an empty file would
    // be no set of roots at all.
    if (rootCertificates().isEmpty()) {
      qunsetenv(shared::TrustedRoots::kExtraCaVariable);
    } else {
      if (!QFile::exists(caFile)) {
        QFile file(caFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const QString& pem : rootCertificates()) file.write(pem.toUtf8() + '\n');
      }
      qputenv(shared::TrustedRoots::kExtraCaVariable, caFile.toUtf8());
    }
    app::registerAppCatalog(*catalog);
    app::connectSpaceOverviewModules();
  }
  void TearDown() override {
    m_screen.reset();
    finishQml();
    for (backend::AccountGraph* graph : {a.get(), b.get()}) {
      if (graph && graph->mirrorService().syncLoop()) {
        runTask(
            graph->mirrorService().stopAndClear(graph->roomMirror(), graph->accountDataCache(), graph->stateCache()),
            30000);
      }
    }
    rooms::setProtectedKeyCheck({});
    b.reset();
    a.reset();
    backend::DizBackend::uninstall();
  }
  void join(const NativeAccount& account, const QString& roomId) const {
    MatrixHttp(TestHomeserver::instance())
        .callOk("POST", "/_matrix/client/v3/rooms/" + MatrixHttp::escape(roomId.toStdString()) + "/join",
                Json::object(), account.token());
  }
  // A click at the item's place in the window, once it takes one there.
  void tap(QQuickItem* item) const { ASSERT_TRUE(clickThrough(m_window, item, Qt::LeftButton, kWait)); }

  QTemporaryDir dir;
  std::shared_ptr<plugins::PluginCatalog> catalog = std::make_shared<plugins::PluginCatalog>();
  std::shared_ptr<backend::AccountGraph> a;
  std::shared_ptr<backend::AccountGraph> b;
  std::unique_ptr<chatview::ChatScreenController> m_screen;
};

TEST_F(ModulePagesFlow, AnAgendaSwitchedOnInThePickerShowsAsTheChannelsModuleButton) {
  NativeAccount anna = NativeAccount::registerNew("anna-module");
  NativeAccount bernd = NativeAccount::registerNew("bernd-module");
  anna.openMirror();
  bernd.openMirror();

  a = graphOf(dir.filePath(QStringLiteral("anna.json")));
  backend::DizBackend::install(std::make_unique<backend::DizBackend>(a));
  rooms::installSpaceHooks();
  rooms::setProtectedKeyCheck([]() -> QCoro::Task<bool> { co_return true; });
  startLoop(*a, anna);
  plugins::startAccountPlugins(*a, testing::withCatalog(catalog));
  b = graphOf(dir.filePath(QStringLiteral("bernd.json")));
  startLoop(*b, bernd);

  const QString space = runTask(rooms::createSpace(QStringLiteral("Verein"), std::nullopt), 60000);
  const QString x = runTask(rooms::createChannel(QStringLiteral("Vorstand"), space), 60000);
  for (const QString& room : {space, x}) join(bernd, room);
  ASSERT_TRUE(QTest::qWaitFor([&] { return a->roomsFacade().isAdmin(x) && b->roomsFacade().room(x); }, kWait));
  const std::optional<backend::VaultKeyRing> ring = runTask(a->vaultRingStore().loadRing(space), 30000);
  ASSERT_TRUE(ring);
  runTask(b->vaultRingStore().mergeRing(space, *ring), 30000);

  // Anna's picker: the agenda is among the modules not active yet; a tap switches it on.
  startQml();
  QQuickItem* list =
      showElement("import Vynora.PluginModules", "SpaceModulePicker { anchors.fill: parent; spaceId: host.spaceId }",
                  "spaceModulePickerList", "required property string spaceId", {{QStringLiteral("spaceId"), space}});
  ASSERT_NE(list, nullptr);
  const QVariantList available = list->property("model").toList();
  const auto agendaRow = std::find_if(available.cbegin(), available.cend(), [](const QVariant& row) {
    return row.toMap().value(QStringLiteral("id")) == QStringLiteral("agenda");
  });
  ASSERT_NE(agendaRow, available.cend());
  // The wheel over the list until its row is built, then until it lies in the window.
  QQuickItem* pick = nullptr;
  ASSERT_TRUE(diz::testing::wheelUntil(
      m_window, list, [&] { return (pick = findInWindow(m_window, QStringLiteral("pickModule_agenda"))) != nullptr; }));
  ASSERT_TRUE(diz::testing::scrollIntoView(m_window, pick));
  saveShot(m_window, QStringLiteral("space-module-picker"));
  tap(pick);
  plugins::SpaceModuleActivation& activation = plugins::AccountPlugins::of(*a).activation();
  ASSERT_TRUE(QTest::qWaitFor([&] { return activation.isActive(space, QStringLiteral("agenda")); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<Json> record =
            b->roomStateAccess().readState(space, QStringLiteral("com.diz.store.active"), QStringLiteral("agenda"));
        return record && record->value("active", false);
      },
      kWait));

  // The space's module page lists it for her.
  nextCase();
  QQuickItem* listed =
      showElement("import Vynora.PluginModules", "SpaceModulesPage { anchors.fill: parent; spaceId: host.spaceId }",
                  "spaceModule_agenda", "required property string spaceId", {{QStringLiteral("spaceId"), space}});
  ASSERT_NE(listed, nullptr);
  saveShot(m_window, QStringLiteral("space-modules"));

  // The agenda in the channel, through the account's service.
  const plugins::PluginBoard board =
      runTask(agenda::AgendaService::of(*a).createBoard(space, true, QStringLiteral("Sitzungen"), x), 30000);

  // The space overview's entry of the channel names the agenda; with its one board a tap opens
  // it at once.
  const QList<spacenav::ModuleEntry> overview =
      spacenav::moduleEntriesFor(space, spacenav::ModuleTargetKind::channel, x);
  ASSERT_EQ(overview.size(), 1);
  EXPECT_EQ(overview.first().pluginId, QStringLiteral("agenda"));
  const spacenav::ChannelBoards found = spacenav::channelBoardsFor(space, x, QStringLiteral("agenda"));
  ASSERT_EQ(found.boards.size(), 1);
  EXPECT_EQ(found.boards.first().id, board.id);
  EXPECT_EQ(found.title, QStringLiteral("Agenden"));

  // Bernd's device: his chat page of the channel shows the agenda's module button.
  backend::DizBackend::uninstall();
  backend::DizBackend::install(std::make_unique<backend::DizBackend>(b));
  plugins::startAccountPlugins(*b, testing::withCatalog(catalog));
  nextCase();
  m_screen = std::make_unique<chatview::ChatScreenController>();
  QQmlEngine::setContextForObject(m_screen.get(), m_engine->rootContext());
  m_screen->setRoomId(x);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QVariantList tabs = m_screen->appBarTabs();
        return !tabs.isEmpty() && tabs.first().toMap().value(QStringLiteral("name")) == QStringLiteral("Agenda");
      },
      kWait));
  ui::Navigation* navigation = ui::Navigation::of(m_screen.get());
  ASSERT_NE(navigation, nullptr);
  QSignalSpy pages(navigation, &ui::Navigation::pushPageRequested);
  // The chat screen's controller alone, without its screen: what its app bar's first module
  // button asks for.
  m_screen->openAppBarTab(0);
  ASSERT_EQ(pages.size(), 1);
  // The agenda's own page is its family's; until it registers one, the placeholder names it.
  const plugins::PluginPage expected = catalog->screens.page(
      QStringLiteral("agenda.board"), {{QStringLiteral("spaceId"), space},
                                       {QStringLiteral("boardId"), board.id},
                                       {QStringLiteral("boardName"), QStringLiteral("Sitzungen")}});
  EXPECT_EQ(pages.first().at(0).toUrl(), expected.source);
  EXPECT_EQ(pages.first().at(1).toMap(), expected.properties);

  // His chat's module page lists the agenda among the modules the chat has.
  m_screen.reset();
  nextCase();
  QQuickItem* row =
      showElement("import Vynora.PluginModules", "ModulesPage { anchors.fill: parent; roomId: host.roomId }",
                  "spaceModuleRow_0", "required property string roomId", {{QStringLiteral("roomId"), x}});
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->isVisible());
  saveShot(m_window, QStringLiteral("chat-modules"));
  // Bernd has level 0: the member roles page tells him he may not.
  nextCase();
  QQuickItem* message =
      showElement("import Vynora.Spaces", "MemberRolesScreen { anchors.fill: parent; spaceId: host.spaceId }",
                  "memberRolesMessage", "required property string spaceId", {{QStringLiteral("spaceId"), space}});
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->isVisible());
  EXPECT_EQ(textOf(message), QStringLiteral("Keine Berechtigung"));
  EXPECT_FALSE(findInWindow(m_window, QStringLiteral("memberRolesLoading"))->isVisible());

  // Anna again: her member roles page lists the members; her manage page switches the agenda off
  // only with the shown code.
  backend::DizBackend::uninstall();
  backend::DizBackend::install(std::make_unique<backend::DizBackend>(a));
  nextCase();
  QQuickItem* roles =
      showElement("import Vynora.Spaces", "MemberRolesScreen { anchors.fill: parent; spaceId: host.spaceId }",
                  "memberRolesList", "required property string spaceId", {{QStringLiteral("spaceId"), space}});
  ASSERT_NE(roles, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return roles->isVisible(); }, kWait));

  nextCase();
  // As the app's window: the popups in the theme's colours.
  QQuickItem* toggle = showElement(
      "import QtQuick.Controls.Material\nimport Vynora.Shared\nimport Vynora.PluginModules",
      "ManageSpaceModulesPage { anchors.fill: parent; spaceId: host.spaceId }", "manageModuleSwitch_agenda",
      "required property string spaceId\nMaterial.theme: Theme.lightTheme ? Material.Light : Material.Dark\n"
      "Material.background: Theme.background\nMaterial.accent: Theme.primary",
      {{QStringLiteral("spaceId"), space}});
  ASSERT_NE(toggle, nullptr);
  saveShot(m_window, QStringLiteral("space-modules-manage"));
  tap(toggle);
  QQuickItem* code = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        code = findInWindow(m_window, QStringLiteral("codeConfirmCode"));
        return code && code->isVisible();
      },
      kWait));
  QQuickItem* field = findInWindow(m_window, QStringLiteral("codeConfirmField"));
  QQuickItem* ok = findInWindow(m_window, QStringLiteral("codeConfirmOk"));
  ASSERT_NE(field, nullptr);
  ASSERT_NE(ok, nullptr);
  const QString shown = textOf(code);
  EXPECT_EQ(shown.size(), 6);
  ASSERT_TRUE(typeThrough(m_window, field,
                          QStringLiteral("000000") == shown ? QStringLiteral("111111") : QStringLiteral("000000")));
  EXPECT_FALSE(ok->isEnabled()) << "a wrong code confirms nothing";
  ASSERT_TRUE(typeThrough(m_window, field, shown));
  ASSERT_TRUE(ok->isEnabled());
  QObject* dialog = m_window->findChild<QObject*>(QStringLiteral("codeConfirmDialog"));
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, kWait));
  saveShot(m_window, QStringLiteral("space-modules-confirm"));
  tap(ok);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !activation.isActive(space, QStringLiteral("agenda")); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<Json> record =
            b->roomStateAccess().readState(space, QStringLiteral("com.diz.store.active"), QStringLiteral("agenda"));
        return record && record->value("active", true) == false;
      },
      kWait));
  // The empty state leads to the picker; a toggle of a module already off asks nothing.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return findInWindow(m_window, QStringLiteral("manageModulesPick"))->isVisible(); }, kWait));
  auto* controller = m_window->findChild<QObject*>(QStringLiteral("manageSpaceModulesController"));
  ASSERT_NE(controller, nullptr);
  // Its button and the app bar's "+" take a click through the window (no empty list lies above
  // them) and each opens the picker.
  ui::Navigation* pageNavigation = ui::Navigation::of(controller);
  ASSERT_NE(pageNavigation, nullptr);
  QSignalSpy pickerPages(pageNavigation, &ui::Navigation::pushPageRequested);
  ASSERT_TRUE(clickThrough(m_window, findInWindow(m_window, QStringLiteral("manageModulesPick"))));
  ASSERT_TRUE(clickThrough(m_window, findInWindow(m_window, QStringLiteral("manageModulesAdd"))));
  ASSERT_EQ(pickerPages.size(), 2);
  for (const QList<QVariant>& page : pickerPages) {
    EXPECT_EQ(page.at(0).toUrl(), QUrl(QStringLiteral("qrc:/Vynora/PluginModules/qml/SpaceModulePicker.qml")));
  }
  // The page shows no switch for a module that is off, so the controller's guard is asked
  // directly.
  QSignalSpy asked(controller, SIGNAL(confirmationAsked(QString, QString, QString, QString)));
  QMetaObject::invokeMethod(controller, "toggleModule", Q_ARG(QString, QStringLiteral("agenda")));
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_FALSE(activation.isActive(space, QStringLiteral("agenda")));

  // The space's module page without a module: its empty state's button leads the owner to the
  // management page through a click in the window.
  nextCase();
  QQuickItem* emptyManage =
      showElement("import Vynora.PluginModules", "SpaceModulesPage { anchors.fill: parent; spaceId: host.spaceId }",
                  "spaceModulesEmptyManage", "required property string spaceId", {{QStringLiteral("spaceId"), space}});
  ASSERT_NE(emptyManage, nullptr);
  ui::Navigation* modulesNavigation = ui::Navigation::of(emptyManage);
  ASSERT_NE(modulesNavigation, nullptr);
  QSignalSpy managePushes(modulesNavigation, &ui::Navigation::pushRequested);
  ASSERT_TRUE(clickThrough(m_window, emptyManage));
  ASSERT_EQ(managePushes.size(), 1);
  EXPECT_TRUE(managePushes.first().at(0).toString().endsWith(QStringLiteral("/apps/manage")));

  // The space's page of a core tool: the channel can get the shopping list; attaching moves it to
  // the attached section.
  nextCase();
  QQuickItem* attachable =
      showElement("import Vynora.PluginModules",
                  "SpaceModuleChannelsScreen { anchors.fill: parent; spaceId: host.spaceId; toolId: \"shopping\" }",
                  QStringLiteral("attachableChannel_%1").arg(x).toUtf8().constData(),
                  "required property string spaceId", {{QStringLiteral("spaceId"), space}});
  ASSERT_NE(attachable, nullptr);
  tap(attachable);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return findInWindow(m_window, QStringLiteral("attachedChannel_%1").arg(x)) != nullptr; }, kWait));
  EXPECT_TRUE(plugins::enabledRoomPlugins(x).contains(QStringLiteral("shopping")));
}

}  // namespace
}  // namespace diz::testing::module_pages_flow
