/*
 * Feeds the wiki's QML screens from the WikiService and carries their edits back to it. Each
 * controller asks wikiServiceOrNull() anew for a read or a write, and fills its fields only when
 * the room is known. Reads are synchronous and end in changed(); writes run as detached coroutines
 * that may outlive their controller, so each checks a QPointer after the await before it touches a
 * member. Changes of the room state come back through the event loop, bundled into one reload or
 * one stale().
 */
#include "plugins/wiki/wiki_screens.h"

#include "backend/base/detached_task.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "log/dev_log.h"
#include "plugins/framework/records/date_skeleton.h"
#include "plugins/framework/screens/plugin_labels.h"
#include "plugins/wiki/wiki_service.h"
#include "plugins/wiki/wiki_texts.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"

#include <QPointer>
#include <QSet>
#include <QTimer>

namespace diz::plugins::wiki {

namespace {

// Not owned. While it is set it wins over the account's service, so a test passes null before its
// service goes.
WikiService* g_testService = nullptr;

// The order matters: instance() is reached only once a backend is installed. A test service alone
// does not make a room known.
bool roomKnown(const QString& roomId) {
  if (roomId.isEmpty() || !backend::DizBackend::isInstalled()) return false;
  return backend::DizBackend::instance().roomsFacade().hasRoom(roomId);
}

QVariantList tilesOf(const QList<WikiArticle>& articles) {
  QVariantList tiles;
  for (const WikiArticle& article : articles) tiles.append(articleTile(article));
  return tiles;
}

}  // namespace

// The test service is looked at first, so no backend is needed to get it.
WikiService* wikiServiceOrNull() {
  if (g_testService) return g_testService;
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return &WikiService::of(backend::DizBackend::instance().graph());
}

void setWikiServiceForTests(WikiService* service) { g_testService = service; }

QVariantMap articleTile(const WikiArticle& article) {
  return {{QStringLiteral("key"), article.id},
          {QStringLiteral("title"), article.title},
          {QStringLiteral("line"), firstTextLine(article.plain)}};
}

// With categories A and B and three articles, one in A, one without a category and one naming an
// id that is not listed, the sections are A with 1, B with 0 and the uncategorised one with 2.
// Each article lands in a section, because the loose list takes whatever no listed category
// claims.
WikiOverview wikiOverview(WikiService& service, const QString& roomId, bool canEdit) {
  // One read of the articles, sorted by title, split by the service's rules: a category's own,
  // then those naming no listed category.
  WikiOverview overview;
  const QList<WikiCategory> categories = service.categories(roomId);
  const QList<WikiArticle> all = service.articles(roomId);
  QSet<QString> listed;
  for (const WikiCategory& category : categories) listed.insert(category.id);
  QList<WikiArticle> loose;
  for (const WikiArticle& article : all) {
    if (!article.categoryId || !listed.contains(*article.categoryId)) loose.append(article);
  }
  for (const WikiCategory& category : categories) {
    WikiSection section;
    section.id = category.id;
    section.name = category.name;
    for (const WikiArticle& article : all) {
      // An optional without a value equals no id, so articles without a category never match here.
      if (article.categoryId == category.id) section.articles.append(article);
    }
    section.count = static_cast<int>(section.articles.size());
    overview.sections.append(std::move(section));
  }
  if (!loose.isEmpty()) {
    // The id stays empty, as no category stands behind this section; the uncategorised flag tells
    // it apart.
    WikiSection section;
    section.name = wikiText(QStringLiteral("Ohne Kategorie"));
    section.count = static_cast<int>(loose.size());
    section.uncategorised = true;
    section.articles = loose;
    overview.sections.append(std::move(section));
  }
  // A category without articles still has its section, so the empty text appears only when there
  // is neither a category nor an article.
  if (overview.sections.isEmpty()) {
    overview.emptyText = canEdit ? wikiText(QStringLiteral("Noch keine Artikel. Leg den ersten an!"))
                                 : wikiText(QStringLiteral("Hier ist noch nichts. Ein Moderator legt bald los."));
  }
  return overview;
}

// The day depends on the system's time zone: a moment stored as 23:30 UTC on 1 May is shown as 2
// May where local time is two hours ahead.
QString updatedLine(const QDateTime& updatedAt, const QString& languageCode) {
  return wikiText(QStringLiteral("Aktualisiert am ")) +
         formatSkeleton("yMMMMd", updatedAt, languageCode, QTimeZone::systemTimeZone());
}

// The wiki screen.

WikiScreenController::WikiScreenController(QObject* parent) : QObject(parent) {}

// m_watch is null when no room was set or no backend was installed. Disconnecting a connection
// that was never made does nothing.
WikiScreenController::~WikiScreenController() {
  if (m_watch) m_watch->cancel();
  QObject::disconnect(m_stateChanges);
}

void WikiScreenController::setRoomId(const QString& roomId) {
  if (m_roomId == roomId) return;
  m_roomId = roomId;
  watch();
  reload();
}

// Runs again for each new room: assigning m_watch destroys the watch of the previous room. Without
// a backend there is nothing to watch, and the screen changes only through its setters and
// reload().
void WikiScreenController::watch() {
  if (!backend::DizBackend::isInstalled()) return;
  m_watch =
      std::make_unique<RoomStateWatch>(this, QStringList{kWikiCategoryType, kWikiArticleType}, [this] { reload(); });
  m_watch->setRooms({m_roomId});
  // A failed subscription is only logged. The screen stays usable, since the room state signal
  // connected below still leads to a reload.
  try {
    m_watch->watchChanges();
  } catch (const std::exception& error) {
    log::devLog(kWikiLogTag, QStringLiteral("Wiki ohne Änderungsmeldungen: ") + QString::fromUtf8(error.what()));
  }
  // The own writes show through the state access at once.
  QObject::disconnect(m_stateChanges);
  // The previous connection was dropped first, so there is one however often the room changes. The
  // signal is not filtered by room or type here.
  m_stateChanges = connect(&backend::DizBackend::instance().graph().roomStateAccess(),
                           &backend::RoomStateAccess::changed, this, [this] {
                             // Bundles a burst: of three signals in a row the first queues the
                             // timer, the other two return here, and one reload follows when
                             // control is back in the event loop.
                             if (m_reloadQueued) return;
                             m_reloadQueued = true;
                             QTimer::singleShot(0, this, [this] {
                               // Cleared before the reload, so that a change reported while it
                               // runs queues another one.
                               m_reloadQueued = false;
                               reload();
                             });
                           });
}

void WikiScreenController::setSearchText(const QString& text) {
  if (m_search == text) return;
  m_search = text;
  reload();
}

// Rebuilds the whole screen state. The old lists are cleared first, so an unknown room leaves
// nothing of the previous one behind. Either hits or sections are filled, never both, and
// changed() is emitted even when the result is the same.
void WikiScreenController::reload() {
  WikiService* service = wikiServiceOrNull();
  m_found = service && roomKnown(m_roomId);
  // m_found implies a service, so the && also keeps a null pointer from being used.
  m_canEdit = m_found && service->isModerator(m_roomId);
  m_sections.clear();
  m_hits.clear();
  m_emptyText.clear();
  if (m_found) {
    // searching() ignores surrounding blanks, so a search of spaces alone still shows the
    // sections; the service gets the text as typed.
    if (searching()) {
      m_hits = tilesOf(service->articles(m_roomId, m_search));
    } else {
      const WikiOverview overview = wikiOverview(*service, m_roomId, m_canEdit);
      for (const WikiSection& section : overview.sections) {
        m_sections.append(QVariantMap{{QStringLiteral("key"), section.id},
                                      {QStringLiteral("name"), section.name},
                                      {QStringLiteral("count"), section.count},
                                      {QStringLiteral("uncategorised"), section.uncategorised},
                                      {QStringLiteral("articles"), tilesOf(section.articles)}});
      }
      m_emptyText = overview.emptyText;
    }
  }
  ++m_reloads;
  emit changed();
}

// The category manager.

void WikiCategoryManagerController::setRoomId(const QString& roomId) {
  if (m_roomId == roomId) return;
  m_roomId = roomId;
  reload();
}

void WikiCategoryManagerController::setNewName(const QString& name) {
  if (m_newName == name) return;
  m_newName = name;
  emit changed();
}

void WikiCategoryManagerController::reload() {
  m_categories.clear();
  if (WikiService* service = wikiServiceOrNull(); service && roomKnown(m_roomId)) {
    for (const WikiCategory& category : service->categories(m_roomId)) {
      m_categories.append(QVariantMap{{QStringLiteral("key"), category.id}, {QStringLiteral("name"), category.name}});
    }
  }
  emit changed();
}

// The parameters are taken by value on purpose: the actions are coroutine lambdas that read their
// captures from the closure, and the closure must live in this frame until the awaited action has
// ended.
QCoro::Task<void> WikiCategoryManagerController::runGuarded(std::function<QCoro::Task<void>(WikiService&)> action,
                                                            std::function<void()> after) {
  QPointer<WikiCategoryManagerController> sheet(this);
  WikiService* service = wikiServiceOrNull();
  if (!service) co_return;
  // A counter and not a flag, because a second action may start while the first is still waiting.
  ++m_running;
  emit changed();
  std::exception_ptr failure;
  try {
    co_await action(*service);
  } catch (...) {
    failure = std::current_exception();
  }
  // The sheet may have been closed during the await. The write itself has ended by then; only the
  // report to the sheet is dropped.
  if (!sheet) co_return;
  --m_running;
  // The follow-up runs only on success, so a failed add keeps the typed name in its field.
  if (failure) {
    ui::showErrorSnack(QPointer<QObject>(this), failure);
  } else if (after) {
    after();
  }
  // Reads again after a failure as well. Its changed() also announces the lowered m_running.
  reload();
  emit finished();
}

void WikiCategoryManagerController::add() {
  const QString name = m_newName.trimmed();
  if (name.isEmpty()) return;
  // Copied for the coroutine, which may still run after the sheet has moved to another room.
  const QString roomId = m_roomId;
  backend::startDetached(runGuarded(
      [roomId, name](WikiService& service) -> QCoro::Task<void> { co_await service.createCategory(roomId, name); },
      [this] { setNewName({}); }));
}

void WikiCategoryManagerController::rename(const QString& categoryId, const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return;
  const QString roomId = m_roomId;
  backend::startDetached(runGuarded(
      [roomId, categoryId, trimmed](WikiService& service) -> QCoro::Task<void> {
        co_await service.renameCategory(roomId, categoryId, trimmed);
      },
      {}));
}

void WikiCategoryManagerController::remove(const QString& categoryId) {
  const QString roomId = m_roomId;
  backend::startDetached(runGuarded([roomId, categoryId](WikiService& service)
                                        -> QCoro::Task<void> { co_await service.deleteCategory(roomId, categoryId); },
                                    {}));
}

// The article editor.

void WikiArticleEditorController::setRoomId(const QString& roomId) {
  // Only stores the id. The article is read in loadDocument(), so both ids must be set before that
  // call.
  if (m_roomId == roomId) return;
  m_roomId = roomId;
  emit changed();
}

void WikiArticleEditorController::setArticleId(const QString& articleId) {
  if (m_articleId == articleId) return;
  m_articleId = articleId;
  emit changed();
}

void WikiArticleEditorController::setTitle(const QString& title) {
  if (m_title == title) return;
  m_title = title;
  emit changed();
}

QString WikiArticleEditorController::heading() const {
  return wikiText(m_articleId.isEmpty() ? QStringLiteral("Neuer Artikel") : QStringLiteral("Artikel bearbeiten"));
}

QStringList WikiArticleEditorController::categoryNames() const {
  QStringList names{wikiText(QStringLiteral("Ohne Kategorie"))};
  for (const WikiCategory& category : m_categories) names.append(category.name);
  return names;
}

// Position 0 is the entry for no category, so the list is shifted by one: with categories A and B,
// A is 1 and B is 2.
int WikiArticleEditorController::categoryIndex() const {
  if (!m_categoryId) return 0;
  for (qsizetype i = 0; i < m_categories.size(); ++i) {
    if (m_categories.at(i).id == *m_categoryId) return static_cast<int>(i) + 1;
  }
  return 0;
}

// The inverse of categoryIndex(): 2 picks the element at 1, and 0 or an index out of range means
// no category. An unchanged index is ignored, so a control that writes back the value it was given
// sets off no further changed().
void WikiArticleEditorController::chooseCategory(int index) {
  if (index == categoryIndex()) return;
  if (index <= 0 || index > m_categories.size()) {
    m_categoryId.reset();
  } else {
    m_categoryId = m_categories.at(index - 1).id;
  }
  emit changed();
}

// Without a stored article, as for a new one, the title, the category and the document's text stay
// as they are. A null document still refreshes the fields and the category list.
void WikiArticleEditorController::loadDocument(RichDocument* document) {
  WikiService* service = wikiServiceOrNull();
  m_found = service && roomKnown(m_roomId);
  m_categories = m_found ? service->categories(m_roomId) : QList<WikiCategory>{};
  std::optional<WikiArticle> article;
  if (m_found && !m_articleId.isEmpty()) article = service->article(m_roomId, m_articleId);
  if (article) {
    m_title = article->title;
    m_categoryId = article->categoryId;
  }
  if (document) {
    if (article && !article->delta.isEmpty() && !document->document().loadDeltaJson(article->delta)) {
      log::devLog(QStringLiteral("Failed to parse delta: the stored article is no list"));
    }
    // A repeated load would otherwise leave the earlier font watch connected beside the new one.
    QObject::disconnect(m_fontWatch);
    m_fontWatch = keepEditorFontPlain(document->document());
  }
  emit changed();
}

// The checks come before m_saving is set, so a blank title leaves the editor ready for another
// try. A call during a running save is ignored, which keeps a double click from writing twice.
void WikiArticleEditorController::save(RichDocument* document) {
  if (m_saving) return;
  const QString title = m_title.trimmed();
  if (title.isEmpty()) {
    ui::SnackBarHost::instance().show(wikiText(QStringLiteral("Bitte einen Titel eingeben.")),
                                      ui::SnackBarHost::Kind::Error);
    emit failed();
    return;
  }
  if (!document) return;
  // Must be set before runSave() is called: a QCoro task runs at once up to its first suspension
  // and may even finish there, and setting the flag afterwards would leave it stuck at true.
  m_saving = true;
  emit changed();
  // Title and body are captured now; what is typed during the save is not part of it.
  backend::startDetached(runSave(title, document->deltaJson(), document->plainText()));
}

// Takes its texts by value, since save() has returned by the time the coroutine resumes and
// references to its locals would dangle.
QCoro::Task<void> WikiArticleEditorController::runSave(QString title, QString delta, QString plain) {
  QPointer<WikiArticleEditorController> editor(this);
  WikiService* service = wikiServiceOrNull();
  std::exception_ptr failure;
  try {
    // Thrown inside the try so that a missing service takes the same way out as a failed write:
    // one snack and failed().
    if (!service) throw backend::UserMessageError(wikiText(QStringLiteral("Chat nicht gefunden")));
    const std::optional<QString> id = m_articleId.isEmpty() ? std::nullopt : std::optional<QString>(m_articleId);
    const std::optional<QString> category = m_categoryId;
    co_await service->saveArticle(m_roomId, id, title, delta, plain, category);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!editor) co_return;
  // Reset before saved() or failed() is emitted, so a handler may start the next save directly.
  m_saving = false;
  emit changed();
  if (failure) {
    showThemedErrorSnack(QPointer<QObject>(this), failure);
    emit failed();
    co_return;
  }
  emit saved();
}

// The article view.

WikiArticleScreenController::WikiArticleScreenController(QObject* parent) : QObject(parent) {
  // Without a backend there is no connection and so no stale(); the view then shows what load()
  // last read.
  if (!backend::DizBackend::isInstalled()) return;
  m_stateChanges = connect(&backend::DizBackend::instance().graph().roomStateAccess(),
                           &backend::RoomStateAccess::changed, this, [this] {
                             // Changes during the view's own delete are skipped, as they would
                             // make it load an article that is just going away; deleted() reports
                             // the end instead.
                             if (m_staleQueued || m_deleting) return;
                             m_staleQueued = true;
                             QTimer::singleShot(0, this, [this] {
                               m_staleQueued = false;
                               emit stale();
                             });
                           });
}

WikiArticleScreenController::~WikiArticleScreenController() { QObject::disconnect(m_stateChanges); }

void WikiArticleScreenController::setRoomId(const QString& roomId) {
  if (m_roomId == roomId) return;
  m_roomId = roomId;
  emit changed();
}

void WikiArticleScreenController::setArticleId(const QString& articleId) {
  if (m_articleId == articleId) return;
  m_articleId = articleId;
  emit changed();
}

// Sets each shown field anew. For an unknown room or a missing article that means exists and
// canEdit false and both texts empty.
void WikiArticleScreenController::load(RichDocument* document) {
  WikiService* service = wikiServiceOrNull();
  const bool known = service && roomKnown(m_roomId);
  std::optional<WikiArticle> article;
  if (known) article = service->article(m_roomId, m_articleId);
  m_exists = article.has_value();
  m_canEdit = m_exists && service->isModerator(m_roomId);
  m_title = article ? article->title : QString();
  m_updated = article ? updatedLine(article->updatedAt, ui::languageCode(ui::currentLanguage())) : QString();
  if (document && document->document().document()) {
    // Cleared in any case, so that an article that is gone or has an empty body does not leave the
    // earlier text on show.
    document->document().document()->clear();
    if (article && !article->delta.isEmpty() && !document->document().loadDeltaJson(article->delta)) {
      log::devLog(QStringLiteral("Failed to parse delta: the stored article is no list"));
    }
  }
  emit changed();
}

void WikiArticleScreenController::deleteArticle() {
  if (m_deleting) return;
  // Set before the coroutine starts, because state changes can already arrive while it runs.
  m_deleting = true;
  emit changed();
  backend::startDetached(runDelete());
}

QCoro::Task<void> WikiArticleScreenController::runDelete() {
  QPointer<WikiArticleScreenController> view(this);
  WikiService* service = wikiServiceOrNull();
  std::exception_ptr failure;
  try {
    if (service) co_await service->deleteArticle(m_roomId, m_articleId);
  } catch (...) {
    failure = std::current_exception();
  }
  // The view may be gone after the await; then neither the fields nor the signals may be touched.
  if (!view) co_return;
  // Lowered on failure too, so the delete can be tried again and state changes lead to stale()
  // once more.
  m_deleting = false;
  emit changed();
  if (failure) {
    showThemedErrorSnack(QPointer<QObject>(this), failure);
    emit failed();
    co_return;
  }
  emit deleted();
}

}  // namespace diz::plugins::wiki

#include "moc_wiki_screens.cpp"  // NOLINT(bugprone-suspicious-include): moc output
