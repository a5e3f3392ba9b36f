#pragma once

#include "shared/http_client.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace diz::shared {

// The picture a theme names as its chat background: fetched through the app's HTTP client (https
// only, the client's deadlines and a cap on the picture's bytes), kept in the signed-in account's
// own folder under a name made from its address, and read from there while it is on disk. An
// address that is not https, an answer that is not a picture, or one that cannot be had gives
// none and one developer-log line; the caller then draws the theme's colour.
class ThemeImageCache {
 public:
  // The most bytes a background picture may have.
  static constexpr qint64 kMaxImageBytes = qint64(8) * 1024 * 1024;

  struct Parts {
    // The client the pictures come through; empty: one over the app's shared roots with the
    // picture cap.
    std::function<std::shared_ptr<HttpClient>()> client{};
    // The signed-in account's folder for the pictures (made if missing); none without an account.
    std::function<std::optional<QString>()> accountFolder{};
  };

  explicit ThemeImageCache(Parts parts);

  // The picture's file on disk, fetched first when it is not there yet; none as told above.
  // Never fails. Asks for one address meanwhile share one fetch.
  QCoro::Task<std::optional<QString>> localFile(QString address) const;

  // Where the picture of `address` is kept in `folder`.
  static QString fileIn(const QString& folder, const QString& address);
  // Whether the address may be fetched: https with a host.
  static bool isFetchable(const QUrl& address);

 private:
  struct State;
  std::shared_ptr<State> m_state;
};

// The account's picture folder under the app's data folder: the user id is not a file name, so
// the folder is named by its SHA-256.
QString themeImageFolderFor(const QString& dataFolder, const QString& userId);

}  // namespace diz::shared
