#include "handle/mirror_object.h"

namespace diz::native {

MirrorObject::MirrorObject(std::shared_ptr<net::MatrixClient> client, std::shared_ptr<store::Database> db,
                           std::string userId, std::string deviceId)
    : m_client(std::move(client)), m_db(std::move(db)), m_userId(std::move(userId)), m_deviceId(std::move(deviceId)) {}

// The mirror engine goes first: its sync may still call into the timelines, and both into the
// encryption; the device half hands room keys to the room half, which goes last.
MirrorObject::~MirrorObject() {
  m_core.reset();
  m_timelines.reset();
  m_backup.reset();
  m_encryption.reset();
  m_crypto.reset();
}

}  // namespace diz::native
