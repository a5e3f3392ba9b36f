/*
 * Drives the screen that lists a plugin's boards in one space, and the dialogs for creating,
 * moving, renaming, deleting and configuring them. Space id and plugin id select a board kind;
 * reload then reads that kind's boards through its service into rows for the view, and a room
 * watch repeats this on changes. User actions run as detached coroutines that ask questions
 * through one shared dialog slot, wait for the view's answer and then write, mostly through
 * runService. Since the screen can go away or reload while a coroutine waits, the coroutines check
 * a lifetime guard after waiting and work on copies of the kind and the board.
 */
#include "plugins/boards/board_list_controller.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/vault/vault_ring_locator.h"
#include "base/text.h"
#include "chats/visible_channels.h"
#include "plugins/club/cashbook/cash_book_list.h"
#include "plugins/club/members/member_list_service.h"
#include "plugins/club/members/member_texts.h"
#include "plugins/education/video_course_service.h"
#include "plugins/fieldservice/folder_service.h"
#include "plugins/fieldservice/order_service.h"
#include "plugins/framework/boards/board_service.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/catalog/plugin_registries.h"
#include "plugins/framework/screens/plugin_screens.h"
#include "plugins/framework/screens/run_then_close.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"

#include <QPointer>

namespace diz::boardlists {

namespace {

// The dialog's name also fixes the type of answer the flows expect: "name" answers with a string,
// "place" with the id of the chosen place, "confirm" with a bool, and "company" and "folder" with
// a map of fields. A view that sends another type gets QVariant's default conversion, for example
// an empty string or false.
const QString kNameDialog = QStringLiteral("name");
const QString kPlaceDialog = QStringLiteral("place");
const QString kConfirmDialog = QStringLiteral("confirm");
const QString kCompanyDialog = QStringLiteral("company");
const QString kFolderDialog = QStringLiteral("folder");

// Gives null where serviceFor throws. Code that can go on without an account, such as canManage
// and reload, tests this pointer; the write actions use serviceFor so that the missing account is
// reported as an error.
backend::AccountGraph* installedGraph() {
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return &backend::DizBackend::instance().graph();
}

// The member's service of the installed account; fails with the backend's state error when none
// is installed.
plugins::BoardService& serviceFor(const BoardListKind& kind) {
  backend::AccountGraph* graph = installedGraph();
  if (!graph) throw StateError(backend::DizBackend::notInstalledText());
  return kind.service(*graph);
}

// A missing key and a value that is not a string both give an empty string, so a number stored
// under the key is not converted. Callers therefore need no type check of their own.
QString textOf(const Json& extra, const char* key) {
  const auto found = extra.find(key);
  return found != extra.end() && found->is_string() ? toQString(found->get<std::string>()) : QString();
}

// A board without a stored "art" counts as "projekt", which is also the value the create dialog
// starts with.
QString folderKindOf(const plugins::PluginBoard& board) {
  const QString kind = textOf(board.extra, "art");
  return kind.isEmpty() ? QStringLiteral("projekt") : kind;
}

}  // namespace

BoardListController::BoardListController(QObject* parent) : QObject(parent) {}

BoardListController::~BoardListController() {
  // Closing the screen ends its watch before anything else goes.
  if (m_watch) m_watch->cancel();
}

// Space id and plugin id may arrive in either order, and each change restarts the list. With the
// plugin id set first, the space is still empty, so that restart ends in an empty list without a
// watch; the one after the space id then loads the boards.
void BoardListController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  restart();
}

void BoardListController::setPluginId(const QString& pluginId) {
  if (pluginId == m_pluginId) return;
  m_pluginId = pluginId;
  restart();
}

// The order matters: the kind decides whether a watch is needed, and the new watch must exist
// before reload, because reload tells it which rooms to follow.
void BoardListController::restart() {
  m_kind = plugins::installedCatalog().boardLists.find(m_pluginId);
  // A different space or plugin means different libraries, so the tidy-up may run once more.
  m_tidiedUp = false;
  // The old watch goes even if no new one follows; otherwise it would keep reloading for the
  // previous space.
  m_watch.reset();
  // A kind that names no watched types gets no watch, and its list then changes only through the
  // reloads of this class.
  if (m_kind && !m_spaceId.isEmpty() && !m_kind->watchedTypes.isEmpty() && backend::DizBackend::isInstalled()) {
    m_watch = std::make_unique<plugins::RoomStateWatch>(this, m_kind->watchedTypes, [this] { reload(); });
    m_watch->watchChanges();
  }
  // Runs even without a kind or a space, so that the rows of the previous selection disappear and
  // the view hears of it.
  reload();
}

// Taken from the plugin's descriptor and not from m_kind, so a plugin without a board list kind
// still has its title.
QString BoardListController::title() const {
  if (const std::shared_ptr<const plugins::RoomPluginDescriptor> plugin =
          plugins::installedCatalog().roomPlugins.byId(m_pluginId)) {
    return plugins::displayName(*plugin);
  }
  return {};
}

