/*
 * Sends Olm-encrypted messages to devices, either to all known devices of several users or to a
 * single one. Both paths check the arguments and parse the content first, then fetch the mirror's
 * encryption, look up the devices and pass them to the shared sendEncrypted. They differ in how
 * they report: sendToAllDevices throws when no device is found and only logs those left out, while
 * sendToDevice answers false in both cases.
 */
#include "exchange/device_messages.h"

#include "crypto/device_encryption.h"
#include "event/matrix_id.h"
#include "handle/mirror_object.h"
#include "net/json.h"
#include "runtime/native_error.h"
#include "runtime/native_log.h"
#include "timeline/server_call.h"

#include <vector>

namespace diz::native {

namespace {

constexpr std::size_t kMaxTypeBytes = 255;
constexpr std::size_t kMaxDeviceIdBytes = 255;
constexpr const char* kAllDevices = "*";

void requireEventType(const std::string& type) {
  requireNonEmpty(type, "Nachrichtentyp");
  if (type.size() > kMaxTypeBytes) throw NativeError("Nachrichtentyp ist zu lang");
}

// Device ids are opaque: printable ASCII without blanks; "*" would address every device.
void requireDeviceId(const std::string& deviceId) {
  requireNonEmpty(deviceId, "Geräte-ID");
  // "*" is itself printable ASCII, so the character test below would let it through; it has to be
  // excluded by name.
  bool printable = deviceId.size() <= kMaxDeviceIdBytes && deviceId != kAllDevices;
  for (const char c : deviceId) printable = printable && c > 0x20 && c < 0x7f;
  if (!printable) throw NativeError("Ungültige Geräte-ID");
}

// Throws when the mirror has no encryption, so callers can use the reference without a null check.
crypto::DeviceEncryption& encryptionOf(MirrorObject& mirror) {
  crypto::DeviceEncryption* encryption = mirror.encryption();
  if (!encryption) throw NativeError("Gerätenachricht: Verschlüsselung nicht bereit");
  return *encryption;
}

// Olm-encrypted to each device; the devices left out are logged.
void sendEncrypted(crypto::DeviceEncryption& encryption, const std::vector<crypto::DeviceIdentity>& devices,
                   const std::string& type, const Json& content, std::size_t* leftOut) {
  // The answer lists the devices that got no message. Missing some is no error here: each is
  // logged, and leftOut carries the count to a caller that passes a pointer.
  const std::vector<crypto::DeviceIdentity> missed =
      serverCall("Gerätenachricht senden", [&] { return encryption.sendEncrypted(devices, type, content); });
  for (const crypto::DeviceIdentity& d : missed) {
    nativeLog("Gerätenachricht " + type + " an " + d.userId + " (" + d.deviceId +
              ") nicht verschlüsselt: keine Sitzung");
  }
  if (leftOut) *leftOut = missed.size();
}

}  // namespace

void DeviceMessages::sendToAllDevices(MirrorObject& mirror, const List<Text>& userIds, const std::string& type,
                                      const std::string& contentJson) {
  requireEventType(type);
  if (userIds.empty()) throw NativeError("Gerätenachricht: kein Empfänger");
  // Every id is checked before the first server call, so one malformed recipient stops the whole
  // message and nobody receives a part of it.
  for (const Text& userId : userIds) requireUserId(userId);
  const Json content = parseContentObject(contentJson, "Inhalt der Gerätenachricht");
  crypto::DeviceEncryption& encryption = encryptionOf(mirror);
  const std::vector<std::string> users(userIds.begin(), userIds.end());
  const std::vector<crypto::DeviceIdentity> devices =
      serverCall("Geräte der Empfänger", [&] { return encryption.devicesOf(users); });
  // Only an entirely empty list is an error; a recipient without devices goes unnoticed as long as
  // another one has some.
  if (devices.empty()) throw NativeError("Gerätenachricht: kein Gerät der Empfänger hat Geräteschlüssel");
  sendEncrypted(encryption, devices, type, content, nullptr);
}

bool DeviceMessages::sendToDevice(MirrorObject& mirror, const std::string& userId, const std::string& deviceId,
                                  const std::string& type, const std::string& contentJson) {
  requireUserId(userId);
  requireDeviceId(deviceId);
  requireEventType(type);
  const Json content = parseContentObject(contentJson, "Inhalt der Gerätenachricht");
  crypto::DeviceEncryption& encryption = encryptionOf(mirror);
  const std::vector<crypto::DeviceIdentity> devices =
      serverCall("Geräte des Empfängers", [&] { return encryption.devicesOf({userId}); });
  std::vector<crypto::DeviceIdentity> target;
  for (const crypto::DeviceIdentity& d : devices) {
    // The lookup covers the whole user, so the list is narrowed to the one device before anything
    // is encrypted.
    if (d.deviceId == deviceId) target.push_back(d);
  }
  // An unknown device is an expected outcome and gives false, unlike malformed arguments or
  // missing encryption, which throw.
  if (target.empty()) {
    nativeLog("Gerätenachricht " + type + ": " + userId + " (" + deviceId + ") hat keine geprüften Geräteschlüssel");
    return false;
  }
  std::size_t leftOut = 0;
  sendEncrypted(encryption, target, type, content, &leftOut);
  // With one target, leftOut is 1 when no session could be used, and the result is then false.
  return leftOut == 0;
}

}  // namespace diz::native
