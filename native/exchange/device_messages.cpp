#include "exchange/device_messages.h"

#include "event/matrix_id.h"
#include "handle/mirror_object.h"
#include "net/json.h"
#include "runtime/native_error.h"
#include "timeline/server_call.h"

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
  bool printable = deviceId.size() <= kMaxDeviceIdBytes && deviceId != kAllDevices;
  for (const char c : deviceId) printable = printable && c > 0x20 && c < 0x7f;
  if (!printable) throw NativeError("Ungültige Geräte-ID");
}

void send(MirrorObject& mirror, const std::string& type, const Json& messages, const char* doing) {
  const net::MatrixClient& client = mirror.client();
  const std::string path = "/_matrix/client/v3/sendToDevice/" + net::MatrixClient::escape(type) + "/" +
                           net::MatrixClient::escape(client.newTransactionId());
  const Json body = {{"messages", messages}};
  serverCall(doing, [&] { return putWithRetries(client, path, body, TimelineTuning{}); });
}

}  // namespace

void DeviceMessages::sendToAllDevices(MirrorObject& mirror, const List<Text>& userIds, const std::string& type,
                                      const std::string& contentJson) {
  requireEventType(type);
  if (userIds.empty()) throw NativeError("Gerätenachricht: kein Empfänger");
  for (const Text& userId : userIds) requireUserId(userId);
  const Json content = parseContentObject(contentJson, "Inhalt der Gerätenachricht");
  Json messages = Json::object();
  for (const Text& userId : userIds) messages[userId] = Json{{kAllDevices, content}};
  send(mirror, type, messages, "Gerätenachricht senden");
}

bool DeviceMessages::sendToDevice(MirrorObject& mirror, const std::string& userId, const std::string& deviceId,
                                  const std::string& type, const std::string& contentJson) {
  requireUserId(userId);
  requireDeviceId(deviceId);
  requireEventType(type);
  const Json content = parseContentObject(contentJson, "Inhalt der Gerätenachricht");
  send(mirror, type, Json{{userId, Json{{deviceId, content}}}}, "Gerätenachricht senden");
  return true;
}

}  // namespace diz::native
