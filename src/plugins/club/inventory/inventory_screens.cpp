/*
 * Drives two screens: the list of a space's inventories, and one inventory with its items, edits
 * and exports. Both read through InventoryCache and rebuild their row models in `reload`, which
 * ends in `changed`. Writes run as detached coroutines that call the cache, then check that the
 * controller still exists, then reload. State that can change during a wait, such as the current
 * board, is copied first where it is needed later. In the item screen a room state watch repeats
 * the lookup when inventory data arrives, and the PDF export pauses on a save dialog until the
 * screen answers.
 */
#include "plugins/club/inventory/inventory_screens.h"

#include "backend/base/detached_task.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "chats/visible_channels.h"
#include "people/rooms/room_names.h"
#include "plugins/club/club_dates.h"
#include "plugins/club/inventory/inventory_cache.h"
#include "plugins/club/inventory/inventory_pdf.h"
#include "plugins/club/inventory/inventory_texts.h"
#include "plugins/framework/screens/room_state_watch.h"
#include "plugins/framework/screens/run_then_close.h"
#include "shared/pdf_save.h"
#include "shared/private_folder.h"
#include "shared/share_anchor.h"
#include "spaces/space_structure.h"
#include "ui/app_language.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace diz::club {

namespace {

// Not owned. While set, it takes precedence over the backend's cache and lets `lookUp` skip its
// check that the space's room is known.
InventoryCache* g_testCache = nullptr;

// An export's failure, with the reason the user reads after "Export fehlgeschlagen: ".
class InventoryExportError : public StateError {
 public:
  using StateError::StateError;
};

// Text of nothing but white space counts as empty, so "  " gives none and " Bohrer " gives
// "Bohrer".
std::optional<QString> nonEmpty(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

// An edit's field: the new text, or a clear when it is empty.
InventoryFieldChange changeTo(const QString& text) { return InventoryFieldChange(nonEmpty(text)); }

void showExportFailure(QObject* screen, const std::exception_ptr& failure) {
  ui::showSnack(QPointer<QObject>(screen), inventoryText(QStringLiteral("Export fehlgeschlagen")) +
                                               QStringLiteral(": ") + ui::userErrorText(failure));
}

}  // namespace

// Null as long as neither a test cache is set nor a backend installed, so callers test the result
// before use.
InventoryCache* inventoryCache() {
  if (g_testCache) return g_testCache;
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return &InventoryCache::of(backend::DizBackend::instance().graph());
}

// Passing null goes back to the backend's cache. The caller keeps ownership and must reset the
// pointer before destroying the cache.
void setInventoryCacheForTests(InventoryCache* cache) { g_testCache = cache; }

// A holder without "@" is a free name and shown as it stands. A member's id is resolved through
// the board's target and the space, so the same person can read differently in two inventories.
QString inventoryHolderText(const InventoryItem& item, const InventoryBoard& board, const QString& spaceId) {
  if (!item.holder) return {};
  if (!item.hasMemberHolder()) return *item.holder;
  return rooms::displayNameInRoomOrSpace(*item.holder, board.targetId, spaceId);
}

// --- the inventories of a space ----------------------------------------------------------------

InventoryBoardListController::InventoryBoardListController(QObject* parent)
    : ClubBoardList(parent), m_boards({"key", "name", "subtitle"}) {}

InventoryBoardListController::~InventoryBoardListController() = default;

QString InventoryBoardListController::text(const QString& german) const { return inventoryText(german); }

// The same id again is ignored, so a repeated binding does not start another load.
void InventoryBoardListController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit changed();
  backend::startDetached(load());
}

// Fetches the space's full state first, then fills the list. A failed fetch is not reported:
// `reload` runs anyway with whatever is held locally.
QCoro::Task<void> InventoryBoardListController::load() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (backend::DizBackend::isInstalled()) {
    try {
      co_await backend::DizBackend::instance().roomsFacade().loadFullState(m_spaceId);
    } catch (const backend::ObjectGone&) {
      // Must be caught ahead of the general handler. Swallowed there, the coroutine would run on
      // and touch members of a controller that is gone.
      throw;
    } catch (...) {
      // The list reads what the local state holds.
    }
    // Stands between the wait and the first use of a member, since the screen may have been closed
    // meanwhile.
    guard.check();
  }
  m_loading = false;
  reload();
}

