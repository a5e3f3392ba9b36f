// Members of a screens' flow each on a device of his own: the app is started over the device of
// the member who acts, with the session that device keeps, as when one phone after the other is
// picked up. Each device keeps its secure store, its preferences and its store folder across the
// run, so the room keys it received stay with it: a device that exists before the first message
// is sent reads it later (a device signed in later could not).
#pragma once

#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "plugins/framework/account_plugins.h"
#include "run_task.h"
#include "test_text.h"

#include <QString>
#include <QTest>

#include <memory>
#include <string>

namespace diz::app {

template <class Flow>
class MemberDevices : public Flow {
 protected:
  struct Device {
    std::shared_ptr<backend::SecureStore> secure;
    std::shared_ptr<backend::PreferencesStore> preferences;
    QString store;
    std::string token;
    QString userId;
  };

  void adjustGraph(backend::AccountGraph::Options& options) override {
    Flow::adjustGraph(options);
    if (!m_store.isEmpty()) options.storePath = m_store;
  }
  // What the member who acted leaves before the app starts over another device: his screens.
  virtual void leaveScreens() {}
  // The app started over the device.
  void startOn(const Device& device) {
    if (this->m_window) leaveScreens();
    this->deviceSecureStore = device.secure;
    this->preferences = device.preferences;
    m_store = device.store;
    this->launch();
  }
  // The first sign-in of the account on the device.
  void signInOn(Device& device, const std::string& localpart, bool registering = true) {
    ASSERT_NO_FATAL_FAILURE(startOn(device));
    if (registering) this->registered(localpart);
    ASSERT_TRUE(diz::testing::runTask(this->composition->controller().signInWithPassword(
                                          q(this->account(localpart)), QString::fromLatin1(Flow::kPassword)),
                                      120000));
    ASSERT_NO_FATAL_FAILURE(awaitAccount());
    device.token = this->annaToken();
    device.userId = this->graph->mirrorService().userId().value_or(QString());
  }
  // A later start of the device: the session it keeps, its rooms synced.
  void resumeOn(const Device& device) {
    ASSERT_NO_FATAL_FAILURE(startOn(device));
    diz::testing::runTask(signInAtLaunch(this->session, {}, {}), 120000);
    ASSERT_EQ(this->graph->mirrorService().userId().value_or(QString()), device.userId);
    ASSERT_NO_FATAL_FAILURE(awaitAccount());
  }
  void awaitAccount() {
    ASSERT_TRUE(QTest::qWaitFor([this] { return this->graph->roomMirror().isLoaded(); }, Flow::kWait));
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return plugins::AccountPlugins::find(*this->graph) != nullptr; }, Flow::kWait));
  }
  Device makeDevice(const char* name) {
    Device device;
    device.secure = std::make_shared<backend::InMemorySecureStore>();
    device.preferences =
        std::make_shared<backend::PreferencesStore>(this->dir.filePath(q(name) + QStringLiteral(".json")));
    device.store = this->dir.filePath(q(name) + QStringLiteral("_store"));
    return device;
  }

 private:
  QString m_store;
};

}  // namespace diz::app
