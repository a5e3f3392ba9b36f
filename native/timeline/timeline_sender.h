// Sending for one mirror: events with local echoes in per-room order, edits, reactions, typing,
// cancelling, and files with tracked upload progress.
#pragma once

#include "net/matrix_client.h"
#include "runtime/native_types.h"
#include "timeline/send_queue.h"
#include "timeline/timeline_tuning.h"
#include "timeline/upload_tracker.h"

#include <functional>
#include <string>

namespace diz::native {

class TimelineStore;
namespace crypto {
class RoomEncryption;
}

struct FileSendRequest {
  std::string roomId;
  std::string fileName;
  std::string mimeType;
  std::string msgtype;
  Bytes bytes;
  Opt<I32> width, height, durationMs;
  std::string extraJson;
  Opt<Bytes> previewBytes;
  Opt<Text> previewMime;
  Opt<I32> previewWidth, previewHeight;
  Opt<Text> uploadId;
};

class TimelineSender {
 public:
  TimelineSender(const net::MatrixClient& client, std::string userId, const TimelineTuning& tuning,
                 TimelineStore& store, SendQueue::ChangeHandler onChange);

  // Answers the event id; NativeError on failure (the echo then shows "gescheitert").
  std::string send(const std::string& roomId, const std::string& type, const std::string& contentJson);
  std::string sendNow(const std::string& roomId, const std::string& type, const std::string& contentJson);
  void edit(const std::string& roomId, const std::string& eventId, const std::string& newText);
  // A second reaction with the same key by the own user is not sent again.
  void react(const std::string& roomId, const std::string& eventId, const std::string& key);
  void typing(const std::string& roomId, bool typing);
  bool cancel(const std::string& roomId, const std::string& transactionId);
  std::string sendFile(const FileSendRequest& request);
  Opt<UploadProgress> uploadProgress(const std::string& uploadId) { return m_uploads.progress(uploadId); }

  // Events of encrypted rooms leave as m.room.encrypted, their files as encrypted attachments.
  // Call once, before the first send; null: nothing is encrypted.
  void setEncryption(crypto::RoomEncryption* crypto);

  SendQueue& queue() { return m_queue; }
  void shutdown() { m_queue.shutdown(); }

 private:
  std::string upload(const Bytes& bytes, const std::string& fileName, const std::string& mimeType,
                     const Opt<Text>& uploadId, std::uint64_t offset, std::uint64_t grandTotal);

  const net::MatrixClient& m_client;
  const std::string m_userId;
  const TimelineTuning& m_tuning;
  TimelineStore& m_store;
  SendQueue m_queue;
  UploadTracker m_uploads;
  crypto::RoomEncryption* m_crypto = nullptr;
};

}  // namespace diz::native