// Searches the lists that `reload` filled, so it gives useful names only after those are up to
// date. A place that is missing or has an empty name is shown by its id.
QString InventoryBoardListController::placeName(const InventoryBoard& board) const {
  const QVariantList& places = board.targetType == InventoryTargetType::channel ? m_channels : m_sections;
  for (const QVariant& place : places) {
    const QVariantMap row = place.toMap();
    QString name = row.value(QStringLiteral("name")).toString();
    if (row.value(QStringLiteral("id")).toString() == board.targetId && !name.isEmpty()) return name;
  }
  return board.targetId;
}

// Channels and sections are collected before the rows, because `placeName` looks the names up in
// them. Without a backend both lists stay empty, and without a cache there are no rows and no
// right to manage.
void InventoryBoardListController::reload() {
  InventoryCache* cache = inventoryCache();
  m_channels.clear();
  m_sections.clear();
  if (backend::DizBackend::isInstalled()) {
    for (const backend::DizRoom& channel : chatlist::visibleChannelsOfSpace(m_spaceId)) {
      m_channels.append(QVariantMap{{QStringLiteral("id"), channel.roomId}, {QStringLiteral("name"), channel.name}});
    }
    for (const rooms::SpaceSection& section : rooms::cachedSections(m_spaceId)) {
      m_sections.append(QVariantMap{{QStringLiteral("id"), section.id}, {QStringLiteral("name"), section.name}});
    }
  }
  m_mayManage = cache && cache->canManageBoards(m_spaceId);
  QList<QVariantMap> rows;
  if (cache && !m_spaceId.isEmpty()) {
    for (const InventoryBoard& board : cache->loadBoards(m_spaceId)) {
      const QString place = inventoryText(board.targetType == InventoryTargetType::channel ? QStringLiteral("Channel")
                                                                                           : QStringLiteral("Bereich"));
      // The count is joined straight to the place name: a channel "Lager" with 3 items and 7
      // pieces reads "Channel: Lager  ·  7 Stück in 3 Einträgen", and one without items just
      // "Channel: Lager".
      const QString counts =
          inventoryCountText(cache->itemCount(m_spaceId, board), cache->totalQuantity(m_spaceId, board));
      rows.append({{QStringLiteral("key"), board.id},
                   {QStringLiteral("name"), board.name},
                   {QStringLiteral("subtitle"), place + QStringLiteral(": ") + placeName(board) + counts}});
    }
  }
  m_boards.setRows(rows);
  emit changed();
}

// A second tap while a creation is running is dropped, as is input that `canCreate` refuses.
void InventoryBoardListController::create(const QString& name, bool section, const QString& targetId) {
  if (m_creating || !canCreate(name, targetId)) return;
  backend::startDetached(runCreate(name.trimmed(), section, targetId));
}

// Parameters are taken by value because the coroutine outlives the call that started it. The
// result is false without a cache, else what `runThenClose` reports.
QCoro::Task<bool> InventoryBoardListController::runCreate(QString name, bool section, QString targetId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  InventoryCache* cache = inventoryCache();
  if (!cache) co_return false;
  m_creating = true;
  emit changed();
  // Copied so that the creation stays with the space it was started for, even if the screen is
  // given another one meanwhile.
  const QString spaceId = m_spaceId;
  // The captures of a coroutine lambda live in the lambda object, not in the coroutine's frame.
  // `action` must therefore stay alive until the wait below is over, which it does as a local of
  // this coroutine.
  const std::function<QCoro::Task<void>()> action = [cache, spaceId, name, section, targetId]() -> QCoro::Task<void> {
    co_await cache->createBoard(spaceId, name, targetId,
                                section ? InventoryTargetType::section : InventoryTargetType::channel);
  };
  const std::function<void()> close = [this] { emit created(); };
  const bool done = co_await plugins::runThenClose(QPointer<QObject>(this), action, close);
  // Only after this check may `m_creating` be cleared. Clearing it on success and failure alike
  // lets the user try again.
  guard.check();
  m_creating = false;
  reload();
  co_return done;
}

// None when the inventory is no longer known, for instance after someone else deleted it, or when
// there is no cache.
std::optional<ClubBoardList::AskedBoard> InventoryBoardListController::boardFor(const QString& boardId) {
  InventoryCache* cache = inventoryCache();
  const std::optional<InventoryBoard> board = cache ? cache->findBoard(m_spaceId, boardId) : std::nullopt;
  if (!board) return std::nullopt;
  return AskedBoard{board->name, board->targetId};
}

