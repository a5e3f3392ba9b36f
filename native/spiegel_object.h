// The native object behind a DizSpiegel handle: the local mirror of one account, i.e. its open
// store, its API client and the two engines working on them. The mirror engine (sync, rooms,
// state, account data, outbox) lives in mirror/, the timeline engine (windows, local echoes,
// sending) in timeline/.
#pragma once

#include "net/matrix_client.h"
#include "runtime/ref_counted.h"
#include "store/database.h"

#include <memory>
#include <string>

namespace diz::native {

class MirrorCore;   // mirror/mirror_core.h
class TimelineHub;  // timeline/timeline_hub.h

class SpiegelObject : public RefCounted {
 public:
  // Builds both engines; each creates its own tables in db.
  SpiegelObject(std::shared_ptr<net::MatrixClient> client, std::shared_ptr<store::Database> db,
                std::string userId, std::string deviceId);
  ~SpiegelObject() override;

  net::MatrixClient& client() const { return *m_client; }
  store::Database& db() const { return *m_db; }
  const std::string& userId() const { return m_userId; }
  const std::string& deviceId() const { return m_deviceId; }

  MirrorCore& core() const { return *m_core; }
  TimelineHub& timelines() const { return *m_timelines; }

  std::int32_t externalSize() const override { return static_cast<std::int32_t>(sizeof(SpiegelObject)); }

 private:
  std::shared_ptr<net::MatrixClient> m_client;
  std::shared_ptr<store::Database> m_db;
  std::string m_userId;
  std::string m_deviceId;
  std::unique_ptr<MirrorCore> m_core;
  std::unique_ptr<TimelineHub> m_timelines;
};

}  // namespace diz::native
