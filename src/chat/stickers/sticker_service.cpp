/*
 * Keeps the app's sticker packs: it fetches a manifest over HTTP, downloads the sticker files into
 * a folder and publishes the packs that have at least one file on disk. refresh is the entry and
 * lets one fetch run at a time; once the server's answer has been taken over, further calls do
 * nothing. When a fetch fails, packs are built from the manifest kept in the preferences and the
 * files already there, and another refresh is scheduled with a growing delay. Fetches check a
 * lifetime guard after their awaits, as the service can be destroyed while a request is under way.
 */
#include "chat/stickers/sticker_service.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/storage/preferences_store.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "log/dev_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <utility>

namespace diz::chat {

namespace {

const QString kStickerTag = QStringLiteral("Sticker");
constexpr int kMaxRetryExponent = 5;
constexpr std::chrono::seconds kFirstRetry{15};
constexpr std::chrono::seconds kLongestRetry{300};

// A function-local static, so the slot exists before its first use whatever the order of static
// initialization.
std::shared_ptr<StickerService>& installedService() {
  static std::shared_ptr<StickerService> service;
  return service;
}

QString manifestText(const Json& object, const char* key, const QString& fallback) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? toQString(it->get<std::string>()) : fallback;
}

// Fractions, numeric strings and missing fields all give none, which leaves the default to the
// caller.
std::optional<int> manifestInt(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<int>();
}

// Unlike the other fields an id has no fallback: a missing one throws and thereby rejects the
// whole manifest.
QString manifestId(const Json& object, const char* what) {
  const auto it = object.find("id");
  if (it == object.end() || !it->is_string()) throw DizError(QString::fromLatin1(what) + QStringLiteral(" ohne id"));
  return toQString(it->get<std::string>());
}

// Unknown or missing formats count as webp.
StickerFormat stickerFormatOf(const Json& sticker) {
  const QString format = manifestText(sticker, "format", QString());
  if (format == QLatin1String("lottie")) return StickerFormat::lottie;
  if (format == QLatin1String("png")) return StickerFormat::png;
  return StickerFormat::webp;
}

// Trailing slashes go first, so a host with or without them gives the same address.
QString builtInManifest(const QString& host) {
  QString base = host;
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base + StickerService::kManifestPath;
}

}  // namespace

StickerService::StickerService(Parts parts, QObject* parent) : QObject(parent), m_parts(std::move(parts)) {}

StickerService::~StickerService() = default;

StickerService* StickerService::installed() { return installedService().get(); }

// Replaces the shared instance and drops this slot's hold on the former one. installed() hands out
// a bare pointer, so it does not keep a service alive across such a change.
void StickerService::install(std::shared_ptr<StickerService> service) { installedService() = std::move(service); }

// The environment variable wins over the stored preference, and that over the built-in host; an
// empty value falls through to the next source.
QUrl StickerService::manifestUrlOf(const backend::PreferencesStore* preferences, const QString& builtInHost) {
  QString address = qEnvironmentVariable("VYNORA_STICKER_MANIFEST");
  if (address.isEmpty() && preferences) address = preferences->getString(kManifestUrlKey).value_or(QString());
  if (address.isEmpty()) address = builtInManifest(builtInHost);
  return QUrl(address);
}

// The ids become folder and file names, so a slash or a dot does not match.
bool StickerService::isSafeId(const QString& id) {
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
  return pattern.match(id).hasMatch();
}

QString StickerService::extensionOf(StickerFormat format) {
  switch (format) {
    case StickerFormat::lottie: return QStringLiteral(".json");
    case StickerFormat::png: return QStringLiteral(".png");
    case StickerFormat::webp: break;
  }
  return QStringLiteral(".webp");
}

