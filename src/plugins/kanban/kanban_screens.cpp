/*
 * Backs the kanban screens with four controllers: a space's board list, one board, the editor of
 * one card and the board's workload page. The screen sets the ids; once they are complete, the
 * controller loads the room's state and fills its members from what KanbanService reads locally. A
 * user action goes through a plain method into a coroutine that copies what it needs, awaits the
 * service, shows a failure in the snack bar and brings the members up to date. Coroutines that go
 * on using the controller after a wait take a lifetime guard first and check it afterwards, since
 * the screen may have closed meanwhile.
 */
#include "plugins/kanban/kanban_screens.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/media_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/diz_error.h"
#include "chats/visible_channels.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/screens/plugin_screens.h"
#include "plugins/framework/screens/run_then_close.h"
#include "plugins/kanban/kanban_attachment_files.h"
#include "plugins/kanban/kanban_board_rules.h"
#include "plugins/kanban/kanban_files.h"
#include "plugins/kanban/kanban_hours.h"
#include "plugins/kanban/kanban_service.h"
#include "plugins/sprint/sprint_service.h"
#include "plugins/sprint/sprint_time_service.h"
#include "spaces/space_structure.h"
#include "ui/app_language.h"
#include "ui/formats.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <numeric>

namespace diz::kanban {

namespace {

QString t(const QString& german) { return ui::I18n::translate(german); }

bool installed() { return backend::DizBackend::isInstalled(); }

// The install test stands first because instance() must not be reached without a backend; the room
// then counts as unknown.
bool roomKnown(const QString& roomId) {
  return installed() && backend::DizBackend::instance().roomsFacade().room(roomId).has_value();
}

bool ownUserKnown() {
  return installed() && backend::DizBackend::instance().graph().mirrorService().userId().has_value();
}

// Level 0 without a backend, which keeps the moderator test below at false.
qint64 ownLevel(const QString& roomId) {
  return installed() ? backend::DizBackend::instance().roomsFacade().ownPowerLevel(roomId) : 0;
}

// The number is laid out as alpha, red, green, blue, eight bits each. fromRgba() keeps the alpha,
// which a QColor built straight from the number would drop: 0xFF6366F1 becomes opaque with red 99,
// green 102, blue 241.
QColor colourOf(quint32 argb) { return QColor::fromRgba(argb); }

quint32 argbOf(const QColor& colour) { return colour.rgba(); }

QVariantList coloursOf(const QList<quint32>& values) {
  QVariantList colours;
  for (const quint32 value : values) colours.append(colourOf(value));
  return colours;
}

// The room's full state read (a failure leaves what the cache holds), then its ring opened.
QCoro::Task<void> loadRoom(QString roomId) {
  try {
    co_await backend::DizBackend::instance().roomsFacade().loadFullState(roomId);
  } catch (const backend::ObjectGone&) {
    // Passed on, unlike other failures: it says that an object the work belongs to is gone, so the
    // caller has to stop too.
    throw;
  } catch (...) {
    // The screen reads what the local state holds.
  }
  // Asked again because the backend may have been taken down during the wait above.
  if (installed()) backend::DizBackend::instance().graph().roomStateAccess().openVaultRing(roomId);
}

// The text a failed write shows: a service's own refusal as its translated text, else the
// error's user text.
QString failureText(const std::exception_ptr& failure) {
  // Rethrown to sort the failure by its type. The pointer must hold an exception, since rethrowing
  // an empty one is undefined.
  try {
    std::rethrow_exception(failure);
  } catch (const StateError& refusal) {
    return t(refusal.message());
  } catch (...) {
    return ui::userErrorText(failure);
  }
}

// A write whose failure shows its user text in the snack bar; the services' own refusals ("Nur
// die Moderation oder wer die Karte angelegt hat, darf sie löschen.") show as their texts.
QCoro::Task<bool> reportedWrite(QPointer<QObject> screen, std::function<QCoro::Task<void>()> action) {
  // The empty third argument means that nothing is closed after a success; the caller learns the
  // outcome from the returned flag alone.
  co_return co_await plugins::runThenClose(std::move(screen), std::move(action), {});
}

// The day is that of the local zone: 22:30 UTC on the 1st shows as the 2nd where clocks are two
// hours ahead.
QString dayText(const plugins::RecordTime& time) {
  return time.time.toLocalTime().date().toString(QStringLiteral("dd.MM.yyyy"));
}

}  // namespace

// Null is the normal answer while there is no account to work for; callers take it as nothing to
// do and show no error.
KanbanService* kanbanService() {
  if (!installed()) return nullptr;
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  // None once the account's plugin services have ended (signed out).
  if (!plugins::AccountPlugins::find(graph)) return nullptr;
  return &KanbanService::of(graph);
}

// --- the boards of a space ----------------------------------------------------------------------

KanbanBoardListController::KanbanBoardListController(QObject* parent)
    : QObject(parent), m_boards({"key", "name", "subtitle"}) {}

KanbanBoardListController::~KanbanBoardListController() = default;

// Setting the same id again does nothing, so a repeated binding does not load twice. Unlike the
// other controllers here, this one loads anew for each new id.
void KanbanBoardListController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit changed();
  backend::startDetached(load());
}

QCoro::Task<void> KanbanBoardListController::load() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (installed()) co_await loadRoom(m_spaceId);
  guard.check();
  // Reached without a backend too, so the screen leaves its loading state and shows an empty list.
  m_loading = false;
  reload();
}

