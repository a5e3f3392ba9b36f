// Messages to devices (operations 29 and 28), Olm-encrypted for each target device with a
// verified device key, sent as m.room.encrypted through PUT /sendToDevice.
#pragma once

#include "runtime/native_types.h"

#include <string>

namespace diz::native {

class MirrorObject;

class DeviceMessages {
 public:
  // The content to every device of each listed user. Every id is checked before the request;
  // NativeError with the server's text when it is refused, or when none of the users has a
  // device with verified keys.
  static void sendToAllDevices(MirrorObject& mirror, const List<Text>& userIds, const std::string& type,
                               const std::string& contentJson);
  // The content to one device of one user; true once the server took it for delivery, false
  // when the device has no verified keys or no Olm session could be made with it.
  static bool sendToDevice(MirrorObject& mirror, const std::string& userId, const std::string& deviceId,
                           const std::string& type, const std::string& contentJson);
};

}  // namespace diz::native
