#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/json_fwd.h"
#include "backend/base/lifetime_token.h"
#include "backend/vault/vault_key_ring.h"
#include "bridge/native_handle.h"
#include "bridge/records.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace diz::backend {

class CallManager;
class MirrorService;
class RoomMirror;
class RoomsFacade;
class VaultRingStore;

// The account's exchange of vault key rings between devices, and the reader of the device
// messages the core collected (ring requests and deliveries, calls answered elsewhere).
class VaultRingExchange {
 public:
  struct Functions {
    // The mirror handle; fails when no store is open.
    std::function<bridge::DizSpiegel()> mirrorHandle;
    // The own user id, the empty text when signed out.
    std::function<QString()> ownUserId;
    // The native device id, the empty text without handle or id.
    std::function<QCoro::Task<QString>()> deviceId;
  };
  // What the device messages reach.
  struct Peers {
    CallManager* calls = nullptr;
    VaultRingStore* rings = nullptr;
    // Whose members a ring from another account is checked against.
    RoomMirror* rooms = nullptr;
    // The members a request goes to, and the device messages it goes out with.
    RoomsFacade* facade = nullptr;
  };
  // Answers another device's ring request (sender, device, request id, space id); empty: none.
  using AnswerRingRequest =
      std::function<QCoro::Task<void>(QString sender, QString deviceId, QString requestId, QString spaceId)>;

  // (sender, sending device, ring id, ring): the reason a ring from another account is refused,
  // none when it may be taken; empty: only the membership is checked.
  using ForeignRingCheck = std::function<QCoro::Task<std::optional<QString>>(QString sender, QString senderDevice,
                                                                             QString ringId, VaultKeyRing ring)>;
  // A request waiting for a closed section ring.
  struct PostponedRequest {
    QString userId;
    QString deviceId;
    QString requestId;
  };

  // Functions that read the account's MirrorService; the own user id fails while no backend is
  // installed.
  static Functions mirrorServiceFunctions(MirrorService& account);

  // A ring asked for again within this time is not asked again unless forced.
  static constexpr std::chrono::seconds kRequestPause{20};

  explicit VaultRingExchange(Functions functions, Clock clock = {})
      : m_functions(std::move(functions)), m_clock(std::move(clock)) {}

  const Functions& functions() const { return m_functions; }
  void setPeers(Peers peers) { m_peers = peers; }
  void setAnswerRingRequest(AnswerRingRequest answer) { m_answerRingRequest = std::move(answer); }
  void setForeignRingCheck(ForeignRingCheck check) { m_foreignRingCheck = std::move(check); }

  // Keeps a request until the ring opens here; a newer one of the same device replaces it.
  void postpone(const QString& ringId, PostponedRequest request);
  QList<PostponedRequest> postponedRequests(const QString& ringId) const;
  // The ring opened here: its waiting requests are answered again, one after the other.
  QCoro::Task<void> recheckPostponed(QString ringId);

  // Reads the pending device messages and hands each to its handler; every failure is counted
  // under "vault:abholen", none is passed on.
  QCoro::Task<void> fetchDeviceMessages();

  // Whether a delivered ring is taken: never unencrypted; from the own account only from a
  // verified own device (the core names the sending device and its trust); from others only as
  // the answer to the open request of that space.
  static bool acceptsRing(const std::optional<QString>& openRequestId, const QString& namedRequestId, bool encrypted,
                          bool fromOwnAccount, bool fromVerifiedDevice);
  // Whether a device message comes from a verified own device: decrypted, from the own account,
  // with the sending device named and trusted.
  bool fromVerifiedOwnDevice(const bridge::ToDeviceRecord& message) const;

  // Asks the devices of the ring room's members (the own other devices among them) for the
  // ring: "com.diz.vault.request" with the open request's id, which a new one gets; within 20 s
  // of the last request nothing goes out unless forced. A failed send passes on.
  QCoro::Task<void> requestRing(QString ringId, bool force = false);
  // "vr_" + the time in microseconds in base 36 + "_" + a random number below 0xFFFF in hex.
  static QString newRequestId(qint64 nowMicros);

  QCoro::Task<void> onRingRequest(bridge::ToDeviceRecord message);
  QCoro::Task<void> receiveRing(bridge::ToDeviceRecord message);

  // The request this device sent for a space's ring and still waits for.
  void setOpenRequest(const QString& spaceId, const QString& requestId) { m_openRequests.insert(spaceId, requestId); }
  std::optional<QString> openRequest(const QString& spaceId) const;
  // Sign-out: the requests of the account that went are answered to nobody.
  void reset() {
    m_openRequests.clear();
    m_lastAsked.clear();
    m_postponed.clear();
  }
  // Rings received and merged.
  int receivedRings() const { return m_receivedRings; }

  // The content of a device message as an object; {} when it is none.
  static Json recordContentMap(const bridge::ToDeviceRecord& message);

 private:
  QCoro::Task<void> handleMessage(const bridge::ToDeviceRecord& message);
  void callAnswered(const bridge::ToDeviceRecord& message) const;

  Functions m_functions;
  Peers m_peers;
  AnswerRingRequest m_answerRingRequest;
  ForeignRingCheck m_foreignRingCheck;
  // ring id → (user id + "|" + device id → request), in arrival order
  QHash<QString, QList<QPair<QString, PostponedRequest>>> m_postponed;
  Clock m_clock;
  // space id → request id
  QHash<QString, QString> m_openRequests;
  // ring id → when this device last asked for it (ms since 1970)
  QHash<QString, qint64> m_lastAsked;
  int m_receivedRings = 0;
  LifetimeToken m_lifetime{"VaultRingExchange"};
};

}  // namespace diz::backend
