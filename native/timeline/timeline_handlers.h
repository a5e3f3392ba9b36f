// Registers the operations of the timeline engine and the session operations 2 to 22:
// timelines, single events, sending, upload progress, presence, profile, state writes.
#pragma once

namespace diz::native {
class Dispatcher;
void registerTimelineHandlers(Dispatcher& dispatcher);
}  // namespace diz::native
