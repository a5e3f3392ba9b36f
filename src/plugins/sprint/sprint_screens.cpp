/*
 * Feeds the sprint planning screens: it turns sprint records, kanban cards and member data into
 * rows and texts for display, and turns input from the page into writes through SprintService. The
 * page controller draws on two sources: its backlog is read from the room state at each build, its
 * sprints come from a SprintPlanningModel, so a write has to reach the model as well as the state.
 * Writes run as detached coroutines that copy what they need before the first wait, await the
 * service, check that the controller still lives and only then touch its members again. State
 * watches and the model's changed signal lead back into reload() or rebuild(). The item editor
 * shares the model and keeps its own copy of one item, looked up anew as the model changes.
 */
#include "plugins/sprint/sprint_screens.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "chats/visible_channels.h"
#include "people/rooms/room_names.h"
#include "plugins/framework/boards/space_boards.h"
#include "plugins/framework/screens/room_state_watch.h"
#include "plugins/framework/screens/run_then_close.h"
#include "plugins/framework/share/attachment_files.h"
#include "plugins/framework/share/live_message.h"
#include "plugins/sprint/sprint_service.h"
#include "plugins/sprint/sprint_time_screens.h"
#include "spaces/space_structure.h"
#include "ui/formats.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QColor>
#include <QDateTime>
#include <QHash>

#include <algorithm>

namespace diz::sprint {

namespace {

using plugins::SpaceBoard;

const QString kKanbanBoardType = QStringLiteral("com.diz.kanban.board");

// A plain function rather than a lambda, as its address is also handed to openBoardAttachmentOn()
// as the translator.
QString t(const QString& german) { return ui::I18n::translate(german); }

// The order of the two tests matters: instance() is reached only once a backend is known to be
// installed.
bool roomKnown(const QString& roomId) {
  return backend::DizBackend::isInstalled() && backend::DizBackend::instance().roomsFacade().room(roomId).has_value();
}

// Midnight in local time, so "2024-03-05" becomes 5 March, 00:00 on this machine's clock. An empty
// or unreadable text gives no time, and the sprint is then created without that date.
std::optional<plugins::RecordTime> dayStart(const QString& isoDay) {
  const QDate day = QDate::fromString(isoDay, Qt::ISODate);
  if (!day.isValid()) return std::nullopt;
  return plugins::RecordTime{QDateTime(day, QTime(0, 0)), 0};
}

// The time goes back to local before its date is taken. Local midnight of 5 March at UTC+1 is
// 23:00 of 4 March in UTC, so without the conversion the day could come out one too early.
QString dayText(const std::optional<plugins::RecordTime>& time) {
  return time ? time->time.toLocalTime().date().toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// The status labels, shown in German in every language.
QString sprintStatusLabel(SprintStatus status) {
  // No default branch, so a compiler can warn when a status is added; planning leaves the switch
  // and shares the final return with a value outside the enum.
  switch (status) {
    case SprintStatus::active: return QStringLiteral("Aktiv");
    case SprintStatus::done: return QStringLiteral("Abgeschlossen");
    case SprintStatus::planning: break;
  }
  return QStringLiteral("Planung");
}

// "dd.MM.yyyy – dd.MM.yyyy", one date alone, or "".
QString sprintDates(const Sprint& sprint) {
  // With one date set, the text doesn't tell whether it is the start or the end.
  QStringList days;
  if (sprint.startDate) days << dayText(sprint.startDate);
  if (sprint.endDate) days << dayText(sprint.endDate);
  return days.join(QStringLiteral(" – "));
}

}  // namespace

// A member's name as the room knows it, else the short user name; and its chip's text.
std::pair<QString, QString> memberChipOf(const QString& roomId, const QString& userId) {
  // An empty display name counts like a missing one, so the fallback below applies to both and the
  // chip isn't built from an empty text unless the id itself is empty.
  QString name;
  if (backend::DizBackend::isInstalled()) {
    const std::optional<backend::DizUser> member = backend::DizBackend::instance().roomsFacade().member(roomId, userId);
    if (member && member->displayName && !member->displayName->isEmpty()) name = *member->displayName;
  }
  // Without an installed account there is no mirror to shorten the id by.
  if (name.isEmpty()) name = backend::DizBackend::isInstalled() ? rooms::shortUserName(userId) : userId;
  return {SprintPlanningController::chipText(name), name};
}

// --- the plannings of a space ------------------------------------------------------------------

SprintPlanningListController::SprintPlanningListController(QObject* parent)
    : QObject(parent), m_plannings({"key", "name", "subtitle", "linkedBoardId"}) {}

SprintPlanningListController::~SprintPlanningListController() = default;

// changed() goes out before the loading starts, so a listener sees the new space id at once; the
// rows follow with the reload at the end of load().
void SprintPlanningListController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit changed();
  if (!m_watch && backend::DizBackend::isInstalled()) {
    // Kanban boards are watched beside the plannings because reload() also fills the boards a new
    // planning can be linked to.
    m_watch = std::make_unique<plugins::RoomStateWatch>(
        this, QStringList{plugins::spaceBoardType(plugins::SpaceBoardKind::sprint), kKanbanBoardType},
        [this] { reload(); });
    m_watch->setRooms({m_spaceId});
    m_watch->watchChanges();
  }
  backend::startDetached(load());
}

// Fetches the room's full state, then builds the rows. The guard is taken before the first wait
// and checked after it, since the controller may be destroyed in between and the members must not
// be touched then.
QCoro::Task<void> SprintPlanningListController::load() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (backend::DizBackend::isInstalled()) {
    try {
      co_await backend::DizBackend::instance().roomsFacade().loadFullState(m_spaceId);
    } catch (const backend::ObjectGone&) {
      // ObjectGone has to pass the catch-all below; swallowed there, it would let the coroutine
      // carry on for an object that no longer exists.
      throw;
    } catch (...) {
      // The list reads what the local state holds.
    }
    guard.check();
    backend::DizBackend::instance().graph().roomStateAccess().openVaultRing(m_spaceId);
  }
  // Cleared after a failed fetch and without a backend too, so the page never stays in its loading
  // state.
  m_loading = false;
  reload();
}

