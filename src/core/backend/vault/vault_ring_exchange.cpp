/*
 * Moves vault key rings between devices by device messages. A fetch takes the messages the core
 * collected and hands each on by its event type: a ring request goes to the installed answer
 * function, a delivered ring passes a chain of checks before it is merged into the ring store, and
 * an answered call goes to the call manager. In the other direction a request goes out to the
 * members of the ring's room, and its id stays open so that a later delivery can be matched
 * against it. Requests put off while a section ring is closed wait per ring until they are
 * rechecked.
 */
#include "backend/vault/vault_ring_exchange.h"

#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/calls/call_manager.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/state_event_conversion.h"
#include "backend/vault/vault_ring_id.h"
#include "backend/vault/vault_ring_store.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "bridge/operations.h"
#include "log/debug_log.h"

#include <QRandomGenerator>
#include <QSet>

namespace diz::backend {

namespace {

const QString kFetchKey = QStringLiteral("vault:abholen");
const QString kReceiveKey = QStringLiteral("vault:ringEmpfangen");

QString textField(const Json& content, const char* name) {
  const auto it = content.find(name);
  // A missing field and one of another type both give the empty text, so callers need a single
  // isEmpty test and get is not reached with a wrong type.
  if (it == content.end() || !it->is_string()) return {};
  return toQString(it->get<std::string>());
}

// "Gerätenachrichten: 3 — com.diz.vault.request×2, com.diz.call.answered×1"
QString arrivalNote(const QList<bridge::ToDeviceRecord>& messages) {
  // The list keeps the order of first arrival, which a QHash does not; the hash only counts.
  QStringList types;
  QHash<QString, int> counts;
  for (const bridge::ToDeviceRecord& m : messages) {
    if (!counts.contains(m.eventType)) types.append(m.eventType);
    ++counts[m.eventType];
  }
  QStringList parts;
  for (const QString& type : types) parts.append(type + QStringLiteral("×") + QString::number(counts.value(type)));
  return QStringLiteral("Gerätenachrichten: ") + QString::number(messages.size()) + QStringLiteral(" — ") +
         parts.join(QStringLiteral(", "));
}

}  // namespace

VaultRingExchange::Functions VaultRingExchange::mirrorServiceFunctions(MirrorService& account) {
  // The functions hold this pointer, so the account must outlive them. Each asks the mirror anew
  // when called and so sees a store that was opened or closed in the meantime.
  MirrorService* const mirror = &account;
  Functions f;
  f.mirrorHandle = [mirror]() -> bridge::DizSpiegel {
    const std::optional<bridge::DizSpiegel> handle = mirror->handle();
    if (!handle) throw StateError(QStringLiteral("Kein Spiegel geöffnet — Schlüsselringe sind nicht erreichbar"));
    return *handle;
  };
  f.ownUserId = [mirror]() -> QString {
    // The result is dropped on purpose: the call is there to fail while no backend is installed.
    DizBackend::instance();
    return mirror->userId().value_or(QString());
  };
  f.deviceId = [mirror]() -> QCoro::Task<QString> {
    const std::optional<bridge::DizSpiegel> handle = mirror->handle();
    // Unlike mirrorHandle, a missing store is no error here; the caller gets the empty text.
    if (!handle) co_return QString();
    const std::optional<QString> id = co_await bridge::nativeDeviceId(*handle);
    co_return id.value_or(QString());
  };
  return f;
}

Json VaultRingExchange::recordContentMap(const bridge::ToDeviceRecord& message) {
  return objectContentOf(message.contentJson);
}

bool VaultRingExchange::acceptsRing(const std::optional<QString>& openRequestId, const QString& namedRequestId,
                                    bool encrypted, bool fromOwnAccount, bool fromVerifiedDevice) {
  if (!encrypted) return false;
  // An own device this device's identity vouches for needs no request; any other sender, an
  // own device the identity does not vouch for included, answers the open one.
  if (fromOwnAccount && fromVerifiedDevice) return true;
  // No open request is nullopt, not an empty text, so a delivery that names no request cannot
  // match merely because both are empty. With "vr_a_1" open, only a ring naming "vr_a_1" passes.
  return openRequestId && *openRequestId == namedRequestId;
}

bool VaultRingExchange::fromVerifiedOwnDevice(const bridge::ToDeviceRecord& message) const {
  // The test for an empty sender matters because ownUserId is empty when signed out: two empty
  // texts would otherwise count as the same account.
  return message.encrypted && message.deviceVerified && !message.senderDevice.isEmpty() &&
         !message.senderId.isEmpty() && message.senderId == m_functions.ownUserId();
}

std::optional<QString> VaultRingExchange::openRequest(const QString& spaceId) const {
  const auto it = m_openRequests.constFind(spaceId);
  if (it == m_openRequests.cend()) return std::nullopt;
  return *it;
}

QCoro::Task<void> VaultRingExchange::fetchDeviceMessages() {
  const LifetimeGuard guard = m_lifetime.guard();
  QList<bridge::ToDeviceRecord> messages;
  std::optional<QString> failure;
  try {
    messages = co_await bridge::nativeFetchDeviceMessages(m_functions.mirrorHandle());
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  // The failure was kept as text so that this check comes first; nothing is logged for an object
  // that is already gone.
  guard.check();
  if (failure) {
    log::DebugLog::instance().recordFallback(kFetchKey, failure);
    co_return;
  }
  if (messages.isEmpty()) co_return;
  log::DebugLog::instance().note(arrivalNote(messages));
  // The list lives in this coroutine's frame, so the reference given to handleMessage stays valid
  // across its waits. Messages are handled one after the other, in the order fetched.
  for (const bridge::ToDeviceRecord& message : messages) {
    // Declared inside the loop, so that one failing message is logged and the next is still
    // handled. Only ObjectGone ends the whole run.
    std::optional<QString> error;
    try {
      co_await handleMessage(message);
    } catch (const ObjectGone&) {
      throw;
    } catch (...) {
      error = errorText(std::current_exception());
    }
    guard.check();
    if (error) log::DebugLog::instance().recordFallback(kFetchKey, message.eventType + QStringLiteral(": ") + *error);
  }
}

QCoro::Task<void> VaultRingExchange::handleMessage(const bridge::ToDeviceRecord& message) {
  // The two ring handlers take the message by value and own their copy while they wait. Any other
  // event type is passed over without an error.
  if (message.eventType == QLatin1String("com.diz.vault.request")) {
    co_await onRingRequest(message);
  } else if (message.eventType == QLatin1String("com.diz.vault.send")) {
    co_await receiveRing(message);
  } else if (message.eventType == QLatin1String("com.diz.call.answered")) {
    callAnswered(message);
  }
}

void VaultRingExchange::callAnswered(const bridge::ToDeviceRecord& message) const {
  // Only the account's own verified devices can answer its calls; the server can send any
  // device message under the own user's name.
  if (!fromVerifiedOwnDevice(message)) return;
  if (!m_peers.calls) return;
  const Json content = recordContentMap(message);
  m_peers.calls->onAnsweredElsewhere(textField(content, "einladung"), textField(content, "raum"));
}

QString VaultRingExchange::newRequestId(qint64 nowMicros) {
  // bounded leaves out its upper limit, so the number runs from 0 to 65534. A time of 1295 and a
  // random 255 give "vr_zz_ff".
  const quint32 random = QRandomGenerator::system()->bounded(0xFFFFU);
  return QStringLiteral("vr_") + QString::number(nowMicros, 36) + QLatin1Char('_') + QString::number(random, 16);
}

QCoro::Task<void> VaultRingExchange::requestRing(QString ringId, bool force) {
  const LifetimeGuard guard = m_lifetime.guard();
  const qint64 now = m_clock.nowMs();
  const auto last = m_lastAsked.constFind(ringId);
  // The pause is compared in milliseconds: after a request at 100000, one at 119999 stops here and
  // one at 120000 goes on.
  if (!force && last != m_lastAsked.cend() && now - *last < qint64(kRequestPause.count()) * 1000) co_return;
  // A repeated request, forced or not, reuses the open id, so a late answer to the earlier message
  // still matches.
  QString requestId = m_openRequests.value(ringId);
  if (requestId.isEmpty()) {
    // The clock gives milliseconds, so the last three decimal digits of the microseconds are zero;
    // the random part tells ids of the same millisecond apart.
    requestId = newRequestId(now * 1000);
    m_openRequests.insert(ringId, requestId);
  }
  // Set before the first wait, so a second call that comes while the members load is already held
  // back by the pause.
  m_lastAsked.insert(ringId, now);
  if (!m_peers.facade) co_return;
  RoomsFacade& facade = *m_peers.facade;
  const QString room = ringRoomOf(ringId);
  QList<DizUser> members = facade.members(room);
  // The members at hand are used first; loading them costs a wait and happens only when there are
  // none.
  if (members.isEmpty()) {
    members = co_await facade.loadMembers(room);
    guard.check();
  }
  QStringList users;
  // The set drops repeated members while the list keeps their order: A, B, A becomes A, B.
  QSet<QString> seen;
  for (const DizUser& member : members) {
    if (!seen.contains(member.userId)) {
      seen.insert(member.userId);
      users.append(member.userId);
    }
  }
  if (users.isEmpty()) {
    log::DebugLog::instance().recordFallback(QStringLiteral("tresor:ringAnfrage"),
                                             QStringLiteral("keine Mitglieder für ") + ringId);
    co_return;
  }
  // The device id tells the receiver where to send the ring, and lets this device recognise its
  // own request when it comes back.
  const QString ownDevice = co_await m_functions.deviceId();
  guard.check();
  const Json content{{"space_id", ringId.toStdString()},
                     {"request_id", requestId.toStdString()},
                     {"requesting_device_id", ownDevice.toStdString()}};
  try {
    co_await facade.sendToDevices(users, QStringLiteral("com.diz.vault.request"), content);
  } catch (const ObjectGone&) {
    throw;
  } catch (...) {
    log::DebugLog::instance().recordFallback(QStringLiteral("tresor:ringAnfrage"), errorText(std::current_exception()));
    // Recorded and still passed on, so the caller learns of the failure. The open request stays,
    // and the next try carries the same id.
    throw;
  }
  guard.check();
  log::DebugLog::instance().recordNative(QStringLiteral("tresor:ringAnfrage"));
  log::DebugLog::instance().note(QStringLiteral("Tresor: Ring erbeten für ") + ringId + QStringLiteral(" bei ") +
                                 QString::number(users.size()) + QStringLiteral(" Mitglied(ern), Kennung ") +
                                 requestId);
}

QCoro::Task<void> VaultRingExchange::onRingRequest(bridge::ToDeviceRecord message) {
  const LifetimeGuard guard = m_lifetime.guard();
  const Json content = recordContentMap(message);
  const QString spaceId = textField(content, "space_id");
  const QString requestId = textField(content, "request_id");
  const QString deviceId = textField(content, "requesting_device_id");
  if (spaceId.isEmpty() || requestId.isEmpty() || deviceId.isEmpty()) {
    log::DebugLog::instance().recordFallback(QStringLiteral("vault:ringGeben"),
                                             QStringLiteral("Anfrage unvollständig von ") + message.senderId);
    co_return;
  }
  // A request also goes to the own account's devices, so this device can receive its own. Only
  // that one is dropped; other devices of the account are answered.
  if (message.senderId == m_functions.ownUserId()) {
    const QString ownDevice = co_await m_functions.deviceId();
    guard.check();
    if (deviceId == ownDevice) co_return;
  }
  // A local copy keeps the closure alive through the wait, even if another answer function is set
  // meanwhile.
  const AnswerRingRequest answer = m_answerRingRequest;
  if (answer) co_await answer(message.senderId, deviceId, requestId, spaceId);
}

QCoro::Task<void> VaultRingExchange::receiveRing(bridge::ToDeviceRecord message) {
  const LifetimeGuard guard = m_lifetime.guard();
  const Json content = recordContentMap(message);
  const QString spaceId = textField(content, "space_id");
  const auto ringField = content.find("ring");
  const std::optional<VaultKeyRing> ring =
      ringField == content.end() ? std::nullopt : VaultKeyRing::fromJson(*ringField);
  // Capturing by reference holds across the waits because message is this coroutine's own
  // parameter.
  auto refuse = [&message](const QString& reason) {
    log::DebugLog::instance().recordFallback(kReceiveKey, reason + QStringLiteral(" von ") + message.senderId);
  };
  if (spaceId.isEmpty() || !ring) {
    refuse(QStringLiteral("Ring ohne Raum oder Schlüssel"));
    co_return;
  }
  // An own device that is not verified is own but not vouched: it needs the open request and
  // passes the ring check below, but skips the membership check.
  const bool own = message.senderId == m_functions.ownUserId();
  const bool vouched = own && fromVerifiedOwnDevice(message);
  if (!acceptsRing(openRequest(spaceId), textField(content, "request_id"), message.encrypted, own, vouched)) {
    refuse(QStringLiteral("Ring nicht angenommen"));
    co_return;
  }
  // Members are looked up in the room part of the id, so a section ring is checked against its
  // space. Without a room mirror the ring is refused.
  if (!own && !(m_peers.rooms && m_peers.rooms->member(ringRoomOf(spaceId), message.senderId))) {
    refuse(QStringLiteral("Ring eines Nichtmitglieds"));
    co_return;
  }
  if (!vouched) {
    const ForeignRingCheck check = m_foreignRingCheck;
    std::optional<QString> refusal;
    if (check) refusal = co_await check(message.senderId, message.senderDevice, spaceId, *ring);
    guard.check();
    if (refusal) {
      refuse(*refusal);
      co_return;
    }
  }
  if (!m_peers.rings) co_return;
  co_await m_peers.rings->mergeRing(spaceId, *ring);
  guard.check();
  // Reached only once the merge has returned; if it throws, the request stays open for another
  // delivery. Dropping the time as well lets a new request go out without the pause.
  m_openRequests.remove(spaceId);
  m_lastAsked.remove(spaceId);
  ++m_receivedRings;
  log::DebugLog::instance().recordNative(kReceiveKey);
}

}  // namespace diz::backend

namespace diz::backend {

void VaultRingExchange::postpone(const QString& ringId, PostponedRequest request) {
  const QString key = request.userId + QLatin1Char('|') + request.deviceId;
  QList<QPair<QString, PostponedRequest>>& waiting = m_postponed[ringId];
  for (auto& entry : waiting) {
    if (entry.first == key) {
      // The newer request takes the place of the older one, so the device keeps its position in
      // the order of arrival.
      entry.second = std::move(request);
      return;
    }
  }
  waiting.append({key, std::move(request)});
}

QList<VaultRingExchange::PostponedRequest> VaultRingExchange::postponedRequests(const QString& ringId) const {
  QList<PostponedRequest> requests;
  for (const auto& entry : m_postponed.value(ringId)) requests.append(entry.second);
  return requests;
}

QCoro::Task<void> VaultRingExchange::recheckPostponed(QString ringId) {
  const LifetimeGuard guard = m_lifetime.guard();
  const QList<PostponedRequest> waiting = postponedRequests(ringId);
  // Removed before the first answer: an answer function that postpones the same request again
  // fills a new list, which a later removal would wipe out. The loop runs over its own copy.
  m_postponed.remove(ringId);
  if (waiting.isEmpty()) co_return;
  log::DebugLog::instance().note(QStringLiteral("Tresor: prüfe ") + ringId + QStringLiteral(" für ") +
                                 QString::number(waiting.size()) + QStringLiteral(" aufgehobene Bitte(n) erneut"));
  for (const PostponedRequest& request : waiting) {
    const AnswerRingRequest answer = m_answerRingRequest;
    if (!answer) co_return;
    // A failed answer is logged and the remaining requests still get their turn.
    std::optional<QString> failure;
    try {
      co_await answer(request.userId, request.deviceId, request.requestId, ringId);
    } catch (const ObjectGone&) {
      throw;
    } catch (...) {
      failure = errorText(std::current_exception());
    }
    guard.check();
    if (failure) {
      log::DebugLog::instance().recordFallback(
          QStringLiteral("vault:nachreichen"),
          QStringLiteral("an ") + request.userId + QStringLiteral(": ") + *failure);
    }
  }
}

}  // namespace diz::backend
