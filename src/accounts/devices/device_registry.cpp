/*
 * Keeps the account's list of installations in account data and this installation's own id in the
 * local preferences. Changes to the list load it whole, alter it in memory and write it whole, so
 * the last writer's list stands. devicesFrom() and devicesContent() translate between that content
 * and DeviceEntry. The functions at the end store and read the account's handle the same way,
 * under a type of its own.
 */
#include "accounts/devices/device_registry.h"

#include "backend/base/json.h"
#include "backend/base/user_message_error.h"
#include "backend/storage/preferences_store.h"

#include <QRandomGenerator>
#include <QSysInfo>

#include <algorithm>
#include <array>

namespace diz::accounts {

namespace {

std::string utf8(const QString& text) { return text.toStdString(); }

// Built outside the coroutines, where g++ 12 mishandles braced lists.
Json devicesContent(const QList<DeviceEntry>& list) {
  // Explicitly an array, so an empty list is written as [] and not as null.
  Json entries = Json::array();
  for (const DeviceEntry& entry : list) {
    Json item = Json::object();
    item["id"] = utf8(entry.id);
    item["model"] = utf8(entry.model);
    entries.push_back(std::move(item));
  }
  Json content = Json::object();
  content["devices"] = std::move(entries);
  return content;
}

}  // namespace

// Four random 32-bit words give 16 bytes, hence an id of 32 hex digits.
QString newInstallId() {
  std::array<quint32, 4> words{};
  QRandomGenerator::system()->fillRange(words.data(), words.size());
  const QByteArray bytes(reinterpret_cast<const char*>(words.data()), int(words.size() * sizeof(quint32)));
  return QString::fromLatin1(bytes.toHex());
}

// Absent content, a missing "devices" and null all mean an empty list, while a malformed list
// throws. The throw matters to callers that write back: they stop before replacing content they
// could not read.
QList<DeviceEntry> devicesFrom(const std::optional<Json>& content) {
  QList<DeviceEntry> result;
  if (!content || !content->is_object()) return result;
  const auto list = content->find("devices");
  if (list == content->end() || list->is_null()) return result;
  if (!list->is_array())
    throw backend::UserMessageError(QString::fromUtf8("com.diz.devices: \"devices\" ist keine Liste"));
  for (const Json& entry : *list) {
    // One non-string value in any field rejects the whole list, but a missing field does not:
    // {"id":"a1"} gives an empty model, {"id":"a1","model":7} throws.
    const bool texts = entry.is_object() &&
                       std::all_of(entry.begin(), entry.end(), [](const Json& value) { return value.is_string(); });
    if (!texts) throw backend::UserMessageError(QString::fromUtf8("com.diz.devices: ungültiger Eintrag"));
    DeviceEntry device;
    device.id = QString::fromStdString(entry.value("id", std::string()));
    device.model = QString::fromStdString(entry.value("model", std::string()));
    result.append(device);
  }
  return result;
}

QList<DeviceEntry> thisInstallationFirst(QList<DeviceEntry> list, const QString& installId) {
  // True only when a is this installation and b is not, so all other pairs count as equal and the
  // stable sort keeps their order: x, y, own, z becomes own, x, y, z.
  std::stable_sort(list.begin(), list.end(), [&installId](const DeviceEntry& a, const DeviceEntry& b) {
    return a.id == installId && b.id != installId;
  });
  return list;
}

DeviceRegistry::DeviceRegistry(std::shared_ptr<backend::PreferencesStore> preferences, AccountDataAccess accountData,
                               std::function<QString()> deviceName)
    : m_preferences(std::move(preferences)),
      m_accountData(std::move(accountData)),
      m_platformName(std::move(deviceName)) {}

QString DeviceRegistry::installId() {
  if (m_installId) return *m_installId;
  // An empty stored id counts as none. The id has to stay the same across starts, since it is what
  // finds this installation's entry in the list.
  if (std::optional<QString> stored = m_preferences->getString(kInstallIdKey); stored && !stored->isEmpty()) {
    m_installId = *stored;
    return *m_installId;
  }
  m_installId = newInstallId();
  m_preferences->setString(kInstallIdKey, *m_installId);
  return *m_installId;
}

QString DeviceRegistry::deviceName() {
  if (m_deviceName) return *m_deviceName;
  // The host name serves only when no name function was given; a blank answer from either gets the
  // fixed name below.
  QString name = m_platformName ? m_platformName() : QSysInfo::machineHostName();
  if (name.trimmed().isEmpty()) name = QString::fromUtf8("Vynora");
  m_deviceName = name;
  return name;
}

QCoro::Task<QList<DeviceEntry>> DeviceRegistry::devices() {
  const std::optional<Json> content = co_await m_accountData.load(kDevicesType);
  co_return devicesFrom(content);
}

// Answers without suspending, from what read() has at hand. Malformed content looks like an empty
// list here, whereas devices() throws on it, so an empty answer is no basis for writing the list
// back.
QList<DeviceEntry> DeviceRegistry::knownDevices() const {
  try {
    return devicesFrom(m_accountData.read(kDevicesType));
  } catch (const backend::UserMessageError&) {
    return {};
  }
}

QCoro::Task<bool> DeviceRegistry::isKnownOrHasRoom() {
  const QString id = installId();
  const QList<DeviceEntry> list = co_await devices();
  const bool known = std::any_of(list.begin(), list.end(), [&id](const DeviceEntry& entry) { return entry.id == id; });
  // The count is taken without this installation: a new one still fits at one below the limit but
  // not at the limit, while a listed one passes at any length. Nothing is recorded here;
  // registerThisDevice() does that.
  co_return known || list.size() < kDevicesWithoutConfirmation;
}

QCoro::Task<void> DeviceRegistry::registerThisDevice() {
  const QString id = installId();
  const QString name = deviceName();
  QList<DeviceEntry> list = co_await devices();
  const auto it = std::find_if(list.begin(), list.end(), [&id](const DeviceEntry& entry) { return entry.id == id; });
  if (it == list.end()) {
    list.append(DeviceEntry{id, name});
  } else {
    // An entry that exists keeps its id and place and only takes the current name, so registering
    // again adds no duplicate.
    it->model = name;
  }
  co_await writeDevices(list);
}

// Swallows failures of loading, parsing and writing alike, so the caller cannot tell whether the
// entry was recorded.
QCoro::Task<void> DeviceRegistry::registerDeviceQuietly() {
  try {
    co_await registerThisDevice();
  } catch (...) {
    // The next sign-in records it again.
  }
}

QCoro::Task<void> DeviceRegistry::removeDevice(QString id) {
  QList<DeviceEntry> list = co_await devices();
  // Drops every entry with this id; when there is none, the list is still written back as it was.
  list.removeIf([&id](const DeviceEntry& entry) { return entry.id == id; });
  co_await writeDevices(list);
}

QCoro::Task<void> DeviceRegistry::writeDevices(QList<DeviceEntry> list) {
  Json content = devicesContent(list);
  // A copy in the coroutine's own frame, which keeps the callable alive while the write is
  // suspended.
  auto write = m_accountData.write;
  co_await write(kDevicesType, std::move(content));
}

QString removeDeviceTitle() { return QString::fromUtf8("Gerät entfernen"); }

// The number of devices is spelled out in the text and not taken from kDevicesWithoutConfirmation,
// so the two have to be changed together.
QString removeDeviceText() {
  return QString::fromUtf8(
      "Das Gerät wird aus deiner Geräteliste entfernt und zählt nicht mehr zu den vier Geräten ohne Bestätigung. "
      "Eine dort noch offene Sitzung bleibt bestehen. Möchtest du fortfahren?");
}

// None stands for a missing handle, an empty one, one of the wrong type and a failed read; callers
// cannot tell these apart.
std::optional<QString> ownHandle(const AccountDataAccess& accountData) {
  try {
    const std::optional<Json> content = accountData.read(QString::fromUtf8("com.diz.handle"));
    if (!content || !content->is_object()) return std::nullopt;
    const auto it = content->find("handle");
    if (it == content->end() || !it->is_string() || it->get<std::string>().empty()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
  } catch (...) {
    return std::nullopt;
  }
}

QCoro::Task<void> saveOwnHandle(AccountDataAccess accountData,
                                std::function<QCoro::Task<void>(QString)> setOwnDisplayName, QString handle) {
  Json content = Json::object();
  content["handle"] = utf8(handle);
  // The handle goes first: if this write throws, the display name stays untouched, and if the
  // display name fails afterwards, the handle is already saved.
  co_await accountData.write(QString::fromUtf8("com.diz.handle"), std::move(content));
  co_await setOwnDisplayName(handle);
}

}  // namespace diz::accounts