// The same text heads the name dialog that runCreate opens for kinds other than folder boards.
QString BoardListController::createLabel() const { return m_kind ? ui::I18n::translate(m_kind->nameTitle) : QString(); }

// The null checks come first in the chain, so the admin query runs only with an account, a kind
// and a space; without one of them the answer is false.
bool BoardListController::canManage() const {
  backend::AccountGraph* graph = installedGraph();
  return graph && m_kind && !m_spaceId.isEmpty() && graph->roomsFacade().isAdmin(m_spaceId);
}

// Rebuilds everything from the service instead of patching single rows. Both lists are emptied
// first and changed is emitted in any case, so a lost account or kind leaves an empty list and not
// the old one.
void BoardListController::reload() {
  m_loaded.clear();
  m_rows.clear();
  // Counts every rebuild, including those that end with no rows.
  ++m_builds;
  if (m_kind && !m_spaceId.isEmpty() && installedGraph()) {
    plugins::BoardService& service = serviceFor(*m_kind);
    m_loaded = service.loadBoards(m_spaceId);
    // The space itself is watched even when it has no boards, so the first board created elsewhere
    // can show up. Being a set, it takes a shared channel once: two boards in channel A and one in
    // B give three rooms, the space, A and B.
    QSet<QString> rooms{m_spaceId};
    for (const plugins::PluginBoard& board : m_loaded) {
      rooms.insert(board.targetId);
      QVariantMap row{{QStringLiteral("id"), board.id},
                      {QStringLiteral("name"), board.name},
                      {QStringLiteral("channelId"), board.targetId},
                      {QStringLiteral("subtitle"), service.channelSubtitle(board)}};
      // The cash book's card names its balance, and its menu whether an invoice channel is set.
      if (m_kind->extra == BoardExtra::CashBook) {
        // Inserting under an existing key replaces the value, so this line takes the place of the
        // channel subtitle set above.
        row.insert(QStringLiteral("subtitle"),
                   club::cashBookCardLine(club::CashBookService::of(*installedGraph()), board));
        row.insert(QStringLiteral("invoiceEntry"), club::cashBookInvoiceEntry(board));
      }
      // The member list's card names its channel and its number of members.
      if (m_kind->extra == BoardExtra::MemberList) {
        row.insert(QStringLiteral("subtitle"),
                   club::memberListCardLine(club::MemberListService::of(*installedGraph()), board));
      }
      m_rows.append(row);
    }
    // The list shows the space's config and the items in the boards' channels.
    if (m_watch) m_watch->setRooms(std::move(rooms));
    // The flag is set before the task starts, because the task itself calls reload when it removed
    // something and would otherwise start another round. An empty list leaves the flag unset, so a
    // later reload that finds libraries still tidies up.
    if (m_kind->extra == BoardExtra::VideoLibrary && !m_tidiedUp && !m_loaded.isEmpty()) {
      m_tidiedUp = true;
      // The task gets its own copy of the list, since the next reload clears m_loaded while the
      // task may still be running.
      backend::startDetached(tidyUp(m_loaded));
    }
  }
  emit changed();
}

// Returns a copy, not a pointer into m_loaded: the flows keep the board across dialogs, and a
// reload in the meantime replaces the list. An id that is no longer loaded gives nothing, and the
// flows then end quietly.
std::optional<plugins::PluginBoard> BoardListController::boardOf(const QString& boardId) const {
  for (const plugins::PluginBoard& board : m_loaded) {
    if (board.id == boardId) return board;
  }
  return std::nullopt;
}

// The bool in a BoardPlace tells a channel (true) from a section (false) and later reaches the
// services as their isChannel argument. A group without a header keeps its section unset, and its
// channels are still offered.
QList<plugins::PlaceGroup> BoardListController::placeGroups() const {
  QList<plugins::PlaceGroup> groups;
  for (const chatlist::ChannelTargetGroup& group : chatlist::groupedChannelTargets(m_spaceId)) {
    plugins::PlaceGroup place;
    if (group.header) place.section = plugins::BoardPlace{group.header->id, false, group.header->name};
    for (const chatlist::ChannelTarget& channel : group.channels) {
      place.channels.append({channel.id, true, channel.name});
    }
    groups.append(place);
  }
  return groups;
}

// --- dialogs -------------------------------------------------------------------------------

