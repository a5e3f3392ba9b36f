#include "operation_handlers.h"

#include "dispatcher.h"
#include "session_object.h"
#include "spiegel_object.h"

namespace diz::native {

// None yet: every operation answers the dispatcher's "noch nicht verfügbar" until its
// handler is registered here, e.g.
//   dispatcher.registerHandler<45>([](DizSpiegel mirror) -> Opt<Text> { ... });
void registerOperationHandlers(Dispatcher&) {}

}  // namespace diz::native
