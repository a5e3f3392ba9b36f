/*
 * Drives four QML controllers: one edits a trip draft, one lists a room's trips, one acts on a
 * single trip, and one merges the trips of many rooms with the personal ones. Reads go from a
 * store through tripCardRow into keyed row models; a store's revision leads back to redraw(). User
 * actions start detached and end in a coroutine that awaits the store's write and then answers by
 * signal, navigation or snack bar. A screen can be destroyed during such a wait, so the coroutines
 * check a lifetime guard or a QPointer before they touch it again. An empty room id stands for the
 * personal store throughout.
 */
#include "plugins/travel/travel_screens.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "chats/chat_list_service.h"
#include "log/dev_log.h"
#include "notifications/account_notifications.h"
#include "notifications/reminder_service.h"
#include "plugins/framework/catalog/plugin_registries.h"
#include "plugins/travel/travel_rooms.h"
#include "ui/i18n.h"
#include "ui/navigation.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QCoroSignal>
#include <QSet>

#include <algorithm>
#include <exception>
#include <utility>

namespace diz::plugins::travel {

namespace {

// The roles of each trip card list here. "tripId" is set by the callers of tripCardRow, and the
// shared list also sets its own "key".
const QList<QByteArray> kCardRoles = {"key",    "tripId",  "name",     "destination", "dates",   "legs",  "stays",
                                      "packed", "packing", "counters", "shared",      "members", "roomId"};
// Zero-padded and independent of the locale: 5 March 2025 becomes "2025-03-05". An invalid date
// becomes an empty string.
const QString kDayPattern = QStringLiteral("yyyy-MM-dd");

// Null until the backend is installed, so callers must test the pointer before they use it.
backend::AccountGraph* travelGraph() {
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return &backend::DizBackend::instance().graph();
}

QDateTime nowOf(const TravelClock& clock) { return clock ? clock() : QDateTime::currentDateTime(); }

// Reads the counters of the whole store once instead of once per trip. A trip without an entry
// gets default-constructed counters from QHash::value.
QList<QVariantMap> cardRows(const TravelStore& store, const QList<TravelTrip>& trips) {
  QList<QVariantMap> rows;
  rows.reserve(trips.size());
  const QHash<QString, TripCounters> counters = store.tripCounters();
  for (const TravelTrip& trip : trips) {
    QVariantMap row = tripCardRow(counters.value(trip.id), trip);
    row.insert(QStringLiteral("tripId"), trip.id);
    rows.append(std::move(row));
  }
  return rows;
}

// Takes an exception_ptr rather than a caught reference, so that runShare can keep the failure and
// show it after its handler has ended.
void showError(const std::exception_ptr& error) {
  ui::SnackBarHost::instance().show(ui::userErrorText(error), ui::SnackBarHost::Kind::Error);
}

// Does nothing when the screen is in no navigation. The room id travels with the trip id because
// the id alone does not tell which store holds the trip.
void pushTrip(const QObject* screen, const QString& tripId, const QString& roomId, bool memberSheet) {
  ui::Navigation* navigation = ui::Navigation::of(screen);
  if (!navigation) return;
  navigation->pushPage(kTripDetailScreenSource, {{QStringLiteral("tripId"), tripId},
                                                 {QStringLiteral("roomId"), roomId},
                                                 {QStringLiteral("memberSheet"), memberSheet}});
}

}  // namespace

// --- TripFormController ---

TripFormController::TripFormController(QObject* parent) : QObject(parent) { m_draft = TripDraft::fresh(nowOf(m_now)); }

// An equal text returns before the signal, so a field bound in both directions does not answer its
// own write with another change. The two setters below do the same.
void TripFormController::setName(const QString& name) {
  if (name == m_draft.name) return;
  m_draft.name = name;
  emit changed();
}

void TripFormController::setDestination(const QString& destination) {
  if (destination == m_draft.destination) return;
  m_draft.destination = destination;
  emit changed();
}

void TripFormController::setNotes(const QString& notes) {
  if (notes == m_draft.notes) return;
  m_draft.notes = notes;
  emit changed();
}

QString TripFormController::startDay() const { return m_draft.start.date().toString(kDayPattern); }
QString TripFormController::endDay() const { return m_draft.end.date().toString(kDayPattern); }
QString TripFormController::firstDay() const { return kFirstTripDay.toString(kDayPattern); }
QString TripFormController::lastDay() const { return kLastTripDay.toString(kDayPattern); }

// The constructor fills the draft before setClock can be called, so a clock set from outside first
// takes effect here.
void TripFormController::reset() {
  m_draft = TripDraft::fresh(nowOf(m_now));
  emit changed();
}

// Months count from 1 as in QDate: (2025, 3, 9) is 9 March. An impossible day such as (2025, 2,
// 30) reaches the draft as an invalid QDate. The signal is sent whether or not the draft took the
// day.
void TripFormController::pickStart(int year, int month, int day) {
  m_draft.pickStart(QDate(year, month, day));
  emit changed();
}

void TripFormController::pickEnd(int year, int month, int day) {
  m_draft.pickEnd(QDate(year, month, day));
  emit changed();
}

// Replaces the whole draft, so texts typed before are gone.
void TripFormController::fill(const TravelTrip& trip) {
  m_draft = TripDraft::of(trip);
  emit changed();
}

// --- TravelPlannerController ---

TravelPlannerController::TravelPlannerController(QObject* parent)
    : QObject(parent),
      m_binding(this, kTravelKey, QStringLiteral("Reisen in "), [this] { redraw(); }),
      m_upcoming(kCardRoles),
      m_past(kCardRoles) {}

// The id is announced before the binding changes, so a directly connected handler of roomIdChanged
// still meets the earlier store. Setting the initial empty id again takes no store.
void TravelPlannerController::setRoomId(const QString& roomId) {
  if (roomId == m_roomId) return;
  m_roomId = roomId;
  emit roomIdChanged();
  m_binding.takeAccountStore(m_roomId);
}

// The store's own room id comes first, because a store set through setStore leaves m_roomId empty.
bool TravelPlannerController::showLeave() const {
  const QString room = store() ? store()->roomId() : m_roomId;
  if (room.isEmpty()) return false;
  if (m_dedicated) return m_dedicated(room);
  return backend::DizBackend::isInstalled() && isDedicatedPluginRoom(room);
}

// Runs on each notice of the binding, also while there is no store. The rows are then cleared, so
// that no trips of an earlier room stay on the screen.
void TravelPlannerController::redraw() {
  TravelRoomStore* shown = store();
  if (!shown) {
    m_upcoming.setRows({});
    m_past.setRows({});
    m_empty = plannerEmptyView(0, 0, 0);
    emit changed();
    return;
  }
  const TripSplit split = splitTrips(shown->tripList(), nowOf(m_now));
  m_upcoming.setRows(cardRows(*shown, split.upcoming));
  m_past.setRows(cardRows(*shown, split.past));
  // Renewed even while trips are shown, so the texts fit the store's counts as soon as the last
  // trip goes and empty() turns true.
  m_empty = plannerEmptyView(shown->loadedEventCount(), shown->travelEventCount(), shown->undecryptableCount());
  emit changed();
}

void TravelPlannerController::createTrip(TripFormController* form) {
  if (!form || !form->confirmable()) return;
  QPointer<TravelPlannerController> self(this);
  // The lambda captures nothing on purpose: a coroutine copies its parameters into its frame,
  // while captures would die with the lambda object at the first suspension. The draft is a copy
  // too, so the form may be reset while the write runs.
  backend::startDetached([](QPointer<TravelPlannerController> screen, TripDraft draft) -> QCoro::Task<void> {
    if (!screen) co_return;
    QCoro::Task<std::optional<TravelTrip>> creating = screen->runCreate(std::move(draft));
    const std::optional<TravelTrip> created = co_await std::move(creating);
    // The screen is tested again because it can go during the co_await, and openTrip uses its
    // store and navigation.
    if (screen && created) screen->openTrip(created->id);
  }(self, form->draft()));
}

QCoro::Task<std::optional<TravelTrip>> TravelPlannerController::runCreate(TripDraft draft) {
  // Shared ownership keeps the store through the co_await even if the binding moves to another
  // room meanwhile.
  const std::shared_ptr<TravelRoomStore> target = m_binding.store();
  if (!target || !draft.confirmable()) co_return std::nullopt;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // The draft has no id yet. The empty one is not handed on; the id that is opened later comes
  // from the trip the store returns.
  const TravelTrip values = draft.toTrip(QString());
  try {
    QCoro::Task<TravelTrip> creating =
        target->createTrip(values.name, values.destination, values.startDate, values.endDate);
    TravelTrip created = co_await std::move(creating);
    // The trip exists at this point. Here nullopt means that no screen is left to open it, not
    // that creating failed.
    if (!guard.alive()) co_return std::nullopt;
    co_return created;
  } catch (...) {
    if (guard.alive()) showError(std::current_exception());
  }
  co_return std::nullopt;
}

// Takes the room from the store and not from m_roomId, so the pushed page names the room whose
// trips are listed.
void TravelPlannerController::openTrip(const QString& tripId) {
  if (!store()) return;
  pushTrip(this, tripId, store()->roomId(), false);
}

void TravelPlannerController::leave() { backend::startDetached(runLeave()); }

QCoro::Task<bool> TravelPlannerController::runLeave() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  QCoro::Task<bool> leaving = m_binding.runWrite([](TravelRoomStore& room) { return room.leave(); });
  const bool done = co_await std::move(leaving);
  // Returns the result without touching a member, since the controller may be gone. The planner is
  // asked to close only after a successful leave; otherwise it stays open.
  if (!guard.alive()) co_return done;
  if (done) emit closeRequested();
  co_return done;
}

