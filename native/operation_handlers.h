// The handlers of the operations this library implements, registered once when it starts.
#pragma once

namespace diz::native {

class Dispatcher;

void registerOperationHandlers(Dispatcher& dispatcher);

}  // namespace diz::native
