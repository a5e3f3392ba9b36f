#pragma once

// The community events of a room: members propose, moderators (level 50 or more) publish,
// reject and remove, every member answers. The account's service (CommunityEventService::of,
// freed at sign-out) reads the room's state with its senders on every call and writes through the
// state access. What members write counts only from the sender the rules allow: a proposal's first
// version only when its "proposed_by" is its sender, later versions and its clear only from that
// proposer or a moderator (AcceptedStates); a published event only from a moderator; an answer
// only from the member its key names. The proposals this device wrote are kept per room until the
// room's state shows them.

#include "backend/base/lifetime_token.h"
#include "backend/state/state_content_map.h"
#include "plugins/calendar/community/community_event_records.h"
#include "plugins/framework/boards/accepted_states.h"
#include "plugins/framework/space_record_parts.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QString>

#include <memory>
#include <optional>

namespace diz::backend {
class AccountGraph;
class RoomStateAccess;
class RoomsFacade;
}  // namespace diz::backend

namespace diz::plugins {
class PluginPermissionService;
}

namespace diz::plugins::calendar {

// Per user id, the answer.
using RsvpMap = QMap<QString, RsvpStatus>;

// "Keine Berechtigung" in the current language.
QString noPermissionText();

class CommunityEventService {
 public:
  using Parts = plugins::SpaceRecordParts;

  CommunityEventService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                        std::shared_ptr<plugins::PluginPermissionService> permissions, Parts parts);
  ~CommunityEventService();
  CommunityEventService(const CommunityEventService&) = delete;
  CommunityEventService& operator=(const CommunityEventService&) = delete;

  // The account's (accountSpaceService), made on first use; gone at sign-out.
  static CommunityEventService& of(backend::AccountGraph& graph);

  // Gives the room the levels request 0, event 50, answer 0 where it has none; acts only for a
  // moderator, never fails.
  QCoro::Task<void> ensurePowerLevels(QString roomId);

  // The published events that have not ended, by start.
  QList<CommunityEvent> upcomingEvents(const QString& roomId);
  // The proposals the own user may see (a moderator all, others their own), this device's
  // pending ones included until the state shows them, by start.
  QList<CommunityEvent> visibleRequests(const QString& roomId);
  // The answers of one event, and of all events read once (event id → answers).
  RsvpMap rsvpsOf(const QString& roomId, const QString& eventId);
  QHash<QString, RsvpMap> rsvpsByEvent(const QString& roomId);
  std::optional<RsvpStatus> ownRsvp(const QString& roomId, const QString& eventId);

  // None takes the own answer back.
  QCoro::Task<void> setRsvp(QString roomId, QString eventId, std::optional<RsvpStatus> status);
  // The new event id.
  QCoro::Task<QString> proposeEvent(QString roomId, QString description, QDateTime end, QString location,
                                    QDateTime start, QString title);
  // Publishes the accepted version of the proposal; "Keine Berechtigung" below level 50.
  QCoro::Task<void> approveRequest(QString roomId, QString eventId);
  QCoro::Task<void> rejectRequest(QString roomId, QString eventId);
  // Clears only the own proposal; drops the pending entry in every case.
  QCoro::Task<void> withdrawRequest(QString roomId, QString eventId);
  QCoro::Task<void> removeEvent(QString roomId, QString eventId);

  bool isModerator(const QString& roomId) const;
  QString ownUserId() const;
  // This device's proposals of the room that the state has not shown yet.
  QHash<QString, Json> pendingOf(const QString& roomId) const { return m_pending.value(roomId); }

 private:
  // Writes through the state access and remembers the content as the own.
  QCoro::Task<void> write(QString roomId, QString type, QString stateKey, Json content);
  backend::StateSenderMap entriesOf(const QString& roomId, const QString& type);
  // The own user when the own write under the key (room|type|state key) holds this content.
  bool isOwnWrite(const QString& writeKey, const Json& content) const;
  QMap<QString, Json> acceptedRequests(const QString& roomId, const backend::StateSenderMap& entries);
  QMap<QString, Json> acceptedEvents(const QString& roomId, const backend::StateSenderMap& entries);
  void requireModerator(const QString& roomId) const;
  void dropPending(const QString& roomId, const QString& eventId);
  QDateTime now() const;
  qint64 nowMicros() const;
  void noteSkipped(const QString& roomId, const QString& type, const QString& stateKey, const QString& key);

  backend::RoomStateAccess& m_state;
  backend::RoomsFacade& m_rooms;
  std::shared_ptr<plugins::PluginPermissionService> m_permissions;
  Parts m_parts;
  plugins::AcceptedStates m_requests;
  plugins::AcceptedStates m_events;
  // room id → (event id → proposal content)
  QHash<QString, QHash<QString, Json>> m_pending;
  QSet<QString> m_skipped;
  // room id "|" type "|" state key → the content this device wrote last.
  QHash<QString, Json> m_ownWrites;
  // room id "|" type "|" state key → how often the server or the vault refused this device's write.
  QHash<QString, quint64> m_refusals;
  QMetaObject::Connection m_refusalWatch;
  backend::LifetimeToken m_lifetime{"CommunityEventService"};
};

}  // namespace diz::plugins::calendar