// Builds the rows and the offered targets from local state, without waiting for anything. With no
// service or no space the lists stay empty, which also clears what an earlier space had left.
void KanbanBoardListController::reload() {
  m_channels.clear();
  m_sections.clear();
  QList<QVariantMap> rows;
  KanbanService* service = kanbanService();
  if (service && !m_spaceId.isEmpty()) {
    // The same channels serve twice: as targets offered for a new board and for the line under
    // each board's name.
    const QList<backend::DizRoom> visible = chatlist::visibleChannelsOfSpace(m_spaceId);
    for (const backend::DizRoom& channel : visible) {
      m_channels.append(QVariantMap{{QStringLiteral("id"), channel.roomId}, {QStringLiteral("name"), channel.name}});
    }
    for (const rooms::SpaceSection& section : rooms::cachedSections(m_spaceId)) {
      m_sections.append(QVariantMap{{QStringLiteral("id"), section.id}, {QStringLiteral("name"), section.name}});
    }
    for (const plugins::SpaceBoard& board : service->boardsOf(m_spaceId)) {
      rows.append({{QStringLiteral("key"), board.id},
                   {QStringLiteral("name"), board.name},
                   {QStringLiteral("subtitle"), kanbanBoardTargetText(board, visible)}});
    }
  }
  m_canManage = canManageKanbanBoards(ownUserKnown(), ownLevel(m_spaceId));
  m_boards.setRows(rows);
  emit changed();
}

// Gives the target to preselect after a switch between sections and channels: the first one
// offered, whatever was chosen before. The present choice stays only if the other list is empty.
QString KanbanBoardListController::targetFor(bool section, const QString& current) const {
  const QVariantList& offered = section ? m_sections : m_channels;
  if (offered.isEmpty()) return current;
  return offered.first().toMap().value(QStringLiteral("id")).toString();
}

void KanbanBoardListController::create(const QString& name, bool section, const QString& targetId) {
  // A second press while a board is being made is ignored; runCreate() holds the flag until its
  // write has ended.
  if (m_creating || name.trimmed().isEmpty()) return;
  backend::startDetached(runCreate(name.trimmed(), section, targetId));
}

QCoro::Task<bool> KanbanBoardListController::runCreate(QString name, bool section, QString targetId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  KanbanService* service = kanbanService();
  if (!service || name.trimmed().isEmpty()) co_return false;
  m_creating = true;
  const QString spaceId = m_spaceId;
  const QString trimmed = name.trimmed();
  // Held in a local variable on purpose: a coroutine lambda reads its captures from the closure,
  // not from its own frame, so the closure has to live until the task has ended.
  const std::function<QCoro::Task<void>()> action = [service, spaceId, trimmed, section,
                                                     targetId]() -> QCoro::Task<void> {
    const plugins::SpaceBoard board = co_await service->createKanbanBoard(
        spaceId, trimmed, targetId, section ? plugins::PlaceKind::section : plugins::PlaceKind::channel);
    // The columns need the new board's id, so they come second. If they fail, the board exists
    // already without its full set; the reload() after the write shows it then as well.
    co_await service->createDefaultKanbanColumns(spaceId, board.id);
  };
  const std::function<void()> close = [this] { emit created(); };
  const bool done = co_await plugins::runThenClose(QPointer<QObject>(this), action, close);
  guard.check();
  m_creating = false;
  reload();
  co_return done;
}

void KanbanBoardListController::remove(const QString& boardId) { backend::startDetached(runRemove(boardId)); }

QCoro::Task<bool> KanbanBoardListController::runRemove(QString boardId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  KanbanService* service = kanbanService();
  if (!service) co_return false;
  const QString spaceId = m_spaceId;
  const bool done = co_await reportedWrite(QPointer<QObject>(this), [service, spaceId, boardId]() -> QCoro::Task<void> {
    co_await service->deleteKanbanBoard(spaceId, boardId);
  });
  guard.check();
  // Read again after a refusal too, so the list matches the local state in either case.
  reload();
  co_return done;
}

// --- one board ----------------------------------------------------------------------------------

KanbanBoardController::KanbanBoardController(QObject* parent)
    : QObject(parent), m_columnRows({"key", "name", "colour", "count", "cards"}) {}

KanbanBoardController::~KanbanBoardController() = default;

// The space's id is kept as the room id: the board's records are read from and written to the
// space's own room.
void KanbanBoardController::setSpaceId(const QString& roomId) {
  if (roomId == m_roomId) return;
  m_roomId = roomId;
  emit changed();
  start();
}

void KanbanBoardController::setBoardId(const QString& boardId) {
  if (boardId == m_boardId) return;
  m_boardId = boardId;
  emit changed();
  start();
}

// Both setters call this, and the work begins with whichever id comes last. With the room set
// first, the first call returns on the empty board id and the second one loads. The flag lets it
// begin once; an id changed later does not load by itself.
void KanbanBoardController::start() {
  if (m_started || m_roomId.isEmpty() || m_boardId.isEmpty()) return;
  m_started = true;
  // An unknown room ends here with a text instead of a load that would leave an empty board.
  if (!roomKnown(m_roomId)) {
    m_problem = t(QStringLiteral("Chat nicht gefunden"));
    m_loading = false;
    emit changed();
    return;
  }
  reload();
}

bool KanbanBoardController::canManage() const { return canManageKanbanBoards(ownUserKnown(), ownLevel(m_roomId)); }

QVariantList KanbanBoardController::labelRows() const {
  QVariantList rows;
  for (const KanbanLabel& label : m_labels) {
    rows.append(QVariantMap{{QStringLiteral("id"), label.id},
                            {QStringLiteral("name"), label.name},
                            {QStringLiteral("colour"), colourOf(label.colour)}});
  }
  return rows;
}

