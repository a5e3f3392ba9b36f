#pragma once

#include "backend/base/json_fwd.h"

#include <QMap>
#include <QString>

#include <optional>

namespace diz::backend {

// The keys one vault encrypts with: key text by key id, and the id of the key in use.
struct VaultKeyRing {
  QMap<QString, QString> keys;
  QString currentKid;

  // {"keys": {kid: key}, "current_kid": kid}; none when "keys" is no object. Keys that are no
  // text are skipped.
  static std::optional<VaultKeyRing> fromJson(const Json& ring);
  bool operator==(const VaultKeyRing&) const = default;
};

}  // namespace diz::backend
