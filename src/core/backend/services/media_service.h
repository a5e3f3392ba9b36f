#pragma once

#include "backend/base/json.h"
#include "base/text.h"
#include "bridge/native_handle.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace diz::backend {

class NativeSessionProvider;

// What a download names: the media source as the core reads it, {"url": mxc URI} for a plain
// file or {"file": encrypted-file description} for an encrypted one (the core decrypts).
struct MediaReference {
  Json source = Json::object();

  static MediaReference ofUri(const QString& mxcUri) { return MediaReference{Json{{"url", toStdString(mxcUri)}}}; }
  static MediaReference ofEncryptedFile(Json file) { return MediaReference{Json{{"file", std::move(file)}}}; }
};

// The backend's third service: media downloads and thumbnails through the mirror, uploads to
// the media repository on the native session. Nothing here fails: a miss answers none and is
// counted.
class MediaService {
 public:
  using HandleFunction = std::function<std::optional<bridge::DizSpiegel>()>;

  MediaService(NativeSessionProvider& sessions, HandleFunction mirrorHandle)
      : m_sessions(sessions), m_mirrorHandle(std::move(mirrorHandle)) {}

  NativeSessionProvider& sessions() const { return m_sessions; }

  QCoro::Task<std::optional<QByteArray>> fetch(MediaReference media, int width, int height, bool thumbnail);
  QCoro::Task<std::optional<QByteArray>> download(MediaReference media);
  QCoro::Task<std::optional<QByteArray>> thumbnail(MediaReference media, int width = 320, int height = 320);
  // The mxc URI of the stored bytes, or none.
  QCoro::Task<std::optional<QUrl>> upload(QByteArray bytes, QString fileName, std::optional<QString> mimeType);

 private:
  NativeSessionProvider& m_sessions;
  HandleFunction m_mirrorHandle;
};

}  // namespace diz::backend
