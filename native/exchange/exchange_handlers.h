// Registers the operations of what members exchange besides room events: read receipts and
// markers (37, 51, 53), media (55), device messages (28, 29) and two reads of the stored rooms
// (62, 63).
#pragma once

namespace diz::native {
class Dispatcher;
void registerExchangeHandlers(Dispatcher& dispatcher);
}  // namespace diz::native