std::optional<QString> StickerService::stickerPath(const QString& folder, const StickerPack& pack,
                                                   const Sticker& sticker) {
  if (!isSafeId(pack.id) || !isSafeId(sticker.id)) return std::nullopt;
  const QString root = QDir::cleanPath(QDir(folder).absolutePath());
  const QString path =
      QDir::cleanPath(root + QLatin1Char('/') + pack.id + QLatin1Char('/') + sticker.id + extensionOf(sticker.format));
  // The ids are checked; the path is checked as well, so nothing can leave the folder.
  if (!path.startsWith(root + QLatin1Char('/'))) return std::nullopt;
  return path;
}

// Doubles from 15 s and is capped: retries 0 to 4 give 15, 30, 60, 120 and 240 s, and from 5 on
// 480 s is cut to 300 s. Clamping the exponent also keeps the shift small however often the fetch
// has failed.
std::chrono::seconds StickerService::retryDelay(int retries) {
  const int n = std::clamp(retries, 0, kMaxRetryExponent);
  return std::clamp(kFirstRetry * (1 << n), kFirstRetry, kLongestRetry);
}

// Two levels of strictness: broken JSON, entries that are not objects and missing ids throw and
// lose the whole manifest, while an id with forbidden characters only drops its own pack or
// sticker. A manifest without a pack list gives an empty result.
QList<StickerPack> StickerService::parseManifest(const QByteArray& body) {
  const Json manifest = Json::parse(body.toStdString());
  if (!manifest.is_object()) throw DizError(QStringLiteral("Manifest ist kein Objekt"));
  QList<StickerPack> packs;
  const auto list = manifest.find("packs");
  if (list == manifest.end() || !list->is_array()) return packs;
  for (const Json& entry : *list) {
    if (!entry.is_object()) throw DizError(QStringLiteral("Paket ist kein Objekt"));
    StickerPack pack;
    pack.id = manifestId(entry, "Paket");
    pack.name = manifestText(entry, "name", QString());
    pack.author = manifestText(entry, "author", QString());
    pack.license = manifestText(entry, "license", QStringLiteral("Free"));
    pack.iconEmoji = manifestText(entry, "icon_emoji", QString());
    // operator[] on a const Json needs an existing key, hence the contains check first.
    if (entry.contains("icon") && entry["icon"].is_string()) pack.icon = toQString(entry["icon"].get<std::string>());
    pack.version = manifestInt(entry, "version").value_or(1);
    if (const auto stickers = entry.find("stickers"); stickers != entry.end() && stickers->is_array()) {
      for (const Json& item : *stickers) {
        if (!item.is_object()) throw DizError(QStringLiteral("Sticker ist kein Objekt"));
        Sticker sticker;
        sticker.id = manifestId(item, "Sticker");
        sticker.emoji = manifestText(item, "emoji", QString());
        sticker.name = manifestText(item, "name", QString());
        if (item.contains("mxc_url") && item["mxc_url"].is_string()) {
          sticker.mxcUrl = toQString(item["mxc_url"].get<std::string>());
        }
        sticker.format = stickerFormatOf(item);
        sticker.width = manifestInt(item, "width");
        sticker.height = manifestInt(item, "height");
        if (!isSafeId(sticker.id)) {
          log::devLog(kStickerTag, QStringLiteral("Sticker mit unzulässiger Kennung übergangen"));
          continue;
        }
        pack.stickers.append(sticker);
      }
    }
    // Tested after the stickers were read, so a malformed sticker throws even in a pack that would
    // be skipped here.
    if (!isSafeId(pack.id)) {
      log::devLog(kStickerTag, QStringLiteral("Paket mit unzulässiger Kennung übergangen"));
      continue;
    }
    packs.append(pack);
  }
  return packs;
}

// The one place that sets m_packs: the list is in place before the signal, so a listener that
// reads it sees the new packs.
void StickerService::replacePacks(QList<StickerPack> packs) {
  m_packs = std::move(packs);
  ++m_revision;
  emit revisionChanged();
}