QCoro::Task<std::optional<QVariant>> BoardListController::ask(QString dialog, QVariantMap data, bool keepOpen) {
  // The guard is taken before the first wait and checked after each one, because the screen may
  // have been closed while the coroutine was suspended and its members must not be touched then.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // A new question ends the one still open with nothing.
  m_pending.answer(std::nullopt);
  guard.check();
  // Set only after the previous question has ended: its flow reacts to the missing answer by
  // closing the dialog, which would otherwise clear the new one.
  m_dialog = dialog;
  m_dialogData = std::move(data);
  emit dialogChanged();
  std::optional<QVariant> answer = co_await m_pending.wait();
  guard.check();
  // With keepOpen the caller must close the dialog itself after an answer, which lets it reject
  // the answer and wait again on the same dialog. A dismissal closes it in both modes.
  if (!keepOpen || !answer) closeDialog();
  co_return answer;
}

// May be called repeatedly: with no dialog open it returns without a signal, so flows can close at
// their end without knowing whether the user already did.
void BoardListController::closeDialog() {
  if (m_dialog.isEmpty()) return;
  m_dialog.clear();
  m_dialogData.clear();
  emit dialogChanged();
}

void BoardListController::answer(const QVariant& value) { m_pending.answer(value); }

// While a question waits, the dismissal goes to its flow as an empty answer, and the flow closes
// the dialog. Nothing waits while a dialog is kept open for a running save, so then the dialog is
// closed directly.
void BoardListController::dismiss() {
  if (m_pending.waiting()) {
    m_pending.answer(std::nullopt);
  } else {
    closeDialog();
  }
}

QCoro::Task<std::optional<plugins::BoardPlace>> BoardListController::pickBoardPlace(QString currentPlaceId,
                                                                                    QList<plugins::PlaceGroup> groups,
                                                                                    QString title,
                                                                                    bool sectionsSelectable,
                                                                                    std::optional<QString> subtitle) {
  // Shows the places as rows and returns the chosen one, or nothing on dismissal. The rows are
  // built once and used both for the view and for checking the answer, so an id counts only if it
  // was offered as an enabled row.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QList<plugins::BoardPlaceRow> rows = plugins::boardPlaceRows(groups, currentPlaceId, sectionsSelectable);
  // Without a subtitle of its own the dialog says that the entries move along, which fits moving a
  // board; runInvoiceSource passes another text because nothing moves there.
  const QVariantMap data{{QStringLiteral("title"), title},
                         {QStringLiteral("subtitle"),
                          subtitle ? *subtitle : ui::I18n::translate(QStringLiteral("Die Einträge ziehen mit um."))},
                         {QStringLiteral("empty"), plugins::hasNoPlaces(groups)},
                         {QStringLiteral("rows"), plugins::boardPlaceRowsForView(rows)}};
  // Kept open because the answer may be the id of a row that cannot be chosen, and closing first
  // would make the dialog vanish on such a tap.
  std::optional<QVariant> chosen = co_await ask(kPlaceDialog, data, true);
  guard.check();
  while (chosen) {
    const QString id = chosen->toString();
    for (const plugins::BoardPlaceRow& row : rows) {
      // Headers and disabled rows are skipped even if their id matches. If the answer is the id of
      // a disabled channel, no row passes, and the loop waits for the next answer.
      if (row.kind != plugins::BoardPlaceRow::Kind::Header && row.enabled && row.place.id == id) {
        closeDialog();
        co_return row.place;
      }
    }
    // Disabled rows do not react: the dialog stays and waits for another answer.
    chosen = co_await m_pending.wait();
    guard.check();
  }
  // Needed for a dismissal that came after a rejected answer, since that wait did not go through
  // ask. If ask has already closed the dialog, this does nothing.
  closeDialog();
  co_return std::nullopt;
}

// For dialogs that stay open during a save. The helper gets one callback to close the dialog and
// one to see whether it is still shown, as the user can dismiss it meanwhile. The result tells the
// caller whether it may stop or has to wait for another answer.
QCoro::Task<bool> BoardListController::runThenClose(std::function<QCoro::Task<void>()> action) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::function<void()> close = [this] { closeDialog(); };
  const std::function<bool()> shown = [this] { return !m_dialog.isEmpty(); };
  const bool done = co_await plugins::runThenClose(QPointer<QObject>(this), std::move(action), close, shown);
  guard.check();
  co_return done;
}

// The common path of the flows' board writes: mark as busy, run the action, reload, then show at
// most one message. An empty success text means that success stays silent and the updated list is
// the only sign.
QCoro::Task<void> BoardListController::runService(std::function<QCoro::Task<void>()> action, QString success) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_busy = true;
  emit changed();
  // The services' own refusals ("Agenda nicht gefunden", an incomplete move) are German texts for
  // the user; every other failure goes the usual way.
  std::optional<QString> refusal;
  // Captures two locals by reference, which holds because this coroutine's frame stays alive while
  // it awaits the call below.
  std::function<QCoro::Task<void>()> guarded = [&action, &refusal]() -> QCoro::Task<void> {
    try {
      co_await action();
    } catch (const backend::ObjectGone&) {
      // Passed on ahead of the StateError handler, so that a vanished object is not shown to the
      // user as a refusal.
      throw;
    } catch (const StateError& error) {
      refusal = error.message();
    }
  };
  const bool done = co_await ui::runReportingErrors(QPointer<QObject>(this), std::move(guarded));
  guard.check();
  // Cleared before reload, because the signal that reload emits also tells the view that the work
  // is over.
  m_busy = false;
  // Runs after failures too: an incomplete move, for example, may already have changed something
  // the list has to show.
  reload();
  // Tested before done, since a refusal was caught inside the action, which therefore ended
  // normally. Looking at done first could report success for a refused move.
  if (refusal) {
    ui::showSnack(QPointer<QObject>(this), ui::I18n::translate(*refusal));
  } else if (done && !success.isEmpty()) {
    ui::showSnack(QPointer<QObject>(this), success);
  }
}

