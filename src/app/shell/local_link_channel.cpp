#include "app/shell/local_link_channel.h"

#include "log/dev_log.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace diz::app {

namespace {

constexpr int kHandOverWaitMs = 2000;

}  // namespace

QString LocalLinkChannel::defaultName() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return QDir(folder).filePath(QStringLiteral("vynora-links"));
}

bool LocalLinkChannel::handOver(const QString& name, const QString& link) {
  QLocalSocket socket;
  socket.connectToServer(name);
  // Before the event loop runs: the waits block this call only.
  if (!socket.waitForConnected(kHandOverWaitMs)) return false;
  // A cut link would lead elsewhere: an overlong one is not handed on.
  QByteArray line = link.toUtf8();
  if (line.size() > kMaxLinkBytes) line.clear();
  socket.write(line + '\n');
  socket.flush();
  const bool written = socket.bytesToWrite() == 0 || socket.waitForBytesWritten(kHandOverWaitMs);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kHandOverWaitMs);
  return written;
}

LocalLinkChannel::LocalLinkChannel(std::optional<QString> initialLink, QObject* parent) : AppLinkSource(parent) {
  if (initialLink) m_waiting << *initialLink;
}

LocalLinkChannel::~LocalLinkChannel() = default;

bool LocalLinkChannel::listen(const QString& name) {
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

QStringList LocalLinkChannel::takeWaitingLinks() {
  m_followed = true;
  return std::exchange(m_waiting, {});
}

void LocalLinkChannel::accept() {
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, [this, socket] {
      readFrom(socket);
      socket->deleteLater();
    });
    readFrom(socket);
  }
}

void LocalLinkChannel::readFrom(QLocalSocket* socket) {
  if (socket->property("done").toBool()) return;
  const bool ended = socket->state() != QLocalSocket::ConnectedState;
  if (!socket->canReadLine() && !ended && socket->bytesAvailable() <= kMaxLinkBytes) return;
  socket->setProperty("done", true);
  const QByteArray line = socket->readLine(kMaxLinkBytes + 2);
  socket->disconnectFromServer();
  if (!line.endsWith('\n') && line.size() > kMaxLinkBytes) {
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
