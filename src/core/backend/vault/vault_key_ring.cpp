#include "backend/vault/vault_key_ring.h"

#include "backend/base/json.h"
#include "text.h"

namespace diz::backend {

std::optional<VaultKeyRing> VaultKeyRing::fromJson(const Json& ring) {
  if (!ring.is_object()) return std::nullopt;
  const auto keys = ring.find("keys");
  if (keys == ring.end() || !keys->is_object()) return std::nullopt;
  VaultKeyRing out;
  for (auto it = keys->begin(); it != keys->end(); ++it) {
    if (it.value().is_string()) out.keys.insert(toQString(it.key()), toQString(it.value().get<std::string>()));
  }
  const auto current = ring.find("current_kid");
  if (current != ring.end() && current->is_string()) out.currentKid = toQString(current->get<std::string>());
  return out;
}

}  // namespace diz::backend
