/*
 * Backs three QML screens: a space's list of cash boxes, the form that creates one, and a chat's
 * own cash view. The list reads its boxes from the account's index, joins them with channel and
 * section names and turns them into rows. A state watch makes it load again when box or expense
 * entries change. The form does no writing: its submit() returns a map which the list's create()
 * takes and passes to the index. The chat view goes through a store binding instead and shares no
 * state with the other two. Slots start coroutines detached, and these check a lifetime guard
 * after waiting, before they touch members again.
 */
#include "plugins/group_cash/group_cash_list_screens.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "plugins/framework/loaders/screen_update.h"
#include "plugins/framework/places/space_places.h"
#include "plugins/framework/screens/plugin_labels.h"
#include "plugins/group_cash/group_cash_box_index.h"
#include "plugins/group_cash/group_cash_screen_rules.h"
#include "plugins/group_cash/group_cash_screens.h"
#include "spaces/section_service.h"
#include "ui/navigation.h"
#include "ui/snack_bar.h"

#include <QPointer>

namespace diz::plugins::group_cash {

namespace {

// Null while no backend is installed, so callers must test the result. It is looked up afresh on
// each call and not kept in a member.
backend::RoomsFacade* cashRooms() {
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return &backend::DizBackend::instance().graph().roomsFacade();
}

// False for an empty id, for a room the facade does not hold, and while no backend is installed.
bool cashRoomKnown(const QString& roomId) {
  backend::RoomsFacade* rooms = cashRooms();
  return rooms && !roomId.isEmpty() && rooms->hasRoom(roomId);
}

}  // namespace

GroupCashBoxIndex* groupCashIndexService() {
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return &GroupCashBoxIndex::of(backend::DizBackend::instance().graph());
}

QString groupCashBoxRoute(const QString& spaceId, const QString& boxId) {
  return ui::Navigation::address(QStringLiteral("/gruppenkasse/:spaceId"), {{QStringLiteral("spaceId"), spaceId}},
                                 {{QStringLiteral("gkId"), boxId}});
}

// Also the list of accepted values: the editor's setCurrency() ignores a code that is missing
// here. "EUR", the form's default, must therefore stay in it.
QStringList groupCashCurrencies() {
  return {QStringLiteral("EUR"), QStringLiteral("USD"), QStringLiteral("GBP"), QStringLiteral("CHF"),
          QStringLiteral("JPY"), QStringLiteral("SEK"), QStringLiteral("NOK"), QStringLiteral("DKK")};
}

// --- the box list ---

GroupCashBoxListController::GroupCashBoxListController(QObject* parent)
    : QObject(parent), m_rows({"key", "name", "target", "settled"}) {}

GroupCashBoxListController::~GroupCashBoxListController() {
  if (m_watch) m_watch->cancel();
}

// The old watch is cancelled before its replacement is built, so notices of the previous space
// stop driving this list. The watch only reports changes, hence the explicit reload() at the end
// for the first content.
void GroupCashBoxListController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit spaceIdChanged();
  if (m_watch) m_watch->cancel();
  const QPointer<GroupCashBoxListController> screen(this);
  // An expense settles nothing on the list, but a box deleted with its expenses ends in both.
  m_watch = std::make_unique<RoomStateWatch>(this, QStringList{kBoxType, kExpenseType}, [screen] {
    // The callback holds a QPointer, which turns null once the controller is destroyed, so a late
    // notice does nothing.
    if (screen) screen->reload();
  });
  m_watch->setRooms({m_spaceId});
  watchGroupCashChanges(*m_watch);
  reload();
}

void GroupCashBoxListController::reload() { backend::startDetached(load()); }

