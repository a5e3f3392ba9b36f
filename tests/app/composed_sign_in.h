#pragma once

// The app's sign-in as the start sequence composes it, for tests with the real native library:
// the local servers over HTTPS, an account graph installed as the backend, the session
// controller and the sign-in composition whose account start opens the native mirror. When
// VYNORA_TEST_HOMESERVER names a real server, the app and the tests' own calls go there instead
// of to the fake behind the local origin.

#include "app/app_parts.h"
#include "app/start/session_controller.h"
#include "app/start/sign_in_composition.h"
#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/umzug_service.h"
#include "backend/session/native_session_provider.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "chosen_homeserver.h"
#include "local_servers.h"
#include "native_account.h"
#include "shared/trusted_roots.h"

#include <QTemporaryDir>

#include <httplib.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace diz::testing {

class ComposedSignIn : public ::testing::Test {
 protected:
  static QString q(const std::string& text) { return QString::fromStdString(text); }

  void SetUp() override {
    ensureNativeBridge();
    ASSERT_TRUE(dir.isValid());
    const QString caFile = q(servers.writeCaFile(dir.path().toStdString()));
    http = std::make_shared<shared::HttpClient>(shared::TrustedRoots(caFile).configuration());
    preferences = std::make_shared<backend::PreferencesStore>(dir.filePath(QStringLiteral("p.json")));
    storePath = dir.filePath(QStringLiteral("diz_native_store"));

    backend::AccountGraph::Options options;
    options.homeServer = q(chosenHomeServerUrl(servers));
    options.stores.secureStore = secure;
    options.stores.preferences = preferences;
    options.storePath = storePath;
    std::shared_ptr<backend::AccountGraph> made = backend::AccountGraph::create(std::move(options));
    graph = made.get();
    graph->sessions().setRootCertificates(chosenHomeServerRoots(servers));
    backend::DizBackend::install(std::make_unique<backend::DizBackend>(std::move(made)));

    session = std::make_shared<app::SessionController>();
    composition = std::make_shared<app::SignInComposition>(
        app::SignInComposition::Parts{QUrl(q(chosenHomeServerUrl(servers))),
                                      http,
                                      {},
                                      preferences,
                                      session,
                                      [] { return QStringLiteral("Testrechner"); },
                                      parts.passkeys,
                                      &parts.passwordPrompt});
    app::SessionController::AccountStart start;
    composition->fillAccountStart(start);
    start.startAccountServices = [this] { backend::startDetached(graph->umzugService().startNativeMirror()); };
    session->setAccountStart(start);
  }
  void TearDown() override {
    composition.reset();
    session.reset();
    backend::DizBackend::uninstall();
  }

  // A GET at the home server with the token.
  httplib::Result get(const std::string& path, const std::string& token) {
    httplib::Client client = chosenHomeserverClient(servers);
    return client.Get(path, {{"Authorization", "Bearer " + token}});
  }

  QTemporaryDir dir;
  LocalServers servers;
  // What main makes once: the password prompt the device owner's check asks through.
  app::AppParts parts;
  std::shared_ptr<shared::HttpClient> http;
  std::shared_ptr<backend::InMemorySecureStore> secure = std::make_shared<backend::InMemorySecureStore>();
  std::shared_ptr<backend::PreferencesStore> preferences;
  QString storePath;
  backend::AccountGraph* graph = nullptr;
  std::shared_ptr<app::SessionController> session;
  std::shared_ptr<app::SignInComposition> composition;
};

}  // namespace diz::testing
