#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/backend_models.h"
#include "backend/base/lifetime_token.h"
#include "bridge/native_handle.h"
#include "bridge/operations.h"
#include "bridge/records.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <optional>

namespace diz::backend {

class OneShot;

// One open room timeline: the window of messages read from the native mirror, newest first.
// Every change arrives as a whole new window that replaces the old one; a watch loop waits in the
// core for the room's next change while the timeline is open.
class RoomTimeline : public QObject {
  Q_OBJECT

 public:
  static constexpr int kWaitMs = 30000;
  static constexpr std::chrono::milliseconds kWaitBackOff{2000};
  static constexpr int kOlderPage = 30;

  RoomTimeline(QString roomId, bridge::DizSpiegel mirror, Clock clock = {}, QObject* parent = nullptr);
  ~RoomTimeline() override;

  // Opens the room's timeline in the core, reads its first window without announcing it, adds it
  // to the open timelines and starts its watch loop. A native failure is passed on; nothing is
  // registered then. A room already open on the same mirror is shared: the core keeps one count
  // of the windows read per room, not per reader, so a second watch on the room would not wake
  // for a change another reader's window already showed.
  static QCoro::Task<std::shared_ptr<RoomTimeline>> open(QString roomId, bridge::DizSpiegel mirror, Clock clock = {});
  // Marks it closed, drops it from the open timelines, ends its announcements and closes it in
  // the core; a failure of the core is only logged. A shared timeline stays open until each of
  // its openings closed it.
  QCoro::Task<void> close();

  QString roomId() const { return m_roomId; }
  bridge::DizSpiegel mirror() const { return m_mirror; }
  // The window, newest first.
  QList<DizMessage> messages() const { return m_messages; }
  QList<DizMessage> messageSnapshot() const { return m_messages; }
  // The newest confirmed message of the window.
  std::optional<DizMessage> latestSentMessage() const;
  bool hasMore() const { return m_hasMore; }
  bool isOpen() const { return m_open; }

  // Replaces the messages with the window (an empty window never wipes shown ones) and announces
  // a reload unless silent. Replies may come in any order: a window the core counted before the
  // one applied last is dropped, as that one already holds all it shows.
  void applyWindow(const bridge::TimelinePage& page, bool silent);
  // Reads the current window from the native mirror and applies it.
  QCoro::Task<void> refresh(bool silent = false);
  // Extends the window by up to `count` older events while there are any; a failure is logged.
  QCoro::Task<void> loadOlder(int count = kOlderPage);

  // The one thread every timeline's windows are decoded and converted on, in the order their
  // replies came.
  static QThreadPool& preparingThread();

 signals:
  void changed(const diz::backend::DizTimelineChange& change);

 private:
  // The window applied last, as a window read later is converted against it.
  struct Basis {
    QList<bridge::EventRecord> records;
    QList<DizMessage> messages;
    QString roomId;
  };
  // A window made ready for applying: the core's page and its messages, newest first.
  struct Prepared {
    bridge::TimelinePage page;
    QList<DizMessage> messages;
  };

  QCoro::Task<void> watch();
  // The open timeline of the room on that mirror, with one more opening counted; none if closed.
  static std::shared_ptr<RoomTimeline> shareOpen(const QString& roomId, const bridge::DizSpiegel& mirror);
  Basis basis() const { return {m_records, m_messages, m_roomId}; }
  // Decodes a reply and converts its window on the one preparing thread, so that windows come
  // back in the order their replies came; only value types are built there.
  static QCoro::Task<Prepared> prepare(bridge::ReplyFrame<bridge::TimelinePage> frame, Basis basis);
  static QCoro::Task<std::optional<Prepared>> prepare(bridge::ReplyFrame<std::optional<bridge::TimelinePage>> frame,
                                                      Basis basis);
  void applyPrepared(Prepared window, bool silent);

  QString m_roomId;
  bridge::DizSpiegel m_mirror;
  Clock m_clock;
  bool m_open = true;
  // The openings that share this timeline and have not closed it yet.
  int m_openings = 1;
  bool m_announcing = true;
  bool m_hasMore = true;
  // The core's change count of the window applied last; a reopening in the core starts anew.
  quint64 m_version = 0;
  QList<DizMessage> m_messages;
  // The last window's events as the core gave them (oldest first); m_messages holds them reversed.
  QList<bridge::EventRecord> m_records;
  std::shared_ptr<OneShot> m_closed;
  LifetimeToken m_lifetime{"RoomTimeline"};
};

}  // namespace diz::backend