// Catches nothing, so a failed delete reaches whoever awaits this task. Without a cache it ends
// quietly.
QCoro::Task<void> InventoryBoardListController::deleteBoardNamed(QString boardId) {
  InventoryCache* cache = inventoryCache();
  if (!cache) co_return;
  co_await cache->deleteBoard(m_spaceId, std::move(boardId));
}

QCoro::Task<void> InventoryBoardListController::moveBoardNamed(QString boardId, bool isChannel, QString targetId) {
  InventoryCache* cache = inventoryCache();
  if (!cache) co_return;
  co_await cache->moveBoard(m_spaceId, std::move(boardId),
                            isChannel ? InventoryTargetType::channel : InventoryTargetType::section,
                            std::move(targetId));
}

// --- one inventory -----------------------------------------------------------------------------

InventoryController::InventoryController(QObject* parent)
    : QObject(parent),
      m_items({"key", "symbol", "number", "name", "kind", "category", "holder", "memberHolder", "held", "quantity",
               "description"}) {}

InventoryController::~InventoryController() = default;

QString InventoryController::text(const QString& german) const { return inventoryText(german); }

// Space and inventory may be set in either order. The first call finds the other id still empty
// and leaves the screen without a board; the second completes the lookup.
void InventoryController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  lookUp();
}

void InventoryController::setBoardId(const QString& boardId) {
  if (boardId == m_boardId) return;
  m_boardId = boardId;
  lookUp();
}

// The name plays no part in the lookup. It serves as the title and the file name of the exports,
// so a signal is enough.
void InventoryController::setBoardName(const QString& name) {
  if (name == m_boardName) return;
  m_boardName = name;
  emit changed();
}

// Runs after each change of an id and again from the watch, so it must stand being repeated. A
// board that has vanished resets `m_board`, and `reload` then empties the table.
void InventoryController::lookUp() {
  // The space and the inventory are looked up once they are both given; unknown to the mirror,
  // the screen stays empty.
  InventoryCache* cache = inventoryCache();
  const bool spaceKnown = g_testCache || (backend::DizBackend::isInstalled() &&
                                          backend::DizBackend::instance().roomsFacade().room(m_spaceId).has_value());
  m_board = cache && spaceKnown && !m_spaceId.isEmpty() && !m_boardId.isEmpty() ? cache->findBoard(m_spaceId, m_boardId)
                                                                                : std::nullopt;
  // Created once, on the first lookup with a backend installed. The callback comes back into this
  // method, where the existing watch keeps a second from being made.
  if (!m_watch && backend::DizBackend::isInstalled()) {
    // Another member's items, and a board or items whose room state came after the screen read
    // it, show when they arrive.
    m_watch = std::make_unique<plugins::RoomStateWatch>(this, QStringList{kInventoryConfigType, kInventoryItemType},
                                                        [this] { lookUp(); });
    m_watch->watchChanges();
  }
  reload();
}

// The one source of items for the table and both exports, so a chosen category narrows the
// exported files too.
QList<InventoryItem> InventoryController::shownItems() {
  InventoryCache* cache = inventoryCache();
  if (!cache || !m_board) return {};
  return cache->loadItems(m_spaceId, *m_board, m_filter);
}