// True means the flow may go on. A protected channel is accepted without a question; otherwise the
// user has to confirm, and a dismissal or a missing account counts as no.
QCoro::Task<bool> BoardListController::unprotectedChannelAccepted(plugins::BoardPlace place) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  backend::AccountGraph* graph = installedGraph();
  if (!graph) co_return false;
  const backend::VaultRingLocator rings(graph->roomStateAccess(), graph->roomMirror());
  if (rings.isProtected(place.id)) co_return true;
  const QVariantMap data{
      {QStringLiteral("title"), ui::I18n::translate(QStringLiteral("„{kanal}\" ist kein geschützter Bereich"),
                                                    {{QStringLiteral("kanal"), place.name}})},
      {QStringLiteral("text"), QString()},
      {QStringLiteral("confirmLabel"), ui::I18n::translate(QStringLiteral("Trotzdem anlegen"))}};
  const std::optional<QVariant> yes = co_await ask(kConfirmDialog, data);
  guard.check();
  co_return yes && yes->toBool();
}

// --- flows ---------------------------------------------------------------------------------

QCoro::Task<void> BoardListController::runCreate() {
  // Asks for the name first, then for the place, then for consent if a personnel file would go
  // into an unprotected channel. Nothing is written before the last answer, so leaving any of
  // these dialogs has no effect.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_kind) co_return;
  // A copy, because setPluginId can replace m_kind while a dialog is open, and the rest of the
  // flow must stay with the kind it began with.
  const BoardListKind kind = *m_kind;
  QString name;
  QString folderKind;
  if (kind.extra == BoardExtra::FolderBoard) {
    const QVariantMap data{{QStringLiteral("title"), ui::I18n::translate(QStringLiteral("Neues Brett"))},
                           {QStringLiteral("name"), QString()},
                           {QStringLiteral("kind"), QStringLiteral("projekt")},
                           {QStringLiteral("confirmLabel"), ui::I18n::translate(QStringLiteral("Weiter"))}};
    const std::optional<QVariant> answered = co_await ask(kFolderDialog, data);
    guard.check();
    if (!answered) co_return;
    const QVariantMap fields = answered->toMap();
    // Trimmed before the empty check further down, so "  Bau  " becomes "Bau", and a name of
    // blanks alone ends the flow like an empty one.
    name = fields.value(QStringLiteral("name")).toString().trimmed();
    folderKind = fields.value(QStringLiteral("kind")).toString();
  } else {
    const QVariantMap data{{QStringLiteral("title"), ui::I18n::translate(kind.nameTitle)},
                           {QStringLiteral("hint"), ui::I18n::translate(kind.nameHint)},
                           {QStringLiteral("text"), QString()},
                           {QStringLiteral("confirmLabel"), ui::I18n::translate(QStringLiteral("Weiter"))}};
    const std::optional<QVariant> answered = co_await ask(kNameDialog, data);
    guard.check();
    if (!answered) co_return;
    name = answered->toString().trimmed();
  }
  if (name.isEmpty()) co_return;
  const QString placeTitle = ui::I18n::translate(kind.createPlaceTitle, {{QStringLiteral("name"), name}});
  // The first argument is empty because a new board has no current place, and the last one keeps
  // sections from being selectable.
  const std::optional<plugins::BoardPlace> place = co_await pickBoardPlace(QString(), placeGroups(), placeTitle, false);
  guard.check();
  if (!place) co_return;
  if (kind.extra == BoardExtra::PersonnelFile) {
    const bool accepted = co_await unprotectedChannelAccepted(*place);
    guard.check();
    if (!accepted) co_return;
  }
  // The action captures this copy and no pointer to the screen, so it does not read the
  // controller's members while it runs.
  const QString space = m_spaceId;
  // Filled in by the action through a reference, which stays valid because this frame waits for
  // the action to end. After a refusal or an error it is still empty, and the company dialog below
  // is skipped.
  std::optional<plugins::PluginBoard> created;
  // Named first: g++ 12 may destroy a capturing lambda twice when it becomes a std::function
  // inside a co_await expression.
  std::function<QCoro::Task<void>()> action = [kind, space, name, folderKind, place, &created]() -> QCoro::Task<void> {
    // Looked up inside the action, so a missing account throws where runService turns it into a
    // message.
    plugins::BoardService& service = serviceFor(kind);
    if (kind.extra == BoardExtra::FolderBoard) {
      // The cast is not checked at run time: a kind marked FolderBoard must supply a
      // FolderService. The special call is needed because the general createBoard has no parameter
      // for the folder kind.
      auto& folders = static_cast<fieldservice::FolderService&>(service);
      created = co_await folders.createFolderBoard(space, place->isChannel, name, place->id, folderKind);
    } else {
      created = co_await service.createBoard(space, place->isChannel, name, place->id);
    }
  };
  co_await runService(std::move(action), QString());
  guard.check();
  // A new board of this kind goes straight on to its company header. Dismissing that dialog keeps
  // the board, which has been created by then.
  if (created && kind.extra == BoardExtra::CompanyHeader) co_await companyHeaderOf(*created);
}