QCoro::Task<void> GroupCashBoxListController::load() {
  // Counts every load that starts, including those that end early because the space was not found.
  ++m_reloads;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  GroupCashBoxIndex* index = groupCashIndexService();
  m_spaceFound = index && cashRoomKnown(m_spaceId);
  // Returns with m_loading and the shown boxes untouched. On a first load "loading" thus stays
  // true while "spaceFound" is false, and a later notice or reload() can still finish the job.
  if (!m_spaceFound) {
    emit changed();
    co_return;
  }
  // Boxes and sections are held in locals across the wait and moved into the members together, so
  // redraw() does not pair the new boxes with the old section names.
  QList<GroupCashBox> boxes = index->boxesOf(m_spaceId);
  QCoro::Task<QList<rooms::SpaceSection>> naming = sectionsForNames(m_spaceId);
  QList<rooms::SpaceSection> sections = co_await std::move(naming);
  guard.check();
  m_shown = std::move(boxes);
  m_sections = std::move(sections);
  m_loading = false;
  redraw();
}

// Builds all rows anew from m_shown. Channel names are asked of the facade at each call, while
// section names come from the last load. A name that cannot be resolved stays empty and is passed
// on that way to groupCashTargetLine().
void GroupCashBoxListController::redraw() {
  backend::RoomsFacade* rooms = cashRooms();
  QList<QVariantMap> rows;
  QSet<QString> seen;
  for (const GroupCashBox& box : m_shown) {
    // Row keys must be unique, so the first box with an id wins: the ids b1, b2, b1 give two rows.
    if (seen.contains(box.id)) continue;
    seen.insert(box.id);
    QString channelName;
    QString sectionName;
    // Any target type other than "channel" is looked up among the sections.
    if (box.targetType == QStringLiteral("channel")) {
      if (rooms) {
        if (const std::optional<backend::DizRoom> channel = rooms->room(box.targetId)) channelName = channel->name;
      }
    } else {
      for (const rooms::SpaceSection& section : m_sections) {
        if (section.id == box.targetId) {
          sectionName = section.name;
          break;
        }
      }
    }
    rows.append(QVariantMap{{QStringLiteral("key"), box.id},
                            {QStringLiteral("name"), box.name},
                            {QStringLiteral("target"), groupCashTargetLine(box, channelName, sectionName)},
                            {QStringLiteral("settled"), box.settled}});
  }
  m_rows.setRows(rows);
  emit changed();
}

void GroupCashBoxListController::create(const QVariantMap& result) {
  // An empty map is what the editor's submit() returns for an unfinished form, so nothing is
  // written for it.
  if (result.isEmpty()) return;
  backend::startDetached(runCreate(result));
}

QCoro::Task<bool> GroupCashBoxListController::runCreate(QVariantMap result) {
  GroupCashBoxIndex* index = groupCashIndexService();
  if (!index) co_return false;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Copied before the write starts, so the box goes to the space that was shown at that moment
  // even if setSpaceId() runs meanwhile.
  const QString spaceId = m_spaceId;
  const QPointer<GroupCashBoxListController> screen(this);
  std::function<QCoro::Task<void>()> create = [index, spaceId, result, screen]() -> QCoro::Task<void> {
    QCoro::Task<GroupCashBox> creating = index->createBox(
        spaceId, result.value(QStringLiteral("currency")).toString(), result.value(QStringLiteral("name")).toString(),
        result.value(QStringLiteral("targetId")).toString(), result.value(QStringLiteral("targetType")).toString());
    const GroupCashBox made = co_await std::move(creating);
    // Appended at once; the index's order applies at the next load.
    if (screen) {
      // The state notice of the new box may have reloaded the list before this point. Removing the
      // id first keeps m_shown free of a second copy, and the box then stands last until the next
      // load.
      screen->m_shown.removeIf([&](const GroupCashBox& shown) { return shown.id == made.id; });
      screen->m_shown.append(made);
      screen->redraw();
    }
  };
  QCoro::Task<bool> reporting = ui::runReportingErrors(QPointer<QObject>(this), std::move(create));
  const bool done = co_await std::move(reporting);
  guard.check();
  co_return done;
}

void GroupCashBoxListController::deleteBox(const QString& boxId) { backend::startDetached(runDelete(boxId)); }

