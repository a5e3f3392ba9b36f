/*
 * Turns a picture address into a file on disk. localFile checks the address, settles the account's
 * folder and derives the file name; a file already there is the answer, otherwise the call
 * downloads, checks and saves the picture or waits for a call already doing so. Calls meet in a
 * shared State that maps a file path to its running fetch. State has no lock, so calls belong on
 * one thread.
 */
#include "shared/theme_image_cache.h"

#include "backend/base/error_text.h"
#include "backend/base/one_shot.h"
#include "log/dev_log.h"
#include "shared/private_folder.h"
#include "shared/trusted_roots.h"

#include <QBuffer>
#include <QCoroSignal>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QSaveFile>
#include <QSet>

#include <exception>
#include <utility>

namespace diz::shared {

namespace {

const QString kTag = QStringLiteral("Design");

// Only the address's scheme and host reach the log; its path may carry anything.
QString shown(const QUrl& address) {
  return address.scheme() + QStringLiteral("://") + address.host(QUrl::FullyEncoded);
}

// Asks for the format and the announced size without decoding the pixels. A format whose handler
// cannot tell the size beforehand gives an invalid one and is refused.
bool isPicture(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return false;
  QImageReader reader(&buffer);
  return reader.canRead() && reader.size().isValid() && !reader.size().isEmpty();
}

}  // namespace

struct ThemeImageCache::State {
  Parts parts;
  // Null until the first fetch makes it, then kept for later ones.
  std::shared_ptr<HttpClient> client;
  // One fetch per file meanwhile: its end and its result.
  struct Pending {
    std::shared_ptr<backend::OneShot> done = std::make_shared<backend::OneShot>();
    // Set only once the file is committed; still empty at the end means the fetch failed.
    std::optional<QString> result{};
  };
  // Keyed by file path, not address: the same address for two account folders is two fetches.
  QHash<QString, std::shared_ptr<Pending>> pending;
  // The addresses whose failure is logged: one line each, however many pages ask again.
  QSet<QString> noted;

  void note(const QString& address, const QString& text) {
    // Goes by the address alone, so a logged status 404 also silences a later "zu groß" for it.
    if (noted.contains(address)) return;
    noted.insert(address);
    log::devLog(kTag, QStringLiteral("Chat-Hintergrund nicht geladen: ") + text);
  }
};

ThemeImageCache::ThemeImageCache(Parts parts) : m_state(std::make_shared<State>()) {
  m_state->parts = std::move(parts);
}

bool ThemeImageCache::isFetchable(const QUrl& address) {
  return address.isValid() && address.scheme() == QLatin1String("https") && !address.host().isEmpty();
}

// The 64 hex digits hold nothing a file system could refuse, whatever the address contains.
// Addresses that differ in one character get separate files.
QString ThemeImageCache::fileIn(const QString& folder, const QString& address) {
  const QByteArray digest = QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha256).toHex();
  return QDir(folder).filePath(QString::fromLatin1(digest));
}

QString themeImageFolderFor(const QString& dataFolder, const QString& userId) {
  const QByteArray digest = QCryptographicHash::hash(userId.toUtf8(), QCryptographicHash::Sha256).toHex();
  return QDir(dataFolder).filePath(QStringLiteral("chat_hintergruende/") + QString::fromLatin1(digest.left(32)));
}

QCoro::Task<std::optional<QString>> ThemeImageCache::localFile(QString address) const {
  // Held by the call, so the cache may go while a fetch runs.
  const std::shared_ptr<State> state = m_state;
  const QUrl url(address, QUrl::StrictMode);
  if (!isFetchable(url)) {
    state->note(address, QStringLiteral("nur https-Adressen (") +
                             (url.scheme().isEmpty() ? QStringLiteral("?") : url.scheme()) + QStringLiteral(")"));
    co_return std::nullopt;
  }
  const std::optional<QString> folder = state->parts.accountFolder ? state->parts.accountFolder() : std::nullopt;
  // The app's data folder may not be there yet; the pictures' folders are the user's alone.
  const QString picturesRoot = folder ? QFileInfo(*folder).path() : QString();
  // For D/chat_hintergruende/ab this makes D first, then ensures the two private folders from the
  // outside in. Testing the folder first keeps an empty optional from being dereferenced.
  if (!folder || !QDir().mkpath(QFileInfo(picturesRoot).path()) || !ensurePrivateFolder(picturesRoot) ||
      !ensurePrivateFolder(*folder)) {
    state->note(address, QStringLiteral("kein Ordner des Kontos für ") + shown(url));
    co_return std::nullopt;
  }
  const QString path = fileIn(*folder, address);
  // Presence is enough, since QSaveFile puts a file under this name only when it is complete.
  // While it exists, a picture changed on the server is not noticed.
  if (QFileInfo(path).isFile()) co_return path;

  if (const auto running = state->pending.value(path)) {
    // A signal that has already fired would not come again, so a finished fetch is not waited for.
    if (!running->done->isDone()) co_await qCoro(running->done.get(), &backend::OneShot::done);
    // A copy: the task's return takes its value over.
    const std::optional<QString> result = running->result;
    co_return result;
  }
  const auto pending = std::make_shared<State::Pending>();
  // Nothing suspends between the lookup above and this insert, so a second call cannot slip in and
  // start the same fetch.
  state->pending.insert(path, pending);
  const backend::OneShotTurn turn(pending->done);
  try {
    // Inside the try because ensureTrustedRoots can throw; the client then stays null and the next
    // fetch tries again.
    if (!state->client) {
      ensureTrustedRoots();
      HttpClient::Limits limits;
      limits.maxAnswerBytes = kMaxImageBytes;
      state->client = state->parts.client ? state->parts.client()
                                          : std::make_shared<HttpClient>(sharedTrustedRoots().configuration(), limits);
    }
    const std::shared_ptr<HttpClient> client = state->client;
    const HttpResponse response = co_await client->get(url);
    if (response.status != 200) {
      state->note(address,
                  QStringLiteral("Status ") + QString::number(response.status) + QStringLiteral(" von ") + shown(url));
    } else if (response.body.size() > kMaxImageBytes) {
      // Also covers a client handed in through the parts, whose limits are not set here. Exactly
      // 8388608 bytes still pass.
      state->note(address, QStringLiteral("zu groß von ") + shown(url));
    } else if (!isPicture(response.body)) {
      state->note(address, QStringLiteral("kein Bild von ") + shown(url));
    } else {
      QSaveFile file(path);
      // After a short write commit is not reached, and QSaveFile drops its temporary file, so no
      // partial picture appears under the path.
      if (file.open(QIODevice::WriteOnly) && file.write(response.body) == response.body.size() && file.commit()) {
        pending->result = path;
      } else {
        state->note(address, QStringLiteral("nicht gespeichert: ") + file.errorString());
      }
    }
  } catch (const std::exception& error) {
    state->note(address, backend::errorText(error) + QStringLiteral(" (") + shown(url) + QStringLiteral(")"));
  }
  // Taken out after a failure too, so the next call fetches again; waiting calls keep the entry
  // alive through their own pointer.
  state->pending.remove(path);
  // A copy: the task's return takes its value over, and those who wait read the pending one.
  const std::optional<QString> result = pending->result;
  co_return result;
}

}  // namespace diz::shared
