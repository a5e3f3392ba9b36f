// Registers the operations on a DizSession (2 to 22).
#pragma once

namespace diz::native {
class Dispatcher;
void registerSessionHandlers(Dispatcher& dispatcher);
}  // namespace diz::native
