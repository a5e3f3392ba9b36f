#include "mirror/mirror_registry.h"

#include "handle/mirror_object.h"
#include "mirror/mirror_core.h"

#include <filesystem>
#include <system_error>

namespace diz::native {

MirrorRegistry& MirrorRegistry::instance() {
  static MirrorRegistry* registry = new MirrorRegistry();  // outlives every mirror
  return *registry;
}

std::string MirrorRegistry::keyOf(const std::string& storeFile) {
  std::error_code ec;
  auto path = std::filesystem::weakly_canonical(std::filesystem::absolute(storeFile, ec), ec);
  if (ec) path = std::filesystem::absolute(storeFile).lexically_normal();
  return path.string();
}

void MirrorRegistry::claim(const std::string& key, MirrorCore* core) {
  std::lock_guard lock(m_mutex);
  MirrorCore*& owner = m_owners[key];
  // Under the lock: a mirror being destroyed waits in release() before it is gone.
  if (owner && owner != core) owner->supersede();
  owner = core;
}

void MirrorRegistry::release(const std::string& key, MirrorCore* core) {
  std::lock_guard lock(m_mutex);
  const auto it = m_owners.find(key);
  if (it != m_owners.end() && it->second == core) m_owners.erase(it);
}

Ref<MirrorObject> MirrorRegistry::find(const std::string& key) {
  std::lock_guard lock(m_mutex);
  const auto it = m_owners.find(key);
  if (it == m_owners.end() || it->second->closed() || it->second->superseded()) return nullptr;
  MirrorObject& owner = it->second->owner();
  // Under the lock: a mirror whose count reached zero waits in release() and is skipped here.
  if (!owner.tryIncrementStrong()) return nullptr;
  return Ref<MirrorObject>::adopt(&owner);
}

}  // namespace diz::native
