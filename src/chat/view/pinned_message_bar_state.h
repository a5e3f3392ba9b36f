#pragma once

#include "backend/base/diz_message.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace diz::backend {
class RoomStateAccess;
class RoomsChanges;
}  // namespace diz::backend

namespace diz::chatview {

// The pinned strip's state: the room's last pinned message, read again on every change of the
// rooms or their state. The message is fetched only when the last pinned id changes; a fetch
// that answers after a newer one started is dropped.
class PinnedMessageBarState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY roomIdChanged)
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(QString eventId READ eventId NOTIFY changed)
  Q_PROPERTY(QString senderName READ senderName NOTIFY changed)
  // Trimmed; empty for a message without text (the strip shows its attachment text then).
  Q_PROPERTY(QString previewText READ previewText NOTIFY changed)
  Q_PROPERTY(bool canUnpin READ canUnpin NOTIFY changed)

 public:
  using FetchFunction = std::function<QCoro::Task<std::optional<backend::DizMessage>>(QString roomId, QString eventId)>;
  using NameFunction = std::function<QString(const backend::DizMessage& message)>;
  struct Parts {
    backend::RoomStateAccess* state = nullptr;
    backend::RoomsChanges* changes = nullptr;
    FetchFunction fetch;
    NameFunction senderName;
    // Whether `state` is still there (the account may have signed out); unset: always.
    std::function<bool()> alive;
  };

  // Over the installed account (none installed: the strip stays hidden).
  explicit PinnedMessageBarState(QObject* parent = nullptr);
  PinnedMessageBarState(Parts parts, QObject* parent = nullptr);

  QString roomId() const { return m_roomId; }
  void setRoomId(const QString& roomId);
  bool shown() const { return m_message.has_value(); }
  QString eventId() const { return m_message ? m_message->eventId : QString(); }
  QString senderName() const { return m_senderName; }
  QString previewText() const;
  bool canUnpin() const { return m_canUnpin; }
  // The last pinned id acted on (none while nothing is pinned).
  std::optional<QString> pinnedEventId() const { return m_pinnedEventId; }

  Q_INVOKABLE void refresh();
  // Failures are not shown; the strip follows the next change.
  Q_INVOKABLE void unpin();

 signals:
  void roomIdChanged();
  void changed();

 private:
  QCoro::Task<void> fetchPinned(QString roomId, QString eventId, int generation);
  void showMessage(std::optional<backend::DizMessage> message);
  bool hasState() const { return m_parts.state && (!m_parts.alive || m_parts.alive()); }

  Parts m_parts;
  QString m_roomId;
  std::optional<QString> m_pinnedEventId;
  std::optional<backend::DizMessage> m_message;
  QString m_senderName;
  bool m_canUnpin = false;
  int m_generation = 0;
};

}  // namespace diz::chatview
