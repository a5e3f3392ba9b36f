#include "runtime/host_link.h"

namespace diz::native {

std::int32_t HostLink::checkHost(const DizHostInterface* host) {
  if (!host) return kMissing;
  if (host->structSize < sizeof(DizHostInterface)) return kTooSmall;
  if (host->abiVersion != DIZ_ABI_VERSION) return kOtherAbi;
  return kAccepted;
}

bool HostLink::post(std::int64_t port, const std::uint8_t* data, std::int32_t length) const {
  if (m_closed.load()) return false;
  DizPostFn post = m_post.load();
  if (!post) return false;
  post(port, data, length);
  return true;
}

}  // namespace diz::native
