/*
 * Finds the section ring that covers a room, first in the room's own vault state and otherwise
 * through the section its first parent space gives it.
 */
#include "backend/vault/vault_ring_locator.h"

#include "backend/base/json.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/room_state_access.h"
#include "backend/vault/room_vault.h"
#include "backend/vault/vault_ring_id.h"
#include "base/text.h"

namespace diz::backend {

namespace {

const QString kVaultEventType = QStringLiteral("com.diz.vault");

}  // namespace

std::optional<QString> VaultRingLocator::findRing(const QString& roomId) const {
  const std::optional<Json> pointer = m_access.readState(roomId, kVaultEventType, QString());
  if (pointer && pointer->is_object()) {
    const auto ring = pointer->find("ring");
    // A pointer to a ring without a section is not an answer; the search goes on with the parent
    // space.
    if (ring != pointer->end() && ring->is_string() && isSectionRing(toQString(ring->get<std::string>()))) {
      return toQString(ring->get<std::string>());
    }
  }
  const std::optional<DizRoom> room = m_rooms.room(roomId);
  if (!room || room->parentSpaceIds.isEmpty()) return std::nullopt;
  const QString spaceId = room->parentSpaceIds.first();
  const std::optional<Json> channelSection =
      m_access.readState(spaceId, QStringLiteral("com.diz.channel_section"), roomId);
  // A section counts as on only by its own meta in the space, read under the section as state key.
  const auto sectionOn = [this, &spaceId](const QString& section) {
    return isVaultMetaEnabled(m_access.readState(spaceId, kVaultEventType, section));
  };
  const QString ring = RoomVault::resolveRingId(sectionOn, channelSection, spaceId, std::nullopt);
  // Resolving can end at a ring without a section, which is dropped here to keep the promise of
  // section rings only.
  if (!isSectionRing(ring)) return std::nullopt;
  return ring;
}

}  // namespace diz::backend
