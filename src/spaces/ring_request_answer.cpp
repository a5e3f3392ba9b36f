/*
 * Decides whether a key ring held here goes out to a requesting device, and whether a ring
 * delivered by another account may be taken. A request gathers its facts through several awaits
 * into a plain struct, a pure function turns them into a verdict, and sending follows only a
 * positive one. Both directions share the lookups for membership, section right and device, so a
 * change to one of these helpers moves both. Taking a ring adds a trial decryption against cached
 * state. The request side ends its refusals in the debug log, while the taking side returns its
 * reason as text.
 */
#include "spaces/ring_request_answer.h"

#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_readers.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "backend/vault/vault_envelope.h"
#include "backend/vault/vault_ring_exchange.h"
#include "backend/vault/vault_ring_id.h"
#include "backend/vault/vault_ring_store.h"
#include "base/text.h"
#include "bridge/operations.h"
#include "log/debug_log.h"
#include "log/dev_log.h"
#include "spaces/channel_visibility.h"
#include "spaces/space_backend.h"

namespace diz::rooms {

namespace {

// One key for both the fallback records and the native record, so refusals and deliveries appear
// under the same entry.
const QString kGiveKey = QStringLiteral("vault:ringGeben");

QString yesNo(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Asks the members already at hand first and loads the list only when the user is not found as
// joined there. A join that is not yet known locally thus costs a load instead of a refusal.
QCoro::Task<bool> isMemberOf(QString roomId, QString userId) {
  const auto has = [&](const QList<backend::DizUser>& members) {
    return std::any_of(members.cbegin(), members.cend(), [&](const backend::DizUser& m) {
      // Being listed is not enough: an entry with any membership other than join, such as an
      // invitation, does not count.
      return m.userId == userId && m.membership == backend::DizMembership::join;
    });
  };
  if (has(spaceRooms().members(roomId))) co_return true;
  const QList<backend::DizUser> loaded = co_await spaceRooms().loadMembers(roomId);
  co_return has(loaded);
}

// Whether the user's assigned roles reach the section; none when the section is no restricted
// one naming roles.
QCoro::Task<std::optional<bool>> sectionRightOf(QString spaceId, QString sectionId, QString userId) {
  const QString type = QStringLiteral("com.diz.section");
  std::optional<Json> content = spaceState().readState(spaceId, type, sectionId);
  // Empty content is handled like a missing event, since a cleared state event is still readable
  // as an empty object. Either case triggers one full load before the answer is given up.
  if (!content || content->empty()) {
    try {
      co_await spaceRooms().loadFullState(spaceId);
    } catch (const backend::ObjectGone&) {
      // ObjectGone has to reach the caller. Other load failures are swallowed, and the second read
      // then decides on whatever state is there.
      throw;
    } catch (...) {
    }
    content = spaceState().readState(spaceId, type, sectionId);
  }
  if (!content || content->empty()) co_return std::nullopt;
  const std::optional<SpaceSection> section = SpaceSection::fromState(sectionId, *content);
  // None is not a yes: both users of this result compare it with true, so an unknown, unrestricted
  // or role-less section leads to a refusal just as a plain false does.
  if (!section || !section->isRestricted || section->allowedRoles.isEmpty()) co_return std::nullopt;
  co_return sectionAllows(true, section->allowedRoles, memberRoleIds(spaceId, userId));
}

// None stands for a device that could not be looked up, including the case of no mirror handle or
// an empty device id. Callers treat it as an unknown device and refuse.
QCoro::Task<std::optional<bridge::VaultPeerCheck>> peerCheck(QString userId, QString deviceId) {
  const std::optional<bridge::DizSpiegel> handle = spaceGraph().mirrorService().handle();
  if (!handle || deviceId.isEmpty()) co_return std::nullopt;
  co_return co_await bridge::nativeCheckVaultPeer(*handle, userId, deviceId);
}

// Loads the ring at sending time, after the awaits of the checks, so a ring that has gone in the
// meantime sends nothing. False covers a missing ring, a missing handle and a failed delivery
// alike.
QCoro::Task<bool> sendRing(QString ringId, QString userId, QString deviceId, QString requestId) {
  backend::VaultRingStore& rings = spaceGraph().vaultRingStore();
  const std::optional<backend::VaultKeyRing> ring = co_await rings.loadRing(ringId);
  if (!ring) {
    log::DebugLog::instance().recordFallback(
        kGiveKey, QStringLiteral("Ring für ") + ringId +
                      QStringLiteral(" auf diesem Gerät nicht vorhanden — nichts an ") + userId + QLatin1Char('/') +
                      deviceId + QStringLiteral(" gesendet"));
    co_return false;
  }
  const std::optional<bridge::DizSpiegel> handle = spaceGraph().mirrorService().handle();
  if (!handle) co_return false;
  // The space_id field carries the full ring id, which for a section ring names the section as
  // well as the space.
  const Json content{{"space_id", toStdString(ringId)},
                     {"request_id", toStdString(requestId)},
                     {"ring", ring->toJson()}};
  const bool delivered = co_await bridge::nativeSendToDevice(
      *handle, userId, deviceId, QStringLiteral("com.diz.vault.send"), toQString(content.dump()));
  log::devLog(QStringLiteral("Tresor"),
              QStringLiteral("Ring für ") + ringId + QStringLiteral(" an ") + userId + QLatin1Char('/') + deviceId +
                  QLatin1Char(' ') + (delivered ? QStringLiteral("gesendet") : QStringLiteral("NICHT zugestellt")));
  co_return delivered;
}

// The rooms whose items a ring may have sealed: its room and, for a space, its channels.
QStringList sealedRoomsOf(const QString& ringId) {
  // For a section ring this is still the whole space. The list is not narrowed to the section;
  // checkForeignRing sorts out unrelated items by their key id.
  const QString room = backend::ringRoomOf(ringId);
  QStringList rooms{room};
  rooms += spaceRooms().roomsInSpace(room);
  return rooms;
}

}  // namespace

// Any single failed condition refuses, and default facts refuse too because member starts as
// false. It neither reads state nor waits, so each case can be tried with hand-made facts.
VaultAnfrageUrteil ringRequestVerdict(const RingRequestFacts& facts) {
  if (!facts.member || !facts.deviceKnown || facts.blocked) return VaultAnfrageUrteil::ablehnen;
  // Comparing the optional with true refuses both false and none. A section ring with sectionRight
  // none is refused even for a signed device of a member.
  if (facts.sectionRing && (facts.sectionRight != true || !facts.isSigned)) return VaultAnfrageUrteil::ablehnen;
  // The list counts only when it has entries: with 0 approved a member passes, with 3 approved and
  // the user not among them the request is refused.
  if (facts.approvedCount > 0 && !facts.approved) return VaultAnfrageUrteil::ablehnen;
  return VaultAnfrageUrteil::senden;
}

QCoro::Task<void> answerRingRequest(QString userId, QString deviceId, QString requestId, QString ringId) {
  backend::AccountGraph& graph = spaceGraph();
  // Keeps the graph alive across the awaits below; graph and rings are plain references and would
  // not do so themselves.
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  backend::VaultRingStore& rings = graph.vaultRingStore();
  if (!rings.isVaultEnabled(ringId)) {
    log::DebugLog::instance().recordFallback(kGiveKey, QStringLiteral("Tresor gilt als AUS für ") + ringId);
    co_return;
  }
  const std::optional<backend::VaultKeyRing> held = co_await rings.loadRing(ringId);
  if (!held) {
    // A section ring that cannot be loaded may only be locked, so the request is kept with all
    // three ids needed to answer it later. For other rings the request ends here with a log
    // record.
    if (backend::isSectionRing(ringId)) {
      graph.vaultRingExchange().postpone(ringId, {userId, deviceId, requestId});
      log::DebugLog::instance().note(QStringLiteral("Tresor: Ring für ") + ringId +
                                     QStringLiteral(" ist verschlossen — Bitte von ") + userId +
                                     QStringLiteral(" aufgehoben, wird nach dem Entsperren geprüft"));
    } else {
      log::DebugLog::instance().recordFallback(
          kGiveKey, QStringLiteral("kein Schlüsselring für ") + ringId + QStringLiteral(" vorhanden"));
    }
    co_return;
  }
  log::DebugLog::instance().note(QStringLiteral("Tresor: Ring angefragt von ") + userId + QStringLiteral(" · Gerät ") +
                                 deviceId + QStringLiteral(" · ") + ringId + QStringLiteral(" — prüfe Berechtigung"));
  const QString space = backend::ringRoomOf(ringId);
  RingRequestFacts facts;
  facts.member = co_await isMemberOf(space, userId);
  const std::optional<QString> section = backend::ringSectionOf(ringId);
  facts.sectionRing = section.has_value();
  if (section) facts.sectionRight = co_await sectionRightOf(space, *section, userId);
  const std::optional<bridge::VaultPeerCheck> peer = co_await peerCheck(userId, deviceId);
  // Without a peer, blocked stays false, which says nothing good about the device: deviceKnown is
  // then false as well and refuses on its own.
  facts.deviceKnown = peer.has_value();
  facts.blocked = peer && peer->blocked;
  facts.isSigned = peer && peer->isSigned;
  // Count and membership come from the same set, so the verdict never mixes two states of the
  // list.
  const QSet<QString> approved = backend::approvedMembers(space);
  facts.approvedCount = int(approved.size());
  facts.approved = approved.contains(userId);
  const VaultAnfrageUrteil verdict = ringRequestVerdict(facts);
  QString line = QStringLiteral("Tresor: Urteil ") +
                 (verdict == VaultAnfrageUrteil::senden ? QStringLiteral("senden") : QStringLiteral("ablehnen")) +
                 QStringLiteral(" für ") + userId + QLatin1Char('/') + deviceId + QStringLiteral(" — Mitglied ") +
                 yesNo(facts.member) + QStringLiteral(", Gerät bekannt ") + yesNo(facts.deviceKnown) +
                 QStringLiteral(", gesperrt ") + yesNo(facts.blocked) + QStringLiteral(", signiert ") +
                 yesNo(facts.isSigned) + QStringLiteral(", Freigabeliste ") +
                 (approved.isEmpty() ? QStringLiteral("keine") : QString::number(approved.size()));
  if (section) {
    line += QStringLiteral(", Bereich ") + *section + QStringLiteral(": ") +
            (facts.sectionRight ? yesNo(*facts.sectionRight) : QStringLiteral("unbekannt"));
  }
  log::DebugLog::instance().note(line);
  if (verdict == VaultAnfrageUrteil::ablehnen) {
    log::DebugLog::instance().recordFallback(kGiveKey, QStringLiteral("abgelehnt für ") + userId);
    co_return;
  }
  const bool delivered = co_await sendRing(ringId, userId, deviceId, requestId);
  // Only a confirmed delivery counts as native; a positive verdict alone is not recorded as
  // success.
  if (delivered) log::DebugLog::instance().recordNative(kGiveKey);
}

// Returns the first reason that applies and stops there, so the envelopes are tried only once
// sender, device and section right have passed. The parameters are taken by value because the
// coroutine still uses them after its awaits.
QCoro::Task<std::optional<QString>> checkForeignRing(QString sender, QString senderDevice, QString ringId,
                                                     backend::VaultKeyRing ring) {
  backend::AccountGraph& graph = spaceGraph();
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  const QString space = backend::ringRoomOf(ringId);
  const bool member = co_await isMemberOf(space, sender);
  if (!member) co_return sender + QStringLiteral(" ist kein Mitglied von ") + space;
  const std::optional<bridge::VaultPeerCheck> peer = co_await peerCheck(sender, senderDevice);
  if (!peer)
    co_return QStringLiteral("Gerät ") + senderDevice + QStringLiteral(" von ") + sender + QStringLiteral(" unbekannt");
  if (peer->blocked)
    co_return QStringLiteral("Gerät ") + senderDevice + QStringLiteral(" von ") + sender + QStringLiteral(" gesperrt");
  if (const std::optional<QString> section = backend::ringSectionOf(ringId)) {
    const std::optional<bool> right = co_await sectionRightOf(space, *section, sender);
    if (right != true) {
      co_return sender + QStringLiteral(" hat kein Recht am Bereich ") + *section;
    }
  }
  // Only envelopes whose key id the ring contains can speak against it. With keys k1 and k2 in the
  // ring, an item under k2 must open, while one under k3 is skipped. One failure refuses the whole
  // ring; if no envelope matches, nothing here objects.
  for (const QString& room : sealedRoomsOf(ringId)) {
    for (const backend::FetchedStateEvent& item : graph.stateCache().recordsOf(room)) {
      if (!backend::isVaultEnvelope(item.content)) continue;
      const auto kid = item.content.find("kid");
      // The type test must come before the read as a string, which would throw on a number or an
      // object.
      if (kid == item.content.end() || !kid->is_string()) continue;
      const auto key = ring.keys.constFind(toQString(kid->get<std::string>()));
      if (key == ring.keys.cend()) continue;
      if (!backend::tryDecryptEnvelope(item.content, item.type, *key, room, item.stateKey)) {
        co_return QStringLiteral("Ring öffnet ") + item.type + QStringLiteral(" in ") + room + QStringLiteral(" nicht");
      }
    }
  }
  co_return std::nullopt;
}

}  // namespace diz::rooms