void KanbanBoardController::setDraggedCardId(const QString& cardId) {
  if (cardId == m_dragged) return;
  m_dragged = cardId;
  emit draggedChanged();
}

QVariantList KanbanBoardController::columnColours() { return coloursOf(kanbanColumnColors()); }

QVariantList KanbanBoardController::labelColours() { return coloursOf(kanbanLabelColors()); }

void KanbanBoardController::reload() { backend::startDetached(runReload()); }

void KanbanBoardController::openWorkload() {
  plugins::openPluginPage(this, plugins::installedCatalog().screens.page(
                                    QString::fromLatin1(kKanbanWorkloadScreenId),
                                    {{QStringLiteral("roomId"), m_roomId}, {QStringLiteral("boardId"), m_boardId}}));
}

QCoro::Task<void> KanbanBoardController::runReload() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!kanbanService()) co_return;
  // Copied before the wait, so that the load and the three reads below use the same ids even if a
  // property changes meanwhile.
  const QString roomId = m_roomId;
  const QString boardId = m_boardId;
  try {
    co_await loadRoom(roomId);
    guard.check();
    // Asked again after the load: an account signed out meanwhile took its service along.
    KanbanService* service = kanbanService();
    if (!service) co_return;
    // Started on its own and not waited for: the board shows without it, and its failure does not
    // end up in the handler below.
    if (canManage()) backend::startDetached(service->ensureKanbanCardPowerLevel(roomId));
    // Nothing is awaited between these three reads, so columns, cards and labels come from the
    // same local state.
    m_columns = service->loadKanbanColumns(roomId, boardId);
    m_cards = service->loadKanbanCards(roomId, boardId);
    m_labels = service->loadKanbanLabels(roomId, boardId);
    m_problem.clear();
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    guard.check();
    // A failure takes the place of the board only during the first load. Later m_loading is false,
    // and a failed reload keeps what is on screen.
    if (m_loading) m_problem = ui::userErrorText(std::current_exception());
  }
  m_loading = false;
  ++m_reloads;
  rebuild();
}

// The one step from the three lists to the rows the screen shows; a change to m_columns or m_cards
// becomes visible on the board only through it.
void KanbanBoardController::rebuild() {
  m_columnRows.setRows(m_boardRows.rows(m_columns, m_cards, m_labels));
  emit changed();
}

// A card that is not among the loaded ones is refused, for instance when a reload took it away
// during the drag.
bool KanbanBoardController::accepts(const QString& cardId, const QString& columnId) const {
  for (const KanbanCard& card : m_cards) {
    if (card.id == cardId) return acceptsCard(card, columnId);
  }
  return false;
}

void KanbanBoardController::dropCard(const QString& cardId, const QString& columnId) {
  backend::startDetached(runDrop(cardId, columnId));
}

QCoro::Task<bool> KanbanBoardController::runDrop(QString cardId, QString columnId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  KanbanService* service = kanbanService();
  const std::optional<OptimisticMove> move = movedCard(m_cards, cardId, columnId);
  // The mark goes away even if nothing can be moved, otherwise the card would stay in its dragged
  // look. The id came in by value, so emptying m_dragged leaves it intact.
  setDraggedCardId(QString());
  if (!service || !move) co_return false;
  // The move is shown before the write is done. The list as it was is kept for the case that the
  // write fails.
  const QList<KanbanCard> previous = m_cards;
  m_cards = move->cards;
  rebuild();
  try {
    co_await service->moveKanbanCard(m_roomId, cardId, columnId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    // Asked before m_cards is touched, for the wait may have ended with a closed screen.
    guard.check();
    m_cards = previous;
    rebuild();
    // On red, as every failed move.
    ui::SnackBarHost::instance().show(failureText(failure), ui::SnackBarHost::Kind::Error);
    co_return false;
  }
  co_return true;
}

void KanbanBoardController::addCard(const QString& columnId, const QString& title) {
  if (title.trimmed().isEmpty()) return;
  backend::startDetached(runAddCard(columnId, title));
}

QCoro::Task<bool> KanbanBoardController::runAddCard(QString columnId, QString title) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  KanbanService* service = kanbanService();
  const QString trimmed = title.trimmed();
  if (!service || trimmed.isEmpty()) co_return false;
  const QString roomId = m_roomId;
  const QString boardId = m_boardId;
  // Carries the result from the write to the closing step, which run as two separate functions. It
  // stays empty until the service has returned the new card.
  auto made = std::make_shared<std::optional<KanbanCard>>();
  const std::function<QCoro::Task<void>()> action = [service, roomId, boardId, columnId, trimmed,
                                                     made]() -> QCoro::Task<void> {
    *made = co_await service->createKanbanCard(roomId, boardId, columnId, trimmed);
  };
  // Runs after a successful write. The new card joins the loaded list directly, so it shows
  // without a new load of the room, and the rows are rebuilt before cardAdded() tells the screen.
  const std::function<void()> close = [this, made] {
    if (*made) m_cards.append(**made);
    rebuild();
    emit cardAdded();
  };
  const bool done = co_await plugins::runThenClose(QPointer<QObject>(this), action, close);
  guard.check();
  co_return done;
}

void KanbanBoardController::addColumn(const QString& name, const QColor& colour) {
  if (name.trimmed().isEmpty()) return;
  backend::startDetached(runAddColumn(name, argbOf(colour)));
}

