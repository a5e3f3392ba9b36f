// The native object behind a DizSpiegel handle: the local mirror of one account, i.e. its open
// store, its API client and the two engines working on them. The mirror engine (sync, rooms,
// state, account data, outbox) lives in mirror/, the timeline engine (windows, local echoes,
// sending) in timeline/. Both sit above this target: they are built on the object and handed
// to it right after (MirrorOpening::assemble), each with its own deleter, so that this target
// needs neither engine's header.
#pragma once

#include "net/matrix_client.h"
#include "runtime/ref_counted.h"
#include "store/database.h"

#include <memory>
#include <string>
#include <utility>

namespace diz::native {

class MirrorCore;   // mirror/mirror_core.h
class TimelineHub;  // timeline/timeline_hub.h
namespace crypto {
class DeviceEncryption;  // crypto/device_encryption.h
class KeyBackup;         // crypto/key_backup.h
class RoomEncryption;    // crypto/room_encryption.h
}  // namespace crypto

class MirrorObject : public RefCounted {
 public:
  // An engine owned by the object; deleted by the code of the target that built it.
  template <class Engine>
  using Owned = std::unique_ptr<Engine, void (*)(Engine*)>;
  template <class Engine, class... Args>
  static Owned<Engine> own(Args&&... args) {
    return Owned<Engine>(new Engine(std::forward<Args>(args)...), [](Engine* engine) { delete engine; });
  }

  MirrorObject(std::shared_ptr<net::MatrixClient> client, std::shared_ptr<store::Database> db, std::string userId,
               std::string deviceId);
  ~MirrorObject() override;

  net::MatrixClient& client() const { return *m_client; }
  const std::shared_ptr<net::MatrixClient>& sharedClient() const { return m_client; }
  store::Database& db() const { return *m_db; }
  const std::string& userId() const { return m_userId; }
  const std::string& deviceId() const { return m_deviceId; }

  MirrorCore& core() const { return *m_core; }
  // The room encryption of the account; null in a mirror built without one (some tests).
  crypto::RoomEncryption* crypto() const { return m_crypto.get(); }
  TimelineHub& timelines() const { return *m_timelines; }
  // Each once, before the object is handed out: the encryption first, which the timelines
  // decrypt with, then the timelines, since the mirror engine's sync writes into them.
  void setCrypto(Owned<crypto::RoomEncryption> crypto) { m_crypto = std::move(crypto); }
  void setTimelines(Owned<TimelineHub> timelines) { m_timelines = std::move(timelines); }
  void setCore(Owned<MirrorCore> core) { m_core = std::move(core); }
  // The device's encryption; none on a mirror built without it (tests of other engines).
  crypto::DeviceEncryption* encryption() const { return m_encryption.get(); }
  void setEncryption(Owned<crypto::DeviceEncryption> encryption) { m_encryption = std::move(encryption); }
  // The key backup and secret storage; none without the room encryption.
  crypto::KeyBackup* backup() const { return m_backup.get(); }
  void setBackup(Owned<crypto::KeyBackup> backup) { m_backup = std::move(backup); }

  std::int32_t externalSize() const override { return static_cast<std::int32_t>(sizeof(MirrorObject)); }

 private:
  std::shared_ptr<net::MatrixClient> m_client;
  std::shared_ptr<store::Database> m_db;
  std::string m_userId;
  std::string m_deviceId;
  Owned<crypto::RoomEncryption> m_crypto{nullptr, nullptr};        // the device half hands it room keys: last
  Owned<crypto::KeyBackup> m_backup{nullptr, nullptr};             // reads the room encryption's sessions
  Owned<crypto::DeviceEncryption> m_encryption{nullptr, nullptr};  // the engines use it
  Owned<TimelineHub> m_timelines{nullptr, nullptr};
  Owned<MirrorCore> m_core{nullptr, nullptr};
};

}  // namespace diz::native
