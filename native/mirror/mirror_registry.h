// The mirrors open in this process, by store file. Opening a store that is already open here
// supersedes the older mirror: its sync ends with "Abgleich abgelöst".
#pragma once

#include "runtime/ref.h"

#include <map>
#include <mutex>
#include <string>

namespace diz::native {

class MirrorCore;
class MirrorObject;

class MirrorRegistry {
 public:
  static MirrorRegistry& instance();

  // The store's canonical key: the file path made absolute and free of "." and "..".
  static std::string keyOf(const std::string& storeFile);

  // core now owns the store; a different older owner is superseded.
  void claim(const std::string& key, MirrorCore* core);
  // Forgets core when it still owns the key (closing, sign-out, destruction).
  void release(const std::string& key, MirrorCore* core);
  // A reference to the mirror that owns the store now; none when no open, current mirror does
  // (or it is being destroyed).
  Ref<MirrorObject> find(const std::string& key);

 private:
  std::mutex m_mutex;
  std::map<std::string, MirrorCore*> m_owners;
};

}  // namespace diz::native
