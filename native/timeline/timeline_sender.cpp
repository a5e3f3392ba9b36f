/*
 * Turns calls for sending into room events and hands them to the send queue, which carries them to
 * the server. Arguments are checked and content is parsed or built first, so bad input fails
 * before anything is queued. Files take a longer way: their bytes are uploaded with tracked
 * progress, then a message that points at them goes through the same queue. Typing notices bypass
 * the queue. Encryption acts in two places, the queue's outgoing hook for events and sendFile for
 * the bytes, so both have to follow the same setting.
 */
#include "timeline/timeline_sender.h"

#include "crypto/attachment_encryption.h"
#include "crypto/room_encryption.h"
#include "runtime/native_error.h"
#include "timeline/file_message.h"
#include "timeline/server_call.h"
#include "timeline/timeline_store.h"

namespace diz::native {

// The queue is built from the member m_userId because the parameter has already been moved from by
// then. This relies on m_userId being declared before m_queue in the class.
TimelineSender::TimelineSender(const net::MatrixClient& client, std::string userId, const TimelineTuning& tuning,
                               TimelineStore& store, SendQueue::ChangeHandler onChange)
    : m_client(client),
      m_userId(std::move(userId)),
      m_tuning(tuning),
      m_store(store),
      m_queue(client, m_userId, tuning, std::move(onChange)),
      m_uploads(tuning) {}

// The pointer is kept both here and inside the queue's hook without being owned, so it must
// outlive both uses. Null clears both.
void TimelineSender::setEncryption(crypto::RoomEncryption* crypto) {
  m_crypto = crypto;
  if (!crypto) {
    m_queue.setOutgoing({});
    return;
  }
  m_queue.setOutgoing([crypto](const std::string& roomId, const std::string& type, const Json& content) {
    // Asked on each call instead of once, so a room that turns encrypted later is covered from
    // then on. The real type goes into the encryption too: a reaction leaves as m.room.encrypted.
    if (!crypto->isEncrypted(roomId)) return std::make_pair(type, content);
    return std::make_pair(std::string("m.room.encrypted"), crypto->encrypt(roomId, type, content));
  });
}

std::string TimelineSender::send(const std::string& roomId, const std::string& type, const std::string& contentJson) {
  requireNonEmpty(roomId, "Raum-ID");
  requireNonEmpty(type, "Ereignistyp");
  const Json content = parseContentObject(contentJson, "Inhalt");
  return m_queue.send(roomId, type, content);
}

std::string TimelineSender::sendNow(const std::string& roomId, const std::string& type,
                                    const std::string& contentJson) {
  requireNonEmpty(roomId, "Raum-ID");
  requireNonEmpty(type, "Ereignistyp");
  const Json content = parseContentObject(contentJson, "Inhalt");
  return m_queue.sendNow(roomId, type, content);
}

void TimelineSender::edit(const std::string& roomId, const std::string& eventId, const std::string& newText) {
  requireNonEmpty(roomId, "Raum-ID");
  requireNonEmpty(eventId, "Ereignis-ID");
  // The outer body is the fallback for clients that do not know edits, the inner one is the
  // replacing text: for "Hallo" they are "* Hallo" and "Hallo".
  Json content{{"msgtype", "m.text"},
               {"body", "* " + newText},
               {"m.new_content", {{"msgtype", "m.text"}, {"body", newText}}},
               {"m.relates_to", {{"rel_type", kReplace}, {"event_id", eventId}}}};
  checkContentSize(content, "Bearbeitung");
  m_queue.send(roomId, "m.room.message", content);
}

void TimelineSender::react(const std::string& roomId, const std::string& eventId, const std::string& key) {
  requireNonEmpty(roomId, "Raum-ID");
  requireNonEmpty(eventId, "Ereignis-ID");
  requireNonEmpty(key, "Reaktion");
  // relationsOf leaves out redacted events, so a reaction the user has withdrawn can be sent
  // again.
  for (const TimelineEvent& r : serverCall("Reagieren", [&] { return m_store.relationsOf(roomId, eventId); })) {
    if (r.relType == kAnnotation && r.reactionKey == key && r.sender == m_userId) return;
  }
  // A reaction still on its way is not in the store yet and is found among the echoes instead. A
  // failed echo does not count, otherwise it would block another try.
  for (const SendQueue::Echo& echo : m_queue.echoes(roomId)) {
    const TimelineEvent& e = echo.event;
    if (echo.state != DizSendezustand::gescheitert && e.relType == kAnnotation && e.relTarget == eventId &&
        e.reactionKey == key) {
      return;
    }
  }
  const Json content{{"m.relates_to", {{"rel_type", kAnnotation}, {"event_id", eventId}, {"key", key}}}};
  checkContentSize(content, "Reaktion");
  m_queue.send(roomId, "m.reaction", content);
}

void TimelineSender::typing(const std::string& roomId, bool typing) {
  requireNonEmpty(roomId, "Raum-ID");
  Json body{{"typing", typing}};
  // In milliseconds: the server ends the notice by itself after 30 seconds if no stop follows. A
  // stop needs no timeout.
  if (typing) body["timeout"] = 30000;
  serverCall("Tippen", [&] {
    net::CallOptions options;
    options.timeout = m_tuning.requestTimeout;
    m_client.put("/_matrix/client/v3/rooms/" + net::MatrixClient::escape(roomId) + "/typing/" +
                     net::MatrixClient::escape(m_userId),
                 body, options);
  });
}

bool TimelineSender::cancel(const std::string& roomId, const std::string& transactionId) {
  return m_queue.cancel(roomId, transactionId);
}

std::string TimelineSender::upload(const Bytes& bytes, const std::string& fileName, const std::string& mimeType,
                                   const Opt<Text>& uploadId, std::uint64_t offset, std::uint64_t grandTotal) {
  net::CallOptions options;
  options.timeout = m_tuning.uploadTimeout;
  if (uploadId) {
    // The offset places this part within the whole upload. With a file of 1000 bytes and a preview
    // of 200, 50 sent bytes of the preview report 1050 of 1200.
    options.onUploadProgress = [this, id = *uploadId, offset, grandTotal](std::uint64_t sent, std::uint64_t) {
      m_uploads.update(id, offset + sent, grandTotal);
    };
  }
  const std::string data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return m_client.upload(data, fileName, mimeType.empty() ? "application/octet-stream" : mimeType, options);
}

std::string TimelineSender::sendFile(const FileSendRequest& r) {
  requireNonEmpty(r.roomId, "Raum-ID");
  requireNonEmpty(r.fileName, "Dateiname");
  requireNonEmpty(r.msgtype, "Nachrichtentyp");
  // Parsed before the progress entry starts, so bad extra content leaves no unfinished upload
  // behind.
  const Json extra = r.extraJson.empty() ? Json::object() : parseContentObject(r.extraJson, "Zusatzinhalt");
  const bool withPreview = r.previewBytes && !r.previewBytes->empty();
  const std::uint64_t total = r.bytes.size() + (withPreview ? r.previewBytes->size() : 0);
  if (r.uploadId) m_uploads.start(*r.uploadId, total);

  FileMessageInput input;
  input.fileName = r.fileName;
  input.mimeType = r.mimeType;
  input.msgtype = r.msgtype;
  input.size = r.bytes.size();
  input.width = r.width;
  input.height = r.height;
  input.durationMs = r.durationMs;
  // In an encrypted room the server only ever sees the encrypted bytes, and no file name: the
  // name lives only inside the encrypted event.
  const bool encrypted = m_crypto && m_crypto->isEncrypted(r.roomId);
  std::optional<Json> fileDescription;
  std::optional<Json> previewDescription;
  auto uploadOne = [&](const Bytes& bytes, const std::string& name, const std::string& mime, std::uint64_t offset,
                       std::optional<Json>& description) {
    if (!encrypted) return upload(bytes, name, mime, r.uploadId, offset, total);
    crypto::EncryptedAttachment sealed =
        crypto::AttachmentEncryption::encrypt(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const Bytes cipher(sealed.cipherText.begin(), sealed.cipherText.end());
    std::string url = upload(cipher, {}, "application/octet-stream", r.uploadId, offset, total);
    // The address belongs inside the description because an encrypted event carries no plain url
    // beside it.
    sealed.description["url"] = url;
    description = std::move(sealed.description);
    return url;
  };
  try {
    input.url = uploadOne(r.bytes, r.fileName, r.mimeType, 0, fileDescription);
    if (withPreview) {
      FileMessageInput::Thumbnail thumb;
      thumb.mimeType = r.previewMime.value_or("image/jpeg");
      thumb.size = r.previewBytes->size();
      thumb.width = r.previewWidth;
      thumb.height = r.previewHeight;
      thumb.url =
          uploadOne(*r.previewBytes, "thumbnail-" + r.fileName, thumb.mimeType, r.bytes.size(), previewDescription);
      input.thumbnail = std::move(thumb);
    }
  } catch (...) {
    // File and preview share one progress entry, so a failed preview fails the whole upload even
    // when the file itself has arrived.
    if (r.uploadId) m_uploads.fail(*r.uploadId);
    rethrowAsNativeError("Datei hochladen");
  }
  if (r.uploadId) m_uploads.finish(*r.uploadId);
  Json content = FileMessage::content(input, extra);
  if (fileDescription) {
    // FileMessage::content was given the plain address; here the "file" object takes its place,
    // and the same happens to the preview in "info" below.
    content.erase("url");
    content["file"] = std::move(*fileDescription);
  }
  if (previewDescription) {
    Json& info = content["info"];
    info.erase("thumbnail_url");
    info["thumbnail_file"] = std::move(*previewDescription);
  }
  checkContentSize(content, "Dateinachricht");
  return m_queue.send(r.roomId, "m.room.message", content);
}

}  // namespace diz::native