// A section shows its id as its text, while a channel is looked up in m_channels. A channel
// missing there, such as one that isn't visible, is shown by its id instead of being left without
// a label.
QString SprintPlanningListController::targetLabel(bool section, const QString& targetId) const {
  if (section) return t(QStringLiteral("Bereich")) + QStringLiteral(": ") + targetId;
  for (const QVariant& channel : m_channels) {
    const QVariantMap row = channel.toMap();
    if (row.value(QStringLiteral("id")).toString() == targetId) {
      return t(QStringLiteral("Kanal")) + QStringLiteral(": ") + row.value(QStringLiteral("name")).toString();
    }
  }
  return t(QStringLiteral("Kanal")) + QStringLiteral(": ") + targetId;
}

// Rebuilds all lists from the local state without waiting for the network. Without a backend they
// end up empty and managing is off. The channels must be filled before the planning rows, because
// targetLabel() takes the names from them.
void SprintPlanningListController::reload() {
  SprintService* service = sprintService();
  m_channels.clear();
  m_sections.clear();
  m_boards.clear();
  if (backend::DizBackend::isInstalled()) {
    for (const backend::DizRoom& channel : chatlist::visibleChannelsOfSpace(m_spaceId)) {
      m_channels.append(QVariantMap{{QStringLiteral("id"), channel.roomId}, {QStringLiteral("name"), channel.name}});
    }
    for (const rooms::SpaceSection& section : rooms::cachedSections(m_spaceId)) {
      m_sections.append(QVariantMap{{QStringLiteral("id"), section.id}, {QStringLiteral("name"), section.name}});
    }
    for (const SpaceBoard& board : plugins::readSpaceBoards(backend::DizBackend::instance().graph().roomStateAccess(),
                                                            m_spaceId, plugins::SpaceBoardKind::kanban)) {
      m_boards.append(QVariantMap{{QStringLiteral("id"), board.id}, {QStringLiteral("name"), board.name}});
    }
  }
  // Without a service or a space nobody can manage; the tests before isAdmin() also keep it from
  // being called on a null service.
  m_canManage = service && !m_spaceId.isEmpty() && service->isAdmin(m_spaceId);
  QList<QVariantMap> rows;
  if (service && !m_spaceId.isEmpty()) {
    for (const SpaceBoard& planning : service->planningsOf(m_spaceId)) {
      rows.append({{QStringLiteral("key"), planning.id},
                   {QStringLiteral("name"), planning.name},
                   {QStringLiteral("subtitle"),
                    targetLabel(planning.placeKind == plugins::PlaceKind::section, planning.targetId)},
                   {QStringLiteral("linkedBoardId"), planning.linkedBoardId}});
    }
  }
  m_plannings.setRows(rows);
  emit changed();
}

// The first choice stands for "no board" under the id "__none__"; runCreate() turns that id back
// into an empty one, so the marker is not passed to the service. Both places must use the same
// text.
QVariantList SprintPlanningListController::boardChoices() const {
  QVariantList choices{QVariantMap{{QStringLiteral("id"), QStringLiteral("__none__")},
                                   {QStringLiteral("name"), t(QStringLiteral("Keine"))}}};
  // This is the append overload that takes a list: it adds the boards one by one after the first
  // choice and doesn't nest the list as a single entry.
  choices.append(m_boards);
  return choices;
}

void SprintPlanningListController::create(const QString& name, bool section, const QString& targetId,
                                          const QString& linkedBoardId) {
  // m_creating drops a second request while the first is still being written, which would
  // otherwise create the planning twice.
  if (m_creating || name.trimmed().isEmpty()) return;
  backend::startDetached(runCreate(name.trimmed(), section, targetId, linkedBoardId));
}

// The texts are taken by value on purpose: the coroutine goes on after create() has returned, when
// references to the caller's strings could already be dangling. The other run... coroutines here
// take theirs the same way.
QCoro::Task<bool> SprintPlanningListController::runCreate(QString name, bool section, QString targetId,
                                                          QString linkedBoardId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  SprintService* service = sprintService();
  if (!service) co_return false;
  m_creating = true;
  // Copied because m_spaceId may be set to another space while the write is under way.
  const QString spaceId = m_spaceId;
  const QString linked = linkedBoardId == QStringLiteral("__none__") ? QString() : linkedBoardId;
  // The closure is held in a local of this coroutine because a lambda that is itself a coroutine
  // reads its captures through the closure object. Were that a temporary gone at the first
  // suspension, the captures would be gone with it.
  const std::function<QCoro::Task<void>()> action = [service, spaceId, name, section, targetId,
                                                     linked]() -> QCoro::Task<void> {
    co_await service->createSprintPlanning(spaceId, linked, name, targetId,
                                           section ? plugins::PlaceKind::section : plugins::PlaceKind::channel);
  };
  const std::function<void()> close = [this] { emit created(); };
  const bool done = co_await plugins::runThenClose(QPointer<QObject>(this), action, close);
  guard.check();
  // Reset after a failure as well, so the user can try again; the check above has to come first,
  // since this writes to a member.
  m_creating = false;
  reload();
  co_return done;
}

void SprintPlanningListController::remove(const QString& planningId) { backend::startDetached(runRemove(planningId)); }

// Deletes through the service and rebuilds the rows from the state whatever the outcome, so a
// refused deletion leaves the planning in the list. The result tells whether the deletion went
// through.
QCoro::Task<bool> SprintPlanningListController::runRemove(QString planningId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  SprintService* service = sprintService();
  if (!service) co_return false;
  bool done = true;
  try {
    co_await service->deleteSprintPlanning(m_spaceId, planningId);
  } catch (const backend::ObjectGone&) {
    // Passed on rather than shown as an error: with the controller gone there is no list left to
    // reload.
    throw;
  } catch (...) {
    // The list shows the planning again with the reason.
    done = false;
    ui::showSnack(QPointer<QObject>(this), ui::userErrorText(std::current_exception()));
  }
  guard.check();
  reload();
  co_return done;
}