// --- TripDetailController ---

TripDetailController::TripDetailController(QObject* parent)
    : QObject(parent),
      m_binding(this, kTravelKey, QStringLiteral("Reisen in "), [this] { redraw(); }),
      m_chats({"key", "name", "subtitle", "direct"}) {}

// The store's connection is cut before the members are destroyed, so a late revision cannot redraw
// a half-destroyed screen. The reminders are planned anew on each closing, whether or not the trip
// was changed.
TripDetailController::~TripDetailController() {
  QObject::disconnect(m_personalRevision);
  if (m_replan) {
    m_replan();
    return;
  }
  if (notifications::AccountNotifications* found = notifications::installedAccountNotifications()) {
    backend::startDetached(found->reminders().replan());
  }
}

// No store has to be touched: trip() looks the id up on each read, so tripId and roomId can be set
// in either order.
void TripDetailController::setTripId(const QString& tripId) {
  if (tripId == m_tripId) return;
  m_tripId = tripId;
  emit changed();
}

void TripDetailController::setRoomId(const QString& roomId) {
  // The first setting picks the store, also the personal one of an empty room.
  if (roomId == m_roomId && m_followed) return;
  m_roomId = roomId;
  m_followed = true;
  follow();
}

void TripDetailController::setStores(PersonalTravelStore* personal, std::shared_ptr<TravelRoomStore> room) {
  // From now on follow() returns before it would replace these stores with the account's.
  m_testStores = true;
  m_personal = personal;
  // The id decides in store() which of the two stores counts, so it must match the given room. It
  // is read before the pointer is moved into the binding.
  if (room) m_roomId = room->roomId();
  QObject::disconnect(m_personalRevision);
  if (room) {
    m_binding.follow(std::move(room));
  } else {
    m_binding.follow(nullptr);
    if (m_personal) m_personalRevision = m_personal->onRevisionChanged(this, [this] { redraw(); });
  }
  redraw();
}

