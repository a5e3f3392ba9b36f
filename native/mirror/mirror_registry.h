// The mirrors open in this process, by store file. Opening a store that is already open here
// supersedes the older mirror: its sync ends with "Abgleich abgelöst".
#pragma once

#include <map>
#include <mutex>
#include <string>

namespace diz::native {

class MirrorCore;

class MirrorRegistry {
 public:
  static MirrorRegistry& instance();

  // The store's canonical key: the file path made absolute and free of "." and "..".
  static std::string keyOf(const std::string& storeFile);

  // core now owns the store; a different older owner is superseded.
  void claim(const std::string& key, MirrorCore* core);
  // Forgets core when it still owns the key (closing, sign-out, destruction).
  void release(const std::string& key, MirrorCore* core);

 private:
  std::mutex m_mutex;
  std::map<std::string, MirrorCore*> m_owners;
};

}  // namespace diz::native