// --- one planning ------------------------------------------------------------------------------

SprintPlanningController::SprintPlanningController(QObject* parent)
    : QObject(parent),
      m_backlog({"key", "title", "description", "hours", "points", "colour", "assignee", "chip", "chipName", "linked"}),
      m_sprints({"key", "name", "status", "statusText", "goal", "dates", "itemsText", "pointsText", "hoursText",
                 "progress", "items"}) {}

SprintPlanningController::~SprintPlanningController() = default;

void SprintPlanningController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  setUp();
}

void SprintPlanningController::setBoardId(const QString& boardId) {
  if (boardId == m_boardId) return;
  m_boardId = boardId;
  setUp();
}

void SprintPlanningController::setLinkedBoardId(const QString& boardId) {
  if (boardId == m_linkedBoardId) return;
  m_linkedBoardId = boardId;
  setUp();
}

// Called by the three setters, which may come in any order: nothing is built until the space is
// known and a board id is set. The model takes its ids at construction, so a change of one of them
// means a new model.
void SprintPlanningController::setUp() {
  m_spaceFound = !m_spaceId.isEmpty() && roomKnown(m_spaceId);
  SprintService* service = sprintService();
  if (!m_spaceFound || m_boardId.isEmpty() || !service) {
    // Tells the page about m_spaceFound even though no model could be built.
    emit changed();
    return;
  }
  // Replacing the pointer destroys the former model, and Qt drops its signal connection with it,
  // so only the new model triggers rebuild().
  m_model = std::make_unique<SprintPlanningModel>(service, m_spaceId, m_boardId, m_linkedBoardId);
  connect(m_model.get(), &SprintPlanningModel::changed, this, &SprintPlanningController::rebuild);
  backend::DizBackend::instance().graph().roomStateAccess().openVaultRing(m_spaceId);
  if (!m_watch) {
    // Cards are watched because they decide what can be imported, and the power levels, Matrix's
    // event for member rights, because m_canManage may change with them.
    m_watch = std::make_unique<plugins::RoomStateWatch>(
        this,
        QStringList{kItemType, kSprintType, QStringLiteral("com.diz.kanban.card"),
                    QStringLiteral("m.room.power_levels")},
        [this] { reload(); });
    m_watch->setRooms({m_spaceId});
    m_watch->watchChanges();
  }
  reload();
}

// Reads the state into the model first and builds the rows from it second. rebuild() alone shows
// the sprints as the model already holds them, so a write whose result wasn't put into the model
// needs reload().
void SprintPlanningController::reload() {
  if (m_model) m_model->reload();
  rebuild();
}

// Collects the content of the page without touching the controller. Backlog and importable cards
// come from the service's current state, the sprints and their items from the model; an item
// missing from the model therefore can't show up under a sprint, even when the state already has
// its share.
PlanningPageRows planningPageRows(SprintService& service, const SprintPlanningModel& model) {
  PlanningPageRows page;
  const QString& roomId = model.roomId();
  // The backlog and the cards to import follow the state at every build: one read of each.
  const QList<SprintItem> items = service.loadItems(roomId, model.planningId());
  // Kept beside the display rows because runAddToSprint() needs the full record of the item, not
  // just the texts shown.
  page.backlogItems = backlogOf(items);
  // Remembers name and chip per assignee for this one build: 40 items shared by three members take
  // three member lookups, not 40. It isn't kept longer, so a changed name appears with the next
  // build.
  QHash<QString, std::pair<QString, QString>> chips;
  page.backlog.reserve(page.backlogItems.size());
  for (const SprintItem& item : page.backlogItems) {
    QString chip;
    QString chipName;
    if (!item.assignee.isEmpty()) {
      auto known = chips.constFind(item.assignee);
      // insert() returns the new entry's position, so `known` points at a valid entry in both
      // cases; its texts are copied out before a further insert could move it.
      if (known == chips.constEnd()) known = chips.insert(item.assignee, memberChipOf(roomId, item.assignee));
      chip = known->first;
      chipName = known->second;
    }
    // Only the first line of the description is shown, so "Login\nSteps: ..." gives "Login". An
    // estimate of 0 means none was made and shows as an empty text, not as zero hours.
    page.backlog.append(
        {{QStringLiteral("key"), item.id},
         {QStringLiteral("title"), item.title},
         {QStringLiteral("description"), item.description.section(QLatin1Char('\n'), 0, 0)},
         {QStringLiteral("hours"), item.estimatedHours > 0 ? ui::formatHoursShort(item.estimatedHours) : QString()},
         {QStringLiteral("points"), item.points},
         {QStringLiteral("colour"), QColor::fromRgba(priorityColour(item.priority))},
         {QStringLiteral("assignee"), item.assignee},
         {QStringLiteral("chip"), chip},
         {QStringLiteral("chipName"), chipName},
         {QStringLiteral("linked"), !item.kanbanCardId.isEmpty()}});
  }
  for (const Sprint& sprint : model.sprints()) {
    const QList<SprintItem> inSprint = model.itemsInSprint(sprint.id);
    QVariantList rows;
    for (const SprintItem& item : inSprint) {
      rows.append(QVariantMap{{QStringLiteral("key"), item.id},
                              {QStringLiteral("title"), item.title},
                              {QStringLiteral("status"), itemStatusLabel(item.status)}});
    }
    // Points are summed whole, whatever an item's share is: an item of 5 points listed in two
    // sprints counts 5 in both, whereas the hours below go by the share in this sprint.
    const qint64 total = pointsOf(inSprint);
    const qint64 done = donePointsOf(inSprint);
    // An item estimated at 8 hours whose only share has 0 hours adds 8 here. With a second share
    // elsewhere, the one without hours adds 0, so the estimate isn't counted twice.
    const double hours = sumHoursIn(inSprint, sprint.id);
    // With 5 of 8 points done the row reads "5/8 SP" and the progress is 0.625. Without points the
    // progress is -1, which a reader can tell from 0 for "nothing done yet", and the division by
    // zero is avoided.
    page.sprints.append(
        {{QStringLiteral("key"), sprint.id},
         {QStringLiteral("name"), sprint.name},
         {QStringLiteral("status"), sprintStatusName(sprint.status)},
         {QStringLiteral("statusText"), sprintStatusLabel(sprint.status)},
         {QStringLiteral("goal"), sprint.goal},
         {QStringLiteral("dates"), sprintDates(sprint)},
         {QStringLiteral("itemsText"),
          ui::I18n::translate(QStringLiteral("{n} Items"), {{QStringLiteral("n"), QString::number(inSprint.size())}})},
         {QStringLiteral("pointsText"), total > 0 ? QStringLiteral("%1/%2 SP").arg(done).arg(total) : QString()},
         {QStringLiteral("hoursText"), hours > 0 ? ui::formatHoursShort(hours) : QString()},
         {QStringLiteral("progress"), total > 0 ? static_cast<double>(done) / static_cast<double>(total) : -1.0},
         {QStringLiteral("items"), rows}});
  }
  // The comparison gets all items of the planning, not just the backlog, because an item that
  // already sits in a sprint can be linked to a card too. Without a linked board the import list
  // stays empty.
  if (!model.linkedBoardId().isEmpty()) {
    page.importable = SprintService::importableOf(service.loadAllKanbanCards(roomId), items, model.linkedBoardId());
    for (const LinkedCard& card : page.importable) {
      page.cards.append(
          QVariantMap{{QStringLiteral("id"), card.id},
                      {QStringLiteral("title"), card.title},
                      {QStringLiteral("description"), card.description.section(QLatin1Char('\n'), 0, 0)}});
    }
  }
  return page;
}