// The personal store's connection goes first in each case. Without that, a screen switched to a
// room would still redraw on personal revisions, and following the personal store twice would
// redraw twice.
void TripDetailController::follow() {
  QObject::disconnect(m_personalRevision);
  if (m_testStores) return;
  if (!m_roomId.isEmpty()) {
    m_binding.followAccountStore(m_roomId);
    return;
  }
  m_binding.follow(nullptr);
  backend::AccountGraph* graph = travelGraph();
  m_personal = graph ? &PersonalTravelStore::of(*graph) : nullptr;
  if (m_personal) m_personalRevision = m_personal->onRevisionChanged(this, [this] { redraw(); });
  redraw();
}

// The room id decides, not which pointer is set. A room whose store is not there yet gives null,
// never the personal store, so a shared trip's id is not looked up or written among the personal
// trips.
TravelStore* TripDetailController::store() const {
  if (!m_roomId.isEmpty()) return m_binding.store().get();
  return m_personal;
}

// Looked up anew on each call and returned by value, so found(), name() and the delete texts
// follow the store's present state, and a caller's copy outlasts later changes.
std::optional<TravelTrip> TripDetailController::trip() const {
  TravelStore* shown = store();
  if (!shown || m_tripId.isEmpty()) return std::nullopt;
  return shown->tripById(m_tripId);
}

