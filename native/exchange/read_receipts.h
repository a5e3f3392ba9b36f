// Read receipts as the sync stored them (operations 37 and 51) and moving the own read marker
// (operation 53).
#pragma once

#include "runtime/native_types.h"

#include <string>

namespace diz::native {

class MirrorObject;

class ReadReceipts {
 public:
  // The event id of the own newest receipt in the room; none when the sync brought none.
  static Opt<Text> ownReceipt(MirrorObject& mirror, const std::string& roomId);
  // Each user's newest receipt in the room (public ones, and the own private one), by user id.
  static List<ReceiptRecord> ofRoom(MirrorObject& mirror, const std::string& roomId);
  // POST /rooms/{roomId}/read_markers: m.fully_read and the receipt (m.read, or m.read.private
  // when not public) at the event. NativeError with the server's text when refused.
  static void setReadMarker(MirrorObject& mirror, const std::string& roomId, const std::string& eventId, bool isPublic);
};

}  // namespace diz::native