// Starts from an empty page and fills it only with a model and a service at hand, so stale rows
// vanish when either is missing. changed() comes last, once title, rights, lists and rows agree
// with each other.
void SprintPlanningController::rebuild() {
  SprintService* service = sprintService();
  m_title = t(QStringLiteral("Sprint Planning"));
  m_canManage = false;
  PlanningPageRows page;
  if (m_model && service) {
    m_canManage = m_model->isAdmin();
    page = planningPageRows(*service, *m_model);
  }
  // The records are stored together with the rows made from them: an id the page sends back is
  // searched in these lists, so both must stem from the same build.
  m_backlogItems = std::move(page.backlogItems);
  m_importable = std::move(page.importable);
  m_cards = std::move(page.cards);
  m_backlog.setRows(page.backlog);
  m_sprints.setRows(page.sprints);
  emit changed();
}

QString SprintPlanningController::backlogTab() const {
  return ui::I18n::translate(QStringLiteral("Backlog ({n})"),
                             {{QStringLiteral("n"), QString::number(m_backlogItems.size())}});
}

// Counts the done sprints as well, so the number can be higher than that of the entries in
// openSprints().
QString SprintPlanningController::sprintsTab() const {
  return ui::I18n::translate(QStringLiteral("Sprints ({n})"),
                             {{QStringLiteral("n"), QString::number(m_model ? m_model->sprints().size() : 0)}});
}

// Leaves out done sprints but keeps the model's order; a sprint still in planning counts as open.
QVariantList SprintPlanningController::openSprints() const {
  QVariantList rows;
  if (!m_model) return rows;
  for (const Sprint& sprint : m_model->sprints()) {
    if (sprint.status == SprintStatus::done) continue;
    rows.append(QVariantMap{{QStringLiteral("id"), sprint.id},
                            {QStringLiteral("name"), sprint.name},
                            {QStringLiteral("label"), sprintStatusLabel(sprint.status)}});
  }
  return rows;
}

// "anna" gives "AN", a name of one letter gives that letter alone, and an empty name gives "?", so
// the chip is never blank.
QString SprintPlanningController::chipText(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("?");
  return name.left(2).toUpper();
}

// Returns a copy, so the caller can hold on to the sprint across a wait during which the model may
// read its list anew.
std::optional<Sprint> SprintPlanningController::sprintById(const QString& sprintId) const {
  if (!m_model) return std::nullopt;
  for (const Sprint& sprint : m_model->sprints()) {
    if (sprint.id == sprintId) return sprint;
  }
  return std::nullopt;
}

void SprintPlanningController::addItem(const QString& title) {
  if (title.trimmed().isEmpty()) return;
  backend::startDetached(runAddItem(title.trimmed()));
}

// Writes the item first and adds the returned record to the model after that, so a failed write
// leaves the model unchanged. Nothing is rebuilt here: the page follows through the model's signal
// and the state watch.
QCoro::Task<bool> SprintPlanningController::runAddItem(QString title) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_model) co_return false;
  SprintPlanningModel* model = m_model.get();
  const std::function<QCoro::Task<void>()> action = [model, title]() -> QCoro::Task<void> {
    const SprintItem item = co_await model->service()->createItem(model->roomId(), model->planningId(), title);
    model->addItem(item);
  };
  const bool done = co_await runSprintWrite(QPointer<QObject>(this), action);
  guard.check();
  co_return done;
}

void SprintPlanningController::importCard(const QString& cardId) { backend::startDetached(runImportCard(cardId)); }

// The card is searched among those of the last build; an id that is no longer importable ends with
// false before anything is written.
QCoro::Task<bool> SprintPlanningController::runImportCard(QString cardId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_model) co_return false;
  SprintPlanningModel* model = m_model.get();
  const auto card =
      std::find_if(m_importable.cbegin(), m_importable.cend(), [&](const LinkedCard& c) { return c.id == cardId; });
  if (card == m_importable.cend()) co_return false;
  // Captures a copy of the card, not the iterator: a rebuild during the wait replaces m_importable
  // and would leave the iterator dangling.
  const std::function<QCoro::Task<void>()> action = [model, chosen = *card]() -> QCoro::Task<void> {
    const SprintItem item = co_await model->service()->createItemFromCard(model->roomId(), chosen, model->planningId());
    model->addItem(item);
  };
  const bool done = co_await runSprintWrite(QPointer<QObject>(this), action);
  guard.check();
  // Works out the importable cards again, as the one just imported is now linked to an item. It
  // runs after a failed import too.
  rebuild();
  co_return done;
}