QCoro::Task<void> BoardListController::runMove(QString boardId) {
  // Picks a new place, with the current channel passed along so the rows can take it into account,
  // and then moves the board through the service. A kind that cannot move ends here, even if the
  // view offered the action.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_kind || !m_kind->canMove()) co_return;
  const std::optional<plugins::PluginBoard> board = boardOf(boardId);
  if (!board) co_return;
  const BoardListKind kind = *m_kind;
  plugins::BoardService& held = serviceFor(kind);
  const std::optional<plugins::BoardPlace> place =
      co_await pickBoardPlace(board->targetId, placeGroups(), ui::I18n::translate(held.member().moveTitle), false);
  guard.check();
  if (!place) co_return;
  // A personnel file goes into an unprotected channel only after the same question as creating.
  if (kind.extra == BoardExtra::PersonnelFile) {
    const bool accepted = co_await unprotectedChannelAccepted(*place);
    guard.check();
    if (!accepted) co_return;
  }
  const QString space = m_spaceId;
  QString success;
  // The member decides about the message: none at all, its own text, or the default. With the
  // default and a channel named "Archiv", the German text is "Verschoben nach Archiv".
  if (!held.member().noSuccessSnack) {
    const QString text =
        held.member().successText.isEmpty() ? QStringLiteral("Verschoben nach {kanal}") : held.member().successText;
    success = ui::I18n::translate(text, {{QStringLiteral("kanal"), place->name}});
  }
  // The video library and the member list move the board the screen holds; the others look it up.
  const bool heldBoard = kind.extra == BoardExtra::VideoLibrary || kind.extra == BoardExtra::MemberList;
  // Named first: g++ 12 may destroy a capturing lambda twice when it becomes a std::function
  // inside a co_await expression.
  std::function<QCoro::Task<void>()> action = [kind, space, board, place, heldBoard]() -> QCoro::Task<void> {
    plugins::BoardService& service = serviceFor(kind);
    if (heldBoard) {
      co_await service.moveBoard(space, *board, place->isChannel, place->id);
    } else {
      co_await service.moveBoard(space, board->id, place->isChannel, place->id);
    }
  };
  co_await runService(std::move(action), success);
}

QCoro::Task<void> BoardListController::runRename(QString boardId) {
  // Starts the name dialog with the current name and leaves checks of the new one to the service,
  // except for video libraries.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_kind || !m_kind->canRename()) co_return;
  const std::optional<plugins::PluginBoard> board = boardOf(boardId);
  if (!board) co_return;
  const BoardListKind kind = *m_kind;
  const QVariantMap data{{QStringLiteral("title"), ui::I18n::translate(kind.renameTitle)},
                         {QStringLiteral("hint"), ui::I18n::translate(kind.renameHint)},
                         {QStringLiteral("text"), board->name},
                         {QStringLiteral("confirmLabel"), ui::I18n::translate(QStringLiteral("Speichern"))}};
  const std::optional<QVariant> answered = co_await ask(kNameDialog, data);
  guard.check();
  if (!answered) co_return;
  // Trimming also serves the comparison below: for a library called "Kurse", the input " Kurse "
  // counts as unchanged and nothing is written.
  const QString name = answered->toString().trimmed();
  // A library keeps its name unless a new, non-empty one came.
  if (kind.extra == BoardExtra::VideoLibrary && (name.isEmpty() || name == board->name)) co_return;
  const QString space = m_spaceId;
  // Named first: g++ 12 may destroy a capturing lambda twice when it becomes a std::function
  // inside a co_await expression.
  std::function<QCoro::Task<void>()> action = [kind, space, board, name]() -> QCoro::Task<void> {
    co_await serviceFor(kind).renameBoard(space, *board, name);
  };
  co_await runService(std::move(action), QString());
}