QString TripDetailController::name() const {
  const std::optional<TravelTrip> found = trip();
  return found ? found->name : QString();
}

bool TripDetailController::dedicated() const {
  if (m_roomId.isEmpty()) return false;
  if (m_dedicated) return m_dedicated(m_roomId);
  return backend::DizBackend::isInstalled() && isDedicatedPluginRoom(m_roomId);
}

QStringList TripDetailController::tabs() const {
  return {ui::I18n::translate(QStringLiteral("Ablauf")), ui::I18n::translate(QStringLiteral("Unterkünfte")),
          ui::I18n::translate(QStringLiteral("Dokumente")), ui::I18n::translate(QStringLiteral("Packliste")),
          ui::I18n::translate(QStringLiteral("Budget"))};
}

// A missing trip leaves the form as it was.
void TripDetailController::fillEdit(TripFormController* form) const {
  const std::optional<TravelTrip> found = trip();
  if (form && found) form->fill(*found);
}

void TripDetailController::saveEdit(TripFormController* form) {
  if (!form) return;
  QPointer<TripDetailController> self(this);
  backend::startDetached([](QPointer<TripDetailController> screen, TripDraft draft) -> QCoro::Task<void> {
    if (!screen) co_return;
    QCoro::Task<bool> saving = screen->runSave(std::move(draft));
    const bool done = co_await std::move(saving);
    // Also sent with false when the store or the trip is missing or the draft is not confirmable,
    // so a waiting dialog gets its answer as long as the screen lives.
    if (screen) emit screen->saved(done);
  }(self, form->draft()));
}

QCoro::Task<bool> TripDetailController::runSave(TripDraft draft) {
  TravelStore* target = store();
  // found() is asked again because the trip may have been deleted while the dialog was open. That
  // case returns false without a snack bar.
  if (!target || !draft.confirmable() || !found()) co_return false;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // A room's store stays while its write runs, also when the screen goes.
  const std::shared_ptr<TravelRoomStore> keep = m_binding.store();
  try {
    // The trip id is read before the first suspension, so a tripId changed during the save does
    // not redirect the write.
    QCoro::Task<void> saving = target->updateTrip(draft.toTrip(m_tripId));
    co_await std::move(saving);
    co_return true;
  } catch (...) {
    if (guard.alive()) showError(std::current_exception());
  }
  co_return false;
}

void TripDetailController::shareOrMembers() {
  if (!found()) return;
  // Must come before dedicated(), which is false for a personal trip as well; in the other order a
  // personal trip would get the hint about chat members.
  if (!shared()) {
    emit shareSheetRequested();
  } else if (dedicated()) {
    emit membersRequested();
  } else {
    ui::SnackBarHost::instance().show(ui::I18n::translate(
        QStringLiteral("Alle Mitglieder dieses Chats planen mit. Neue Mitreisende lädst du im Chat selbst ein.")));
  }
}

QList<ShareCandidate> TripDetailController::candidates() const {
  // This one function switches the whole set: once it is set, the other two are taken from
  // m_chatSources as well and the account is not asked.
  if (m_chatSources.postable) {
    return shareCandidates(m_chatSources.postable(), m_chatSources.mayManageTools, m_chatSources.hasTravel);
  }
  if (!backend::DizBackend::isInstalled()) return {};
  const chatlist::ChatListService chats;
  return shareCandidates(
      chats.postableRooms(), [](const QString& room) { return canManageRoomPlugins(room); },
      [](const QString& room) { return enabledRoomPlugins(room).contains(kTravelKey); });
}