QCoro::Task<bool> KanbanBoardController::runAddColumn(QString name, quint32 colour) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  KanbanService* service = kanbanService();
  const QString trimmed = name.trimmed();
  if (!service || trimmed.isEmpty()) co_return false;
  const QString roomId = m_roomId;
  const QString boardId = m_boardId;
  // Shared by the write and the closing step, as for a new card.
  auto made = std::make_shared<std::optional<KanbanColumn>>();
  const std::function<QCoro::Task<void>()> action = [service, roomId, boardId, colour, trimmed,
                                                     made]() -> QCoro::Task<void> {
    *made = co_await service->createKanbanColumn(roomId, boardId, colour, trimmed);
  };
  const std::function<void()> close = [this, made] {
    if (*made) {
      m_columns.append(**made);
      // Sorts the new column in by its order, by the same rule as columnsOfBoard(), so the next
      // reload does not move it. Columns of equal order keep their places.
      std::stable_sort(m_columns.begin(), m_columns.end(),
                       [](const KanbanColumn& a, const KanbanColumn& b) { return a.order < b.order; });
    }
    rebuild();
    emit columnAdded();
  };
  const bool done = co_await plugins::runThenClose(QPointer<QObject>(this), action, close);
  guard.check();
  co_return done;
}

// Awaits inside, though a plain return would do for a task: the action moves into the call and
// lives there until the write has ended.
QCoro::Task<bool> KanbanBoardController::reported(std::function<QCoro::Task<void>()> action) {
  co_return co_await reportedWrite(QPointer<QObject>(this), std::move(action));
}

void KanbanBoardController::deleteColumn(const QString& columnId) { backend::startDetached(runDeleteColumn(columnId)); }

QCoro::Task<bool> KanbanBoardController::runDeleteColumn(QString columnId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  KanbanService* service = kanbanService();
  if (!service) co_return false;
  const QString roomId = m_roomId;
  const QString boardId = m_boardId;
  const bool done = co_await reported([service, roomId, boardId, columnId]() -> QCoro::Task<void> {
    co_await service->deleteKanbanColumn(roomId, boardId, columnId);
  });
  guard.check();
  if (done && installed()) {
    // After a successful deletion the reload waits one second; until then the column stays in the
    // rows, since m_columns is not changed here. A refusal reloads at once. The controller is
    // passed as the context of the timer call.
    backend::DizBackend::instance().graph().clock().callLater(std::chrono::seconds(1), this, [this] { reload(); });
  } else {
    reload();
  }
  co_return done;
}

void KanbanBoardController::addLabel(const QString& name, const QColor& colour) {
  if (name.trimmed().isEmpty()) return;
  backend::startDetached(runAddLabel(name, argbOf(colour)));
}

QCoro::Task<bool> KanbanBoardController::runAddLabel(QString name, quint32 colour) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  KanbanService* service = kanbanService();
  const QString trimmed = name.trimmed();
  if (!service || trimmed.isEmpty()) co_return false;
  const QString roomId = m_roomId;
  const QString boardId = m_boardId;
  const bool done = co_await reported([service, roomId, boardId, colour, trimmed]() -> QCoro::Task<void> {
    co_await service->createKanbanLabel(roomId, boardId, colour, trimmed);
  });
  guard.check();
  // Read from the local state at once, so that the label sheet does not wait for the room. The
  // cards' rows, which use the labels too, follow with runReload().
  m_labels = service->loadKanbanLabels(roomId, boardId);
  emit changed();
  // The sheet's form starts anew only after a write; a failure keeps what was typed.
  if (done) emit labelsChanged();
  co_await runReload();
  co_return done;
}

void KanbanBoardController::deleteLabel(const QString& labelId) { backend::startDetached(runDeleteLabel(labelId)); }

QCoro::Task<bool> KanbanBoardController::runDeleteLabel(QString labelId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  KanbanService* service = kanbanService();
  if (!service) co_return false;
  const QString roomId = m_roomId;
  const QString boardId = m_boardId;
  const bool done = co_await reported([service, roomId, boardId, labelId]() -> QCoro::Task<void> {
    co_await service->deleteKanbanLabel(roomId, boardId, labelId);
  });
  guard.check();
  // The same two steps as after adding: the sheet's list first, then the whole board, whose cards
  // may still have shown the label.
  m_labels = service->loadKanbanLabels(roomId, boardId);
  emit changed();
  // The sheet's form starts anew only after a write; a failure keeps what was typed.
  if (done) emit labelsChanged();
  co_await runReload();
  co_return done;
}

// --- one card -----------------------------------------------------------------------------------

KanbanCardEditorController::KanbanCardEditorController(QObject* parent) : QObject(parent) {}

KanbanCardEditorController::~KanbanCardEditorController() = default;

void KanbanCardEditorController::setRoomId(const QString& roomId) {
  if (roomId == m_roomId) return;
  m_roomId = roomId;
  emit changed();
  start();
}

void KanbanCardEditorController::setCardId(const QString& cardId) {
  if (cardId == m_cardId) return;
  m_cardId = cardId;
  emit changed();
  start();
}

void KanbanCardEditorController::setBoardId(const QString& boardId) {
  if (boardId == m_boardId) return;
  m_boardId = boardId;
  emit changed();
  start();
}

// Runs after each of the three setters and passes only when room, card and board are known, in
// whichever order they came. Setting an id later does not open another card.
void KanbanCardEditorController::start() {
  if (m_started || m_roomId.isEmpty() || m_cardId.isEmpty() || m_boardId.isEmpty()) return;
  m_started = true;
  if (!roomKnown(m_roomId)) {
    m_problem = t(QStringLiteral("Chat nicht gefunden"));
    m_loading = false;
    emit changed();
    return;
  }
  backend::startDetached(load());
}

