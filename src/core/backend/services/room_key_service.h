#pragma once

#include <QCoroTask>
#include <QString>

namespace diz::backend {

// What a key request for one room achieved.
struct MissingKeysResult {
  int stillMissing = 0;
  int recovered = 0;
  // The keys this request asked the senders for.
  int requested = 0;

  bool operator==(const MissingKeysResult&) const = default;
};

// The room-key half of the crypto service that the chat uses for undecryptable messages. The
// native core's default is CryptoService; a fuller encryption service can take its place.
class RoomKeyService {
 public:
  virtual ~RoomKeyService() = default;

  // Asks the senders of the room's undecryptable messages for their keys. Nothing missing and
  // nothing recovered when no native side comes up in time; a native failure is counted, noted
  // and passed on.
  virtual QCoro::Task<MissingKeysResult> requestMissingKeys(QString roomId) = 0;
  // Writes why the room's keys are still missing into the DebugLog; never fails.
  virtual QCoro::Task<void> describeUndecryptable(QString roomId) = 0;
  // Prepares the room's keys for an encrypted chat that opens, then describes what is missing;
  // never fails.
  virtual QCoro::Task<void> prepareRoom(QString roomId) = 0;
};

}  // namespace diz::backend
