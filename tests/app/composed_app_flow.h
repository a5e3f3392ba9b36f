// A test of the app as its start composes it, with the real native library against the local
// servers over HTTPS: each launch makes a new account graph over the device's stores, a session
// controller and a sign-in composition, with the account start and the sign-out resets the start
// sequence gives them. When VYNORA_TEST_HOMESERVER names a real server, the app and the tests'
// client-API calls go there instead of to the fake behind the local origin; the other local
// servers stay as they are.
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
#include "chosen_homeserver.h"
#include "local_servers.h"
#include "native_account.h"
#include "people/invites/kicked_room_cleaner.h"
#include "people/rooms/bot_accounts.h"
#include "run_task.h"
#include "server_calls.h"
#include "shared/http_client.h"
#include "shared/trusted_roots.h"
#include "test_homeserver.h"
#include "test_text.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <string>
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
    options.homeServer = q(homeServerUrl());
    options.stores.secureStore = deviceSecureStore;
    options.stores.preferences = preferences;
    options.storePath = dir.filePath(QStringLiteral("diz_native_store"));
    adjustGraph(options);
    std::shared_ptr<backend::AccountGraph> made = backend::AccountGraph::create(std::move(options));
    graph = made.get();
    graph->sessions().setRootCertificates(homeServerRoots());
    backend::DizBackend::install(std::make_unique<backend::DizBackend>(std::move(made)));
    // As the start sequence does once the backend is installed.
    invites::startKickedRoomCleaner();
    session = std::make_shared<SessionController>();
    composition =
        std::make_shared<SignInComposition>(SignInComposition::Parts{QUrl(q(homeServerUrl())),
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
        composition->controller().signInWithPassword(q(account(localpart)), QString::fromLatin1(kPassword)), 120000);
  }

  static const diz::testing::TestHomeserver* realHomeserver() { return diz::testing::realHomeserver(); }
  std::string homeServerUrl() const { return diz::testing::chosenHomeServerUrl(servers); }
  QList<QString> homeServerRoots() const { return diz::testing::chosenHomeServerRoots(servers); }
  httplib::Client homeserverClient() { return diz::testing::chosenHomeserverClient(servers); }
  // The home server's name, the part of its user ids after the ":". A real server tells it through
  // the user id of an account registered once for the run.
  std::string homeServerName() {
    if (!realHomeserver()) return servers.homeserver().serverName();
    static const std::string name = [this] {
      httplib::Client client = homeserverClient();
      const nlohmann::json body{{"username", account("server-name")},
                                {"password", kPassword},
                                {"auth", {{"type", "m.login.dummy"}}}};
      const httplib::Result answer = client.Post("/_matrix/client/v3/register", body.dump(), "application/json");
      if (!answer || answer->status != 200) throw std::runtime_error("no registration on the home server");
      const std::string userId = nlohmann::json::parse(answer->body).value("user_id", std::string());
      return userId.substr(userId.find(':') + 1);
    }();
    return name;
  }
  // The same address for the tests' second client.
  diz::testing::ServerCalls::Address homeserverAddress() {
    if (!realHomeserver()) return {"http://127.0.0.1:" + std::to_string(servers.homeserver().port()), {}, {}};
    return {realHomeserver()->baseUrl(), realHomeserver()->caFile(), &ComposedAppFlow::account};
  }
  // The localpart a flow's account has on this run's server (see runAccount); the bots the app
  // itself names keep theirs.
  static std::string account(const std::string& localpart) {
    return isBotName(localpart) ? localpart : diz::testing::runAccount(localpart);
  }
  // On a real server the account registered as `localpart` (with this run's suffix) is shown
  // under the plain localpart, as the fake shows it.
  void showPlainName(const nlohmann::json& registration, const std::string& localpart) {
    if (!realHomeserver() || account(localpart) == localpart) return;
    const std::string userId = registration.value("user_id", std::string());
    httplib::Client client = homeserverClient();
    const httplib::Result answer =
        client.Put("/_matrix/client/v3/profile/" + QUrl::toPercentEncoding(q(userId)).toStdString() + "/displayname",
                   httplib::Headers{{"Authorization", "Bearer " + registration.value("access_token", std::string())}},
                   nlohmann::json{{"displayname", localpart}}.dump(), "application/json");
    if (!answer || answer->status != 200) throw std::runtime_error("the display name was not set");
  }
  // The account `localpart` (this run's name of it) registered; a bot the app names, which a real
  // server keeps from an earlier run, is signed in instead when it is there already.
  nlohmann::json registeredOnServer(const std::string& localpart) {
    httplib::Client client = homeserverClient();
    const nlohmann::json body{{"username", account(localpart)},
                              {"password", kPassword},
                              {"auth", {{"type", "m.login.dummy"}}}};
    const httplib::Result result = client.Post("/_matrix/client/v3/register", body.dump(), "application/json");
    if (result && result->status == 400 && realHomeserver() && isBotName(localpart) &&
        nlohmann::json::parse(result->body, nullptr, false).value("errcode", "") == "M_USER_IN_USE") {
      const nlohmann::json login{{"type", "m.login.password"},
                                 {"identifier", {{"type", "m.id.user"}, {"user", localpart}}},
                                 {"password", kPassword}};
      const httplib::Result again = client.Post("/_matrix/client/v3/login", login.dump(), "application/json");
      if (!again || again->status != 200) throw std::runtime_error("the bot's sign-in failed");
      return nlohmann::json::parse(again->body);
    }
    if (!result || result->status != 200) {
      throw std::runtime_error("registration failed" + (result ? ": " + result->body : std::string()));
    }
    nlohmann::json made = nlohmann::json::parse(result->body);
    showPlainName(made, localpart);
    return made;
  }
  // "@" + the account's localpart on this run + ":", the start of its user id.
  static QString userIdStart(const std::string& localpart) { return q("@" + account(localpart) + ":"); }
  static bool isBotName(const std::string& localpart) {
    return rooms::BotAccounts::defaultLocalparts().contains(q(localpart));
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