QCoro::Task<void> BoardListController::runDelete(QString boardId) {
  // The loaded board serves to prove that the id is still listed and to name it in the question;
  // the service then deletes by id.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_kind) co_return;
  const std::optional<plugins::PluginBoard> board = boardOf(boardId);
  if (!board) co_return;
  const BoardListKind kind = *m_kind;
  const QVariantMap data{{QStringLiteral("title"), ui::I18n::translate(QStringLiteral("„{name}\" löschen?"),
                                                                       {{QStringLiteral("name"), board->name}})},
                         {QStringLiteral("text"), ui::I18n::translate(kind.deleteText)},
                         {QStringLiteral("confirmLabel"), ui::I18n::translate(QStringLiteral("Löschen"))}};
  const std::optional<QVariant> yes = co_await ask(kConfirmDialog, data);
  guard.check();
  // Both ways of saying no end here: a dismissal gives no value, and a refusing answer gives
  // false.
  if (!yes || !yes->toBool()) co_return;
  const QString space = m_spaceId;
  // Named first: g++ 12 may destroy a capturing lambda twice when it becomes a std::function
  // inside a co_await expression.
  std::function<QCoro::Task<void>()> action = [kind, space, boardId]() -> QCoro::Task<void> {
    co_await serviceFor(kind).deleteBoard(space, boardId);
  };
  co_await runService(std::move(action), QString());
}

QCoro::Task<void> BoardListController::runCompanyHeader(QString boardId) {
  // Entry from a board's menu; runCreate calls companyHeaderOf directly, because it already holds
  // the new board.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_kind || m_kind->extra != BoardExtra::CompanyHeader) co_return;
  const std::optional<plugins::PluginBoard> book = boardOf(boardId);
  if (!book) co_return;
  co_await companyHeaderOf(*book);
}

QCoro::Task<void> BoardListController::companyHeaderOf(plugins::PluginBoard book) {
  // Edits the company data in a dialog that survives failed saves, so the user's input is not
  // lost. Each answer triggers one save; the loop ends with a successful save or a dismissal.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const BoardListKind kind = *m_kind;
  // A board without company data, or with something other than an object there, yields an empty
  // object, so the dialog opens with blank fields.
  const auto firmaOf = [&book]() {
    const auto found = book.extra.find("firma");
    return found != book.extra.end() && found->is_object() ? *found : Json::object();
  };
  const Json firma = firmaOf();
  // Only a stored number is used: 7 shows as "7" and 7.5 as "7.5". A missing value, or one stored
  // as text, shows the preset "19".
  const auto vatOf = [&firma]() {
    const auto found = firma.find("mwst_prozent");
    return found != firma.end() && found->is_number() ? QString::number(found->get<double>()) : QStringLiteral("19");
  };
  const QVariantMap data{{QStringLiteral("title"), ui::I18n::translate(QStringLiteral("Firmenkopf"))},
                         {QStringLiteral("name"), textOf(firma, "name")},
                         {QStringLiteral("address"), textOf(firma, "adresse")},
                         {QStringLiteral("addition"), textOf(firma, "zusatz")},
                         {QStringLiteral("vat"), vatOf()},
                         {QStringLiteral("terms"), textOf(firma, "bedingungen")}};
  std::optional<QVariant> answered = co_await ask(kCompanyDialog, data, true);
  guard.check();
  const QString space = m_spaceId;
  while (answered) {
    const QVariantMap fields = answered->toMap();
    // Named first: g++ 12 may destroy a capturing lambda twice when it becomes a std::function
    // inside a co_await expression.
    std::function<QCoro::Task<void>()> save = [kind, space, book, fields]() -> QCoro::Task<void> {
      // Rests on the rule that a kind marked CompanyHeader supplies an OrderService, since the
      // cast does not check it.
      auto& orders = static_cast<fieldservice::OrderService&>(serviceFor(kind));
      co_await orders.saveCompany(
          space, book, fields.value(QStringLiteral("name")).toString(),
          fields.value(QStringLiteral("address")).toString(), fields.value(QStringLiteral("addition")).toString(),
          fields.value(QStringLiteral("vat")).toString(), fields.value(QStringLiteral("terms")).toString());
    };
    // The map of fields was copied into the action, so a later answer cannot change a save that is
    // already running.
    const bool saved = co_await runThenClose(std::move(save));
    guard.check();
    if (saved) {
      // This flow does not go through runService, so it has to refresh the list itself.
      reload();
      co_return;
    }
    // The dialog stays open with its input; its next answer tries again.
    answered = co_await m_pending.wait();
    guard.check();
  }
  // Reached when the user gave up, possibly after failed attempts whose wait bypassed ask and left
  // the dialog open.
  closeDialog();
}