void SprintPlanningController::addToSprint(const QString& itemId, const QString& sprintId) {
  backend::startDetached(runAddToSprint(itemId, sprintId));
}

// Works from the shown backlog, which holds items without a share. An item that already has one
// isn't found and the call ends with false; further sprints are added through the editor's
// toggleSprint().
QCoro::Task<bool> SprintPlanningController::runAddToSprint(QString itemId, QString sprintId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_model || !sprintById(sprintId)) co_return false;
  const auto item =
      std::find_if(m_backlogItems.cbegin(), m_backlogItems.cend(), [&](const SprintItem& i) { return i.id == itemId; });
  if (item == m_backlogItems.cend()) co_return false;
  SprintPlanningModel* model = m_model.get();
  // The item is copied because m_backlogItems is replaced by each rebuild, which can happen while
  // the write is waiting.
  const std::function<QCoro::Task<void>()> action = [model, chosen = *item, sprintId]() -> QCoro::Task<void> {
    const SprintItem written = co_await model->service()->addToSprint(model->roomId(), chosen, sprintId);
    // The backlog reads the state, the sprints the model: an item the model did not read yet joins it.
    model->replaceItem(written, true);
  };
  const bool done = co_await runSprintWrite(QPointer<QObject>(this), action);
  guard.check();
  co_return done;
}

void SprintPlanningController::createSprint(const QString& name, const QString& goal, const QString& start,
                                            const QString& end) {
  if (name.trimmed().isEmpty()) return;
  backend::startDetached(runCreateSprint(name.trimmed(), goal.trimmed(), start, end));
}

// Start and end are optional: an empty or unreadable day becomes "no date" and doesn't stop the
// creation.
QCoro::Task<bool> SprintPlanningController::runCreateSprint(QString name, QString goal, QString start, QString end) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_model) co_return false;
  SprintPlanningModel* model = m_model.get();
  const std::optional<plugins::RecordTime> from = dayStart(start);
  const std::optional<plugins::RecordTime> to = dayStart(end);
  const std::function<QCoro::Task<void>()> action = [model, name, goal, from, to]() -> QCoro::Task<void> {
    co_await model->service()->createSprint(model->roomId(), model->planningId(), name, goal, from, to);
  };
  const bool done = co_await runSprintWrite(QPointer<QObject>(this), action);
  guard.check();
  // The created sprint isn't handed to the model above, so the model has to read the state again
  // to show it.
  reload();
  co_return done;
}

void SprintPlanningController::startSprint(const QString& sprintId) {
  backend::startDetached(runSprintStep(sprintId, 0));
}
void SprintPlanningController::completeSprint(const QString& sprintId) {
  backend::startDetached(runSprintStep(sprintId, 1));
}
void SprintPlanningController::deleteSprint(const QString& sprintId) {
  backend::startDetached(runSprintStep(sprintId, 2));
}

// Shared by the three sprint actions, with `step` telling sprintStep() which one: 0 starts, 1
// completes and 2 deletes. The numbers here and in the callers have to match those sprintStep()
// expects.
QCoro::Task<bool> SprintPlanningController::runSprintStep(QString sprintId, int step) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<Sprint> sprint = sprintById(sprintId);
  if (!m_model || !sprint) co_return false;
  // A QPointer turns null when setUp() replaces the model during the write, so sprintStep() can
  // notice that.
  const QPointer<SprintPlanningModel> model = m_model.get();
  // Not a coroutine itself: it just returns the task of sprintStep(), with the model and the
  // sprint passed as arguments.
  const std::function<QCoro::Task<void>()> action = [model, chosen = *sprint, step]() {
    return sprintStep(model, chosen, step);
  };
  const bool done = co_await runSprintWrite(QPointer<QObject>(this), action);
  guard.check();
  // Reads the state again after success and failure alike, so the page shows what is really
  // stored.
  reload();
  co_return done;
}

// --- the item editor ---------------------------------------------------------------------------

SprintItemEditorController::SprintItemEditorController(QObject* parent) : QObject(parent) {}

SprintItemEditorController::~SprintItemEditorController() = default;

// lookUp() is handed over as the step that follows the model: it refreshes m_item but sets the
// starting values of the input fields just once.
void SprintItemEditorController::setModel(SprintPlanningModel* model) {
  followModel(this, m_model, model, m_modelChanged, [this] { lookUp(); });
}

void SprintItemEditorController::setItemId(const QString& itemId) {
  if (itemId == m_itemId) return;
  m_itemId = itemId;
  lookUp();
}

std::optional<SprintItem> SprintItemEditorController::findItem() const {
  if (!m_model || m_itemId.isEmpty()) return std::nullopt;
  // The item as the state's backlog holds it now (another member's new item included), else as
  // the model holds it in one of its sprints: the one item looked up, not the lists made.
  if (SprintService* service = m_model->service()) {
    if (std::optional<SprintItem> item = service->backlogItemOf(m_model->roomId(), m_model->planningId(), m_itemId)) {
      return item;
    }
  }
  // The model may hold several records under one id, so the candidates are gathered first and then
  // matched against the sprints.
  QList<const SprintItem*> held;
  for (const SprintItem& item : m_model->items()) {
    if (item.id == m_itemId) held.append(&item);
  }
  if (held.isEmpty()) return std::nullopt;
  // The sprints are walked outermost, so with several candidates the one in the earliest sprint of
  // the model's order wins. An item whose shares name no sprint of the model isn't found at all,
  // and the editor then has no item.
  for (const Sprint& sprint : m_model->sprints()) {
    for (const SprintItem* item : std::as_const(held)) {
      if (item->isInSprint(sprint.id)) return *item;
    }
  }
  return std::nullopt;
}

