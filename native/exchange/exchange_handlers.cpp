/*
 * Binds operation numbers to the code that carries them out. Each mirror handler resolves the
 * handle to its MirrorObject, passes the decoded arguments on and returns the result in the type
 * the operation declares. Room-key operations go through cryptoOf, which refuses a bad room id or
 * a mirror without encryption before any key work starts. The handlers hold no state of their own.
 */
#include "exchange/exchange_handlers.h"

#include "crypto/push_decryption.h"
#include "crypto/room_encryption.h"
#include "event/matrix_id.h"
#include "exchange/device_messages.h"
#include "exchange/media_fetch.h"
#include "exchange/read_receipts.h"
#include "exchange/room_reads.h"
#include "handle/mirror_object.h"
#include "runtime/dispatcher.h"
#include "runtime/native_error.h"
#include "timeline/server_call.h"

namespace diz::native {

namespace {
MirrorObject& mirrorOf(const DizSpiegel& mirror) { return mirror.as<MirrorObject>(); }

// The room id is checked first, so a malformed one is reported as such even when the mirror has no
// encryption. The returned reference belongs to the mirror and must not outlive the handle.
crypto::RoomEncryption& cryptoOf(const DizSpiegel& mirror, const std::string& roomId) {
  requireRoomId(roomId);
  crypto::RoomEncryption* crypto = mirrorOf(mirror).crypto();
  if (!crypto) throw NativeError("Verschlüsselung ist in diesem Spiegel nicht verfügbar");
  return *crypto;
}
}  // namespace

// The dispatcher moves the decoded arguments into the handlers: taken by value, they are not copied.
// NOLINTBEGIN(performance-unnecessary-value-param)
void registerExchangeHandlers(Dispatcher& d) {
  // The number is a template argument and forms the contract with the client: changing one here
  // alone would send the client's call elsewhere.
  d.registerHandler<37>(
      [](DizSpiegel m, Text roomId) -> Opt<Text> { return ReadReceipts::ownReceipt(mirrorOf(m), roomId); });
  d.registerHandler<51>(
      [](DizSpiegel m, Text roomId) -> List<ReceiptRecord> { return ReadReceipts::ofRoom(mirrorOf(m), roomId); });
  d.registerHandler<53>([](DizSpiegel m, Text roomId, Text eventId, Bool isPublic) -> Unit {
    ReadReceipts::setReadMarker(mirrorOf(m), roomId, eventId, isPublic);
    return {};
  });
  // No serverCall is needed around this one, because fetch wraps its own requests; setReadMarker
  // above does the same.
  d.registerHandler<55>([](DizSpiegel m, Text source, Bool thumbnail, I32 width, I32 height) -> Bytes {
    return MediaFetch::fetch(mirrorOf(m), source, thumbnail, width, height);
  });
  d.registerHandler<62>([](DizSpiegel m) -> List<Text> { return RoomReads::roomsWithGaps(mirrorOf(m)); });
  d.registerHandler<63>(
      [](DizSpiegel m, Text roomId) -> Opt<RoomSummary> { return RoomReads::preview(mirrorOf(m), roomId); });
  // The key operations ask the server for device lists and send to devices: its refusals and
  // transport failures reach the client as their texts, like every other failure.
  d.registerHandler<68>([](DizSpiegel m, Text roomId) -> Unit {
    // The lambda returns a Unit because serverCall hands back its callback's value. Capturing by
    // reference works since m and roomId live until the handler returns.
    return serverCall("Raum vorbereiten", [&] {
      cryptoOf(m, roomId).prepare(roomId);
      return Unit{};
    });
  });
  d.registerHandler<91>([](DizSpiegel m, Text roomId) -> Bool {
    // cryptoOf runs inside the callback, so its checks take place within serverCall as well.
    return serverCall("Sitzung verwerfen", [&] { return cryptoOf(m, roomId).discardOutbound(roomId); });
  });
  d.registerHandler<73>([](DizSpiegel m, Text roomId) -> KeyRequestResult {
    return serverCall("Schlüssel nachholen", [&] { return cryptoOf(m, roomId).requestKeys(roomId); });
  });
  d.registerHandler<93>([](DizSpiegel m, Text roomId) -> List<SelfCheckFinding> {
    return serverCall("Befunde lesen", [&] { return cryptoOf(m, roomId).findings(roomId); });
  });
  // This operation has no mirror handle: the session and the user id arrive as arguments, so it
  // can be answered without an open mirror being passed in.
  d.registerHandler<124>([](Text session, Text ownUserId, Text payload) -> Opt<Text> {
    return crypto::PushDecryption::decrypt(session, ownUserId, payload);
  });
  d.registerHandler<29>([](DizSpiegel m, List<Text> userIds, Text type, Text content) -> Unit {
    DeviceMessages::sendToAllDevices(mirrorOf(m), userIds, type, content);
    return {};
  });
  // Unlike operation 29, which answers with Unit, this one passes a Bool on, so the client has to
  // look at the result as well as at errors.
  d.registerHandler<28>([](DizSpiegel m, Text userId, Text deviceId, Text type, Text content) -> Bool {
    return DeviceMessages::sendToDevice(mirrorOf(m), userId, deviceId, type, content);
  });
}
// NOLINTEND(performance-unnecessary-value-param)

}  // namespace diz::native
