/*
 * Media reads go to the core through the mirror handle, uploads through the native session, and a
 * failed core call becomes an empty result. download and thumbnail both end in fetch, which needs
 * a session as well as a mirror handle before it calls the core. ObjectGone is rethrown on both
 * paths, so it reaches the caller instead of passing for a miss.
 */
#include "backend/services/media_service.h"

#include "backend/base/error_text.h"
#include "backend/base/lifetime_token.h"
#include "backend/session/native_calls.h"
#include "backend/session/native_session_provider.h"
#include "base/text.h"
#include "bridge/operations.h"
#include "log/debug_log.h"

namespace diz::backend {

namespace {

const QString kFetchKey = QStringLiteral("medien:holen");

}  // namespace

QCoro::Task<std::optional<QByteArray>> MediaService::fetch(MediaReference media, int width, int height,
                                                           bool thumbnail) {
  // Only locals are read after the waits: the handle is read before the session is asked for,
  // since the session may take its time.
  const std::optional<bridge::DizSpiegel> handle = m_mirrorHandle ? m_mirrorHandle() : std::nullopt;
  const std::optional<bridge::DizSession> session = co_await m_sessions.session();
  if (!session || !handle) {
    log::DebugLog::instance().recordFallback(kFetchKey, QStringLiteral("kein Spiegel"));
    co_return std::nullopt;
  }
  std::optional<QString> failure;
  try {
    const QString sourceJson = toQString(media.source.dump());
    // The core call takes the thumbnail flag before the sizes, unlike fetch, whose flag comes
    // last.
    QByteArray bytes = co_await bridge::nativeFetchMedia(*handle, sourceJson, thumbnail, width, height);
    log::DebugLog::instance().recordNative(kFetchKey);
    co_return bytes;
  } catch (const ObjectGone&) {
    throw;
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  log::DebugLog::instance().recordFallback(kFetchKey, failure);
  co_return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> MediaService::download(MediaReference media) {
  co_return co_await fetch(std::move(media), 0, 0, false);
}

QCoro::Task<std::optional<QByteArray>> MediaService::thumbnail(MediaReference media, int width, int height) {
  co_return co_await fetch(std::move(media), width, height, true);
}

QCoro::Task<std::optional<QUrl>> MediaService::upload(QByteArray bytes, QString fileName,
                                                      std::optional<QString> mimeType) {
  const QString mime = mimeType.value_or(QString());
  // The lambda holds its own copies, so the operation does not depend on upload's parameters when
  // runNative calls it with a session.
  std::function<QCoro::Task<QString>(bridge::DizSession)> op = [bytes, fileName, mime](bridge::DizSession session) {
    return bridge::nativeUpload(std::move(session), bytes, fileName, mime);
  };
  try {
    const QString uri = co_await runNative<QString>(m_sessions, QStringLiteral("upload"), std::move(op));
    QUrl url(uri, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty()) co_return url;
  } catch (const ObjectGone&) {
    throw;
  } catch (...) {
    // runNative has counted the failure.
  }
  co_return std::nullopt;
}

}  // namespace diz::backend