// Runs on each change, but fills m_initial and the attachments only the first time the item is
// found; otherwise a change from elsewhere would overwrite what the user is typing. An item that
// isn't there yet leaves the flag unset, so a later call can still open the editor.
void SprintItemEditorController::lookUp() {
  m_item = findItem();
  if (m_item && !m_initialised) {
    m_initialised = true;
    // An estimate of 0 leaves its field empty, as 0 stands for none. Remaining hours are tested
    // with >= 0, since there -1 means not set and 0 is a real value: -1 gives an empty field, 0
    // gives "0" and 2.5 gives "2,5".
    m_initial = {
        {QStringLiteral("title"), m_item->title},
        {QStringLiteral("description"), m_item->description},
        {QStringLiteral("estimate"), m_item->estimatedHours > 0 ? formatHoursField(m_item->estimatedHours) : QString()},
        {QStringLiteral("remaining"),
         m_item->remainingHours >= 0 ? formatHoursField(m_item->remainingHours) : QString()},
        {QStringLiteral("priority"), static_cast<int>(m_item->priority)},
        {QStringLiteral("points"), static_cast<int>(m_item->points)}};
    m_attachments.clear();
    if (!m_item->kanbanCardId.isEmpty() && m_model && m_model->service()) {
      // The item stores just the card's id, so its attachments are taken from the card itself. A
      // card that can't be found leaves the list empty.
      for (const LinkedCard& card : m_model->service()->loadAllKanbanCards(m_model->roomId())) {
        if (card.id != m_item->kanbanCardId) continue;
        for (const Json& entry : card.attachments) {
          // The entries come from room content and may have any shape. Each key is tested for
          // presence and for being a string, because get<std::string>() throws on another type. A
          // missing name becomes "Datei", a missing event id stays empty and openAttachment() then
          // ignores the click.
          const auto name = entry.find("name");
          const auto type = entry.find("msgtype");
          const auto event = entry.find("event_id");
          m_attachments.append(
              QVariantMap{{QStringLiteral("eventId"), event != entry.end() && event->is_string()
                                                          ? QString::fromStdString(event->get<std::string>())
                                                          : QString()},
                          {QStringLiteral("name"), name != entry.end() && name->is_string()
                                                       ? QString::fromStdString(name->get<std::string>())
                                                       : t(QStringLiteral("Datei"))},
                          {QStringLiteral("image"),
                           type != entry.end() && type->is_string() && type->get<std::string>() == "m.image"}});
        }
      }
    }
    // Emitted after the starting values and attachments are in place, so a handler can read them
    // right away.
    emit opened();
  }
  emit changed();
}

// The value is the enum's number, from 0 for none to 3 for high; editedCopy() casts it back, so
// the enum's order is part of the contract with the page.
QVariantList SprintItemEditorController::priorityChoices() {
  QVariantList choices;
  for (const SprintPriority priority :
       {SprintPriority::none, SprintPriority::low, SprintPriority::medium, SprintPriority::high}) {
    choices.append(QVariantMap{{QStringLiteral("value"), static_cast<int>(priority)},
                               {QStringLiteral("label"), priorityLabel(priority)},
                               {QStringLiteral("colour"), QColor::fromRgba(priorityColour(priority))}});
  }
  return choices;
}

bool SprintItemEditorController::canDelete() const {
  // Every signed-in member may try: the service lets admins and the item's creator delete and
  // refuses everyone else with its text.
  return m_item && m_model && m_model->service() && !m_model->service()->ownUser().isEmpty();
}

// The values that follow the stored item while the editor is open, in contrast to m_initial, which
// stays as first loaded.
QVariantMap SprintItemEditorController::stored() const {
  if (!m_item) return {};
  // With an estimate of 8 and nothing set as remaining the hint is "8", for a done item it is "0",
  // and without an estimate it is empty.
  const std::optional<double> hint = m_item->effectiveRemaining();
  QString assignee = m_item->assignee;
  // Replaces the user id by the display name when the room's member list has one; a member no
  // longer listed is still shown, by the id.
  if (!assignee.isEmpty() && backend::DizBackend::isInstalled() && m_model) {
    for (const backend::DizUser& member : backend::DizBackend::instance().roomsFacade().members(m_model->roomId())) {
      if (member.userId == assignee && member.displayName) assignee = *member.displayName;
    }
  }
  return {{QStringLiteral("status"), static_cast<int>(m_item->status)},
          {QStringLiteral("hasAllocation"), !m_item->allocations.isEmpty()},
          {QStringLiteral("linked"), !m_item->kanbanCardId.isEmpty()},
          {QStringLiteral("remainingHint"), hint ? formatHoursField(*hint) : QString()},
          {QStringLiteral("assignee"), assignee}};
}

QVariantList SprintItemEditorController::sprintRows() const {
  QVariantList rows;
  if (!m_item || !m_model) return rows;
  // The open sprints in model order, then the done ones the item has a share in.
  QList<Sprint> ordered;
  // Two passes instead of a sort: open sprints come first, done ones after, and both groups keep
  // the model's order.
  for (const Sprint& sprint : m_model->sprints()) {
    if (sprint.status != SprintStatus::done) ordered.append(sprint);
  }
  for (const Sprint& sprint : m_model->sprints()) {
    if (sprint.status == SprintStatus::done) ordered.append(sprint);
  }
  for (const Sprint& sprint : ordered) {
    const auto share = std::find_if(m_item->allocations.cbegin(), m_item->allocations.cend(),
                                    [&](const SprintAllocation& s) { return s.sprintId == sprint.id; });
    const bool in = share != m_item->allocations.cend();
    // A done sprint can't be newly chosen, so it is listed just for an item that has a share in
    // it.
    if (sprint.status == SprintStatus::done && !in) continue;
    const QString state = sprint.status == SprintStatus::done ? QStringLiteral("done")
                                                              : (in ? QStringLiteral("in") : QStringLiteral("open"));
    // "hours" is what the item counts in the sprint, "share" what was entered for it. For an
    // estimate of 8 and a single share of 0, the first shows the 8 hours while the share field
    // stays empty.
    const double hours = m_item->hoursIn(sprint.id);
    rows.append(
        QVariantMap{{QStringLiteral("id"), sprint.id},
                    {QStringLiteral("name"), sprint.name},
                    {QStringLiteral("state"), state},
                    {QStringLiteral("label"), sprintStatusLabel(sprint.status)},
                    {QStringLiteral("hours"), hours > 0 ? ui::formatHoursShort(hours) : QString()},
                    {QStringLiteral("share"), in && share->hours > 0 ? formatHoursField(share->hours) : QString()}});
  }
  return rows;
}

