#pragma once

#include "app/shell/app_link_source.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace diz::app {

// This desktop's app-link service: the first instance of the app listens on a local socket of
// the user's own; a second instance hands its start link over and quits.
class LocalLinkChannel : public AppLinkSource {
  Q_OBJECT

 public:
  // Longer hand-overs are cut off: a link is one short line.
  static constexpr qsizetype kMaxLinkBytes = 4096;

  // In a folder only this user can enter: the runtime folder when it is the user's own and
  // closed to others, else "links" under the app's data folder (made 0700). Empty when neither
  // can be had: then no link is handed over and none is listened for.
  static QString defaultName();
  static QString nameIn(const QString& runtimeFolder, const QString& dataFolder);

  // Whether the process at the other end of a connected socket runs as this user; empty: the
  // peer's credentials (SO_PEERCRED). Both ends ask it: a link goes to no one else's instance,
  // and no one else's program hands this one a link.
  using PeerCheck = std::function<bool(qintptr descriptor)>;
  static void setPeerCheck(PeerCheck check);
  static bool peerIsThisUser(qintptr descriptor);
  // Shared texts and files: their paths and the texts, at most this much in all.
  static constexpr qsizetype kMaxShareBytes = qsizetype(1) << 20;

  // True when a first instance took the link (an empty one too); false when none runs.
  static bool handOver(const QString& name, const QString& link);
  // The same for what a start with "--share" brings; false as well when it is too large.
  static bool handOverShare(const QString& name, const Shared& shared);

  explicit LocalLinkChannel(std::optional<QString> initialLink, QObject* parent = nullptr,
                            std::optional<Shared> initialShare = std::nullopt);
  ~LocalLinkChannel() override;

  // Listens for the links of later instances; a socket a crashed instance left is replaced.
  bool listen(const QString& name);

  QStringList takeWaitingLinks() override;
  QList<Shared> takeWaitingShares() override;
  qsizetype waitingCount() const { return m_waiting.size(); }
  qsizetype waitingShareCount() const { return m_waitingShares.size(); }

 private:
  void accept();
  void readFrom(QLocalSocket* socket);

  // Held until takeWaitingLinks: the shell follows the channel only after a successful start.
  QStringList m_waiting;
  QList<Shared> m_waitingShares;
  bool m_followed = false;
  QLocalServer* m_server = nullptr;
};

}  // namespace diz::app
