#include "exchange/exchange_handlers.h"

#include "exchange/device_messages.h"
#include "exchange/media_fetch.h"
#include "exchange/read_receipts.h"
#include "exchange/room_reads.h"
#include "handle/mirror_object.h"
#include "runtime/dispatcher.h"

namespace diz::native {

namespace {
MirrorObject& mirrorOf(const DizSpiegel& mirror) { return mirror.as<MirrorObject>(); }
}  // namespace

// The dispatcher moves the decoded arguments into the handlers: taken by value, they are not copied.
// NOLINTBEGIN(performance-unnecessary-value-param)
void registerExchangeHandlers(Dispatcher& d) {
  d.registerHandler<37>(
      [](DizSpiegel m, Text roomId) -> Opt<Text> { return ReadReceipts::ownReceipt(mirrorOf(m), roomId); });
  d.registerHandler<51>(
      [](DizSpiegel m, Text roomId) -> List<ReceiptRecord> { return ReadReceipts::ofRoom(mirrorOf(m), roomId); });
  d.registerHandler<53>([](DizSpiegel m, Text roomId, Text eventId, Bool isPublic) -> Unit {
    ReadReceipts::setReadMarker(mirrorOf(m), roomId, eventId, isPublic);
    return {};
  });
  d.registerHandler<55>([](DizSpiegel m, Text source, Bool thumbnail, I32 width, I32 height) -> Bytes {
    return MediaFetch::fetch(mirrorOf(m), source, thumbnail, width, height);
  });
  d.registerHandler<62>([](DizSpiegel m) -> List<Text> { return RoomReads::roomsWithGaps(mirrorOf(m)); });
  d.registerHandler<63>(
      [](DizSpiegel m, Text roomId) -> Opt<RoomSummary> { return RoomReads::preview(mirrorOf(m), roomId); });
  d.registerHandler<29>([](DizSpiegel m, List<Text> userIds, Text type, Text content) -> Unit {
    DeviceMessages::sendToAllDevices(mirrorOf(m), userIds, type, content);
    return {};
  });
  d.registerHandler<28>([](DizSpiegel m, Text userId, Text deviceId, Text type, Text content) -> Bool {
    return DeviceMessages::sendToDevice(mirrorOf(m), userId, deviceId, type, content);
  });
}
// NOLINTEND(performance-unnecessary-value-param)

}  // namespace diz::native
