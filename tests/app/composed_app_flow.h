// A test of the app as its start composes it, with the real native library against the local
// servers over HTTPS: each launch makes a new account graph over the device's stores, a session
// controller and a sign-in composition, with the account start and the sign-out resets the start
// sequence gives them.
#pragma once

#include "app/app_parts.h"
#include "app/run_startup.h"
#include "app/start/session_controller.h"
#include "app/start/sign_in_composition.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/session/native_session_provider.h"
#include "backend/storage/preferences_store.h"
#include "backend/storage/secure_store.h"
#include "local_servers.h"
#include "native_account.h"
#include "people/invites/kicked_room_cleaner.h"
#include "run_task.h"
#include "shared/http_client.h"
#include "shared/trusted_roots.h"
#include "test_text.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace diz::app {

class ComposedAppFlow : public ::testing::Test {
 protected:
  static constexpr const char* kPassword = "geheim 123";

  explicit ComposedAppFlow(std::shared_ptr<backend::SecureStore> secureStore)
      : deviceSecureStore(std::move(secureStore)) {}

  void SetUp() override {
    diz::testing::ensureNativeBridge();
    ASSERT_TRUE(dir.isValid());
    http = std::make_shared<shared::HttpClient>(
        shared::TrustedRoots(q(servers.writeCaFile(dir.path().toStdString()))).configuration());
    preferences = std::make_shared<backend::PreferencesStore>(dir.filePath(QStringLiteral("p.json")));
    launch();
  }
  void TearDown() override {
    composition.reset();
    session.reset();
    backend::DizBackend::uninstall();
  }

  // What a test adds to the start's options before each launch.
  virtual void adjustStartup(StartupOptions& startup) { static_cast<void>(startup); }
  // What a test adds to the account graph's options before each launch (its clock, say).
  virtual void adjustGraph(backend::AccountGraph::Options& options) { static_cast<void>(options); }

  // One start of the app over the device's stores.
  void launch() {
    // The earlier start's loop ends and its store closes, as when the app quits.
    if (graph) {
      diz::testing::runTask(
          graph->mirrorService().stopAndClear(graph->roomMirror(), graph->accountDataCache(), graph->stateCache()));
    }
    composition.reset();
    session.reset();
    backend::DizBackend::uninstall();
    backend::AccountGraph::Options options;
    options.homeServer = q(servers.baseUrl());
    options.stores.secureStore = deviceSecureStore;
    options.stores.preferences = preferences;
    options.storePath = dir.filePath(QStringLiteral("diz_native_store"));
    adjustGraph(options);
    std::shared_ptr<backend::AccountGraph> made = backend::AccountGraph::create(std::move(options));
    graph = made.get();
    graph->sessions().setRootCertificates({q(servers.caPem())});
    backend::DizBackend::install(std::make_unique<backend::DizBackend>(std::move(made)));
    // As the start sequence does once the backend is installed.
    invites::startKickedRoomCleaner();
    session = std::make_shared<SessionController>();
    composition =
        std::make_shared<SignInComposition>(SignInComposition::Parts{QUrl(q(servers.baseUrl())),
                                                                     http,
                                                                     {},
                                                                     preferences,
                                                                     session,
                                                                     [] { return QStringLiteral("Testrechner"); },
                                                                     parts.passkeys,
                                                                     &parts.passwordPrompt});
    StartupOptions startup;
    startup.stores.secureStore = deviceSecureStore;
    startup.stores.preferences = preferences;
    startup.parts = &parts;
    adjustStartup(startup);
    settingsAtStart = startup.settingsAtStart;
    session->setAccountStart(composeAccountStart(startup, *composition));
    composition->setServiceResets(accountServiceResets(&parts.screenProtection));
  }

  // A password sign-in of an account the home server knows, as the sign-in screen runs it.
  bool signIn(const char* localpart) {
    return diz::testing::runTask(
        composition->controller().signInWithPassword(s(localpart), QString::fromLatin1(kPassword)), 120000);
  }

  QTemporaryDir dir;
  diz::testing::LocalServers servers;
  AppParts parts;
  std::shared_ptr<shared::HttpClient> http;
  std::shared_ptr<backend::SecureStore> deviceSecureStore;
  std::shared_ptr<backend::PreferencesStore> preferences;
  backend::AccountGraph* graph = nullptr;
  std::shared_ptr<SessionController> session;
  std::shared_ptr<SignInComposition> composition;
  // What the step "Einstellungen" of a test leaves for the account started by the last launch.
  std::shared_ptr<SettingsAtStartSlot> settingsAtStart;
};

}  // namespace diz::app