QCoro::Task<void> GroupCashBoxListController::runDelete(QString boxId) {
  GroupCashBoxIndex* index = groupCashIndexService();
  if (!index || !cashRoomKnown(m_spaceId)) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // The row disappears before the write is done, so the list answers at once.
  m_shown.removeIf([&](const GroupCashBox& box) { return box.id == boxId; });
  redraw();
  bool failed = false;
  try {
    QCoro::Task<void> deleting = index->deleteBox(m_spaceId, boxId);
    co_await std::move(deleting);
  } catch (...) {
    // Only noted here; the list is put right below. The index empties the expenses first and the
    // box last, so a failure among the expenses leaves the box entry in place for reload() to
    // find.
    failed = true;
  }
  guard.check();
  // A box that was not deleted shows again.
  if (failed) reload();
}

void GroupCashBoxListController::openBox(const QString& boxId) {
  if (ui::Navigation* navigation = ui::Navigation::of(this)) navigation->push(groupCashBoxRoute(m_spaceId, boxId));
}

// --- the box editor ---

GroupCashBoxEditorController::GroupCashBoxEditorController(QObject* parent)
    : QObject(parent), m_targets({"key", "name", "selected"}) {}

void GroupCashBoxEditorController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit spaceIdChanged();
  if (backend::DizBackend::isInstalled()) backend::startDetached(loadPlaces(installedSpacePlaces()));
}

void GroupCashBoxEditorController::setName(const QString& name) {
  if (name == m_name) return;
  m_name = name;
  emit changed();
}

void GroupCashBoxEditorController::setCurrency(const QString& currency) {
  // An unknown code is dropped without a signal: with "CHF" chosen, setting "XYZ" leaves "CHF".
  if (currency == m_currency || !groupCashCurrencies().contains(currency)) return;
  m_currency = currency;
  emit changed();
}

void GroupCashBoxEditorController::setTargetType(const QString& type) {
  if (type == m_targetType || (type != QStringLiteral("channel") && type != QStringLiteral("section"))) return;
  m_targetType = type;
  // A channel's id means nothing among sections and the reverse, so the choice is dropped. This
  // comes before drawTargets(), which marks the row matching m_targetId as selected.
  m_targetId.clear();
  drawTargets();
  emit changed();
}

void GroupCashBoxEditorController::setTargetId(const QString& id) {
  if (id == m_targetId) return;
  m_targetId = id;
  // The selected mark is stored in the rows themselves, so a new choice needs them drawn again.
  drawTargets();
  emit changed();
}

// Resets the inputs but not m_loading or the places already held, so a form opened again shows the
// known targets while they are being read anew.
void GroupCashBoxEditorController::start() {
  m_name.clear();
  m_currency = QStringLiteral("EUR");
  m_targetType = QStringLiteral("channel");
  m_targetId.clear();
  drawTargets();
  emit changed();
  if (backend::DizBackend::isInstalled()) backend::startDetached(loadPlaces(installedSpacePlaces()));
}

QString GroupCashBoxEditorController::emptyText() const {
  // Depends on the rows, not on m_loading, so drawTargets() has to run before changed() is
  // emitted; otherwise QML would read the text for the old rows.
  if (m_targets.rowCountValue() > 0) return {};
  return m_targetType == QStringLiteral("channel") ? labelNoChannelsYet() : labelNoSectionsYet();
}

// The keys are the ones the list's runCreate() reads. A name of "  Trip " is handed over as
// "Trip", and one of blanks alone counts as missing.
QVariantMap GroupCashBoxEditorController::submit() const {
  const QString name = m_name.trimmed();
  if (name.isEmpty() || m_targetId.isEmpty()) return {};
  return {{QStringLiteral("name"), name},
          {QStringLiteral("targetType"), m_targetType},
          {QStringLiteral("targetId"), m_targetId},
          {QStringLiteral("currency"), m_currency}};
}