void TripDetailController::chooseChat() {
  const QList<ShareCandidate> found = candidates();
  if (found.isEmpty()) {
    ui::SnackBarHost::instance().show(
        ui::I18n::translate(QStringLiteral("Kein passender Chat gefunden. In fremden Gruppen brauchst du "
                                           "Admin-Rechte, um ein Modul anzuhängen.")));
    return;
  }
  QList<QVariantMap> rows;
  for (const ShareCandidate& candidate : found) {
    rows.append({{QStringLiteral("key"), candidate.roomId},
                 {QStringLiteral("name"), candidate.name},
                 {QStringLiteral("subtitle"), shareCandidateLine(candidate)},
                 {QStringLiteral("direct"), candidate.direct}});
  }
  // The rows are in place before the signal, so the chooser opens on the new list. When no chat
  // fits, the method has returned above and the earlier rows stay.
  m_chats.setRows(rows);
  emit chooserRequested();
}

void TripDetailController::shareNew() { backend::startDetached(runShare(std::nullopt)); }

void TripDetailController::shareInto(const QString& roomId) { backend::startDetached(runShare(roomId)); }

// Only the presence of a value chooses the way: nullopt makes a new room, while any string, even
// an empty one, is taken as the id of an existing chat.
QCoro::Task<bool> TripDetailController::runShare(std::optional<QString> roomId) {
  // A copy taken before the work starts, so edits made while the share runs are not part of it.
  const std::optional<TravelTrip> personalTrip = trip();
  if (shared() || !personalTrip || m_sharing) co_return false;
  TripShareSteps steps;
  if (m_shareSteps) {
    steps = m_shareSteps();
  } else if (backend::AccountGraph* graph = travelGraph()) {
    steps = tripShareSteps(*graph);
  } else {
    co_return false;
  }
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Set before the first co_await, so a second tap during the share fails the test above and
  // cannot start another one.
  m_sharing = true;
  emit changed();
  std::shared_ptr<TravelRoomStore> target;
  std::exception_ptr failure;
  try {
    if (roomId) {
      QCoro::Task<std::shared_ptr<TravelRoomStore>> sharing =
          shareTripToExistingChat(std::move(steps), *roomId, *personalTrip);
      target = co_await std::move(sharing);
    } else {
      // Notes the new room as soon as it is made, not when the share ends. If room R is made and
      // filling it then fails, m_madeRoom holds R and the next shareNew passes R on. The QPointer
      // is needed because the steps can outlast the screen.
      steps.roomMade = [self = QPointer<TripDetailController>(this)](QString made) {
        if (self) self->m_madeRoom = std::move(made);
      };
      QCoro::Task<std::shared_ptr<TravelRoomStore>> sharing =
          shareTripToNewRoom(std::move(steps), *personalTrip, m_madeRoom);
      target = co_await std::move(sharing);
    }
  } catch (...) {
    // Kept instead of handled here, so that success and failure both pass the guard and the reset
    // of m_sharing below.
    failure = std::current_exception();
  }
  // The work goes on when the screen went meanwhile, but nothing is shown.
  if (!guard.alive()) co_return !failure;
  m_sharing = false;
  emit changed();
  // A missing store without an exception also counts as failed, but there is no text to show for
  // it.
  if (failure || !target) {
    if (failure) showError(failure);
    co_return false;
  }
  // Forgotten after either kind of share, so a finished room is not offered to a later one.
  m_madeRoom.clear();
  m_replacedBy = target->roomId();
  // What is needed after replaced() is put into locals first, the navigation included: a handler
  // of the signal or back() may end this screen, and no member is read after the signal.
  const bool memberSheet = !roomId.has_value();
  const QString tripId = m_tripId;
  const QString room = m_replacedBy;
  ui::Navigation* navigation = ui::Navigation::of(this);
  emit replaced(room, memberSheet);
  // The way back leads to the screen that opened the personal trip.
  if (navigation) {
    navigation->back();
    navigation->pushPage(kTripDetailScreenSource, {{QStringLiteral("tripId"), tripId},
                                                   {QStringLiteral("roomId"), room},
                                                   {QStringLiteral("memberSheet"), memberSheet}});
  }
  co_return true;
}

QString TripDetailController::deleteMessage() const { return sharedTripDeleteMessage(name()); }