bool KanbanCardEditorController::signedIn() const { return ownUserKnown(); }

// Level 50 is the one from which the framework's rule accepts the deletion of a card someone else
// created.
bool KanbanCardEditorController::moderator() const { return ownLevel(m_roomId) >= 50; }

void KanbanCardEditorController::setEdited(bool edited) {
  if (edited == m_edited) return;
  m_edited = edited;
  emit changed();
}

QCoro::Task<void> KanbanCardEditorController::load() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  KanbanService* service = kanbanService();
  if (!service) co_return;
  try {
    co_await loadRoom(m_roomId);
    guard.check();
    m_columns = service->loadKanbanColumns(m_roomId, m_boardId);
    m_labels = service->loadKanbanLabels(m_roomId, m_boardId);
    // Emptied before the search, so a card that is no longer there does not live on from an
    // earlier state.
    m_card.reset();
    // Looks through the cards the board shows. A card that is deleted, has no column or belongs to
    // another board is therefore not found.
    for (const KanbanCard& card : service->loadKanbanCards(m_roomId, m_boardId)) {
      if (card.id == m_cardId) {
        m_card = card;
        break;
      }
    }
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    guard.check();
    m_problem = ui::userErrorText(std::current_exception());
  }
  m_loading = false;
  if (m_card) {
    // The texts the form starts with, the estimate already in its written form. They are set
    // before opened() is emitted, so a handler can read them right away.
    m_initialTitle = m_card->title;
    m_initialDescription = m_card->description;
    m_initialEstimate = formatEstimateHours(m_card->estimateHours);
    emit opened();
  } else if (m_problem.isEmpty()) {
    // Told only if the load went well; after a failure the card may exist, and the error's text is
    // shown instead.
    m_notFound = true;
  }
  emit changed();
}

// A dash stands in when no card is loaded or its column is not among the board's, for instance
// because the column was deleted. columnColour() falls back in the same cases.
QString KanbanCardEditorController::columnName() const {
  for (const KanbanColumn& column : m_columns) {
    if (m_card && column.id == m_card->columnId) return column.name;
  }
  return QStringLiteral("—");
}

QColor KanbanCardEditorController::columnColour() const {
  for (const KanbanColumn& column : m_columns) {
    if (m_card && column.id == m_card->columnId) return colourOf(column.colour);
  }
  return colourOf(kUnknownColumnColour);
}

QVariantList KanbanCardEditorController::columnChoices() const {
  QVariantList choices;
  for (const KanbanColumn& column : m_columns) {
    choices.append(QVariantMap{{QStringLiteral("id"), column.id},
                               {QStringLiteral("name"), column.name},
                               {QStringLiteral("colour"), colourOf(column.colour)}});
  }
  return choices;
}

QString KanbanCardEditorController::dueText() const {
  if (!m_card || !m_card->dueDate) return t(QStringLiteral("Kein Datum"));
  return dayText(*m_card->dueDate);
}

// Where the date picker opens: on the due day in local time, or on today if the card has none.
QString KanbanCardEditorController::dueInitialDay() const {
  const QDate day = m_card && m_card->dueDate ? m_card->dueDate->time.toLocalTime().date() : QDate::currentDate();
  return day.toString(Qt::ISODate);
}

QString KanbanCardEditorController::firstDueDay() { return QString::fromLatin1(kFirstDueDay); }

QString KanbanCardEditorController::lastDueDay() { return QString::fromLatin1(kLastDueDay); }

// Goes through the board's labels, not the card's ids. An id whose label is gone gets no chip, yet
// it stays in the card's list and is written again with the next save.
QVariantList KanbanCardEditorController::labelChips() const {
  QVariantList chips;
  for (const KanbanLabel& label : m_labels) {
    chips.append(QVariantMap{{QStringLiteral("id"), label.id},
                             {QStringLiteral("name"), label.name},
                             {QStringLiteral("colour"), colourOf(label.colour)},
                             {QStringLiteral("selected"), m_card && m_card->labelIds.contains(label.id)}});
  }
  return chips;
}

QVariantList KanbanCardEditorController::attachments() const {
  QVariantList rows;
  KanbanService* service = kanbanService();
  if (!service || !m_card) return rows;
  // Asked of the service at each read instead of taken from m_card, so after adding or removing a
  // file a changed() is enough to renew the list.
  for (const Json& entry : service->attachments().currentAttachments(m_roomId, m_cardId)) {
    const std::optional<QString> eventId = attachmentEventId(entry);
    // The entries are unchecked, so each key is tested before use; end() stands for "not there"
    // when the entry is no object. A missing, empty or non-text name shows as "Datei", and a
    // missing event id as an empty text, which openAttachment() and removeAttachment() ignore.
    const auto name = entry.is_object() ? entry.find("name") : entry.end();
    const auto type = entry.is_object() ? entry.find("msgtype") : entry.end();
    rows.append(QVariantMap{
        {QStringLiteral("eventId"), eventId.value_or(QString())},
        {QStringLiteral("name"), name != entry.end() && name->is_string() && !name->get<std::string>().empty()
                                     ? QString::fromStdString(name->get<std::string>())
                                     : t(QStringLiteral("Datei"))},
        {QStringLiteral("image"), type != entry.end() && type->is_string() && type->get<std::string>() == "m.image"}});
  }
  return rows;
}

QString KanbanCardEditorController::createdText() const { return m_card ? dayText(m_card->createdAt) : QString(); }

