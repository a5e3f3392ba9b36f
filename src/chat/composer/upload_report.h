#pragma once

// The storage booking of every upload: the uploaded file's media id and size go to the app
// server, booked on the room's space (or on the user outside spaces, where asked). The request
// carries the account's token, so it goes only to the account's own home server.

#include "backend/base/backend_models.h"
#include "backend/base/json_fwd.h"
#include "shared/http_client.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class AccountGraph;
class RoomsFacade;
}  // namespace diz::backend

namespace diz::chat {

inline constexpr char kStorageReportPath[] = "/_diz/storage/report";
inline constexpr char kStorageRemovePath[] = "/_diz/storage/remove";

// Where a report goes: the account's home server, its request headers (with the token; none
// without a signed-in token) and one HTTP client.
struct StorageReportTarget {
  QUrl homeServer;
  std::function<std::optional<shared::HttpHeaders>()> headers;
  std::shared_ptr<shared::HttpClient> http;
};

class StorageReportService {
 public:
  explicit StorageReportService(StorageReportTarget target);
  // The graph's account: its home server, the installation's proof headers and its token.
  static StorageReportTarget targetOf(backend::AccountGraph& graph);

  // Nothing without a token; any status but 200 fails with "storage report failed: " + status.
  QCoro::Task<void> report(qint64 bytes, QString mediaId, QString subjectType, QString subjectId = {});
  // Asks for the stored file to be released: {"media_id"}; nothing without a token; any status
  // but 200 fails with "storage remove failed: " + status.
  QCoro::Task<void> release(QString mediaId);

 private:
  // None when nothing was sent (no token).
  QCoro::Task<std::optional<shared::HttpResponse>> post(const char* path, Json body);

  StorageReportTarget m_target;
};

// The last path segment of an "mxc" URI; none for any other.
std::optional<QString> mxcMediaId(const QUrl& uri);

// Booked on the room when it is a space, else on its first parent space, else on the user.
QCoro::Task<void> reportMediaStorage(StorageReportService& service, QUrl mxcUri, qint64 bytes, backend::DizRoom room);

// A plugin attachment's file booked as stored (`recordStoredMedia`): the room looked up on the
// account's rooms (unknown: booked on the user), then reportMediaStorage.
QCoro::Task<void> recordStoredMedia(std::shared_ptr<StorageReportService> service, QUrl mxcUri, qint64 bytes,
                                    std::optional<backend::DizRoom> room);
// Its file released; nothing for an address without a media id. Failures are passed on.
QCoro::Task<void> releaseStoredMedia(std::shared_ptr<StorageReportService> service, QUrl mxcUri);

struct UploadReportParts {
  backend::RoomsFacade& rooms;
  std::shared_ptr<StorageReportService> service;
};

// After a sent file: fetches the event for its media address and reports it. Nothing without
// event id, for no bytes, an unknown room or, unless `evenOutsideSpaces`, a room outside spaces.
// Never fails.
QCoro::Task<void> reportUploadedMedia(UploadReportParts parts, QString roomId, std::optional<QString> eventId,
                                      qint64 bytes, bool evenOutsideSpaces = false);

}  // namespace diz::chat
