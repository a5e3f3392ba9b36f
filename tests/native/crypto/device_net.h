// In place of the Olm channel between devices: every device is a RoomEncryption on its own
// SQLCipher store; a send hands the content straight to the target's sink, with the sender's
// keys as the device half reports them after decrypting. Rooms and their members are one shared
// table the tests change.
#pragma once

#include "crypto/room_encryption.h"
#include "crypto/room_key_transport.h"
#include "net/json.h"
#include "store/database.h"

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace diz::native::crypto::testing {

struct World {
  std::map<std::string, Json> encryption;                      // room → m.room.encryption content
  std::map<std::string, std::vector<std::string>> recipients;  // room → users
  std::int64_t now = 1'000'000;
  std::map<std::string, std::string> visibility;                      // room → m.room.history_visibility
  std::map<std::string, std::map<std::string, std::string>> inviter;  // user → room → who invited him
};

struct Sent {
  std::string from;  // device id
  std::string to;    // device id
  std::string type;
  Json content;
};

class DeviceNet {
 public:
  void add(const DeviceIdentity& id, RoomKeySink* sink) { m_devices.push_back({id, sink}); }
  void remove(const std::string& deviceId) {
    std::erase_if(m_devices, [&](const Entry& e) { return e.id.deviceId == deviceId; });
  }
  std::vector<DeviceIdentity> devicesOf(const std::vector<std::string>& users) const {
    std::vector<DeviceIdentity> out;
    for (const Entry& e : m_devices) {
      if (std::find(users.begin(), users.end(), e.id.userId) != users.end()) out.push_back(e.id);
    }
    return out;
  }
  bool deliver(const DeviceIdentity& from, const DeviceIdentity& to, const std::string& type, const Json& content) {
    if (unreachable.count(to.deviceId)) return false;
    if (delayed.count(to.deviceId)) {
      m_held.push_back({from, to, type, content});
      return true;
    }
    sent.push_back({from.deviceId, to.deviceId, type, content});
    for (const Entry& e : m_devices) {
      if (e.id.deviceId == to.deviceId && e.sink) {
        e.sink->onDeviceEvent(
            DecryptedDeviceEvent{from.userId, from.deviceId, from.curve25519, from.ed25519, type, content, true});
      }
    }
    return true;
  }
  std::vector<Sent> sentOf(const std::string& type) const {
    std::vector<Sent> out;
    for (const Sent& s : sent) {
      if (s.type == type) out.push_back(s);
    }
    return out;
  }

  // What was held for the delayed devices arrives now.
  void releaseHeld() {
    delayed.clear();
    std::vector<Held> held;
    held.swap(m_held);
    for (const Held& h : held) deliver(h.from, h.to, h.type, h.content);
  }

  std::vector<Sent> sent;
  std::set<std::string> unreachable;  // sends to them fail
  std::set<std::string> delayed;      // sends to them arrive at releaseHeld()

 private:
  struct Entry {
    DeviceIdentity id;
    RoomKeySink* sink;
  };
  struct Held {
    DeviceIdentity from, to;
    std::string type;
    Json content;
  };
  std::vector<Entry> m_devices;
  std::vector<Held> m_held;
};

class NetTransport : public RoomKeyTransport {
 public:
  NetTransport(DeviceNet& net, DeviceIdentity own) : m_net(net), m_own(std::move(own)) {}
  DeviceIdentity ownDevice() const override { return m_own; }
  std::vector<DeviceIdentity> devicesOf(const std::vector<std::string>& userIds) override {
    return m_net.devicesOf(userIds);
  }
  std::vector<DeviceIdentity> sendEncrypted(const std::vector<DeviceIdentity>& targets, const std::string& type,
                                            const Json& content) override {
    std::vector<DeviceIdentity> failed;
    for (const DeviceIdentity& t : targets) {
      if (!m_net.deliver(m_own, t, type, content)) failed.push_back(t);
    }
    return failed;
  }
  // A plain message reaches the target's sink as the device half hands it on: with the keys its
  // device list gives the sender.
  void sendPlain(const std::vector<DeviceIdentity>& targets, const std::string& type, const Json& content) override {
    for (const DeviceIdentity& t : targets) m_net.deliver(m_own, t, type, content);
  }

 private:
  DeviceNet& m_net;
  DeviceIdentity m_own;
};

inline std::string tempDir() {
  std::random_device rd;
  const auto dir =
      std::filesystem::temp_directory_path() / ("diz_megolm_" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

inline RoomFacts factsOf(World& world) {
  RoomFacts facts;
  facts.encryption = [&world](const std::string& roomId) -> std::optional<Json> {
    const auto it = world.encryption.find(roomId);
    if (it == world.encryption.end()) return std::nullopt;
    return it->second;
  };
  facts.recipients = [&world](const std::string& roomId) { return world.recipients[roomId]; };
  facts.clock = [&world] { return world.now; };
  facts.historyVisibility = [&world](const std::string& roomId) { return world.visibility[roomId]; };
  return facts;
}

// One device: its store (kept across restart()), its room encryption and its place in the net.
class Device {
 public:
  Device(DeviceNet& net, World& world, std::string userId, std::string deviceId)
      : m_net(net),
        m_world(world),
        m_dir(tempDir()),
        m_id{std::move(userId), std::move(deviceId), "curve-" + m_dir.substr(m_dir.size() - 8),
             "ed-" + m_dir.substr(m_dir.size() - 8)},
        m_transport(net, m_id) {
    open();
    m_net.add(m_id, m_encryption.get());
  }
  ~Device() {
    m_net.remove(m_id.deviceId);
    m_encryption.reset();
    m_db.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
  }
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  RoomEncryption& enc() { return *m_encryption; }
  const DeviceIdentity& id() const { return m_id; }
  store::Database& db() { return *m_db; }

  // Closes and reopens the store, as a restart of the app does.
  void restart() {
    m_net.remove(m_id.deviceId);
    m_encryption.reset();
    m_db.reset();
    open();
    m_net.add(m_id, m_encryption.get());
  }

  // An event as the server would deliver it.
  Json event(const std::string& roomId, const std::string& eventId, const Json& encryptedContent,
             std::int64_t ts = 5000) const {
    return Json{{"event_id", eventId},    {"sender", m_id.userId}, {"type", "m.room.encrypted"},
                {"origin_server_ts", ts}, {"room_id", roomId},     {"content", encryptedContent}};
  }

 private:
  void open() {
    m_db = store::Database::open(m_dir, "dGVzdC1zY2hsdWVzc2Vs");
    RoomFacts facts = factsOf(m_world);
    facts.inviter = [this](const std::string& roomId) -> std::optional<std::string> {
      const auto& rooms = m_world.inviter[m_id.userId];
      const auto it = rooms.find(roomId);
      if (it == rooms.end()) return std::nullopt;
      return it->second;
    };
    m_encryption = std::make_unique<RoomEncryption>(*m_db, m_id.userId, std::move(facts));
    m_encryption->setTransport(&m_transport);
  }

  DeviceNet& m_net;
  World& m_world;
  std::string m_dir;
  DeviceIdentity m_id;
  NetTransport m_transport;
  std::shared_ptr<store::Database> m_db;
  std::unique_ptr<RoomEncryption> m_encryption;
};

}  // namespace diz::native::crypto::testing
