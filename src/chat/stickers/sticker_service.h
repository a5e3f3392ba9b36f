#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/json_fwd.h"
#include "backend/base/lifetime_token.h"
#include "chat/composer/chat_sending.h"
#include "shared/http_client.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class PreferencesStore;
}

namespace diz::chat {

struct Sticker {
  QString id;
  QString emoji;
  QString name;
  std::optional<QString> mxcUrl;
  StickerFormat format = StickerFormat::webp;
  std::optional<int> width;
  std::optional<int> height;
  // Set only while the sticker's file is on disk.
  std::optional<QString> localPath;
};

struct StickerPack {
  QString id;
  QString name;
  QString author;
  QString license = QStringLiteral("Free");
  QString iconEmoji;
  std::optional<QString> icon;
  QList<Sticker> stickers;
  int version = 1;
};

// The sticker packs of the maker's manifest: fetched once per process (retried with a growing
// delay on the backend's clock until one fetch succeeds), their files downloaded from the
// account's own home server into the sticker folder, the last manifest and the pack versions on
// disk kept in the preferences so that packs show from disk before the server answers.
class StickerService : public QObject {
  Q_OBJECT

 public:
  static inline const QString kManifestCacheKey = QStringLiteral("sticker_manifest_cache");
  static inline const QString kPackVersionsKey = QStringLiteral("sticker_pack_versions");
  // The preference that names another manifest address.
  static inline const QString kManifestUrlKey = QStringLiteral("diz_sticker_manifest_url");
  static inline const QString kManifestPath = QStringLiteral("/_stickers/manifest.json");

  using Download = std::function<QCoro::Task<std::optional<QByteArray>>(QString mxcUrl)>;

  struct Parts {
    // The manifest's address; it gets the installation's proof headers, never the account's token.
    QUrl manifestUrl;
    std::function<shared::HttpHeaders()> proofHeaders{};
    std::function<std::shared_ptr<shared::HttpClient>()> client{};
    // A sticker file from the signed-in account's home server; empty or none: not downloaded.
    Download download{};
    std::shared_ptr<backend::PreferencesStore> preferences{};
    // The documents folder + "/stickers".
    QString folder;
    backend::Clock clock{};
  };

  explicit StickerService(Parts parts, QObject* parent = nullptr);
  ~StickerService() override;

  // The app's service, none before the start installed it.
  static StickerService* installed();
  static void install(std::shared_ptr<StickerService> service);

  // Never fails; returns at once once the server answered in this process or while one runs.
  QCoro::Task<void> refresh();
  const QList<StickerPack>& packs() const { return m_packs; }
  int revision() const { return m_revision; }
  bool loadedFromServer() const { return m_loadedFromServer; }
  QUrl manifestUrl() const { return m_parts.manifestUrl; }
  int retryCount() const { return m_retryCount; }

  // The manifest address: VYNORA_STICKER_MANIFEST, else the preference, else the built-in host.
  static QUrl manifestUrlOf(const backend::PreferencesStore* preferences, const QString& builtInHost);
  // Letters, digits, "_" and "-", at most 64: what may name a folder or file.
  static bool isSafeId(const QString& id);
  // The packs of a manifest body; throws when it is unreadable (a pack or sticker without a text
  // id). Packs and stickers with an unsafe id are left out.
  static QList<StickerPack> parseManifest(const QByteArray& body);
  static QString extensionOf(StickerFormat format);
  // The sticker's file in the folder; none when the ids would leave it.
  static std::optional<QString> stickerPath(const QString& folder, const StickerPack& pack, const Sticker& sticker);
  // The retry delay after `retries` failed refreshes: 15 s × 2^n, at most 300 s.
  static std::chrono::seconds retryDelay(int retries);

 signals:
  void revisionChanged();

 private:
  QCoro::Task<bool> fetchRemotePacks();
  QCoro::Task<bool> downloadSticker(QString mxcUrl, QString path);
  void loadCachedPacks();
  void scheduleRetry();
  void replacePacks(QList<StickerPack> packs);

  Parts m_parts;
  QList<StickerPack> m_packs;
  bool m_loadedFromServer = false;
  // A manifest that cannot be had is logged once, not at every retry; a load from the server
  // logs the next failure again.
  bool m_failureLogged = false;
  bool m_busy = false;
  int m_retryCount = 0;
  quint64 m_retryGeneration = 0;
  int m_revision = 0;
  std::shared_ptr<shared::HttpClient> m_client;
  backend::LifetimeToken m_lifetime{"StickerService"};
};

}  // namespace diz::chat