QCoro::Task<void> GroupCashBoxEditorController::loadPlaces(SpacePlacesSources sources) {
  // Without the space's room the editor keeps its progress indicator.
  if (!sources.space || !sources.space(m_spaceId)) co_return;
  const QPointer<GroupCashBoxEditorController> self(this);
  // A failed section load falls back to the cached sections and says why, so the form does not
  // stay loading with a dead "Speichern".
  sources = reportingSectionFailures(std::move(sources), QPointer<QObject>(this));
  ScreenUpdate<SpacePlaces> update{QPointer<QObject>(this), [self](SpacePlaces places) {
                                     QList<QPair<QString, QString>> channels;
                                     for (const backend::DizRoom& channel : places.channels) {
                                       channels.append({channel.roomId, channel.name});
                                     }
                                     self->setPlaces(std::move(channels), std::move(places.sections));
                                   }};
  co_await loadSpacePlaces(std::move(sources), m_spaceId, false, std::move(update));
}

// The one place that ends the editor's loading state.
void GroupCashBoxEditorController::setPlaces(QList<QPair<QString, QString>> channels,
                                             QList<rooms::SpaceSection> sections) {
  m_channels = std::move(channels);
  m_sections = std::move(sections);
  m_loading = false;
  drawTargets();
  emit changed();
}

// Fills the model for the current target type and keeps the first of entries sharing an id. It
// emits nothing itself; callers follow it with changed() because emptyText depends on the row
// count.
void GroupCashBoxEditorController::drawTargets() {
  QList<QVariantMap> rows;
  QSet<QString> seen;
  const auto row = [&](const QString& id, const QString& name) {
    if (seen.contains(id)) return;
    seen.insert(id);
    rows.append(QVariantMap{{QStringLiteral("key"), id},
                            {QStringLiteral("name"), name},
                            {QStringLiteral("selected"), id == m_targetId}});
  };
  if (m_targetType == QStringLiteral("channel")) {
    for (const auto& channel : m_channels) row(channel.first, channel.second);
  } else {
    for (const rooms::SpaceSection& section : m_sections) row(section.id, section.name);
  }
  m_targets.setRows(rows);
}

// --- the chat's cash view ---

GroupCashChatController::GroupCashChatController(QObject* parent)
    : QObject(parent), m_binding(this, kGroupCashKey, QStringLiteral("Gruppenkasse in "), [this] { emit changed(); }) {}

void GroupCashChatController::setRoomId(const QString& roomId) {
  if (roomId == m_roomId) return;
  m_roomId = roomId;
  emit roomIdChanged();
  m_binding.takeAccountStore(m_roomId);
}

// Empty while the facade does not know the room, which leaves the create dialog without a
// suggested name.
QString GroupCashChatController::chatName() const {
  backend::RoomsFacade* rooms = cashRooms();
  if (!rooms) return {};
  const std::optional<backend::DizRoom> room = rooms->room(m_roomId);
  return room ? room->name : QString();
}

void GroupCashChatController::create(const QString& name, const QString& currency) {
  backend::startDetached(runCreate(name, currency));
}

QCoro::Task<bool> GroupCashChatController::runCreate(QString name, QString currency) {
  const QString trimmed = name.trimmed();
  // Refuses a blank name, a second call while one is still writing, and a call before the binding
  // has a store. None of these changes any state.
  if (trimmed.isEmpty() || m_creating || !m_binding.store()) co_return false;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Set before the wait so that a second tap meets the check above, and cleared after it whether
  // the write reported success or not.
  m_creating = true;
  emit changed();
  QCoro::Task<bool> writing = m_binding.runWrite([trimmed, currency](GroupCashRoomStore& store) -> QCoro::Task<void> {
    QCoro::Task<GroupCashBox> creating = store.createConfig(currency, trimmed);
    co_await std::move(creating);
  });
  const bool done = co_await std::move(writing);
  guard.check();
  m_creating = false;
  emit changed();
  co_return done;
}

}  // namespace diz::plugins::group_cash

#include "moc_group_cash_list_screens.cpp"  // NOLINT(bugprone-suspicious-include): moc output
