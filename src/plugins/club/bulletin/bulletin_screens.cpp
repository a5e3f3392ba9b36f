/*
 * Feeds two screens: a room's list of boards, and the posts of one board. Both controllers work
 * alike: a changed id leads to reload(), which asks the service for records, turns them into row
 * maps for a keyed model and then emits changed(). User actions run as detached coroutines that
 * await the service, check that the controller still lives, and reload. A room state watch, made
 * on the first reload with an installed account, calls the same reload(). The service is looked up
 * anew for each operation, so a test replacement takes effect at once.
 */
#include "plugins/club/bulletin/bulletin_screens.h"

#include "backend/base/detached_task.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "chats/visible_channels.h"
#include "log/dev_log.h"
#include "people/rooms/room_names.h"
#include "plugins/club/bulletin/bulletin_board_service.h"
#include "plugins/club/club_dates.h"
#include "plugins/framework/boards/board_place.h"
#include "plugins/framework/screens/room_state_watch.h"
#include "spaces/space_structure.h"
#include "ui/app_language.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <array>
#include <functional>
#include <memory>

namespace diz::club {

namespace {

// Not owned here. While set, it takes precedence over the installed account's service and also
// lifts the home room check in BulletinBoardController::reload().
BulletinBoardService* g_testService = nullptr;

// The German text is the lookup key and appears again as the first entry of byLanguage. The
// position in the array decides the language, so translations must keep the order given below.
struct InlineText {
  const char16_t* german;
  std::array<const char16_t*, 7> byLanguage;
};

// The screens' inline language maps: German, English, Dutch, French, Spanish, Italian, Portuguese.
const std::array<InlineText, 20>& inlineTexts() {
  // Built on the first call and then shared by reference. The length is part of the type: one
  // entry too many fails to compile, while a larger number without a new entry leaves a row of
  // null pointers.
  static const std::array<InlineText, 20> texts{{
      {u"Schwarzes Brett",
       {u"Schwarzes Brett", u"Bulletin Board", u"Prikbord", u"Tableau d'affichage", u"Tablón", u"Bacheca",
        u"Quadro de avisos"}},
      {u"Noch keine Schwarzen Bretter",
       {u"Noch keine Schwarzen Bretter", u"No bulletin boards yet", u"Nog geen prikborden",
        u"Pas encore de tableaux d'affichage", u"Aún no hay tablones", u"Ancora nessuna bacheca",
        u"Ainda não há quadros de avisos"}},
      {u"Schwarzes Brett erstellen",
       {u"Schwarzes Brett erstellen", u"Create bulletin board", u"Prikbord maken", u"Créer un tableau d'affichage",
        u"Crear tablón", u"Crea bacheca", u"Criar quadro de avisos"}},
      {u"Board-Name",
       {u"Board-Name", u"Board name", u"Board-naam", u"Nom du tableau", u"Nombre del tablero", u"Nome del board",
        u"Nome do quadro"}},
      {u"Channel", {u"Channel", u"Channel", u"Kanaal", u"Canal", u"Canal", u"Canale", u"Canal"}},
      {u"Bereich", {u"Bereich", u"Section", u"Sectie", u"Section", u"Sección", u"Sezione", u"Seção"}},
      {u"Erstellen", {u"Erstellen", u"Create", u"Aanmaken", u"Créer", u"Crear", u"Crea", u"Criar"}},
      {u"Abbrechen", {u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"}},
      {u"Löschen", {u"Löschen", u"Delete", u"Verwijderen", u"Supprimer", u"Eliminar", u"Elimina", u"Excluir"}},
      {u"Speichern", {u"Speichern", u"Save", u"Opslaan", u"Enregistrer", u"Guardar", u"Salva", u"Salvar"}},
      {u"Noch keine Ankündigungen.",
       {u"Noch keine Ankündigungen.", u"No announcements yet.", u"Nog geen aankondigingen.", u"Pas encore d'annonces.",
        u"Aún no hay anuncios.", u"Ancora nessun annuncio.", u"Ainda não há anúncios."}},
      {u"Neue Ankündigung",
       {u"Neue Ankündigung", u"New announcement", u"Nieuwe aankondiging", u"Nouvelle annonce", u"Nuevo anuncio",
        u"Nuovo annuncio", u"Novo anúncio"}},
      {u"Ohne Titel",
       {u"Ohne Titel", u"Untitled", u"Zonder titel", u"Sans titre", u"Sin título", u"Senza titolo", u"Sem título"}},
      {u"Beschreibung",
       {u"Beschreibung", u"Description", u"Beschrijving", u"Description", u"Descripción", u"Descrizione",
        u"Descrição"}},
      {u"Normal", {u"Normal", u"Normal", u"Normaal", u"Normal", u"Normal", u"Normale", u"Normal"}},
      {u"Wichtig",
       {u"Wichtig", u"Important", u"Belangrijk", u"Important", u"Importante", u"Importante", u"Importante"}},
      {u"Dringend", {u"Dringend", u"Urgent", u"Dringend", u"Urgent", u"Urgente", u"Urgente", u"Urgente"}},
      {u"Anheften", {u"Anheften", u"Pin", u"Vastpinnen", u"Épingler", u"Fijar", u"Fissa", u"Fixar"}},
      {u"Lösen", {u"Lösen", u"Unpin", u"Losmaken", u"Détacher", u"Desfijar", u"Stacca", u"Desfixar"}},
      {u"Diese Notiz kann nicht wiederhergestellt werden.",
       {u"Diese Notiz kann nicht wiederhergestellt werden.", u"This note cannot be restored.",
        u"Deze notitie kan niet worden hersteld.", u"Cette note ne peut pas être restaurée.",
        u"Esta nota no se puede restaurar.", u"Questa nota non può essere ripristinata.",
        u"Esta nota não pode ser restaurada."}},
  }};
  return texts;
}

// Null without an installed account; load() then skips the fetch, and the board screen finds no
// home room.
backend::RoomsFacade* installedRooms() {
  return backend::DizBackend::isInstalled() ? &backend::DizBackend::instance().roomsFacade() : nullptr;
}

QString currentLanguageCode() { return ui::languageCode(ui::currentLanguage()); }

// What another member wrote, what the room's history taught about a post's author, and a room's
// state that came after the screen read it show when they arrive: the screen rebuilds on each
// notice of a bulletin type. Only with an installed account.
std::unique_ptr<plugins::RoomStateWatch> watchBulletinTypes(QObject* screen, std::function<void()> rebuild) {
  // Posts and board configurations are both watched, since either one changes what the rows show.
  // The caller owns the result and must keep it, as dropping the pointer destroys the watch.
  auto watch = std::make_unique<plugins::RoomStateWatch>(screen, QStringList{kBulletinPostType, kBulletinConfigType},
                                                         std::move(rebuild));
  watch->watchChanges();
  return watch;
}

}  // namespace

QString bulletinText(const QString& german) {
  // Exact, case-sensitive comparison over the short table. "Bereich" becomes "Section" in English,
  // while a board name or "bereich" matches no row and is returned unchanged.
  for (const InlineText& text : inlineTexts()) {
    if (QStringView(text.german) == german) return ui::I18n::pickLocalized(ui::I18n::languageMap(text.byLanguage));
  }
  return german;
}

QString bulletinCardTime(const QDateTime& time, const QString& languageCode, const QTimeZone& zone) {
  // The separator is fixed; only the date and time parts follow the language.
  return formatSkeleton("yMMMd", time, languageCode, zone) + QStringLiteral(", ") +
         formatSkeleton("Hm", time, languageCode, zone);
}

QString priorityBadge(qint64 priority) {
  if (priority == kPriorityUrgent) return QStringLiteral("Dringend");
  if (priority == kPriorityImportant) return QStringLiteral("Wichtig");
  // A normal priority and a number outside the known ones both give a null string, so the row
  // carries an empty badge.
  return {};
}

QString priorityColour(qint64 priority) {
  if (priority == kPriorityUrgent) return QStringLiteral("error");
  if (priority == kPriorityImportant) return QStringLiteral("orange");
  return QStringLiteral("primary");
}

bool mayCreateBoard(const QString& name, const QString& targetId) {
  // Spaces alone do not count as a name. The dialog's button (canCreate) and create() share this
  // test, so an enabled button and an accepted call follow the same rule.
  return !name.trimmed().isEmpty() && !targetId.isEmpty();
}

BulletinBoardService* bulletinService() {
  // The test service comes first so that the screens also work with no account installed. Callers
  // have to handle null, which means neither is there.
  if (g_testService) return g_testService;
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return &BulletinBoardService::of(backend::DizBackend::instance().graph());
}

void setBulletinServiceForTests(BulletinBoardService* service) { g_testService = service; }

// --- the board list ---------------------------------------------------------------------------

BulletinBoardListController::BulletinBoardListController(QObject* parent)
    : ClubBoardList(parent), m_boards({"key", "name", "subtitle", "unread"}) {}

BulletinBoardListController::~BulletinBoardListController() = default;

// The new id is announced before load() starts, so bindings see it while the room state is still
// being fetched. Setting the same id again does nothing, and that includes an empty id on a fresh
// controller.
void BulletinBoardListController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit changed();
  backend::startDetached(load());
}

QCoro::Task<void> BulletinBoardListController::load() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (backend::RoomsFacade* rooms = installedRooms()) {
    try {
      co_await rooms->loadFullState(m_spaceId);
    } catch (...) {
      // The list reads what the cache holds.
    }
    // The controller may have been destroyed during the wait, so this check must stay ahead of the
    // next access to a member.
    guard.check();
  }
  // Reached after a successful fetch, after a failed one and with no account at all, so the
  // loading state ends in each case. The changed() inside reload() publishes it.
  m_loading = false;
  reload();
}

// Looks only in the lists that reload() has just filled. A channel that is not among the visible
// ones, or a section missing from the cache, is shown by its raw id.
QString BulletinBoardListController::placeName(const BulletinBoard& board) const {
  const QVariantList& places = board.targetType == BulletinTargetType::channel ? m_channels : m_sections;
  for (const QVariant& place : places) {
    const QVariantMap row = place.toMap();
    if (row.value(QStringLiteral("id")).toString() == board.targetId)
      return row.value(QStringLiteral("name")).toString();
  }
  return board.targetId;
}

void BulletinBoardListController::reload() {
  // Made here because an account may not be installed yet when the controller is constructed. The
  // null test keeps later reloads, including those the watch itself triggers, from making another
  // one. The callback captures this, which holds because the controller owns the watch.
  if (!m_watch && backend::DizBackend::isInstalled()) m_watch = watchBulletinTypes(this, [this] { reload(); });
  BulletinBoardService* service = bulletinService();
  // Both lists must be refilled before the rows are built, as placeName() reads them for the
  // subtitles. They are also the choices of the create dialog.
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
  QList<QVariantMap> rows;
  m_mayManage = service && service->mayManage(m_spaceId);
  if (service) {
    for (const BulletinBoard& board : service->loadBoards(m_spaceId)) {
      // In English, a channel board in the room "General" with three posts reads "Channel: General
      // ·  3". With no posts the count and its dot are left out.
      QString subtitle = bulletinText(board.targetType == BulletinTargetType::channel ? QStringLiteral("Channel")
                                                                                      : QStringLiteral("Bereich")) +
                         QStringLiteral(": ") + placeName(board);
      const BulletinBoardService::PostCounts counts = service->postCounts(m_spaceId, board);
      if (counts.posts > 0) subtitle += QStringLiteral("  ·  ") + QString::number(counts.posts);
      rows.append({{QStringLiteral("key"), board.id},
                   {QStringLiteral("name"), board.name},
                   {QStringLiteral("subtitle"), subtitle},
                   {QStringLiteral("unread"), static_cast<int>(counts.unread)}});
    }
  }
  // The rows go in before changed(), so handlers of the signal find the list, the choices and the
  // rights from the same reading.
  m_boards.setRows(rows);
  emit changed();
}

void BulletinBoardListController::create(const QString& name, bool section, const QString& targetId) {
  // A refused call ends without a signal. QCoro tasks start running at once, so runCreate() has
  // set m_creating before this method returns, and a second click during the wait is dropped here.
  if (m_creating || !mayCreateBoard(name, targetId)) return;
  backend::startDetached(runCreate(name.trimmed(), section, targetId));
}

// The parameters are taken by value because the coroutine outlives the call that started it;
// references would dangle after the first wait.
QCoro::Task<void> BulletinBoardListController::runCreate(QString name, bool section, QString targetId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  BulletinBoardService* service = bulletinService();
  // Leaves before m_creating is set, so a missing service cannot block later attempts.
  if (!service) co_return;
  m_creating = true;
  emit changed();
  std::exception_ptr failure;
  try {
    co_await service->createBoard(m_spaceId, name, section ? BulletinTargetType::section : BulletinTargetType::channel,
                                  targetId);
  } catch (const backend::ObjectGone&) {
    // ObjectGone passes through, since there is no screen left to report to. Other errors are kept
    // and shown only after the lifetime check below.
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  m_creating = false;
  if (failure) {
    // The failure path does not reload, so it has to announce the cleared m_creating itself. On
    // success reload() does that.
    emit changed();
    ui::showErrorSnack(QPointer<QObject>(this), failure);
    co_return;
  }
  // The list is read again before created(), so a handler that closes the dialog returns to
  // refreshed rows.
  reload();
  emit created();
}

// Asks the service instead of the row model, because the rows hold the target only inside the
// subtitle text. An unknown id and a missing service both give no board.
std::optional<ClubBoardList::AskedBoard> BulletinBoardListController::boardFor(const QString& boardId) {
  BulletinBoardService* service = bulletinService();
  const std::optional<BulletinBoard> board = service ? service->findBoard(m_spaceId, boardId) : std::nullopt;
  if (!board) return std::nullopt;
  return AskedBoard{board->name, board->targetId};
}

// Errors are not caught here; they travel to the code that awaits this task.
QCoro::Task<void> BulletinBoardListController::deleteBoardNamed(QString boardId) {
  BulletinBoardService* service = bulletinService();
  if (!service) co_return;
  co_await service->deleteBoard(m_spaceId, std::move(boardId));
}

// The flag has the opposite sense to the one in create(): true means channel here, but section
// there.
QCoro::Task<void> BulletinBoardListController::moveBoardNamed(QString boardId, bool isChannel, QString targetId) {
  BulletinBoardService* service = bulletinService();
  if (!service) co_return;
  co_await service->moveBoard(m_spaceId, std::move(boardId),
                              isChannel ? BulletinTargetType::channel : BulletinTargetType::section,
                              std::move(targetId));
}

// --- one board --------------------------------------------------------------------------------

BulletinBoardController::BulletinBoardController(QObject* parent)
    : QObject(parent), m_posts({"key", "title", "body", "pinned", "badge", "colour", "unread", "time", "author"}) {}

BulletinBoardController::~BulletinBoardController() = default;

// The two ids arrive through separate setters and each one reloads. After the first, the other id
// is still empty, so found() stays false until both are set.
void BulletinBoardController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  reload();
}

void BulletinBoardController::setBoardId(const QString& boardId) {
  if (boardId == m_boardId) return;
  m_boardId = boardId;
  reload();
}

// Answers from the map that the last reload() filled. With the sheet closed the id is empty and
// the answer is false.
bool BulletinBoardController::sheetPinned() const { return m_pinned.value(m_sheetPost, false); }

void BulletinBoardController::reload() {
  if (!m_watch && backend::DizBackend::isInstalled()) m_watch = watchBulletinTypes(this, [this] { reload(); });
  BulletinBoardService* service = bulletinService();
  backend::RoomsFacade* rooms = installedRooms();
  // With a real account the home room must be known to the rooms facade before a board is looked
  // up; until then the board counts as not found. A test service has no such room, so the
  // condition is waived.
  const bool homeKnown = !g_testService ? rooms && rooms->room(m_spaceId).has_value() : true;
  m_board = service && homeKnown && !m_spaceId.isEmpty() && !m_boardId.isEmpty()
                ? service->findBoard(m_spaceId, m_boardId)
                : std::nullopt;
  // The service needs no null test of its own, because m_board is only filled when there is a
  // service.
  m_mayPost = m_board && service->mayPost(m_spaceId, *m_board);
  QList<QVariantMap> rows;
  m_pinned.clear();
  if (m_board) {
    const ReadPostIds read = service->readIds();
    const QString language = currentLanguageCode();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    for (const BulletinPost& post : service->loadPosts(m_spaceId, *m_board)) {
      // Recorded before the hidden rows are skipped, so the pinned state is known for every loaded
      // post, shown or not.
      m_pinned.insert(post.id, post.pinned);
      // A swiped post stays out of the rows while its deletion runs, even if the watch triggers a
      // reload in between.
      if (m_hidden.contains(post.id)) continue;
      rows.append({{QStringLiteral("key"), post.id},
                   {QStringLiteral("title"), post.title},
                   {QStringLiteral("body"), post.body},
                   {QStringLiteral("pinned"), post.pinned},
                   {QStringLiteral("badge"), priorityBadge(post.priority)},
                   {QStringLiteral("colour"), priorityColour(post.priority)},
                   {QStringLiteral("unread"), !read.contains(post.id)},
                   {QStringLiteral("time"), bulletinCardTime(post.createdAt, language, zone)},
                   {QStringLiteral("author"),
                    QStringLiteral("— ") + rooms::shortUserName(post.createdBy.value_or(QString()))}});
    }
  }
  m_posts.setRows(rows);
  emit changed();
}

void BulletinBoardController::tap(const QString& postId) {
  BulletinBoardService* service = bulletinService();
  if (!service || !m_board) return;
  if (!service->isRead(postId)) {
    // The task runs up to its first suspension before reload() is called, so a mark the service
    // has recorded by then shows immediately. markRead() reloads once more when the write has
    // ended.
    backend::startDetached(markRead(postId));
    reload();
  }
  if (m_mayPost) {
    m_sheetPost = postId;
    emit sheetChanged();
  }
}

QCoro::Task<void> BulletinBoardController::markRead(QString postId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  BulletinBoardService* service = bulletinService();
  if (!service) co_return;
  try {
    co_await service->markRead(postId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // A failed read mark is only logged, as reading goes on without it. The reload below then
    // shows what the service really holds.
    log::devLog(QStringLiteral("Brett"),
                QStringLiteral("Lesemarke nicht geschrieben: ") + ui::userErrorText(std::current_exception()));
  }
  guard.check();
  reload();
}

void BulletinBoardController::press(const QString& postId) {
  // Unlike tap(), this leaves the read mark alone.
  if (!m_mayPost) return;
  m_sheetPost = postId;
  emit sheetChanged();
}

void BulletinBoardController::closeSheet() {
  m_sheetPost.clear();
  emit sheetChanged();
}

void BulletinBoardController::togglePinned() {
  // Both values must be read before closeSheet() clears m_sheetPost; afterwards sheetPinned()
  // would be false. For a pinned post this yields runPinned(id, false).
  const QString postId = m_sheetPost;
  const bool pinned = sheetPinned();
  closeSheet();
  if (!postId.isEmpty()) backend::startDetached(runPinned(postId, !pinned));
}

QCoro::Task<void> BulletinBoardController::runPinned(QString postId, bool pinned) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  BulletinBoardService* service = bulletinService();
  if (!service || !m_board) co_return;
  // Copied because a reload during the wait can replace or empty m_board, and the ids can change.
  // The action keeps working on the board it was started for.
  const BulletinBoard board = *m_board;
  const QString spaceId = m_spaceId;
  // Named values only: the compiler destroys temporaries of an awaited call twice.
  const std::function<QCoro::Task<void>()> action = [service, spaceId, board, postId, pinned] {
    return service->setPinned(spaceId, board, postId, pinned);
  };
  const QPointer<QObject> screen(this);
  const bool done = co_await ui::runReportingErrors(screen, action);
  guard.check();
  // After a reported error nothing is reloaded and the rows stay as they were.
  if (done) reload();
}

void BulletinBoardController::deleteFromSheet() {
  const QString postId = m_sheetPost;
  closeSheet();
  if (!postId.isEmpty()) backend::startDetached(runDelete(postId));
}

// The post stays visible until the service has finished, in contrast to the swipe, which hides it
// first.
QCoro::Task<void> BulletinBoardController::runDelete(QString postId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  BulletinBoardService* service = bulletinService();
  if (!service || !m_board) co_return;
  const BulletinBoard board = *m_board;
  const QString spaceId = m_spaceId;
  const std::function<QCoro::Task<void>()> action = [service, spaceId, board, postId] {
    return service->deletePost(spaceId, board, postId);
  };
  const QPointer<QObject> screen(this);
  const bool done = co_await ui::runReportingErrors(screen, action);
  guard.check();
  if (done) reload();
}

void BulletinBoardController::swipeDelete(const QString& postId) {
  if (!m_mayPost || !m_board) return;
  // Hiding and reloading come before the request, so the row disappears without waiting for the
  // service.
  m_hidden.insert(postId);
  reload();
  backend::startDetached(runSwipeDelete(postId));
}

QCoro::Task<void> BulletinBoardController::runSwipeDelete(QString postId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  BulletinBoardService* service = bulletinService();
  if (!service || !m_board) co_return;
  const BulletinBoard board = *m_board;
  std::exception_ptr failure;
  try {
    co_await service->deletePost(m_spaceId, board, postId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  // Lifted after success and failure alike. A deleted post is then absent from what the service
  // loads, while one that could not be deleted reappears, and the error follows once the row is
  // back.
  m_hidden.remove(postId);
  reload();
  if (failure) ui::showErrorSnack(QPointer<QObject>(this), failure);
}

void BulletinBoardController::save(const QString& title, const QString& body, bool pinned, int priority) {
  if (m_saving || !m_board || !m_mayPost) return;
  const QString trimmedTitle = title.trimmed();
  const QString trimmedBody = body.trimmed();
  // One filled field is enough, and whitespace counts as empty. With nothing to store the form
  // still gets saved(), so it ends as it does after a real save.
  if (trimmedTitle.isEmpty() && trimmedBody.isEmpty()) {
    emit saved();
    return;
  }
  backend::startDetached(runSave(trimmedTitle, trimmedBody, pinned, priority));
}

QCoro::Task<void> BulletinBoardController::runSave(QString title, QString body, bool pinned, int priority) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  BulletinBoardService* service = bulletinService();
  if (!service || !m_board) co_return;
  const BulletinBoard board = *m_board;
  // Set only after the early return above, and before the first wait, so that save() turns away a
  // second click.
  m_saving = true;
  emit changed();
  std::exception_ptr failure;
  try {
    co_await service->createPost(m_spaceId, board, title, body, pinned, priority);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  // Cleared before reload(), whose changed() then publishes the new rows and the end of saving
  // together. Exactly one of saveFailed() and saved() follows.
  m_saving = false;
  reload();
  if (failure) {
    ui::showErrorSnack(QPointer<QObject>(this), failure);
    emit saveFailed();
    co_return;
  }
  emit saved();
}

}  // namespace diz::club

#include "moc_bulletin_screens.cpp"  // NOLINT(bugprone-suspicious-include): moc output
