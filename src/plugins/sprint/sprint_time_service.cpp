/*
 * Reads members' availability and hour bookings from a space's room state and writes back the
 * signed-in user's own. One state entry holds a user's plannings together, so a change loads the
 * own record, replaces one planning's part and sends the whole record again. Both kinds of write
 * pass the rights check first, and bookings also a size check. Creating or deleting a booking is a
 * two-step flow: the record is written, then the linked item's remaining hours are adjusted
 * through the sprint service. Without an own user id the own-record writes end quietly and send
 * nothing.
 */
#include "plugins/sprint/sprint_time_service.h"

#include "backend/base/json.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/state/room_state_access.h"
#include "backend/vault/vault_envelope.h"
#include "log/dev_log.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/family_services.h"
#include "plugins/framework/space_record_parts.h"
#include "plugins/sprint/sprint_capacity.h"
#include "plugins/sprint/sprint_service.h"
#include "shared/local_id.h"
#include "ui/i18n.h"

#include <algorithm>
#include <utility>

namespace diz::sprint {

using backend::LifetimeGuard;

// Keeps references to the state access and the sprint service, so both must outlive this object.
// Parts may leave writeState unset; the default below then makes it callable, and the save methods
// call it without testing it.
SprintTimeService::SprintTimeService(backend::RoomStateAccess& state, SprintService& sprints, Parts parts)
    : m_state(state), m_sprints(sprints), m_parts(std::move(parts)) {
  if (!m_parts.writeState) {
    // Captures the referenced state object and not this service, so the stored function depends on
    // the state access alone and stays valid after the constructor's parameters are gone.
    m_parts.writeState = [&state](QString roomId, QString type, QString stateKey, Json content) {
      return state.writeState(std::move(roomId), std::move(type), std::move(stateKey), std::move(content));
    };
  }
}

// Folds three cases into one empty string: no ownUserId function, a function that gives nothing,
// and an empty id. The other methods therefore need only an isEmpty test to recognise a missing
// account. The id is asked for on each call and not stored.
QString SprintTimeService::ownUser() const {
  const std::optional<QString> own = m_parts.ownUserId ? m_parts.ownUserId() : std::nullopt;
  return own.value_or(QString());
}

// Gives null for an empty user id and for a user without a record in the filtered map; the callers
// hand that null straight to fromJson. The result is a plain pointer, which is why the loaders
// keep the entries in a named local until parsing is done.
const Json* SprintTimeService::ownRecord(const backend::StateSenderMap& entries, const QString& userId) const {
  if (userId.isEmpty()) return nullptr;
  return ownRecordsOf(entries).value(userId, nullptr);
}

// Builds the callback a record parser uses to report an entry read with default values. The room,
// user, entry and keys joined by "|" form the note, and m_noted remembers it, so reading the same
// record repeatedly logs it once per service instance, while the same entry with other keys is
// logged again. The callback holds this and must not be kept beyond the service's life.
Defaulted SprintTimeService::noteDefaulted(const QString& roomId, const QString& userId) {
  return [this, roomId, userId](const QString& entry, const QString& keys) {
    const QString note = roomId + QLatin1Char('|') + userId + QLatin1Char('|') + entry + QLatin1Char('|') + keys;
    if (m_noted.contains(note)) return;
    m_noted.insert(note);
    log::devLog(QStringLiteral("Zeiten"), QStringLiteral("Eintrag ") + userId + QLatin1Char('/') + entry +
                                              QStringLiteral(" mit Vorgabewerten gelesen: ") + keys);
  };
}

// Throws instead of returning a result. The callers are coroutines, so the error reaches whoever
// awaits them, and it is raised before a record is loaded or sent.
void SprintTimeService::requireRight(const QString& roomId, const QString& type) {
  if (!m_state.canWriteState(roomId, type)) throw SprintRightsError(QStringLiteral("Keine Berechtigung"));
}

// Works for any member, not just the own user: the type's entries are read with their senders,
// then reduced to the one record of userId. The state is read anew on each call, with nothing
// cached here.
AvailabilityRecord SprintTimeService::loadAvailability(const QString& roomId, const QString& userId) {
  const backend::StateSenderMap entries = m_state.readStatesWithSender(roomId, kAvailabilityType);
  return AvailabilityRecord::fromJson(ownRecord(entries, userId), noteDefaulted(roomId, userId));
}

AvailabilityRecord SprintTimeService::loadOwnAvailability(const QString& roomId) {
  return loadAvailability(roomId, ownUser());
}

// Measures the dumped text, since that is what counts against the event limit. Exempt types are
// measured as they are; for the others an envelope is built just for its length and then dropped.
// The longest key id makes the figure err on the large side.
qsizetype sentContentBytes(const Json& content, const QString& roomId, const QString& type, const QString& stateKey) {
  if (backend::vaultExemptStateTypes().contains(type)) return static_cast<qsizetype>(content.dump().size());
  // The envelope's size follows from the plain text's alone; the key id is given its longest form.
  const Json envelope = backend::encryptStateContentWithNonce(content, type, QByteArray(32, '\0'), QString(64, u'k'),
                                                              roomId, stateKey, QByteArray(12, '\0'));
  return static_cast<qsizetype>(envelope.dump().size());
}

BookingRecord SprintTimeService::loadBookings(const QString& roomId, const QString& userId) {
  const backend::StateSenderMap entries = m_state.readStatesWithSender(roomId, kBookingType);
  return BookingRecord::fromJson(ownRecord(entries, userId), noteDefaulted(roomId, userId));
}

BookingRecord SprintTimeService::loadOwnBookings(const QString& roomId) { return loadBookings(roomId, ownUser()); }

// Replaces a single planning inside the own record. The record is loaded here and not handed in by
// the caller, so the other plannings go back as the state holds them now.
QCoro::Task<void> SprintTimeService::saveOwnAvailability(QString roomId, QString planningId,
                                                         PlanningAvailability availability) {
  const QString own = ownUser();
  if (own.isEmpty()) co_return;
  requireRight(roomId, kAvailabilityType);
  AvailabilityRecord record = loadOwnAvailability(roomId);
  // Normalised before the emptiness test, so that the test and the stored entry see the same
  // weekly hours.
  availability.weeklyHours = normalizeWeeklyHours(availability.weeklyHours);
  if (availability.isEmpty()) {
    record.plannings.remove(planningId);
  } else {
    record.plannings.insert(planningId, availability);
  }
  co_await m_parts.writeState(std::move(roomId), kAvailabilityType, own, record.toJson());
}

// Runs change on the planning's current list and stores what it returns. Reading, changing and
// starting the write happen without a suspension in between, so no other task on this thread can
// slip in. Unlike an empty availability, an empty list is still inserted under the planning.
QCoro::Task<void> SprintTimeService::updateOwnBookings(QString roomId, QString planningId,
                                                       std::function<QList<HourBooking>(QList<HourBooking>)> change) {
  const QString own = ownUser();
  if (own.isEmpty()) co_return;
  requireRight(roomId, kBookingType);
  BookingRecord record = loadOwnBookings(roomId);
  record.plannings.insert(planningId, change(record.bookingsOf(planningId)));
  Json content = record.toJson();
  // The server refuses a larger event only after the write seemed done: refused here instead.
  if (sentContentBytes(content, roomId, kBookingType, own) + kStateEventFrameBytes > kMaxStateEventBytes) {
    // With 65,536 bytes for the event and 1,024 set aside for its frame, a content of 64,512 bytes
    // still passes and one of 64,513 is refused. The throw comes before writeState, so the stored
    // record stays as it was.
    throw backend::UserMessageError(ui::I18n::translate(kBookingsTooLargeText));
  }
  co_await m_parts.writeState(std::move(roomId), kBookingType, own, std::move(content));
}

// The booking is written first and the item second: if the record is refused, the exception leaves
// here and the item keeps its hours. The ids are passed on as copies because the second step needs
// them again. Without an account the filled booking is returned although nothing was written, so a
// returned booking alone does not prove a write.
QCoro::Task<HourBooking> SprintTimeService::createBooking(QString roomId, QString planningId, QDate date, double hours,
                                                          QString sprintId, QString itemId, QString comment) {
  const LifetimeGuard guard = m_lifetime.guard();
  HourBooking booking;
  booking.id = QStringLiteral("tb_") + shared::generateLocalId();
  booking.date = date;
  booking.hours = hours;
  booking.sprintId = sprintId;
  booking.itemId = itemId;
  booking.comment = comment;
  if (ownUser().isEmpty()) co_return booking;
  co_await updateOwnBookings(roomId, planningId, [booking](QList<HourBooking> bookings) {
    bookings.append(booking);
    return bookings;
  });
  // The service may have gone away while the write was suspended, so the guard is checked before
  // members are used again.
  guard.check();
  if (!itemId.isEmpty()) co_await adjustItemRemaining(roomId, planningId, itemId, -hours);
  co_return booking;
}

// Mirrors createBooking with the sign turned round: the record is written without the booking,
// then booking.hours is added to the item. The hours and item id come from the booking passed in,
// while the stored list is matched by id alone.
QCoro::Task<void> SprintTimeService::deleteBooking(QString roomId, QString planningId, HourBooking booking) {
  const LifetimeGuard guard = m_lifetime.guard();
  if (ownUser().isEmpty()) co_return;
  const QString id = booking.id;
  co_await updateOwnBookings(roomId, planningId, [id](QList<HourBooking> bookings) {
    bookings.erase(std::remove_if(bookings.begin(), bookings.end(), [&id](const HourBooking& b) { return b.id == id; }),
                   bookings.end());
    return bookings;
  });
  guard.check();
  if (!booking.itemId.isEmpty()) co_await adjustItemRemaining(roomId, planningId, booking.itemId, booking.hours);
}

// Takes signed hours: negative when booking, positive when a booking is deleted. A negative stored
// remaining means unset, and the estimate is used in its place. With an estimate of 8 and
// remaining unset, booking 3 gives 5; with 2 remaining, booking 3 gives -1, which is raised to 0.
QCoro::Task<void> SprintTimeService::adjustItemRemaining(QString roomId, QString planningId, QString itemId,
                                                         double hours) {
  const QList<SprintItem> items = m_sprints.loadItems(roomId, planningId);
  const auto found =
      std::find_if(items.cbegin(), items.cend(), [&](const SprintItem& item) { return item.id == itemId; });
  if (found == items.cend()) co_return;
  const double from = found->remainingHours >= 0.0 ? found->remainingHours : found->estimatedHours;
  SprintItem::Changes changes;
  changes.remainingHours = std::max(0.0, from + hours);
  // Hands over both the changed copy and the item as read. The latter is a reference into items,
  // which lives in this coroutine's frame until the write has finished.
  co_await m_sprints.saveItem(std::move(roomId), found->copyWith(changes), *found);
}

// Returns the instance the graph already keeps, or builds one and hands it to the graph. The
// sprint service is fetched first because the constructor needs a reference to it. Just ownUserId
// is filled in, so writes take the constructor's default through the graph's state access.
SprintTimeService& SprintTimeService::of(backend::AccountGraph& graph) {
  if (SprintTimeService* existing = graph.kept<SprintTimeService>()) return *existing;
  SprintService& sprints = SprintService::of(graph);
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  Parts parts;
  parts.ownUserId = plugins::accountSpaceRecordParts(graph).ownUserId;
  return plugins::keepFamilyService(
      graph, std::make_shared<SprintTimeService>(graph.roomStateAccess(), sprints, std::move(parts)));
}

}  // namespace diz::sprint
