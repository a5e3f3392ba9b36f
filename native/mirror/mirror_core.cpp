#include "mirror_core.h"

#include "spiegel_object.h"

namespace diz::native {

struct MirrorCore::Impl {};

MirrorCore::MirrorCore(SpiegelObject&) : m_impl(std::make_unique<Impl>()) {}
MirrorCore::~MirrorCore() = default;

}  // namespace diz::native