QString TripDetailController::deleteQuestion() const { return personalTripDeleteQuestion(name()); }

void TripDetailController::deleteTrip() { backend::startDetached(runDelete()); }

QCoro::Task<bool> TripDetailController::runDelete() {
  TravelStore* target = store();
  if (!target || !found()) co_return false;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // target is a raw pointer. For a shared trip this owner keeps the store valid until the delete
  // has ended, even if the screen goes.
  const std::shared_ptr<TravelRoomStore> keep = m_binding.store();
  try {
    QCoro::Task<void> deleting = target->deleteTrip(m_tripId);
    co_await std::move(deleting);
  } catch (...) {
    if (guard.alive()) showError(std::current_exception());
    co_return false;
  }
  if (guard.alive()) emit closeRequested();
  co_return true;
}

// --- TripScreenController ---

TripScreenController::TripScreenController(QObject* parent)
    : QObject(parent), m_shared(kCardRoles), m_upcoming(kCardRoles), m_past(kCardRoles) {}

TripScreenController::~TripScreenController() {
  QObject::disconnect(m_rooms);
  // The room stores are shared and can outlive this screen, so each connection is cut by hand
  // before the members go. as_const keeps the loop from detaching the hash.
  for (const QMetaObject::Connection& connection : std::as_const(m_revisions)) QObject::disconnect(connection);
}

// Asked anew on each call, so a backend installed after construction is found.
PersonalTravelStore* TripScreenController::personal() const {
  if (m_sources.personal) return m_sources.personal;
  backend::AccountGraph* graph = travelGraph();
  return graph ? &PersonalTravelStore::of(*graph) : nullptr;
}

QStringList TripScreenController::travelRoomIdsNow() const {
  if (m_sources.travelRoomIds) return m_sources.travelRoomIds();
  backend::AccountGraph* graph = travelGraph();
  return graph ? travelRoomIds(graph->roomsFacade()) : QStringList();
}

// Also true before the first load has ended; loading() tells the two cases apart.
bool TripScreenController::empty() const {
  return m_shared.rowCountValue() == 0 && m_upcoming.rowCountValue() == 0 && m_past.rowCountValue() == 0;
}

void TripScreenController::load() { backend::startDetached(runLoad()); }

QCoro::Task<void> TripScreenController::runLoad() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // A given list of rooms sends no notices, so the account's are followed only without one.
  if (!m_sources.travelRoomIds) {
    if (backend::AccountGraph* graph = travelGraph()) {
      m_rooms = QObject::connect(&graph->roomsFacade().changes(), &backend::RoomsChanges::changed, this,
                                 [this] { roomsChanged(); });
    }
  }
  if (PersonalTravelStore* own = personal()) {
    // This connection is not stored and is not unique: a second load() would add another, and each
    // revision would then redraw twice.
    QObject::connect(own, &PersonalTravelStore::revisionChanged, this, [this] { redraw(); });
    try {
      QCoro::Task<void> loading = own->load();
      co_await std::move(loading);
    } catch (...) {
      // Logged by the store; the list shows what it holds.
    }
    // Reached after success and failure alike, so the rooms' trips are loaded even when the
    // personal ones could not be.
    if (!guard.alive()) co_return;
  }
  QCoro::Task<void> rooms = loadTravelRooms();
  co_await std::move(rooms);
  if (!guard.alive()) co_return;
  // Changed before redraw(), whose changed() signal then announces the new loading value too.
  m_loading = false;
  redraw();
}

void TripScreenController::roomsChanged() {
  if (m_loading) return;
  QStringList now = travelRoomIdsNow();
  QStringList loaded = m_stores.keys();
  // Compared as sets, since the hash returns its keys in no fixed order. A room that failed to
  // load is not in m_stores: with rooms A and B but only A loaded, the sets differ, so the next
  // notice tries B again.
  if (QSet<QString>(now.begin(), now.end()) == QSet<QString>(loaded.begin(), loaded.end())) return;
  refresh();
}