// Rebuilds rows, totals, category chips and the write permission in one pass and signals once at
// the end. `m_shown` is filled from the same items, so a key taken from a row can be looked up by
// `itemValues` and `runAssign`.
void InventoryController::reload() {
  InventoryCache* cache = inventoryCache();
  m_mayWrite = cache && m_board && cache->canWriteItems(m_spaceId, *m_board);
  const QList<InventoryItem> items = shownItems();
  QList<QVariantMap> rows;
  m_shown.clear();
  qint64 pieces = 0;
  qsizetype held = 0;
  rows.reserve(items.size());
  // Without a board the list is empty, so the body, which dereferences `m_board`, runs only with
  // one set.
  for (const InventoryItem& item : items) {
    m_shown.insert(item.id, item);
    // Pieces add up the quantities while held counts items: quantities 1, 1 and 5 with one holder
    // give 7 pieces, 3 items, 1 held.
    pieces += item.quantity;
    if (item.holder) ++held;
    rows.append({{QStringLiteral("key"), item.id},
                 {QStringLiteral("symbol"), item.icon.value_or(QStringLiteral("📦"))},
                 {QStringLiteral("number"), item.number.value_or(QString())},
                 {QStringLiteral("name"), item.name},
                 {QStringLiteral("kind"), item.kind.value_or(QString())},
                 {QStringLiteral("category"), item.category.value_or(QString())},
                 {QStringLiteral("holder"), inventoryHolderText(item, *m_board, m_spaceId)},
                 {QStringLiteral("memberHolder"), item.hasMemberHolder()},
                 {QStringLiteral("held"), item.holder.has_value()},
                 {QStringLiteral("quantity"), item.quantity},
                 {QStringLiteral("description"), item.notes.value_or(QString())}});
  }
  m_items.setRows(rows);
  m_countLine = items.isEmpty() ? QString() : inventoryCountLine(items.size(), pieces, held);
  m_categories.clear();
  if (cache && m_board) {
    // The filter is not passed here, so the other categories can still be offered while one is
    // selected.
    for (const QString& category : cache->categoriesOf(m_spaceId, *m_board)) {
      m_categories.append(
          QVariantMap{{QStringLiteral("name"), category}, {QStringLiteral("selected"), m_filter == category}});
    }
  }
  emit changed();
}

// Tapping the selected category again, or passing an empty text, removes the filter; any other
// category replaces it.
void InventoryController::tapCategory(const QString& category) {
  if (category.isEmpty() || m_filter == category) {
    m_filter.reset();
  } else {
    m_filter = category;
  }
  reload();
}

// Fills the edit form from the items shown last. An id that is not among them, perhaps hidden by
// the filter, gives an empty map.
QVariantMap InventoryController::itemValues(const QString& itemId) const {
  const auto found = m_shown.constFind(itemId);
  if (found == m_shown.cend()) return {};
  return {{QStringLiteral("number"), found->number.value_or(QString())},
          {QStringLiteral("name"), found->name},
          {QStringLiteral("kind"), found->kind.value_or(QString())},
          {QStringLiteral("category"), found->category.value_or(QString())},
          {QStringLiteral("quantity"), found->quantity},
          {QStringLiteral("description"), found->notes.value_or(QString())}};
}

void InventoryController::save(const QString& itemId, const QString& number, const QString& name, const QString& kind,
                               const QString& category, int quantity, const QString& description) {
  if (m_saving) return;
  backend::startDetached(runSave(itemId, number, name, kind, category, quantity, description));
}

// An empty `itemId` means a new item, any other an edit. Without cache or board, or with a blank
// name, it returns false before `m_saving` is set and emits neither `saved` nor `saveFailed`.
QCoro::Task<bool> InventoryController::runSave(QString itemId, QString number, QString name, QString kind,
                                               QString category, int quantity, QString description) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  InventoryCache* cache = inventoryCache();
  const QString trimmedName = name.trimmed();
  if (!cache || !m_board || trimmedName.isEmpty()) co_return false;
  // A copy, because the watch can run `lookUp` and replace or reset `m_board` while the write is
  // under way.
  const InventoryBoard board = *m_board;
  const QString spaceId = m_spaceId;
  std::function<QCoro::Task<void>()> action;
  if (itemId.isEmpty()) {
    // A new item has at least one piece, while an edit may go down to zero: an entered 0 is stored
    // as 1 here but as 0 below, and -2 likewise becomes 1 or 0.
    NewInventoryItem input{trimmedName,           nonEmpty(category),        nonEmpty(number),
                           nonEmpty(description), qMax<qint64>(1, quantity), nonEmpty(kind)};
    action = [cache, spaceId, board, input]() -> QCoro::Task<void> {
      co_await cache->createItem(spaceId, board, input);
    };
  } else {
    InventoryItemChanges changes;
    changes.name = trimmedName;
    changes.quantity = qMax(0, quantity);
    // A blank field in the form is passed on as a clear, not as "leave unchanged". The form must
    // therefore be prefilled with the present values, which `itemValues` provides. The holder is
    // not part of the form and is not set here.
    changes.number = changeTo(number);
    changes.kind = changeTo(kind);
    changes.category = changeTo(category);
    changes.notes = changeTo(description);
    action = [cache, spaceId, board, itemId, changes]() -> QCoro::Task<void> {
      co_await cache->updateItem(spaceId, board, itemId, changes);
    };
  }
  // Set after all early returns, which would otherwise leave it on and block every later `save`.
  m_saving = true;
  emit changed();
  const std::function<void()> close = [this] { emit saved(); };
  const bool done = co_await plugins::runThenClose(QPointer<QObject>(this), action, close);
  guard.check();
  m_saving = false;
  // `m_saving` is already off when this is emitted, so a handler may call `save` again at once.
  if (!done) emit saveFailed();
  reload();
  co_return done;
}

