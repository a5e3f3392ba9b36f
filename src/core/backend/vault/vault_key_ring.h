#pragma once

#include "backend/base/json_fwd.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

namespace diz::backend {

// The keys of one ring: every epoch this device holds (old ones are never dropped), by key id,
// and the id of the ring's own current epoch (empty when unknown).
struct VaultKeyRing {
  QMap<QString, QByteArray> keys;
  QString currentKid;

  // {"current": kid, "keys": {kid: Base64 key}}: the secure-store value and the "ring" of a ring
  // delivery. Absent "keys" give no keys; none when "keys" is no object, a key is no text or
  // no Base64, or "current" is no text. An older delivery names the current key "current_kid".
  static std::optional<VaultKeyRing> fromJson(const Json& ring);
  Json toJson() const;

  // One new key under a new key id, which is current.
  static VaultKeyRing createFresh();
  // All keys and one new one, which becomes current.
  VaultKeyRing withNewKey() const;
  // The same keys; current becomes kid when the ring holds it.
  VaultKeyRing withCurrent(const QString& kid) const;
  // The incoming keys overlaid by the own ones (the own key of a kid stays); current is the
  // incoming one when the merged keys hold it, else the own one.
  static VaultKeyRing merge(const VaultKeyRing& own, const VaultKeyRing& incoming);
  // The key under current; throws std::runtime_error when the ring lacks it.
  QByteArray currentKey() const;

  bool operator==(const VaultKeyRing&) const = default;
};

// The key and key id that encrypt new writes.
struct RingEpoch {
  QByteArray key;
  QString kid;
};

// 32 bytes from the secure random generator.
QByteArray newVaultKey();
// "k" + microseconds since 1970 in base 36 + "_" + a random number below 0xFFFFFF in base 36,
// padded with "0" to five characters.
QString newVaultKid();

}  // namespace diz::backend
