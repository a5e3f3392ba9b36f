// Messages to devices (operations 29 and 28): PUT /sendToDevice/{type}/{txnId} with a
// transaction id made here, repeated with the same id after a transient failure so that the
// server delivers it once.
#pragma once

#include "runtime/native_types.h"

#include <string>

namespace diz::native {

class MirrorObject;

class DeviceMessages {
 public:
  // The content to every device ("*") of each listed user. Every id is checked before the
  // request; NativeError with the server's text when it is refused.
  static void sendToAllDevices(MirrorObject& mirror, const List<Text>& userIds, const std::string& type,
                               const std::string& contentJson);
  // The content to one device of one user; true once the server took it for delivery.
  static bool sendToDevice(MirrorObject& mirror, const std::string& userId, const std::string& deviceId,
                           const std::string& type, const std::string& contentJson);
};

}  // namespace diz::native
