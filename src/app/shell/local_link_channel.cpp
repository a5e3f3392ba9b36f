/*
 * Carries links and shared content from a later start of the app to the running one, as one line
 * over a local socket. The sending side connects, checks who listens, writes the line and reports
 * whether it went out. The receiving side checks each connection the same way, reads one line from
 * it and sorts it by prefix into share or link. What arrives before anyone has taken the waiting
 * items is held; later arrivals are emitted as signals.
 */
#include "app/shell/local_link_channel.h"

#include "backend/base/json.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "shared/private_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/socket.h>
#include <unistd.h>

namespace diz::app {

namespace {

// Limits each single wait of a hand-over, not the whole of it.
constexpr int kHandOverWaitMs = 2000;
// A hand-over line of shared content: this prefix, then its JSON in Base64.
const QByteArray kSharePrefix = QByteArrayLiteral("share:");

// Allocated once and never freed, so the check stays usable while other statics are destroyed at
// exit.
LocalLinkChannel::PeerCheck& installedPeerCheck() {
  static auto* kept = new LocalLinkChannel::PeerCheck();
  return *kept;
}

// True only when the peer passed the check and every byte left the buffer. The peer is checked
// before the write, so a foreign listener sees nothing of the line.
bool writeLine(const QString& name, const QByteArray& line) {
  if (name.isEmpty()) return false;
  QLocalSocket socket;
  socket.connectToServer(name);
  // Before the event loop runs: the waits block this call only.
  if (!socket.waitForConnected(kHandOverWaitMs)) return false;
  if (!LocalLinkChannel::peerIsThisUser(socket.socketDescriptor())) {
    log::devLog(QStringLiteral("DeepLink"),
                QStringLiteral("Link-Kanal gehört einem anderen Benutzer — nichts übergeben"));
    socket.abort();
    return false;
  }
  socket.write(line + '\n');
  socket.flush();
  bool written = true;
  while (written && socket.bytesToWrite() > 0) written = socket.waitForBytesWritten(kHandOverWaitMs);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kHandOverWaitMs);
  return written;
}

// A missing key or a value that is no array gives an empty list, and items that are not strings
// are skipped, so a malformed share never throws here.
QStringList stringsOf(const Json& object, const char* key) {
  QStringList strings;
  const auto found = object.find(key);
  if (found == object.end() || !found->is_array()) return strings;
  for (const Json& item : *found) {
    if (item.is_string()) strings << toQString(item.get<std::string>());
  }
  return strings;
}

Json stringArray(const QStringList& strings) {
  Json array = Json::array();
  for (const QString& text : strings) array.push_back(toStdString(text));
  return array;
}

// Takes the line with its prefix and newline. The parser is told not to throw: broken JSON gives a
// discarded value, which is no object and ends as none, as does a share without texts and files.
std::optional<AppLinkSource::Shared> decodeShare(const QByteArray& line) {
  const QByteArray json = QByteArray::fromBase64(line.mid(kSharePrefix.size()).trimmed());
  const Json document = Json::parse(json.constData(), json.constData() + json.size(), nullptr, false);
  if (!document.is_object()) return std::nullopt;
  AppLinkSource::Shared shared{stringsOf(document, "texts"), stringsOf(document, "files")};
  if (shared.texts.isEmpty() && shared.files.isEmpty()) return std::nullopt;
  return shared;
}

}  // namespace

