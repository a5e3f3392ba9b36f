// The mirror engine of one account: opening, sync cycles into the store, room summaries and
// read markers, room state and account data, to-device messages, the persisted outbox.
#pragma once

#include "native_types.h"
#include "net/json.h"

#include <memory>
#include <string>

namespace diz::native {

class SpiegelObject;

class MirrorCore {
 public:
  // Creates its tables in owner.db() when missing.
  explicit MirrorCore(SpiegelObject& owner);
  ~MirrorCore();
  MirrorCore(const MirrorCore&) = delete;
  MirrorCore& operator=(const MirrorCore&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace diz::native
