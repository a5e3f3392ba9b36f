#include "spiegel_object.h"

#include "mirror/mirror_core.h"
#include "timeline/timeline_hub.h"

namespace diz::native {

SpiegelObject::SpiegelObject(std::shared_ptr<net::MatrixClient> client, std::shared_ptr<store::Database> db,
                             std::string userId, std::string deviceId)
    : m_client(std::move(client)), m_db(std::move(db)), m_userId(std::move(userId)), m_deviceId(std::move(deviceId)) {
  m_timelines = std::make_unique<TimelineHub>(*this);
  m_core = std::make_unique<MirrorCore>(*this);
}

// The mirror engine goes first: its sync may still call into the timelines.
SpiegelObject::~SpiegelObject() {
  m_core.reset();
  m_timelines.reset();
}

}  // namespace diz::native
