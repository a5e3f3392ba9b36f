// Registers the room operations on a DizSpiegel: membership (34, 99, 96, 38, 70, 95, 39), the
// room's settings (54, 65, 66, 67, 102), reports (56), creation (64) and the notification
// push rules (35, 69).
#pragma once

namespace diz::native {
class Dispatcher;
void registerRoomHandlers(Dispatcher& dispatcher);
}  // namespace diz::native