// Takes the three typed fields from the form and the others from the given card. Title and
// description lose the blanks at both ends: "  Plan  " is saved as "Plan".
KanbanCard KanbanCardEditorController::savedCopy(const KanbanCard& card, const QString& title,
                                                 const QString& description, const QString& estimate) {
  KanbanCard::Changes changes;
  changes.title = title.trimmed();
  changes.description = description.trimmed();
  changes.estimateHours = parseEstimateHours(estimate);
  return card.copyWith(changes);
}

void KanbanCardEditorController::save(const QString& title, const QString& description, const QString& estimate) {
  // A second press during a running save is ignored, as is a save before the card is loaded.
  if (m_saving || !m_card) return;
  backend::startDetached(runSave(title, description, estimate));
}

QCoro::Task<bool> KanbanCardEditorController::runSave(QString title, QString description, QString estimate) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  KanbanService* service = kanbanService();
  if (!service || !m_card) co_return false;
  m_saving = true;
  emit changed();
  // The card as it stands goes to the service along with the new one. Both are copies, so a change
  // to m_card during the wait does not reach the write.
  const KanbanCard base = *m_card;
  const KanbanCard saved = savedCopy(base, title, description, estimate);
  const QString roomId = m_roomId;
  const bool done = co_await reportedWrite(
      QPointer<QObject>(this),
      [service, roomId, saved, base]() -> QCoro::Task<void> { co_await service->saveKanbanCard(roomId, saved, base); });
  guard.check();
  if (done) {
    // The saved card becomes the new starting point without a reload. After a failure m_card and
    // the edited mark stay, so what was typed still counts as unsaved.
    m_card = saved;
    m_edited = false;
  }
  m_saving = false;
  emit changed();
  co_return done;
}

// Writes a choice of column, date or label at once, without the save button. The changed card is
// made from m_card, so a title still being typed is not written along, and the edited mark is left
// alone. m_card follows only after the write has succeeded.
QCoro::Task<bool> KanbanCardEditorController::runImmediate(KanbanCard changedCard) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  KanbanService* service = kanbanService();
  if (!service || !m_card) co_return false;
  const KanbanCard base = *m_card;
  const QString roomId = m_roomId;
  const bool done =
      co_await reportedWrite(QPointer<QObject>(this), [service, roomId, changedCard, base]() -> QCoro::Task<void> {
        co_await service->saveKanbanCard(roomId, changedCard, base);
      });
  guard.check();
  if (done) m_card = changedCard;
  // Emitted after a refusal too, so that a control which already shows the new choice goes back to
  // the card's real value.
  emit changed();
  co_return done;
}

void KanbanCardEditorController::setColumn(const QString& columnId) {
  KanbanService* service = kanbanService();
  if (!service || !m_card) return;
  KanbanCard::Changes changes;
  changes.columnId = columnId;
  // The number of cards in the target column puts the card at its end: three cards with the orders
  // 0, 1 and 2 give it order 3.
  changes.order = static_cast<qint64>(service->loadKanbanCardsInColumn(m_roomId, m_boardId, columnId).size());
  backend::startDetached(runImmediate(m_card->copyWith(changes)));
}

void KanbanCardEditorController::setDueDate(int year, int month, int day) {
  const QDate date(year, month, day);
  // A day that does not exist, such as 31 February, or one outside the picker's range is ignored
  // without a message.
  if (!m_card || !date.isValid() || date < QDate::fromString(firstDueDay(), Qt::ISODate) ||
      date > QDate::fromString(lastDueDay(), Qt::ISODate)) {
    return;
  }
  KanbanCard::Changes changes;
  // Midnight in local time, which dayText() turns back into the same day in the same zone.
  changes.dueDate = plugins::RecordTime{QDateTime(date, QTime(0, 0)), 0};
  backend::startDetached(runImmediate(m_card->copyWith(changes)));
}

void KanbanCardEditorController::clearDueDate() {
  if (!m_card) return;
  KanbanCard::Changes changes;
  // The flag is needed because an unset dueDate in the changes means "keep the date".
  changes.clearDueDate = true;
  backend::startDetached(runImmediate(m_card->copyWith(changes)));
}

// Works on a copy of the ids. removeAll() also clears an id that is listed twice: from a, b, a the
// toggle of a leaves b, where removing a single one would leave the label set.
void KanbanCardEditorController::toggleLabel(const QString& labelId) {
  if (!m_card) return;
  QStringList ids = m_card->labelIds;
  if (ids.contains(labelId)) {
    ids.removeAll(labelId);
  } else {
    ids.append(labelId);
  }
  KanbanCard::Changes changes;
  changes.labelIds = ids;
  backend::startDetached(runImmediate(m_card->copyWith(changes)));
}

void KanbanCardEditorController::deleteCard() { backend::startDetached(runDelete()); }

QCoro::Task<bool> KanbanCardEditorController::runDelete() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  KanbanService* service = kanbanService();
  if (!service || !m_card) co_return false;
  // Room and card id are copied into the action, which therefore does not reach into the
  // controller while the write runs.
  const QString roomId = m_roomId;
  const QString cardId = m_cardId;
  const std::function<QCoro::Task<void>()> action = [service, roomId, cardId]() -> QCoro::Task<void> {
    co_await service->deleteKanbanCard(roomId, cardId);
  };
  // The editor closes once the card is gone; a refusal keeps it open with its text.
  const bool done = co_await plugins::runThenClose(QPointer<QObject>(this), action, [this] { emit deleted(); });
  guard.check();
  co_return done;
}

