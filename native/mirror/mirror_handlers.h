// Registers the operations of the mirror engine: session take-over, opening the mirror, sync,
// rooms, stored picture, room state and account data from the server, outbox, sign-out.
#pragma once

namespace diz::native {
class Dispatcher;
void registerMirrorHandlers(Dispatcher& dispatcher);
}  // namespace diz::native
