/*
 * Splits and joins ring ids at the first "#", derives a ring's state key and storage key, and
 * reads the switch in a vault's meta.
 */
#include "backend/vault/vault_ring_id.h"

#include "backend/base/json.h"

namespace diz::backend {

QString ringRoomOf(const QString& ringId) {
  const qsizetype hash = ringId.indexOf(QLatin1Char('#'));
  return hash < 0 ? ringId : ringId.left(hash);
}

std::optional<QString> ringSectionOf(const QString& ringId) {
  const qsizetype hash = ringId.indexOf(QLatin1Char('#'));
  // "room#" has its "#" at 4 and a size of 5, so it has no section, though ringRoomOf still gives
  // "room".
  if (hash < 0 || hash + 1 >= ringId.size()) return std::nullopt;
  return ringId.mid(hash + 1);
}

bool isSectionRing(const QString& ringId) { return ringSectionOf(ringId).has_value(); }

QString ringSectionKey(const QString& ringId) { return ringSectionOf(ringId).value_or(QString()); }

QString composeRingId(const QString& roomId, const std::optional<QString>& sectionId) {
  // An empty section counts as none, so no id ends in a bare "#".
  if (!sectionId || sectionId->isEmpty()) return roomId;
  return roomId + QLatin1Char('#') + *sectionId;
}

bool isVaultMetaEnabled(const std::optional<Json>& meta) {
  if (!meta || !meta->is_object()) return false;
  const auto enabled = meta->find("enabled");
  // The type is tested before the value: 1 or the text "true" leaves the vault off.
  return enabled != meta->end() && enabled->is_boolean() && enabled->get<bool>();
}

QString vaultRingStorageKey(const QString& ownUserId, const QString& ringId) {
  const QString user = ownUserId.isEmpty() ? QStringLiteral("unknown") : ownUserId;
  return QStringLiteral("diz_vault_") + user + QLatin1Char('_') + ringId;
}

}  // namespace diz::backend