void KanbanCardEditorController::attachFile(const QUrl& file, bool asImage) {
  // Takes one upload at a time, and only files of the local file system; other addresses are
  // dropped without a message.
  if (m_uploading || !file.isLocalFile()) return;
  backend::startDetached(runAttach(file.toLocalFile(), asImage));
}

QCoro::Task<bool> KanbanCardEditorController::runAttach(QString path, bool asImage) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  KanbanService* service = kanbanService();
  if (!service || !m_card || m_uploading) co_return false;
  // Prepared before m_uploading is set, so the early return for an unreadable file has no flag to
  // take back.
  const std::optional<PreparedAttachment> prepared = prepareAttachment(path, asImage);
  if (!prepared) {
    ui::showSnack(QPointer<QObject>(this), t(QStringLiteral("Datei konnte nicht gelesen werden.")));
    co_return false;
  }
  m_uploading = true;
  emit changed();
  bool done = true;
  try {
    co_await service->attachments().addAttachment(m_roomId, m_cardId, prepared->file, prepared->image);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    done = false;
    // The service's own refusals ("Upload fehlgeschlagen") as their texts; a picture's failure
    // alone, a file's behind "Anhang fehlgeschlagen: ".
    const QString failure = failureText(std::current_exception());
    ui::showSnack(
        QPointer<QObject>(this),
        prepared->image
            ? failure
            : t(QStringLiteral("Anhang fehlgeschlagen: {fehler}")).replace(QStringLiteral("{fehler}"), failure));
  }
  // Success and reported failure meet here, so the upload mark is cleared in both cases. Only
  // ObjectGone passes by, and then there is no controller left to update.
  guard.check();
  m_uploading = false;
  emit changed();
  co_return done;
}

// The result tells whether a picker is set, not whether a file was chosen: a cancelled choice
// gives true as well and uploads nothing. Kind 0 is attached as a picture, other kinds as files.
bool KanbanCardEditorController::pickThroughSeam(int kind) {
  if (!m_picker) return false;
  const std::optional<QString> path = m_picker(kind);
  if (path && !m_uploading) backend::startDetached(runAttach(*path, kind == 0));
  return true;
}

void KanbanCardEditorController::openAttachment(const QString& eventId) {
  if (eventId.isEmpty()) return;
  backend::startDetached(runOpen(eventId));
}

QCoro::Task<bool> KanbanCardEditorController::runOpen(QString eventId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  KanbanService* service = kanbanService();
  if (!service || eventId.isEmpty()) co_return false;
  // A guarded pointer, because the error handler below shows its text without asking the guard
  // first.
  const QPointer<QObject> self(this);
  const QString roomId = m_roomId;
  try {
    const std::optional<QString> problem = co_await openBoardAttachment(m_opening, [service, roomId, eventId]() {
      return service->attachments().fetchAttachmentMessage(roomId, eventId);
    });
    guard.check();
    // Three outcomes: no problem text means the file was opened, an empty one means it was not but
    // nothing is to be said, and a filled one is shown translated. The last two return false.
    if (!problem) co_return true;
    if (!problem->isEmpty()) ui::showSnack(self, t(*problem));
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    ui::showErrorSnack(self, std::current_exception());
  }
  co_return false;
}

void KanbanCardEditorController::removeAttachment(const QString& eventId) {
  if (eventId.isEmpty()) return;
  backend::startDetached(runRemoveAttachment(eventId));
}

QCoro::Task<bool> KanbanCardEditorController::runRemoveAttachment(QString eventId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  KanbanService* service = kanbanService();
  if (!service || eventId.isEmpty()) co_return false;
  const QString roomId = m_roomId;
  const QString cardId = m_cardId;
  const bool done =
      co_await reportedWrite(QPointer<QObject>(this), [service, roomId, cardId, eventId]() -> QCoro::Task<void> {
        co_await service->attachments().removeAttachment(roomId, cardId, eventId);
      });
  guard.check();
  // The list of attachments is read anew on this signal, after a refusal too.
  emit changed();
  co_return done;
}

}  // namespace diz::kanban

// --- the board's workload page ------------------------------------------------------------------