QCoro::Task<void> BoardListController::runFolderEdit(QString boardId) {
  // Changes name and folder kind in one step through the dialog that runCreate also uses, here
  // filled with the board's values.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_kind || m_kind->extra != BoardExtra::FolderBoard) co_return;
  const std::optional<plugins::PluginBoard> board = boardOf(boardId);
  if (!board) co_return;
  const BoardListKind kind = *m_kind;
  const QVariantMap data{{QStringLiteral("title"), ui::I18n::translate(QStringLiteral("Brett bearbeiten"))},
                         {QStringLiteral("name"), board->name},
                         {QStringLiteral("kind"), folderKindOf(*board)},
                         {QStringLiteral("confirmLabel"), ui::I18n::translate(QStringLiteral("Speichern"))}};
  const std::optional<QVariant> answered = co_await ask(kFolderDialog, data);
  guard.check();
  if (!answered) co_return;
  const QVariantMap fields = answered->toMap();
  const QString name = fields.value(QStringLiteral("name")).toString().trimmed();
  // An empty name drops the whole edit, including a changed folder kind.
  if (name.isEmpty()) co_return;
  const QString folderKind = fields.value(QStringLiteral("kind")).toString();
  const QString space = m_spaceId;
  // Named first: g++ 12 may destroy a capturing lambda twice when it becomes a std::function
  // inside a co_await expression.
  std::function<QCoro::Task<void>()> action = [kind, space, board, name, folderKind]() -> QCoro::Task<void> {
    auto& folders = static_cast<fieldservice::FolderService&>(serviceFor(kind));
    co_await folders.updateBoard(space, *board, name, folderKind);
  };
  co_await runService(std::move(action), QString());
}

QCoro::Task<void> BoardListController::runInvoiceSource(QString boardId) {
  // Sets the channel from which a cash book takes its invoices. The place is stored in the book's
  // "beleg_kanal" while the book itself stays where it is, and a channel the user has not joined
  // must be joined before it is stored.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_kind || m_kind->extra != BoardExtra::CashBook) co_return;
  const std::optional<plugins::PluginBoard> book = boardOf(boardId);
  if (!book) co_return;
  const BoardListKind kind = *m_kind;
  const std::optional<plugins::BoardPlace> place = co_await pickBoardPlace(
      textOf(book->extra, "beleg_kanal"), placeGroups(),
      ui::I18n::translate(QStringLiteral("Woher kommen die Rechnungen?")), false,
      ui::I18n::translate(QStringLiteral(
          "Der Kanal, in dem Rechnungen abgelegt werden — gern der geschützte Vorstandsbereich. Du musst darin "
          "Mitglied sein: Eingesammelt wird auf DEINEM Gerät, mit deinen Schlüsseln. Rechnungen aus der Zeit vor "
          "deinem Beitritt bleiben zunächst unlesbar; die Schlüssel dafür werden angefordert.")));
  guard.check();
  if (!place) co_return;
  // Fetched after the dialog and not before, because the account may have been removed while the
  // user was choosing.
  backend::AccountGraph* graph = installedGraph();
  if (!graph) co_return;
  const std::optional<backend::DizRoom> channel = graph->roomsFacade().room(place->id);
  // A room the facade does not know is treated like one the user has not joined, and both lead to
  // the join question.
  if (!channel || channel->membership != backend::DizMembership::join) {
    const QVariantMap data{
        {QStringLiteral("title"), ui::I18n::translate(QStringLiteral("Diesem Kanal beitreten?"))},
        {QStringLiteral("text"),
         ui::I18n::translate(QStringLiteral("Du bist in diesem Kanal nicht Mitglied. Ohne Beitritt lassen sich die "
                                            "Rechnungen darin nicht lesen."))},
        {QStringLiteral("confirmLabel"), ui::I18n::translate(QStringLiteral("Beitreten"))}};
    const std::optional<QVariant> yes = co_await ask(kConfirmDialog, data);
    guard.check();
    if (!yes || !yes->toBool()) co_return;
    const QString room = place->id;
    // Named first: g++ 12 may destroy a capturing lambda twice when it becomes a std::function
    // inside a co_await expression.
    std::function<QCoro::Task<void>()> joining = [room]() -> QCoro::Task<void> {
      backend::AccountGraph* account = installedGraph();
      if (!account) throw StateError(backend::DizBackend::notInstalledText());
      co_await account->roomsFacade().join(room);
    };
    // Run without runService, as joining is a step in between that should neither reload the list
    // nor show a success message. If it fails, the flow ends and the book keeps its previous
    // channel.
    const bool joined = co_await ui::runReportingErrors(QPointer<QObject>(this), std::move(joining));
    guard.check();
    if (!joined) co_return;
  }
  const QString space = m_spaceId;
  // The whole board is copied and one key replaced, so the other entries in extra are handed to
  // saveBoard as they were loaded.
  plugins::PluginBoard changed = *book;
  changed.extra["beleg_kanal"] = toStdString(place->id);
  // Named first: g++ 12 may destroy a capturing lambda twice when it becomes a std::function
  // inside a co_await expression.
  std::function<QCoro::Task<void>()> action = [kind, space, changed]() -> QCoro::Task<void> {
    co_await serviceFor(kind).saveBoard(space, changed);
  };
  co_await runService(std::move(action), QString());
}