void TripScreenController::refresh() {
  QPointer<TripScreenController> self(this);
  m_refreshing = true;
  emit changed();
  backend::startDetached([](QPointer<TripScreenController> screen) -> QCoro::Task<void> {
    if (!screen) co_return;
    QCoro::Task<void> loading = screen->loadTravelRooms();
    co_await std::move(loading);
    if (!screen) co_return;
    // Needs no signal of its own, as redraw() ends with changed(). Of two overlapping refreshes,
    // each gets here after the same pass.
    screen->m_refreshing = false;
    screen->redraw();
  }(self));
}

QCoro::Task<void> TripScreenController::loadTravelRooms() {
  // One pass at a time; a call meanwhile runs one more pass after it and ends with it, so two
  // overlapping calls share one load of each store.
  if (m_roomsLoading) {
    m_roomsAgain = true;
    // The local owner keeps the awaited object alive if the screen goes or a new pass replaces
    // m_roomsPass.
    const std::shared_ptr<backend::OneShot> pass = m_roomsPass;
    // A pass that is already done sends its signal no more, so waiting for it would never end.
    if (pass && !pass->isDone()) co_await qCoro(pass.get(), &backend::OneShot::done);
    co_return;
  }
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_roomsLoading = true;
  m_roomsPass = std::make_shared<backend::OneShot>();
  // Bound to the scope: waiting calls are released when the coroutine ends, also through the early
  // co_returns below, since nothing else here completes the pass.
  const backend::OneShotTurn passEnds(m_roomsPass);
  do {
    // Cleared before the ids are read, so a call that arrives during one of the loads below sets
    // it again and gets a round with fresh ids.
    m_roomsAgain = false;
    const QStringList ids = travelRoomIdsNow();
    // keys() is a copy, so entries can be removed inside the loop. With A and B loaded and B and C
    // wanted, A is dropped here, B stays untouched and C is loaded below.
    for (const QString& loaded : m_stores.keys()) {
      if (ids.contains(loaded)) continue;
      QObject::disconnect(m_revisions.take(loaded));
      m_stores.remove(loaded);
    }
    for (const QString& id : ids) {
      if (m_stores.contains(id)) continue;
      std::shared_ptr<TravelRoomStore> store;
      try {
        if (m_sources.storeFor) {
          store = m_sources.storeFor(id);
        } else if (backend::AccountGraph* graph = travelGraph()) {
          store = TravelRoomStore::of(*graph, id);
        }
        if (!store) continue;
        // The store enters m_stores only after this load, so a redraw in between does not show a
        // half-loaded room.
        QCoro::Task<void> loading = store->ensureLoaded();
        co_await std::move(loading);
      } catch (...) {
        log::devLog(QStringLiteral("Reise-Raum ") + id + QStringLiteral(" nicht ladbar: ") +
                    backend::errorText(std::current_exception()));
        // Tested before the loop goes on, because the next round reads members again. One room's
        // failure is logged and skips just that room.
        if (!guard.alive()) co_return;
        continue;
      }
      if (!guard.alive()) co_return;
      m_revisions.insert(id, store->onRevisionChanged(this, [this] { redraw(); }));
      m_stores.insert(id, store);
    }
  } while (m_roomsAgain);
  m_roomsLoading = false;
}