namespace diz::kanban {

namespace {

// One decimal, "." in English and "," in every other language.
QString oneDecimalOfLanguage(double value) {
  // QString::number() writes a point in whatever locale, so the comma has to be put in by hand:
  // 2.46 becomes "2.5" in English and "2,5" elsewhere.
  QString text = QString::number(value, 'f', 1);
  if (ui::currentLanguage() != ui::AppLanguage::english) text.replace(QLatin1Char('.'), QLatin1Char(','));
  return text;
}

}  // namespace

// Makes one member's tile. Without a weekly profile there is no lead time: the line says so, and
// the tile cannot count as overloaded however many hours are open.
QVariantMap kanbanWorkloadTileRow(const KanbanWorkloadEntry& entry) {
  const std::optional<double> lead = entry.leadWeeks();
  const bool overloaded = lead && *lead > 2.0;
  // The bar is full at two weeks of lead: 1.5 weeks fill it to 0.75, and 3 weeks are cut to 1.0
  // and marked overloaded, while exactly 2 fill it without the mark. With no lead time it is
  // measured against 40 hours, so 10 open hours give 0.25.
  const double bar = std::clamp(lead ? *lead / 2.0 : entry.openHours / 40.0, 0.0, 1.0);
  const QString cards = entry.openCards == 1
                            ? t(QStringLiteral("1 offene Karte"))
                            : ui::I18n::translate(QStringLiteral("{n} offene Karten"),
                                                  {{QStringLiteral("n"), QString::number(entry.openCards)}});
  const QString line = lead ? ui::I18n::translate(QStringLiteral("{karten} · {h}/Woche → ~{wochen} Wochen Vorlauf"),
                                                  {{QStringLiteral("karten"), cards},
                                                   {QStringLiteral("h"), ui::formatHoursShort(entry.weeklyHours)},
                                                   {QStringLiteral("wochen"), oneDecimalOfLanguage(*lead)}})
                            : ui::I18n::translate(QStringLiteral("{karten} · kein Wochenprofil hinterlegt"),
                                                  {{QStringLiteral("karten"), cards}});
  const QString initial = entry.displayName.isEmpty() ? QStringLiteral("?") : entry.displayName.left(1).toUpper();
  return {{QStringLiteral("key"), entry.userId},
          {QStringLiteral("name"), entry.displayName},
          {QStringLiteral("initial"), initial},
          {QStringLiteral("hours"), ui::formatHoursShort(entry.openHours)},
          {QStringLiteral("bar"), bar},
          {QStringLiteral("line"), line},
          {QStringLiteral("overloaded"), overloaded}};
}

KanbanWorkloadController::KanbanWorkloadController(QObject* parent)
    : QObject(parent), m_tiles({"key", "name", "initial", "hours", "bar", "line", "overloaded"}) {}

KanbanWorkloadController::~KanbanWorkloadController() = default;

void KanbanWorkloadController::setRoomId(const QString& roomId) {
  if (roomId == m_roomId) return;
  m_roomId = roomId;
  emit changed();
  start();
}

void KanbanWorkloadController::setBoardId(const QString& boardId) {
  if (boardId == m_boardId) return;
  m_boardId = boardId;
  emit changed();
  start();
}

// Waits for both ids, whichever is set first, and loads once; the flag is set before the load so
// that a later setter does not start a second one.
void KanbanWorkloadController::start() {
  if (m_started || m_roomId.isEmpty() || m_boardId.isEmpty()) return;
  m_started = true;
  backend::startDetached(load());
}

// Empty when there is nothing to tell. One card has a sentence of its own, since the text with a
// number is in the plural.
QString KanbanWorkloadController::unestimatedText() const {
  if (m_workload.unestimated == 0) return {};
  if (m_workload.unestimated == 1)
    return t(QStringLiteral("Eine offene Karte ist nicht geschätzt und fehlt in den Summen."));
  return ui::I18n::translate(QStringLiteral("{n} offene Karten sind nicht geschätzt und fehlen in den Summen."),
                             {{QStringLiteral("n"), QString::number(m_workload.unestimated)}});
}

// Empty unless hours are left over, so a board whose open work is fully assigned shows no such
// line.
QString KanbanWorkloadController::unassignedText() const {
  if (m_workload.unassignedHours <= 0.0) return {};
  return ui::I18n::translate(QStringLiteral("{h} offen ohne zugewiesenes Mitglied"),
                             {{QStringLiteral("h"), ui::formatHoursShort(m_workload.unassignedHours)}});
}

QCoro::Task<void> KanbanWorkloadController::load() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  KanbanService* service = kanbanService();
  const QString roomId = m_roomId;
  const QString boardId = m_boardId;
  // A missing service and an unknown room end alike: the page leaves its loading state and shows
  // that the space is missing.
  if (!service || !roomKnown(roomId)) {
    m_spaceMissing = true;
    m_loading = false;
    emit changed();
    co_return;
  }
  co_await loadRoom(roomId);
  guard.check();
  // Nothing is awaited from here on, so cards, columns, plannings and availability are read from
  // one local state.
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  KanbanWorkloadScreen::Inputs inputs;
  inputs.cards = service->loadKanbanCards(roomId, boardId);
  inputs.columns = service->loadKanbanColumns(roomId, boardId);
  for (const plugins::SpaceBoard& planning : sprint::SprintIndex::planningsOf(graph.roomStateAccess(), roomId)) {
    // The first planning linked to this board wins, and its id selects the weekly hours below.
    // Without a linked one planningId keeps its initial value.
    if (planning.linkedBoardId == boardId) {
      inputs.planningId = planning.id;
      break;
    }
  }
  sprint::SprintTimeService& times = sprint::SprintTimeService::of(graph);
  inputs.weeklyHours = [&times, roomId](const QString& userId, const QString& planningId) {
    const QList<double> week = times.loadAvailability(roomId, userId).plannings.value(planningId).weeklyHours;
    // Adds up the entries of the week: five of 8.0 give 40.0. The start value has to be a double;
    // with a whole 0 the sum would be cut at each step, 7.5 to 7.
    return std::accumulate(week.begin(), week.end(), 0.0);
  };
  backend::RoomsFacade& rooms = backend::DizBackend::instance().roomsFacade();
  inputs.displayName = [&rooms, roomId](const QString& userId) -> std::optional<QString> {
    const std::optional<backend::DizUser> member = rooms.member(roomId, userId);
    // No name is given for someone the room does not know as a member; the choice of what to show
    // then lies with the calculation.
    return member ? member->displayName : std::nullopt;
  };
  // The calculation gets its data and the two lookups through the inputs alone; the result is kept
  // because the two summary texts above read from it later.
  m_workload = KanbanWorkloadScreen::entries(inputs);
  QList<QVariantMap> rows;
  rows.reserve(m_workload.entries.size());
  for (const KanbanWorkloadEntry& entry : m_workload.entries) rows.append(kanbanWorkloadTileRow(entry));
  m_tiles.setRows(rows);
  m_loading = false;
  emit changed();
}

}  // namespace diz::kanban