void InventoryController::assign(const QString& itemId) { backend::startDetached(runAssign(itemId)); }

// Asks for the holder first and writes afterwards. Unknown items end it before the picker opens,
// and a cancelled picker ends it without a write.
QCoro::Task<void> InventoryController::runAssign(QString itemId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  InventoryCache* cache = inventoryCache();
  const auto found = m_shown.constFind(itemId);
  if (!cache || !m_board || found == m_shown.cend()) co_return;
  // Copies: the shown items are read again while the picker is open.
  const InventoryItem item = *found;  // NOLINT(performance-unnecessary-copy-initialization)
  const InventoryBoard board = *m_board;
  plugins::PersonOrNameRequest request;
  // Just one of the two is prefilled, so the picker gets a present member by id and a free name as
  // text. With no holder both stay empty.
  if (item.hasMemberHolder()) {
    request.currentUserId = item.holder;
  } else {
    request.currentName = item.holder;
  }
  request.explanation = QStringLiteral(
      "Wer den Gegenstand hat. Mitglieder erscheinen mit ihrem Namen aus diesem Kanal; wer die App nicht hat, wird "
      "eingetragen.");
  request.rooms = QStringList{board.targetId, m_spaceId};
  request.title = QStringLiteral("Zuordnen");
  const std::optional<plugins::PersonOrName> answer = co_await plugins::pickPersonOrName(m_picker, request);
  // The picker can stay open for long, so the controller's existence is checked before anything
  // else, the cancelled case included.
  guard.check();
  if (!answer) co_return;
  InventoryItemChanges changes;
  // A user id goes before a name if the answer has both. Stored as text, the two are told apart
  // later by the leading "@".
  changes.holder = answer->userId ? answer->userId : answer->name;
  try {
    co_await cache->updateItem(m_spaceId, board, itemId, changes);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // The check comes before `this` is used for the snack bar; a controller that is gone must not
    // be handed over as its parent.
    guard.check();
    ui::showErrorSnack(QPointer<QObject>(this), std::current_exception());
  }
  guard.check();
  reload();
}

void InventoryController::release(const QString& itemId) { backend::startDetached(runWrite(itemId, true)); }

void InventoryController::remove(const QString& itemId) { backend::startDetached(runWrite(itemId, false)); }

// Shared by `release` and `remove`: true clears the holder and keeps the item, false deletes the
// item. After a failure the error is shown and the list still reloaded, so the rows match what the
// cache holds.
QCoro::Task<void> InventoryController::runWrite(QString itemId, bool release) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  InventoryCache* cache = inventoryCache();
  if (!cache || !m_board) co_return;
  const InventoryBoard board = *m_board;
  try {
    if (release) {
      InventoryItemChanges changes;
      // Assigned explicitly, as the same value `changeTo` gives for a blank field: a clear.
      // Leaving the member untouched would not express one.
      changes.holder = std::optional<QString>();
      co_await cache->updateItem(m_spaceId, board, itemId, changes);
    } else {
      co_await cache->deleteItem(m_spaceId, board, itemId);
    }
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    guard.check();
    ui::showErrorSnack(QPointer<QObject>(this), std::current_exception());
  }
  guard.check();
  reload();
}

// Turns holders into display names at the time of export, so the files show names where the
// records hold user ids. Optional fields become empty cells.
QList<InventoryExportRow> InventoryController::exportRows() {
  QList<InventoryExportRow> rows;
  if (!m_board) return rows;
  for (const InventoryItem& item : shownItems()) {
    rows.append({item.number.value_or(QString()), item.name, item.kind.value_or(QString()),
                 item.category.value_or(QString()), item.quantity, inventoryHolderText(item, *m_board, m_spaceId),
                 item.notes.value_or(QString())});
  }
  return rows;
}

