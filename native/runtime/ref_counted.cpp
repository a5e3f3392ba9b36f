#include "runtime/ref_counted.h"

#include "runtime/live_objects.h"

namespace diz::native {

RefCounted::RefCounted() { LiveObjects::add(this); }

RefCounted::~RefCounted() { LiveObjects::remove(this); }

}  // namespace diz::native
