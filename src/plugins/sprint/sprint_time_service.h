#pragma once

// The availabilities and hour bookings of one signed-in account (sprint_time_records.h): the
// members' records read from the space's state, a record counting only when its sender is the
// user of its key, and the own records written under the own user id. A booking on an item
// lowers the item's remaining hours through the sprint service's item write. Kept by the account
// graph (SprintTimeService::of), released at sign-out with the family services.

#include "backend/base/lifetime_token.h"
#include "plugins/sprint/sprint_time_records.h"

#include <QCoroTask>
#include <QDate>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace diz::backend {
class AccountGraph;
class RoomStateAccess;
}  // namespace diz::backend

namespace diz::sprint {

class SprintService;

// A Matrix event is at most 65,536 bytes; the event around a content (sender, room, ids, times)
// takes up to about a kilobyte of it.
inline constexpr qsizetype kMaxStateEventBytes = 65536;
inline constexpr qsizetype kStateEventFrameBytes = 1024;
// The refusal of a bookings record that would outgrow the event, in German; translated when thrown.
inline const QString kBookingsTooLargeText = QStringLiteral(
    "Zu viele Buchungen: Der Eintrag wird zu groß für den Server. Lösche alte Buchungen einer abgeschlossenen "
    "Planung.");
// The bytes of the content as it is sent: inside a vault envelope for a protected type.
qsizetype sentContentBytes(const Json& content, const QString& roomId, const QString& type, const QString& stateKey);

class SprintTimeService {
 public:
  struct Parts {
    // The signed-in user's id; none (or empty) without an account.
    std::function<std::optional<QString>()> ownUserId;
    // Unset: the account's state access.
    std::function<QCoro::Task<void>(QString roomId, QString type, QString stateKey, Json content)> writeState;
  };

  SprintTimeService(backend::RoomStateAccess& state, SprintService& sprints, Parts parts);
  SprintTimeService(const SprintTimeService&) = delete;
  SprintTimeService& operator=(const SprintTimeService&) = delete;

  // The account's, made on first use; gone at sign-out.
  static SprintTimeService& of(backend::AccountGraph& graph);

  AvailabilityRecord loadAvailability(const QString& roomId, const QString& userId);
  AvailabilityRecord loadOwnAvailability(const QString& roomId);
  BookingRecord loadBookings(const QString& roomId, const QString& userId);
  BookingRecord loadOwnBookings(const QString& roomId);

  // Without an account nothing happens. An empty availability takes the planning's entry out,
  // the other plannings stay.
  QCoro::Task<void> saveOwnAvailability(QString roomId, QString planningId, PlanningAvailability availability);
  // The own list of the planning replaced by the change applied to a copy of it; refused with
  // kBookingsTooLargeText before the write when the record would outgrow one event.
  QCoro::Task<void> updateOwnBookings(QString roomId, QString planningId,
                                      std::function<QList<HourBooking>(QList<HourBooking>)> change);
  // Appends the booking ("tb_" + a local id); with an item, its remaining hours go down by the hours.
  QCoro::Task<HourBooking> createBooking(QString roomId, QString planningId, QDate date, double hours, QString sprintId,
                                         QString itemId, QString comment);
  // Takes out every own booking of the planning with its id; with an item, its hours go back.
  QCoro::Task<void> deleteBooking(QString roomId, QString planningId, HourBooking booking);
  // The item's remaining (the estimate while unset) plus the hours, never below 0, written over the
  // item as the state holds it with only the remaining changed; nothing for an unknown item.
  QCoro::Task<void> adjustItemRemaining(QString roomId, QString planningId, QString itemId, double hours);

  QString ownUser() const;
  SprintService& sprints() const { return m_sprints; }

 private:
  const Json* ownRecord(const backend::StateSenderMap& entries, const QString& userId) const;
  Defaulted noteDefaulted(const QString& roomId, const QString& userId);
  void requireRight(const QString& roomId, const QString& type);

  backend::RoomStateAccess& m_state;
  SprintService& m_sprints;
  Parts m_parts;
  QSet<QString> m_noted;
  backend::LifetimeToken m_lifetime{"SprintTimeService"};
};

}  // namespace diz::sprint