// Offers joined members only; people who are invited or have left are passed over. Rows and sort
// keys are appended in pairs, so the same index refers to the same member in both lists.
QVariantList SprintItemEditorController::members() const {
  QVariantList rows;
  if (!m_model || !backend::DizBackend::isInstalled()) return rows;
  QList<std::pair<QString, QString>> joined;
  for (const backend::DizUser& member : backend::DizBackend::instance().roomsFacade().members(m_model->roomId())) {
    if (member.membership != backend::DizMembership::join) continue;
    const QString name = member.displayName && !member.displayName->isEmpty() ? *member.displayName
                                                                              : rooms::shortUserName(member.userId);
    joined.append({member.displayName.value_or(member.userId), member.userId});
    rows.append(QVariantMap{
        {QStringLiteral("id"), member.userId},
        {QStringLiteral("name"), name},
        {QStringLiteral("initial"), name.left(1).toUpper()},
        {QStringLiteral("current"), m_item && m_item->assignee == member.userId},
        {QStringLiteral("hours"), m_item ? assigneeHoursLine(*m_model, *m_item, member.userId) : QString()}});
  }
  // By display name, else the user id, in plain code-unit order.
  std::vector<qsizetype> order(static_cast<std::size_t>(rows.size()));
  // Positions are sorted rather than the rows, so the sort key needn't be part of what the page
  // receives.
  for (qsizetype i = 0; i < rows.size(); ++i) order[static_cast<std::size_t>(i)] = i;
  // Capitals come before small letters in this order, so "Zoe" stands before "anna". The stable
  // sort keeps members of the same name in the order the room lists them.
  std::stable_sort(order.begin(), order.end(),
                   [&](qsizetype a, qsizetype b) { return joined.at(a).first < joined.at(b).first; });
  QVariantList sorted;
  for (const qsizetype i : order) sorted.append(rows.at(i));
  return sorted;
}

// Sets just the six fields of the form. Status, assignee and shares stay unset in the changes, so
// copyWith() takes them over from the item and saving the text can't undo them.
SprintItem SprintItemEditorController::editedCopy(const SprintItem& item, const QString& title,
                                                  const QString& description, int priority, int points,
                                                  const QString& estimate, const QString& remaining) {
  SprintItem::Changes changes;
  changes.title = title.trimmed();
  changes.description = description.trimmed();
  // Clamped before the cast so that the enum never gets a value it doesn't have: 7 becomes high,
  // -1 becomes none.
  changes.priority = static_cast<SprintPriority>(std::clamp(priority, 0, 3));
  changes.points = points;
  changes.estimatedHours = parseHoursText(estimate);
  // The empty field has to be caught first: parseHoursText() reads it as 0, which would say that
  // no work is left, whereas -1 says that nothing was entered.
  changes.remainingHours = remaining.trimmed().isEmpty() ? -1.0 : parseHoursText(remaining);
  return item.copyWith(changes);
}

void SprintItemEditorController::save(const QString& title, const QString& description, int priority, int points,
                                      const QString& estimate, const QString& remaining) {
  if (title.trimmed().isEmpty()) return;
  backend::startDetached(runSave(title, description, priority, points, estimate, remaining));
}

// Tests its input again because it can be called without going through save(), and because m_item
// may be empty.
QCoro::Task<bool> SprintItemEditorController::runSave(QString title, QString description, int priority, int points,
                                                      QString estimate, QString remaining) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_item || !m_model || title.trimmed().isEmpty()) co_return false;
  QPointer<SprintPlanningModel> model = m_model;
  // Built before the wait, from the item and the input as they are now; lookUp() may replace
  // m_item while the write is running.
  const SprintItem edited = editedCopy(*m_item, title, description, priority, points, estimate, remaining);
  const std::function<QCoro::Task<void>()> action = [model, edited]() -> QCoro::Task<void> {
    if (model) co_await model->updateItem(edited);
  };
  const bool done = co_await runSprintWrite(QPointer<QObject>(this), action);
  guard.check();
  // The notice and saved() follow a successful write only; after a failure the caller gets false
  // and no signal.
  if (done) {
    ui::showSnack(QPointer<QObject>(this), t(QStringLiteral("Gespeichert")));
    emit saved();
  }
  co_return done;
}

// Writes a few fields of the stored item at once, for status and assignee. Text typed into the
// form but not saved yet isn't part of it, as the copy starts from m_item.
QCoro::Task<bool> SprintItemEditorController::runUpdate(SprintItem::Changes changes) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_item || !m_model) co_return false;
  QPointer<SprintPlanningModel> model = m_model;
  const SprintItem edited = m_item->copyWith(changes);
  const std::function<QCoro::Task<void>()> action = [model, edited]() -> QCoro::Task<void> {
    if (model) co_await model->updateItem(edited);
  };
  const bool done = co_await runSprintWrite(QPointer<QObject>(this), action);
  guard.check();
  co_return done;
}

void SprintItemEditorController::changeStatus(int status) {
  SprintItem::Changes changes;
  changes.status = static_cast<SprintItemStatus>(std::clamp(status, 0, 2));
  backend::startDetached(runUpdate(changes));
}

// An item without shares is in the backlog already, so nothing is written. The empty optional
// tells runShares() to use the service's moveToBacklog() rather than to set a list.
void SprintItemEditorController::moveToBacklog() {
  if (!m_item || m_item->allocations.isEmpty()) return;
  backend::startDetached(runShares(std::nullopt));
}