QCoro::Task<void> BoardListController::tidyUp(QList<plugins::PluginBoard> libraries) {
  // Started by reload for video libraries. A result without a value or a count of 0 leaves the
  // list alone; with 2 removed items, for instance, it is loaded again, and m_tidiedUp keeps that
  // reload from starting the task a second time.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  backend::AccountGraph* graph = installedGraph();
  if (!graph) co_return;
  education::VideoCourseService& videos = education::VideoCourseService::of(*graph);
  const std::optional<int> removed = co_await videos.tidyUp(m_spaceId, std::move(libraries));
  guard.check();
  if (removed && *removed > 0) reload();
}

// --- starters for the screen ----------------------------------------------------------------

void BoardListController::startCreate() { backend::startDetached(runCreate()); }
// The starters return at once, and the coroutine goes on by itself. The run methods take the id by
// value, so it lives in the coroutine's frame and the caller's string may be gone by the time a
// dialog is answered.
void BoardListController::startMove(const QString& boardId) { backend::startDetached(runMove(boardId)); }
void BoardListController::startRename(const QString& boardId) { backend::startDetached(runRename(boardId)); }
void BoardListController::startDelete(const QString& boardId) { backend::startDetached(runDelete(boardId)); }
void BoardListController::startCompanyHeader(const QString& boardId) {
  backend::startDetached(runCompanyHeader(boardId));
}
void BoardListController::startFolderEdit(const QString& boardId) { backend::startDetached(runFolderEdit(boardId)); }
void BoardListController::startInvoiceSource(const QString& boardId) {
  backend::startDetached(runInvoiceSource(boardId));
}

// Member lists and cash books have their own texts for an empty list, which differ by whether the
// user can manage boards. Other kinds give an empty string.
QString BoardListController::emptyTitle() const {
  if (m_kind && m_kind->extra == BoardExtra::MemberList) return club::memberListEmptyTexts(canManage()).title;
  if (!m_kind || m_kind->extra != BoardExtra::CashBook) return {};
  return club::cashBookEmptyTexts(canManage()).title;
}

// Must tell the kinds apart just as emptyTitle does, as the view would otherwise combine a title
// with the wrong text.
QString BoardListController::emptyText() const {
  if (m_kind && m_kind->extra == BoardExtra::MemberList) return club::memberListEmptyTexts(canManage()).text;
  if (!m_kind || m_kind->extra != BoardExtra::CashBook) return {};
  return club::cashBookEmptyTexts(canManage()).text;
}

// Both labels stand for the same action, runMove; the choice follows movesAfterRename.
QString BoardListController::moveLabel() const {
  return ui::I18n::translate(movesAfterRename() ? QStringLiteral("An anderen Kanal …") : QStringLiteral("Verschieben"));
}

// An empty label marks kinds without a settings page. The two kinds that get a label are the ones
// openSettings accepts, so a new kind has to be added in both places.
QString BoardListController::settingsLabel() const {
  if (m_kind && m_kind->extra == BoardExtra::MemberList) return ui::I18n::translate(QStringLiteral("Spalten"));
  if (!m_kind || m_kind->extra != BoardExtra::CashBook) return {};
  return ui::I18n::translate(QStringLiteral("Konten und Geschäftsjahr"));
}

void BoardListController::openSettings(const QString& boardId) {
  const std::optional<plugins::PluginBoard> board = boardOf(boardId);
  if (!board || !m_kind) return;
  if (m_kind->extra != BoardExtra::CashBook && m_kind->extra != BoardExtra::MemberList) return;
  // After the check above just two kinds remain, so anything that is not a member list is a cash
  // book here.
  const QString page =
      m_kind->extra == BoardExtra::MemberList ? club::kMemberListSettingsScreen : club::kCashBookSettingsScreen;
  plugins::openPluginPage(this,
                          plugins::installedCatalog().screens.page(page, {{QStringLiteral("spaceId"), m_spaceId},
                                                                          {QStringLiteral("boardId"), board->id},
                                                                          {QStringLiteral("boardName"), board->name}}));
}

// The kind names the screen to open, and the page gets space id, board id and name as parameters.
// An id that is no longer in the loaded list is ignored, for example after a reload removed the
// board.
void BoardListController::openBoard(const QString& boardId) {
  const std::optional<plugins::PluginBoard> board = boardOf(boardId);
  if (!board || !m_kind) return;
  plugins::openPluginPage(this, plugins::installedCatalog().screens.page(m_kind->boardScreenId,
                                                                         {{QStringLiteral("spaceId"), m_spaceId},
                                                                          {QStringLiteral("boardId"), board->id},
                                                                          {QStringLiteral("boardName"), board->name}}));
}

}  // namespace diz::boardlists

#include "moc_board_list_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