QCoro::Task<void> StickerService::refresh() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (m_loadedFromServer || m_busy) co_return;
  m_busy = true;
  // Outdates a retry that is still waiting, since this run takes its place.
  ++m_retryGeneration;
  bool fetched = false;
  try {
    fetched = co_await fetchRemotePacks();
    guard.check();
  } catch (const backend::ObjectGone&) {
    // m_busy is left alone on this path, because the service itself may be gone.
    throw;
  } catch (...) {
    m_busy = false;
    throw;
  }
  if (fetched) {
    m_retryCount = 0;
  } else {
    // The cache only fills an empty list; packs already shown are not replaced by it.
    if (m_packs.isEmpty()) loadCachedPacks();
    scheduleRetry();
  }
  m_busy = false;
}

QCoro::Task<bool> StickerService::fetchRemotePacks() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  try {
    if (!m_client) {
      m_client = m_parts.client ? m_parts.client() : std::shared_ptr<shared::HttpClient>(shared::newHttpClient());
    }
    // The local pointer keeps the client alive for the length of the request.
    const std::shared_ptr<shared::HttpClient> client = m_client;
    shared::HttpHeaders headers = m_parts.proofHeaders ? m_parts.proofHeaders() : shared::HttpHeaders{};
    headers.insert(QStringLiteral("User-Agent"), QStringLiteral("DIZMessenger/Vynora"));
    const shared::HttpResponse response = co_await client->get(m_parts.manifestUrl, headers);
    guard.check();
    if (response.status != 200) {
      // exchange returns the old flag, so only the first failure of a series is logged; a
      // successful fetch arms it again.
      if (!std::exchange(m_failureLogged, true)) {
        log::devLog(kStickerTag, QStringLiteral("Manifest: HTTP ") + QString::number(response.status));
      }
      co_return false;
    }
    const QList<StickerPack> manifest = parseManifest(response.body);
    // An empty manifest is an answer and not a failure: no retry follows, and the packs held so
    // far as well as the stored manifest stay as they are.
    if (manifest.isEmpty()) {
      m_loadedFromServer = true;
      m_failureLogged = false;
      co_return true;
    }
    const std::shared_ptr<backend::PreferencesStore> preferences = m_parts.preferences;
    Json versions = Json::object();
    if (preferences) {
      // Stored before the downloads, so loadCachedPacks can work with this manifest even when no
      // sticker arrives in this run.
      preferences->setString(kManifestCacheKey, QString::fromUtf8(response.body));
      // Parsed without exceptions: unreadable text gives a value that is no object, and all packs
      // then count as not yet stored.
      const Json stored =
          Json::parse(toStdString(preferences->getString(kPackVersionsKey).value_or(QString())), nullptr, false);
      if (stored.is_object()) versions = stored;
    }
    QDir().mkpath(m_parts.folder);
    QList<StickerPack> kept;
    Json noted = Json::object();
    for (const StickerPack& pack : manifest) {
      const std::string key = toStdString(pack.id);
      const int storedVersion =
          versions.contains(key) && versions[key].is_number_integer() ? versions[key].get<int>() : 0;
      // A pack with no stored version counts as 0 and a manifest entry without one as 1, so a new
      // pack is always downloaded. With 2 stored and 3 in the manifest, files already on disk are
      // fetched again.
      const bool needsUpdate = storedVersion < pack.version;
      StickerPack keptPack = pack;
      keptPack.stickers.clear();
      for (const Sticker& sticker : pack.stickers) {
        if (!sticker.mxcUrl) continue;
        const std::optional<QString> path = stickerPath(m_parts.folder, pack, sticker);
        if (!path) continue;
        bool onDisk = !needsUpdate && QFile::exists(*path);
        if (!onDisk) {
          onDisk = co_await downloadSticker(*sticker.mxcUrl, *path);
          guard.check();
        }
        // A sticker without a file is left out, but the rest of its pack goes on.
        if (!onDisk) continue;
        Sticker keptSticker = sticker;
        keptSticker.localPath = *path;
        keptPack.stickers.append(keptSticker);
      }
      if (keptPack.stickers.isEmpty()) continue;
      // noted starts empty rather than from the old versions, so a pack that is not kept loses its
      // entry and is downloaded in full when it next appears.
      noted[key] = pack.version;
      kept.append(keptPack);
    }
    // Nothing usable counts as a failure, which leaves the current packs in place and leads to a
    // retry.
    if (kept.isEmpty()) co_return false;
    m_loadedFromServer = true;
    m_failureLogged = false;
    replacePacks(std::move(kept));
    if (preferences) preferences->setString(kPackVersionsKey, toQString(noted.dump()));
    co_return true;
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    if (!std::exchange(m_failureLogged, true)) {
      log::devLog(QStringLiteral("Failed to load remote sticker packs: ") +
                  backend::errorText(std::current_exception()));
    }
    co_return false;
  }
}

