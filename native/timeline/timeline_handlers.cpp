#include "timeline_handlers.h"

#include "dispatcher.h"

namespace diz::native {

void registerTimelineHandlers(Dispatcher&) {}

}  // namespace diz::native
