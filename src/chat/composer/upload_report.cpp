/*
 * Books uploaded media with the home server's storage endpoints and releases it again.
 * StorageReportService sends the requests, taking address, headers and HTTP client from a
 * StorageReportTarget. The free functions around it derive the media id from the mxc address and
 * choose the space or user to book on. reportUploadedMedia is the entry after a sent file and logs
 * failures, while recordStoredMedia and releaseStoredMedia let them reach the caller.
 */
#include "chat/composer/upload_report.h"

#include "backend/base/json.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/session/native_session_provider.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "log/dev_log.h"

namespace diz::chat {

StorageReportService::StorageReportService(StorageReportTarget target) : m_target(std::move(target)) {}

StorageReportTarget StorageReportService::targetOf(backend::AccountGraph& graph) {
  // The headers callback holds the account weakly, so a service that outlives the account does not
  // keep it alive; its requests then end without being sent.
  const std::weak_ptr<backend::AccountGraph> weak = graph.weak_from_this();
  StorageReportTarget target;
  target.homeServer = QUrl(graph.sessions().homeServer());
  target.headers = [weak]() -> std::optional<shared::HttpHeaders> {
    const std::shared_ptr<backend::AccountGraph> account = weak.lock();
    if (!account) return std::nullopt;
    // Read anew for each request, so a changed token takes effect without a new target.
    const std::optional<QString> token = account->mirrorService().accessToken();
    if (!token || token->isEmpty()) return std::nullopt;
    const std::function<QMap<QString, QString>()> proof = account->backendSlots().installationProofHeaders;
    shared::HttpHeaders headers = proof ? proof() : shared::HttpHeaders{};
    // Inserted after the proof headers, so these two values win over entries with the same key.
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token);
    return headers;
  };
  target.http = shared::newHttpClient();
  return target;
}

QCoro::Task<std::optional<shared::HttpResponse>> StorageReportService::post(const char* path, Json body) {
  // A copy in the coroutine frame keeps the HTTP client alive while the request is pending.
  const StorageReportTarget target = m_target;
  const std::optional<shared::HttpHeaders> headers = target.headers ? target.headers() : std::nullopt;
  if (!headers || !target.http || target.homeServer.isEmpty()) co_return std::nullopt;
  QUrl url = target.homeServer;
  // Trailing slashes go because the endpoint paths begin with one: a base path "/app/" gives
  // "/app/_diz/storage/report", and "/" becomes empty first.
  QString basePath = url.path();
  while (basePath.endsWith(QLatin1Char('/'))) basePath.chop(1);
  url.setPath(basePath + QLatin1String(path));
  co_return co_await target.http->post(url, QByteArray::fromStdString(body.dump()), *headers);
}

QCoro::Task<void> StorageReportService::report(qint64 bytes, QString mediaId, QString subjectType, QString subjectId) {
  Json body{{"media_id", toStdString(mediaId)},
            {"bytes", bytes},
            {"subject_type", toStdString(subjectType)},
            {"subject_id", toStdString(subjectId)}};
  const std::optional<shared::HttpResponse> response = co_await post(kStorageReportPath, std::move(body));
  // No response means that post() sent nothing, which counts as done rather than as an error.
  if (response && response->status != 200) {
    throw DizError(QStringLiteral("storage report failed: ") + QString::number(response->status));
  }
}

QCoro::Task<void> StorageReportService::release(QString mediaId) {
  Json body{{"media_id", toStdString(mediaId)}};
  const std::optional<shared::HttpResponse> response = co_await post(kStorageRemovePath, std::move(body));
  if (response && response->status != 200) {
    throw DizError(QStringLiteral("storage remove failed: ") + QString::number(response->status));
  }
}

// Holding the service by value keeps it alive across the wait, since reportMediaStorage takes only
// a reference.
QCoro::Task<void> recordStoredMedia(std::shared_ptr<StorageReportService> service, QUrl mxcUri, qint64 bytes,
                                    std::optional<backend::DizRoom> room) {
  if (!service) co_return;
  co_await reportMediaStorage(*service, std::move(mxcUri), bytes, room ? *room : backend::DizRoom{});
}

QCoro::Task<void> releaseStoredMedia(std::shared_ptr<StorageReportService> service, QUrl mxcUri) {
  const std::optional<QString> mediaId = mxcMediaId(mxcUri);
  if (!service || !mediaId) co_return;
  co_await service->release(*mediaId);
}

std::optional<QString> mxcMediaId(const QUrl& uri) {
  if (uri.scheme() != QLatin1String("mxc")) return std::nullopt;
  const QString path = uri.path();
  // Without a slash lastIndexOf gives -1 and the whole path is taken; a path ending in a slash
  // leaves nothing and yields none.
  const QString last = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  if (last.isEmpty()) return std::nullopt;
  return last;
}

QCoro::Task<void> reportMediaStorage(StorageReportService& service, QUrl mxcUri, qint64 bytes, backend::DizRoom room) {
  const std::optional<QString> mediaId = mxcMediaId(mxcUri);
  if (!mediaId) co_return;
  std::optional<QString> subject;
  // A space is booked on itself even when it has parents; any other room uses only the first of
  // its parent spaces, so one upload is booked once.
  if (room.isSpace) {
    subject = room.roomId;
  } else if (!room.parentSpaceIds.isEmpty()) {
    subject = room.parentSpaceIds.constFirst();
  }
  if (subject) {
    co_await service.report(bytes, *mediaId, QStringLiteral("space"), *subject);
  } else {
    co_await service.report(bytes, *mediaId, QStringLiteral("user"));
  }
}

// The rooms facade is held by reference in the parts, so the caller must keep it alive until this
// task ends.
QCoro::Task<void> reportUploadedMedia(UploadReportParts parts, QString roomId, std::optional<QString> eventId,
                                      qint64 bytes, bool evenOutsideSpaces) {
  if (!eventId || eventId->isEmpty() || bytes <= 0 || !parts.service) co_return;
  try {
    const std::optional<backend::DizRoom> room = parts.rooms.room(roomId);
    if (!room) co_return;
    if (!room->isSpace && room->parentSpaceIds.isEmpty() && !evenOutsideSpaces) co_return;
    // The media address is taken from the sent event, so an event without media ends the booking
    // here.
    const std::optional<backend::DizMessage> sent = co_await parts.rooms.fetchEvent(roomId, *eventId);
    if (!sent || !sent->media) co_return;
    co_await reportMediaStorage(*parts.service, sent->media->uri, bytes, *room);
  } catch (const std::exception& error) {
    log::devLog(QStringLiteral("Speicherbuchung: ") + QString::fromUtf8(error.what()));
  }
}

}  // namespace diz::chat