QCoro::Task<bool> StickerService::downloadSticker(QString mxcUrl, QString path) {
  try {
    // Copied into the coroutine frame, so the callable lives until the download is over even if
    // the service does not.
    const Download download = m_parts.download;
    if (!download) co_return false;
    QCoro::Task<std::optional<QByteArray>> fetching = download(mxcUrl);
    const std::optional<QByteArray> bytes = co_await std::move(fetching);
    // Empty data is refused; an empty file would be taken for a finished sticker by the later
    // exists checks.
    if (!bytes || bytes->isEmpty()) co_return false;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) throw DizError(QStringLiteral("Ordner nicht angelegt"));
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves an older sticker file intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
      throw DizError(QStringLiteral("Datei nicht geschrieben"));
    }
    co_return true;
  } catch (...) {
    log::devLog(QStringLiteral("Failed to download sticker ") + mxcUrl + QStringLiteral(": ") +
                backend::errorText(std::current_exception()));
    co_return false;
  }
}

// Works without the network and leaves m_loadedFromServer unset, so later refreshes still ask the
// server. Errors are logged and end here, as the cache is only a stopgap.
void StickerService::loadCachedPacks() {
  try {
    if (!m_parts.preferences) return;
    const std::optional<QString> cached = m_parts.preferences->getString(kManifestCacheKey);
    if (!cached) return;
    QList<StickerPack> kept;
    for (const StickerPack& pack : parseManifest(cached->toUtf8())) {
      StickerPack keptPack = pack;
      keptPack.stickers.clear();
      for (const Sticker& sticker : pack.stickers) {
        if (!sticker.mxcUrl) continue;
        const std::optional<QString> path = stickerPath(m_parts.folder, pack, sticker);
        // Versions are not compared here; an older file still serves until the server answers.
        if (!path || !QFile::exists(*path)) continue;
        Sticker keptSticker = sticker;
        keptSticker.localPath = *path;
        keptPack.stickers.append(keptSticker);
      }
      if (!keptPack.stickers.isEmpty()) kept.append(keptPack);
    }
    if (kept.isEmpty()) return;
    // Taken before the move, which gives the list away.
    const int count = int(kept.size());
    replacePacks(std::move(kept));
    log::devLog(kStickerTag, QString::number(count) + QStringLiteral(" Packs aus dem Gerät, Server folgt"));
  } catch (...) {
    log::devLog(kStickerTag, QStringLiteral("Cache nicht lesbar: ") + backend::errorText(std::current_exception()));
  }
}

void StickerService::scheduleRetry() {
  // Read before the counter goes up, so the first retry after a success waits the shortest time.
  const std::chrono::seconds delay = retryDelay(m_retryCount);
  ++m_retryCount;
  const quint64 generation = ++m_retryGeneration;
  m_parts.clock.callLater(delay, this, [this, generation] {
    // Any refresh that started or retry that was scheduled in between has raised the number, so at
    // most the newest timer acts.
    if (generation != m_retryGeneration) return;
    backend::startDetached(refresh());
  });
}

}  // namespace diz::chat

#include "moc_sticker_service.cpp"  // NOLINT(bugprone-suspicious-include): moc output