QString LocalLinkChannel::defaultName() {
  return nameIn(qEnvironmentVariable("XDG_RUNTIME_DIR"),
                QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString LocalLinkChannel::nameIn(const QString& runtimeFolder, const QString& dataFolder) {
  // The runtime folder is the system's to make; one that is missing, another user's or open to
  // others is passed by.
  if (!runtimeFolder.isEmpty() && QFileInfo(runtimeFolder).isDir()) {
    if (const std::optional<QString> folder = shared::ensurePrivateFolder(runtimeFolder)) {
      return QDir(*folder).filePath(QStringLiteral("vynora-links"));
    }
  }
  if (dataFolder.isEmpty() || !QDir().mkpath(dataFolder)) return {};
  const std::optional<QString> folder = shared::ensurePrivateFolder(QDir(dataFolder).filePath(QStringLiteral("links")));
  if (!folder) {
    log::devLog(QStringLiteral("DeepLink"), QStringLiteral("kein eigener Ordner für den Link-Kanal"));
    return {};
  }
  return QDir(*folder).filePath(QStringLiteral("vynora-links"));
}

void LocalLinkChannel::setPeerCheck(PeerCheck check) { installedPeerCheck() = std::move(check); }

// An installed check replaces the credentials test entirely. Otherwise the kernel's record of the
// peer must be complete and carry this process's effective user id; a failed query counts as a
// stranger.
bool LocalLinkChannel::peerIsThisUser(qintptr descriptor) {
  if (descriptor < 0) return false;
  if (const PeerCheck& check = installedPeerCheck()) return check(descriptor);
  struct ucred credentials {};
  socklen_t length = sizeof(credentials);
  if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  return length == sizeof(credentials) && credentials.uid == ::geteuid();
}

bool LocalLinkChannel::handOver(const QString& name, const QString& link) {
  // A cut link would lead elsewhere: an overlong one is not handed on.
  QByteArray line = link.toUtf8();
  // The emptied line is still sent, as a bare newline: a link of 4097 bytes makes the running
  // instance read an empty link and ignore it, while the caller still gets true.
  if (line.size() > kMaxLinkBytes) line.clear();
  return writeLine(name, line);
}

bool LocalLinkChannel::handOverShare(const QString& name, const Shared& shared) {
  const Json object{{"texts", stringArray(shared.texts)}, {"files", stringArray(shared.files)}};
  const QByteArray line = kSharePrefix + QByteArray::fromStdString(object.dump()).toBase64();
  // The limit covers the encoded line, prefix included. Base64 turns 3 bytes into 4, so of the
  // 1048576 bytes at most 786426 can be JSON.
  if (line.size() > kMaxShareBytes) {
    log::devLog(QStringLiteral("DeepLink"), QStringLiteral("zu viel geteilter Inhalt — nicht übergeben"));
    return false;
  }
  return writeLine(name, line);
}

LocalLinkChannel::LocalLinkChannel(std::optional<QString> initialLink, QObject* parent,
                                   std::optional<Shared> initialShare)
    : AppLinkSource(parent) {
  if (initialLink) m_waiting << *initialLink;
  if (initialShare) m_waitingShares << *initialShare;
}

LocalLinkChannel::~LocalLinkChannel() = default;

bool LocalLinkChannel::listen(const QString& name) {
  if (name.isEmpty()) return false;
  // A second call replaces the earlier server instead of adding one.
  delete m_server;
  m_server = new QLocalServer(this);
  // Other users of the machine cannot hand this user's app a link.
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  connect(m_server, &QLocalServer::newConnection, this, &LocalLinkChannel::accept);
  if (m_server->listen(name)) return true;
  // No instance answered there, so the socket is a crashed one's.
  QLocalServer::removeServer(name);
  if (m_server->listen(name)) return true;
  log::devLog(QStringLiteral("DeepLink"), QStringLiteral("Link-Kanal nicht offen: ") + m_server->errorString());
  return false;
}

// Both take methods set the same flag, and from then on links and shares alike are emitted, not
// held. Whoever follows the channel connects both signals before the first take, or an arrival in
// between reaches no one.
QStringList LocalLinkChannel::takeWaitingLinks() {
  m_followed = true;
  return std::exchange(m_waiting, {});
}

QList<AppLinkSource::Shared> LocalLinkChannel::takeWaitingShares() {
  m_followed = true;
  return std::exchange(m_waitingShares, {});
}

// One signal may stand for several connections, so the loop empties the queue.
void LocalLinkChannel::accept() {
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    if (!peerIsThisUser(socket->socketDescriptor())) {
      log::devLog(QStringLiteral("DeepLink"), QStringLiteral("Verbindung eines anderen Benutzers abgewiesen"));
      socket->abort();
      socket->deleteLater();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
    // A peer that closes without a newline triggers no complete line, so what it left is read here
    // before the socket goes.
    connect(socket, &QLocalSocket::disconnected, socket, [this, socket] {
      readFrom(socket);
      socket->deleteLater();
    });
    // The line may have arrived before readyRead was connected, and no further signal would
    // announce it.
    readFrom(socket);
  }
}

// Called from up to three places per connection, yet handles one line at most. It waits until a
// full line is there, the peer has gone or more than kMaxShareBytes have piled up, which keeps an
// endless line from growing the buffer further.
void LocalLinkChannel::readFrom(QLocalSocket* socket) {
  if (socket->property("done").toBool()) return;
  const bool ended = socket->state() != QLocalSocket::ConnectedState;
  if (!socket->canReadLine() && !ended && socket->bytesAvailable() <= kMaxShareBytes) return;
  // Set before the disconnect below, which can emit disconnected at once and enter this method
  // again.
  socket->setProperty("done", true);
  const QByteArray line = socket->readLine(kMaxShareBytes + 2);
  socket->disconnectFromServer();
  if (line.startsWith(kSharePrefix)) {
    // Without the newline the Base64 was cut somewhere, so the share is dropped whole.
    if (!line.endsWith('\n')) {
      log::devLog(QStringLiteral("DeepLink"), QStringLiteral("unvollständig geteilter Inhalt verworfen"));
      return;
    }
    const std::optional<Shared> shared = decodeShare(line);
    if (!shared) return;
    if (!m_followed) {
      m_waitingShares << *shared;
      return;
    }
    emit contentShared(shared->texts, shared->files);
    return;
  }
  // The newline does not count towards the limit: a link of 4096 bytes passes as 4097 with it or
  // 4096 without.
  if (line.size() > kMaxLinkBytes + 1 || (!line.endsWith('\n') && line.size() > kMaxLinkBytes)) {
    log::devLog(QStringLiteral("DeepLink"), QStringLiteral("zu langer Link verworfen"));
    return;
  }
  const QString link = QString::fromUtf8(line).trimmed();
  if (link.isEmpty()) return;
  if (!m_followed) {
    m_waiting << link;
    return;
  }
  emit linkReceived(link);
}

}  // namespace diz::app

#include "moc_local_link_channel.cpp"  // NOLINT(bugprone-suspicious-include): moc output