// Removes each share the item has in the sprint, or adds one without hours of its own. For an item
// estimated at 8 that new share counts 8 while it is the only one; beside another share it counts
// 0 until setShare() gives it hours.
void SprintItemEditorController::toggleSprint(const QString& sprintId) {
  if (!m_item) return;
  QList<SprintAllocation> shares = m_item->allocations;
  if (m_item->isInSprint(sprintId)) {
    shares.erase(
        std::remove_if(shares.begin(), shares.end(), [&](const SprintAllocation& s) { return s.sprintId == sprintId; }),
        shares.end());
  } else {
    shares.append(SprintAllocation{sprintId, 0.0});
  }
  backend::startDetached(runShares(shares));
}

void SprintItemEditorController::setShare(const QString& sprintId, const QString& hours) {
  // Changes an existing share and never adds one; joining a sprint is left to toggleSprint().
  if (!m_item || !m_item->isInSprint(sprintId)) return;
  QList<SprintAllocation> shares;
  // An empty or unreadable text gives 0, which doesn't remove the share but leaves it without
  // hours of its own.
  const double value = parseHoursText(hours);
  bool placed = false;
  // Every share of the sprint gives way to one with the new hours, in the place of the first.
  for (const SprintAllocation& share : m_item->allocations) {
    // With shares A 2, B 1, A 3 and A set to 4, the result is A 4, B 1: the second A is dropped
    // and the order is kept.
    if (share.sprintId != sprintId) {
      shares.append(share);
    } else if (!placed) {
      shares.append(SprintAllocation{sprintId, value});
      placed = true;
    }
  }
  backend::startDetached(runShares(shares));
}

// Writes the item's shares: a given list replaces them, an empty list included, while no list at
// all moves the item to the backlog.
QCoro::Task<bool> SprintItemEditorController::runShares(std::optional<QList<SprintAllocation>> shares) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_item || !m_model) co_return false;
  QPointer<SprintPlanningModel> model = m_model;
  // Copied because m_item can be looked up anew, or become empty, during the write.
  const SprintItem item = *m_item;
  const std::function<QCoro::Task<void>()> action = [model, item, shares]() -> QCoro::Task<void> {
    if (!model) co_return;
    SprintService* service = model->service();
    SprintItem written;
    if (shares) {
      written = co_await service->setAllocations(model->roomId(), item, *shares);
    } else {
      written = co_await service->moveToBacklog(model->roomId(), item);
    }
    // Tested a second time since the model may have been replaced while the service was writing;
    // the stored record is right in that case too, it just has no model to go into.
    if (model) model->replaceItem(written);
  };
  const bool done = co_await runSprintWrite(QPointer<QObject>(this), action);
  guard.check();
  co_return done;
}

// An empty id takes the assignee away: the field counts as set, so copyWith() replaces the old
// value by the empty text.
void SprintItemEditorController::assign(const QString& userId) {
  SprintItem::Changes changes;
  changes.assignee = userId;
  backend::startDetached(runUpdate(changes));
}

void SprintItemEditorController::remove() { backend::startDetached(runRemove()); }

void SprintItemEditorController::openAttachment(const QString& eventId) {
  if (eventId.isEmpty() || !m_model || !backend::DizBackend::isInstalled()) return;
  backend::startDetached(runOpenAttachment(eventId));
}

// Repeats the tests of openAttachment(), as it can be started directly and needs a model to get
// the room id from.
QCoro::Task<bool> SprintItemEditorController::runOpenAttachment(QString eventId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (eventId.isEmpty() || !m_model || !backend::DizBackend::isInstalled()) co_return false;
  const QPointer<QObject> self(this);
  // The card's files are messages of the room that holds the board and the planning.
  const QString roomId = m_model->roomId();
  // Captures the ids by value, so the fetch depends neither on the editor nor on the model by the
  // time it is called.
  auto fetch = [roomId, eventId]() {
    return plugins::liveMessage(backend::DizBackend::instance().graph().roomsFacade().fetchEvent(roomId, eventId));
  };
  const bool opened = co_await plugins::openBoardAttachmentOn(self, m_opening, std::move(fetch), &t);
  guard.check();
  co_return opened;
}

QCoro::Task<bool> SprintItemEditorController::runRemove() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_item || !m_model) co_return false;
  QPointer<SprintPlanningModel> model = m_model;
  // Taken out beforehand, since m_item may be empty by the time the deletion has been written.
  const QString itemId = m_item->id;
  const std::function<QCoro::Task<void>()> action = [model, itemId]() -> QCoro::Task<void> {
    if (!model) co_return;
    co_await model->service()->deleteItem(model->roomId(), itemId);
    // Drops the item from the model only after the service has deleted it; a refusal leaves it in
    // the sprints shown.
    if (model) model->dropItem(itemId);
  };
  const bool done = co_await runSprintWrite(QPointer<QObject>(this), action);
  guard.check();
  // Sent after a successful deletion only, so a listener that closes the editor doesn't do so
  // while the item still exists.
  if (done) emit deleted();
  co_return done;
}

// --- the create-sprint dialog ------------------------------------------------------------------

SprintDialogState::SprintDialogState(QObject* parent)
    : QObject(parent), m_first(firstPickable(QDate::currentDate())), m_last(lastPickable(QDate::currentDate())) {}

// The day the picker starts on: the one already chosen for that side, else today. Opening the
// picker doesn't set a date by itself.
QString SprintDialogState::initialDay(bool forStart) const {
  const QDate& day = forStart ? m_start : m_end;
  return iso(day.isValid() ? day : QDate::currentDate());
}

void SprintDialogState::setDate(bool forStart, int year, int month, int day) {
  const QDate date(year, month, day);
  // A day that doesn't exist, such as 31 April, is dropped without a signal, and the date chosen
  // before stays.
  if (!date.isValid()) return;
  (forStart ? m_start : m_end) = date;
  emit changed();
}

void SprintDialogState::clear() {
  // A default QDate is null and thus invalid, which is how "not chosen" is told here; initialDay()
  // then falls back to today.
  m_start = QDate();
  m_end = QDate();
  emit changed();
}

}  // namespace diz::sprint
