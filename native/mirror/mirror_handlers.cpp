#include "mirror_handlers.h"

#include "dispatcher.h"

namespace diz::native {

void registerMirrorHandlers(Dispatcher&) {}

}  // namespace diz::native