void TripScreenController::redraw() {
  struct Entry {
    TravelTrip trip;
    // A plain pointer is enough: the function never suspends, and m_stores keeps its owners while
    // it runs.
    const TravelRoomStore* store;
    qint64 start;
  };
  // Per store its trips' counters in one pass, and per trip its start's instant once, all local
  // times read in one take of the system's zone.
  TravelInstants instants;
  QHash<const TravelRoomStore*, QHash<QString, TripCounters>> counters;
  QList<Entry> entries;
  for (auto it = m_stores.cbegin(); it != m_stores.cend(); ++it) {
    const TravelRoomStore* store = it.value().get();
    counters.insert(store, store->tripCounters());
    for (TravelTrip& trip : store->tripList()) {
      // Worked out before the trip is moved into its entry.
      const qint64 start = tripStartKey(instants, trip);
      entries.append({std::move(trip), store, start});
    }
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    // The entries come from a hash in no fixed order, so ties need a rule to keep the cards from
    // jumping between redraws. Two trips starting at the same instant go by trip id, and the same
    // trip id in two rooms goes by room id.
    if (a.start != b.start) return a.start < b.start;
    if (a.trip.id != b.trip.id) return a.trip.id < b.trip.id;
    return a.store->roomId() < b.store->roomId();
  });
  backend::AccountGraph* graph = m_sources.members ? nullptr : travelGraph();
  QList<QVariantMap> shared;
  shared.reserve(entries.size());
  for (const Entry& entry : entries) {
    const QString room = entry.store->roomId();
    qint64 members = 0;
    if (m_sources.members) {
      // Turns the -1 of an unknown room into 0, the same number the account's way gives for a room
      // it does not know.
      members = std::max<qint64>(0, m_sources.members(room));
    } else if (graph) {
      const std::optional<backend::DizRoom> known = graph->roomsFacade().room(room);
      members = known ? known->joinedMemberCount : 0;
    }
    QVariantMap row = tripCardRow(counters.value(entry.store).value(entry.trip.id), entry.trip, room, members);
    row.insert(QStringLiteral("tripId"), entry.trip.id);
    // The same trip id can occur in two rooms. "A|t1" and "B|t1" remain two rows, while the bare
    // id would give both the same key.
    row.insert(QStringLiteral("key"), room + QStringLiteral("|") + entry.trip.id);
    shared.append(std::move(row));
  }
  m_shared.setRows(shared);
  PersonalTravelStore* own = personal();
  if (own) {
    const TripSplit split = splitTrips(own->trips(), nowOf(m_now));
    m_upcoming.setRows(cardRows(*own, split.upcoming));
    m_past.setRows(cardRows(*own, split.past));
  } else {
    m_upcoming.setRows({});
    m_past.setRows({});
  }
  // Sent once after the three models are filled, so empty() is read from the finished lists.
  emit changed();
}

void TripScreenController::addTrip(TripFormController* form) {
  if (!form || !form->confirmable()) return;
  QPointer<TripScreenController> self(this);
  backend::startDetached([](QPointer<TripScreenController> screen, TripDraft draft) -> QCoro::Task<void> {
    if (!screen) co_return;
    QCoro::Task<bool> adding = screen->runAdd(std::move(draft));
    const bool done = co_await std::move(adding);
    if (screen) emit screen->added(done);
  }(self, form->draft()));
}

QCoro::Task<bool> TripScreenController::runAdd(TripDraft draft) {
  PersonalTravelStore* own = personal();
  if (!own || !draft.confirmable()) co_return false;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const TravelTrip values = draft.toTrip(QString());
  try {
    QCoro::Task<TravelTrip> adding = own->addTrip(values.name, values.destination, values.startDate, values.endDate);
    co_await std::move(adding);
  } catch (...) {
    if (guard.alive()) showError(std::current_exception());
    co_return false;
  }
  // Redraws by itself, so the new trip appears even if load() has not yet connected the store's
  // revisions.
  if (guard.alive()) redraw();
  co_return true;
}

QString TripScreenController::deleteQuestion(const QString& tripId) const {
  PersonalTravelStore* own = personal();
  // Without a store or a matching trip the question is built with an empty name.
  const std::optional<TravelTrip> trip = own ? own->tripById(tripId) : std::nullopt;
  return personalTripDeleteQuestion(trip ? trip->name : QString());
}

void TripScreenController::deletePersonalTrip(const QString& tripId) { backend::startDetached(runDelete(tripId)); }

// The id is taken by value because the coroutine outlives the call that started it; a reference to
// the caller's string could dangle after the first suspension.
QCoro::Task<bool> TripScreenController::runDelete(QString tripId) {
  PersonalTravelStore* own = personal();
  if (!own) co_return false;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  try {
    QCoro::Task<void> removing = own->removeTrip(std::move(tripId));
    co_await std::move(removing);
  } catch (...) {
    if (guard.alive()) showError(std::current_exception());
    co_return false;
  }
  if (guard.alive()) redraw();
  co_return true;
}

void TripScreenController::openTrip(const QString& tripId, const QString& roomId) {
  pushTrip(this, tripId, roomId, false);
}

}  // namespace diz::plugins::travel

#include "moc_travel_screens.cpp"  // NOLINT(bugprone-suspicious-include): moc output
