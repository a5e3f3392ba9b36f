// The account's device list and handle over account data kept in memory, and the installation
// id in a real preferences file.

#include "accounts/devices/device_registry.h"
#include "backend/base/json.h"
#include "backend/storage/preferences_store.h"
#include "run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace diz::accounts;
using diz::Json;
using diz::backend::PreferencesStore;
using diz::testing::runTask;

namespace {

QCoro::Task<std::optional<Json>> ready(std::optional<Json> value) { co_return value; }
QCoro::Task<void> done() { co_return; }

class Devices : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::shared_ptr<PreferencesStore> prefs =
      std::make_shared<PreferencesStore>(dir.filePath(QString::fromUtf8("preferences.json")));
  std::map<QString, Json> data;
  int writes = 0;
  QStringList displayNames;

  AccountDataAccess access() {
    AccountDataAccess a;
    a.read = [this](const QString& type) -> std::optional<Json> {
      const auto it = data.find(type);
      return it == data.end() ? std::nullopt : std::optional<Json>(it->second);
    };
    a.load = [a](const QString& type) { return ready(a.read(type)); };
    a.write = [this](const QString& type, Json content) {
      data[type] = std::move(content);
      ++writes;
      return done();
    };
    return a;
  }
  DeviceRegistry registry() {
    return DeviceRegistry(prefs, access(), [] { return QString::fromUtf8("Laptop"); });
  }
  void store(const Json& devices) { data[DeviceRegistry::kDevicesType] = Json{{"devices", devices}}; }
  static Json entry(const char* id, const char* model = "PC") { return Json{{"id", id}, {"model", model}}; }
};

TEST_F(Devices, TheInstallationIdIsMadeOnceAndKept) {
  DeviceRegistry first = registry();
  const QString id = first.installId();
  EXPECT_EQ(id.size(), 32);
  EXPECT_TRUE(QRegularExpression(QString::fromUtf8("^[0-9a-f]{32}$")).match(id).hasMatch());
  EXPECT_EQ(prefs->getString(DeviceRegistry::kInstallIdKey), id);
  prefs->remove(DeviceRegistry::kInstallIdKey);
  EXPECT_EQ(first.installId(), id) << "cached after the first read";
  prefs->setString(DeviceRegistry::kInstallIdKey, id);
  EXPECT_EQ(registry().installId(), id);
  EXPECT_NE(newInstallId(), newInstallId());
}

TEST_F(Devices, KnownOrRoomFollowsTheListOfFour) {
  DeviceRegistry devices = registry();
  const std::string own = devices.installId().toStdString();
  const struct {
    Json list;
    bool expected;
  } cases[] = {
      {Json::array(), true},
      {Json::array({entry("a"), entry("b"), entry("c")}), true},
      {Json::array({entry("a"), entry("b"), entry("c"), entry("d")}), false},
      {Json::array({entry("a"), entry("b"), entry("c"), entry(own.c_str())}), true},
  };
  for (const auto& c : cases) {
    store(c.list);
    EXPECT_EQ(runTask(devices.isKnownOrHasRoom()), c.expected) << c.list.dump();
  }
}

TEST_F(Devices, RecordingAListedInstallationUpdatesOnlyItsModel) {
  DeviceRegistry devices = registry();
  const std::string own = devices.installId().toStdString();
  store(Json::array({entry("a"), entry(own.c_str(), "Alt"), entry("b")}));
  runTask(devices.registerThisDevice());
  EXPECT_EQ(data[DeviceRegistry::kDevicesType].dump(),
            Json({{"devices", Json::array({entry("a"), entry(own.c_str(), "Laptop"), entry("b")})}}).dump());
  data.clear();
  runTask(devices.registerThisDevice());
  EXPECT_EQ(data[DeviceRegistry::kDevicesType].dump(),
            Json({{"devices", Json::array({entry(own.c_str(), "Laptop")})}}).dump());
}

TEST_F(Devices, RemovingAnIdRemovesEveryEntryWithIt) {
  DeviceRegistry devices = registry();
  store(Json::array({entry("x"), entry("a"), entry("x", "Zwei")}));
  runTask(devices.removeDevice(QString::fromUtf8("x")));
  EXPECT_EQ(devicesFrom(data[DeviceRegistry::kDevicesType]),
            (QList<DeviceEntry>{{QString::fromUtf8("a"), QString::fromUtf8("PC")}}));
}

TEST_F(Devices, AMalformedEntryFailsTheReadButNotTheQuietRecord) {
  DeviceRegistry devices = registry();
  store(Json::array({entry("a"), Json{{"id", 5}}}));
  EXPECT_ANY_THROW(runTask(devices.devices()));
  EXPECT_TRUE(devices.knownDevices().isEmpty());
  runTask(devices.registerDeviceQuietly());
  EXPECT_EQ(writes, 0);
  EXPECT_TRUE(devicesFrom(std::nullopt).isEmpty());
  EXPECT_TRUE(devicesFrom(Json::object()).isEmpty());
}

TEST_F(Devices, ThisInstallationComesFirstAndTheOthersKeepTheirOrder) {
  const QList<DeviceEntry> list{{QString::fromUtf8("b"), {}},
                                {QString::fromUtf8("c"), {}},
                                {QString::fromUtf8("own"), {}},
                                {QString::fromUtf8("a"), {}}};
  QStringList ids;
  for (const DeviceEntry& e : thisInstallationFirst(list, QString::fromUtf8("own"))) ids.append(e.id);
  EXPECT_EQ(ids, (QStringList{QString::fromUtf8("own"), QString::fromUtf8("b"), QString::fromUtf8("c"),
                              QString::fromUtf8("a")}));
}

TEST_F(Devices, TheRemovalTextSaysTheSessionStays) {
  EXPECT_EQ(removeDeviceTitle(), QString::fromUtf8("Gerät entfernen"));
  EXPECT_FALSE(removeDeviceText().contains(QString::fromUtf8("wird beendet")));
  EXPECT_TRUE(removeDeviceText().contains(QString::fromUtf8("bleibt bestehen")));
}

TEST_F(Devices, TheHandleIsReadAndSavedWithTheDisplayName) {
  EXPECT_FALSE(ownHandle(access()));
  data[QString::fromUtf8("com.diz.handle")] = Json{{"handle", ""}};
  EXPECT_FALSE(ownHandle(access()));
  const auto setName = [this](const QString& name) {
    displayNames.append(name);
    return done();
  };
  runTask(saveOwnHandle(access(), setName, QString::fromUtf8("anna")));
  EXPECT_EQ(data[QString::fromUtf8("com.diz.handle")].dump(), R"({"handle":"anna"})");
  EXPECT_EQ(ownHandle(access()), QString::fromUtf8("anna"));
  EXPECT_EQ(displayNames, QStringList{QString::fromUtf8("anna")});
}

}  // namespace