void InventoryController::exportCsv() { backend::startDetached(runExportCsv()); }

// Awaits nothing, which is why it takes no lifetime guard, unlike the PDF export. Every failure,
// the missing folder included, ends in the same snack bar.
QCoro::Task<void> InventoryController::runExportCsv() {
  if (!m_board) co_return;
  try {
    // This run's own folder: no other local user can plant a link under the name or read it.
    const std::optional<QString> folder = shared::runFolder(QStringLiteral("inventar"));
    if (!folder) throw InventoryExportError(QStringLiteral("Kein eigener Ordner für die Datei"));
    const QString path = QDir(*folder).filePath(inventoryFileName(m_boardName, QStringLiteral("csv")));
    // QSaveFile writes to a temporary file and puts it under the final name at `commit`, so a
    // failed write leaves no half-written CSV to be shared.
    QSaveFile file(path);
    const QByteArray bytes = inventoryCsv(m_boardName, exportRows()).toUtf8();
    // The three steps stop at the first failure. A short write counts as one, and `errorString`
    // then supplies the reason shown to the user.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
      throw InventoryExportError(file.errorString());
    }
    m_share.share({path, QStringLiteral("text/csv"), shared::shareAnchorRect().value_or(QRectF()),
                   m_boardName + QStringLiteral(" — ") + inventoryText(QStringLiteral("Inventar"))});
  } catch (...) {
    showExportFailure(this, std::current_exception());
  }
  co_return;
}

void InventoryController::exportPdf() { backend::startDetached(runExportPdf()); }

// The title and name are set before the signal, since the screen reads them when it opens the
// dialog. The coroutine then rests until `answerSave` delivers a path or none.
QCoro::Task<std::optional<QString>> InventoryController::askSavePath(QString title, QString proposedName) {
  m_saveTitle = std::move(title);
  m_saveName = std::move(proposedName);
  m_saveAsked = true;
  emit saveChanged();
  std::optional<QString> path = co_await m_savePath.wait();
  co_return path;
}

// Where the dialog starts: the proposed name inside the user's documents folder.
QUrl InventoryController::saveUrl() const {
  return QUrl::fromLocalFile(
      QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(m_saveName));
}

// Anything but a local file, an empty URL included, counts as cancelled. The flag is cleared and
// signalled before the answer is given, so the waiting export finds the dialog already marked as
// closed. It must be called on cancel too, or that export would wait on.
void InventoryController::answerSave(const QUrl& target) {
  m_saveAsked = false;
  emit saveChanged();
  const QString path = target.isLocalFile() ? target.toLocalFile() : QString();
  m_savePath.answer(path.isEmpty() ? std::nullopt : std::optional<QString>(path));
}

QCoro::Task<void> InventoryController::runExportPdf() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_board) co_return;
  // Copied so that the heading, the dialog's title and the proposed file name agree, even if the
  // inventory is renamed while the dialog is open.
  const QString name = m_boardName;
  std::optional<QString> path;
  try {
    // Built before the dialog opens, so the file holds the items as they were when the export was
    // started. The local pointer keeps the document alive across the wait, since
    // `savePdfWithDialog` is given a reference.
    const std::unique_ptr<shared::PdfDocument> document = inventoryPdf(
        name, exportRows(), inventoryPdfDate(QDate::currentDate(), ui::languageCode(ui::currentLanguage())));
    // Passes the question on to the screen through `askSavePath`; the third argument is not used.
    const shared::SaveDialog dialog = [this](QString title, QString proposed, const QStringList&) {
      return askSavePath(std::move(title), std::move(proposed));
    };
    const QString title = name + QStringLiteral(" — ") + inventoryText(QStringLiteral("Inventar"));
    path = co_await shared::savePdfWithDialog(*document, title, name, dialog);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    guard.check();
    showExportFailure(this, std::current_exception());
    co_return;
  }
  guard.check();
  // None means the user cancelled, which is neither a success nor an error, so nothing is shown.
  if (!path) co_return;
  ui::showSnack(QPointer<QObject>(this), ui::I18n::translate(QStringLiteral("Gespeichert: {ort}"),
                                                             {{QStringLiteral("ort"), QFileInfo(*path).fileName()}}));
}

}  // namespace diz::club
