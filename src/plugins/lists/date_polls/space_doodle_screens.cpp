/*
 * Drives the date poll pages of a room: a list of polls, an editor that builds one poll in memory,
 * and a grid of votes. List and grid share one loop: a new id starts a watch on the room's state,
 * and redraw reads from the service, keeps the result in members and refills the row models. Taps
 * start detached coroutines that await a service write and check the page's lifetime before
 * touching it again. Actions work on what the last redraw kept, so redraw has to come first. The
 * list owns the editor, which openEditor fills before saveEditor reads its result.
 */
#include "plugins/lists/date_polls/space_doodle_screens.h"

#include "backend/base/detached_task.h"
#include "backend/composition/diz_backend.h"
#include "plugins/lists/date_polls/doodle_texts.h"
#include "ui/i18n.h"
#include "ui/navigation.h"
#include "ui/snack_bar.h"

#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace diz::plugins::lists {

namespace {

// Not owned: whoever sets it keeps the object alive for as long as pages may use it. While it is
// set, it wins over the account's service.
SpaceDoodles* g_testService = nullptr;

// The list and the vote grid watch the same types, so a change to a poll, an answer or the votes
// redraws either page.
const QStringList kWatchedTypes{kSpaceDoodleType, kSpaceDoodleAnswerType, kSpaceDoodleVotesType};

const char* const kDetailScreen = "qrc:/Vynora/Lists/qml/SpaceDoodleDetailScreen.qml";

// The result is never null. Both callers redraw right after this call, so a page is filled even if
// no change ever arrives.
std::unique_ptr<RoomStateWatch> watchRoom(QObject* screen, const QString& roomId, std::function<void()> rebuild) {
  auto watch = std::make_unique<RoomStateWatch>(screen, kWatchedTypes, std::move(rebuild));
  watch->setRooms({roomId});
  // Without a signed-in account there is nothing to follow; the page still reads what it can.
  if (backend::DizBackend::isInstalled()) {
    // A watch that cannot start costs the page its live updates, not its content: the exception
    // stops here and the caller still gets a watch it can cancel.
    try {
      watch->watchChanges();
    } catch (const std::exception&) {
      return watch;
    }
  }
  return watch;
}

}  // namespace

// Looked up again on each call instead of being kept by the pages, so the next redraw or tap sees
// a changed installation. Null without a test service and an installed backend; callers have to
// check.
SpaceDoodles* spaceDoodlesService() {
  if (g_testService) return g_testService;
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return &SpaceDoodles::of(backend::DizBackend::instance().graph());
}

void setSpaceDoodlesServiceForTests(SpaceDoodles* service) { g_testService = service; }

// --- editor ---

SpaceDoodleEditorController::SpaceDoodleEditorController(QObject* parent) : QObject(parent) {}

// Overwrites all working state, so nothing of an earlier, unsaved edit remains. The options keep
// the order of the poll until the first addOption sorts them.
void SpaceDoodleEditorController::start(const std::optional<SpaceDoodle>& doodle) {
  m_editing = doodle;
  m_title = doodle ? doodle->title : QString();
  m_options = doodle ? doodle->options : QList<QDateTime>{};
  m_allDay.clear();
  if (doodle) {
    // Asks the poll about each option instead of copying its all-day list, so m_allDay holds
    // nothing that is missing from m_options.
    for (const QDateTime& option : doodle->options) {
      if (doodle->isAllDay(option)) m_allDay.append(option);
    }
  }
  emit changed();
}

QString SpaceDoodleEditorController::heading() const {
  return ui::I18n::translate(m_editing ? QStringLiteral("Terminumfrage bearbeiten")
                                       : QStringLiteral("Neue Terminumfrage"));
}

// The texts are matched to languages by position: German, English, Dutch, French, Spanish,
// Italian, Portuguese. Keep that order when changing one.
QString SpaceDoodleEditorController::actionLabel() const {
  return m_editing ? ui::I18n::pickLocalized(ui::I18n::languageMap(
                         {u"Speichern", u"Save", u"Opslaan", u"Enregistrer", u"Guardar", u"Salva", u"Guardar"}))
                   : ui::I18n::pickLocalized(ui::I18n::languageMap(
                         {u"Erstellen", u"Create", u"Aanmaken", u"Créer", u"Crear", u"Crea", u"Criar"}));
}

// The early return keeps a text field bound to the title from triggering itself endlessly. The
// text is stored untrimmed, so a space typed between two words is not taken away while typing.
void SpaceDoodleEditorController::setTitle(const QString& title) {
  if (title == m_title) return;
  m_title = title;
  emit changed();
}

// Rows come in the order of m_options, so the index of a row is the index removeOption expects.
QVariantList SpaceDoodleEditorController::optionRows() const {
  QVariantList rows;
  for (const QDateTime& option : m_options) {
    rows.append(QVariantMap{{QStringLiteral("date"), spaceDoodleOptionDate(option)},
                            {QStringLiteral("time"), spaceDoodleOptionTime(option, m_allDay.contains(option))}});
  }
  return rows;
}

// Tests the trimmed title because result() trims it too: a title of blanks would otherwise be
// saved as an empty one.
bool SpaceDoodleEditorController::canSave() const { return !m_title.trimmed().isEmpty() && !m_options.isEmpty(); }

// An all-day option is stored as midnight of its day, and m_allDay alone tells it from a timed
// one. Both count as the same option: with 3 June all day in the list, adding 3 June 00:00 returns
// false and changes nothing.
bool SpaceDoodleEditorController::addOption(const QDate& day, bool allDay, int hour, int minute) {
  if (!day.isValid()) return false;
  const QDateTime option = allDay ? QDateTime(day, QTime(0, 0)) : QDateTime(day, QTime(hour, minute));
  if (m_options.contains(option)) return false;
  m_options.append(option);
  // Sorted by time on every add, so a date picked late still lands in its place: 5 June, then 3
  // June gives 3, 5.
  std::sort(m_options.begin(), m_options.end());
  if (allDay) m_allDay.append(option);
  emit changed();
  return true;
}

QString SpaceDoodleEditorController::allDayTitle(int year, int month, int day) const {
  return allDayQuestionTitle(QDate(year, month, day));
}

// An index outside the list is ignored. The date leaves both lists; if it stayed in m_allDay,
// adding the same day again at 00:00 would show it as all day.
void SpaceDoodleEditorController::removeOption(int index) {
  if (index < 0 || index >= m_options.size()) return;
  const QDateTime option = m_options.takeAt(index);
  m_allDay.removeAll(option);
  emit changed();
}

// Starts from the poll being edited, so the fields the editor does not handle, such as id and
// creator, are carried over unchanged.
SpaceDoodle SpaceDoodleEditorController::result() const {
  SpaceDoodle doodle = m_editing.value_or(SpaceDoodle{});
  doodle.title = m_title.trimmed();
  doodle.options = m_options;
  doodle.allDayOptions = m_allDay;
  // Set even when m_allDay is empty, so a poll without all-day options still says that it has such
  // a list.
  doodle.hasAllDayList = true;
  return doodle;
}

// --- list ---

SpaceDoodleListController::SpaceDoodleListController(QObject* parent)
    : QObject(parent), m_rows({"key", "title", "line", "closed", "canManage"}) {}

// Cancelled first, while the members that a redraw would use still exist.
SpaceDoodleListController::~SpaceDoodleListController() {
  if (m_watch) m_watch->cancel();
}

void SpaceDoodleListController::setRoomId(const QString& roomId) {
  if (roomId == m_roomId) return;
  m_roomId = roomId;
  // Local additions belong to the room they were created in and must not show up in the next one.
  m_local.clear();
  emit roomIdChanged();
  if (m_watch) m_watch->cancel();
  // The watch holds the callback, which may run when the page is gone; the QPointer is null by
  // then and the call does nothing.
  QPointer<SpaceDoodleListController> page(this);
  m_watch = watchRoom(this, m_roomId, [page] {
    if (page) page->redraw();
  });
  redraw();
}

void SpaceDoodleListController::redraw() {
  ++m_redraws;
  SpaceDoodles* service = spaceDoodlesService();
  // m_shown is kept because doodleOf looks up polls there. Polls created here go along with the
  // read; without a service or room they are all that is shown.
  m_shown = service && !m_roomId.isEmpty() ? service->readSpaceDoodles(m_roomId, m_local) : m_local;
  QList<QVariantMap> rows;
  for (const SpaceDoodle& doodle : m_shown) {
    rows.append(QVariantMap{{QStringLiteral("key"), doodle.id},
                            {QStringLiteral("title"), doodle.title},
                            {QStringLiteral("line"), spaceDoodleCardLine(doodle)},
                            {QStringLiteral("closed"), doodle.closed},
                            {QStringLiteral("canManage"), service && service->canManage(m_roomId, doodle)}});
  }
  m_rows.setRows(rows);
}

// Finds polls as last drawn, without a new read, and returns a copy that stays valid when a later
// redraw replaces m_shown.
std::optional<SpaceDoodle> SpaceDoodleListController::doodleOf(const QString& doodleId) {
  for (const SpaceDoodle& doodle : m_shown) {
    if (doodle.id == doodleId) return doodle;
  }
  return std::nullopt;
}

// An id that is not in the last redraw is handled like an empty one: the editor starts a new poll
// and editorDoodleId is empty.
void SpaceDoodleListController::openEditor(const QString& doodleId) {
  const std::optional<SpaceDoodle> doodle = doodleId.isEmpty() ? std::nullopt : doodleOf(doodleId);
  m_editorDoodleId = doodle ? doodle->id : QString();
  m_editor.start(doodle);
  emit editorChanged();
}

void SpaceDoodleListController::saveEditor() { backend::startDetached(runSaveEditor()); }

// The common path of the list's writes: runs the write with its errors reported to the user, then
// redraws whether it worked or not. Returns whether it worked.
QCoro::Task<bool> SpaceDoodleListController::report(std::function<QCoro::Task<void>()> write) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  QCoro::Task<bool> reporting = ui::runReportingErrors(QPointer<QObject>(this), std::move(write));
  const bool done = co_await std::move(reporting);
  // The page can be destroyed while the write is awaited, so this check has to stay between the
  // co_await and the first use of a member.
  guard.check();
  redraw();
  co_return done;
}

QCoro::Task<bool> SpaceDoodleListController::runSaveEditor() {
  SpaceDoodles* service = spaceDoodlesService();
  if (!service || !m_editor.canSave()) co_return false;
  // Poll, old version and room are copied before the first co_await, since the user may reopen the
  // editor or change rooms while the write runs.
  const SpaceDoodle edited = m_editor.result();
  const std::optional<SpaceDoodle> old = m_editor.edited();
  const QString roomId = m_roomId;
  if (!old) {
    QPointer<SpaceDoodleListController> page(this);
    // A coroutine lambda reads its captures from the lambda object, not from its own frame, so
    // this std::function has to live until its task is finished. The new poll enters m_local
    // inside the write, early enough for the redraw in report to show it.
    std::function<QCoro::Task<void>()> create = [service, roomId, edited, page]() -> QCoro::Task<void> {
      QCoro::Task<std::optional<SpaceDoodle>> creating =
          service->createSpaceDoodle(roomId, edited.title, edited.options, edited.allDayOptions);
      const std::optional<SpaceDoodle> made = co_await std::move(creating);
      // Shown at once, also while the state does not list it yet.
      if (made && page) page->m_local.prepend(*made);
    };
    QCoro::Task<bool> creating = report(std::move(create));
    const bool created = co_await std::move(creating);
    co_return created;
  }
  std::function<QCoro::Task<void>()> edit = [service, roomId, old, edited]() -> QCoro::Task<void> {
    QCoro::Task<void> editing =
        service->editSpaceDoodle(roomId, *old, edited.title, edited.options, edited.allDayOptions);
    co_await std::move(editing);
  };
  QCoro::Task<bool> saving = report(std::move(edit));
  const bool saved = co_await std::move(saving);
  co_return saved;
}

void SpaceDoodleListController::closeDoodle(const QString& doodleId) { backend::startDetached(runClose(doodleId)); }

// The id is taken by value because the coroutine outlives the detached call that passed it; a
// reference could dangle after the first co_await.
QCoro::Task<bool> SpaceDoodleListController::runClose(QString doodleId) {
  SpaceDoodles* service = spaceDoodlesService();
  const std::optional<SpaceDoodle> doodle = doodleOf(doodleId);
  if (!service || !doodle) co_return false;
  const QString roomId = m_roomId;
  std::function<QCoro::Task<void>()> close = [service, roomId, poll = *doodle]() -> QCoro::Task<void> {
    QCoro::Task<void> closing = service->closeSpaceDoodle(roomId, poll);
    co_await std::move(closing);
  };
  QCoro::Task<bool> closing = report(std::move(close));
  const bool done = co_await std::move(closing);
  co_return done;
}

void SpaceDoodleListController::deleteDoodle(const QString& doodleId) { backend::startDetached(runDelete(doodleId)); }

QCoro::Task<bool> SpaceDoodleListController::runDelete(QString doodleId) {
  SpaceDoodles* service = spaceDoodlesService();
  if (!service || !doodleOf(doodleId)) co_return false;
  const QString roomId = m_roomId;
  // Has to happen before the redraw that follows the write, which would otherwise pass the deleted
  // poll along as a local addition again.
  m_local.erase(
      std::remove_if(m_local.begin(), m_local.end(), [&](const SpaceDoodle& doodle) { return doodle.id == doodleId; }),
      m_local.end());
  std::function<QCoro::Task<void>()> remove = [service, roomId, doodleId]() -> QCoro::Task<void> {
    QCoro::Task<void> deleting = service->deleteSpaceDoodle(roomId, doodleId);
    co_await std::move(deleting);
  };
  QCoro::Task<bool> deleting = report(std::move(remove));
  const bool done = co_await std::move(deleting);
  co_return done;
}

// Passes the whole poll along as JSON text, which restart() of the vote grid parses back, so the
// grid has something to show even before the room state lists the poll.
void SpaceDoodleListController::openDetail(const QString& doodleId) {
  const std::optional<SpaceDoodle> doodle = doodleOf(doodleId);
  ui::Navigation* navigation = ui::Navigation::of(this);
  if (!doodle || !navigation) return;
  navigation->pushPage(QUrl(QString::fromLatin1(kDetailScreen)),
                       {{QStringLiteral("roomId"), m_roomId},
                        {QStringLiteral("doodleId"), doodleId},
                        {QStringLiteral("fallback"), QString::fromStdString(doodle->toContent().dump())}});
}

// --- detail ---

SpaceDoodleDetailController::SpaceDoodleDetailController(QObject* parent)
    : QObject(parent), m_columns({"key", "head", "time", "total", "best"}), m_voters({"key", "name", "own", "cells"}) {}

SpaceDoodleDetailController::~SpaceDoodleDetailController() {
  if (m_watch) m_watch->cancel();
}

// The three setters may come in any order: each real change restarts with what is known so far.
// They emit nothing themselves, as the redraw at the end of restart emits changed.
void SpaceDoodleDetailController::setRoomId(const QString& roomId) {
  if (roomId == m_roomId) return;
  m_roomId = roomId;
  restart();
}

void SpaceDoodleDetailController::setDoodleId(const QString& doodleId) {
  if (doodleId == m_doodleId) return;
  m_doodleId = doodleId;
  restart();
}

void SpaceDoodleDetailController::setFallback(const QString& content) {
  if (content == m_fallbackText) return;
  m_fallbackText = content;
  restart();
}

void SpaceDoodleDetailController::restart() {
  // With exceptions switched off, empty or broken text gives a discarded value instead of
  // throwing. That is no object, so the bare poll with just the id is used.
  const Json parsed = Json::parse(m_fallbackText.toStdString(), nullptr, false);
  const std::optional<SpaceDoodle> fallback =
      parsed.is_object() ? SpaceDoodle::fromState(m_doodleId, parsed, QDateTime::currentDateTime()) : std::nullopt;
  SpaceDoodle bare;
  bare.id = m_doodleId;
  m_fallback = fallback.value_or(bare);
  if (m_watch) m_watch->cancel();
  m_watch.reset();
  if (!m_roomId.isEmpty()) {
    QPointer<SpaceDoodleDetailController> page(this);
    m_watch = watchRoom(this, m_roomId, [page] {
      if (page) page->redraw();
    });
  }
  redraw();
}

// Without the check for an empty own id, a poll with no creator would count as the user's own
// while nobody is signed in, as both ids would be empty.
bool SpaceDoodleDetailController::canClose() const {
  return !m_doodle.closed && !m_ownUserId.isEmpty() && m_doodle.creatorId == m_ownUserId;
}

void SpaceDoodleDetailController::redraw() {
  ++m_redraws;
  SpaceDoodles* service = spaceDoodlesService();
  const bool known = service && !m_roomId.isEmpty() && !m_doodleId.isEmpty();
  m_doodle = known ? service->readSpaceDoodle(m_roomId, m_doodleId, m_fallback) : m_fallback;
  m_votes = known ? service->readSpaceDoodleVotes(m_roomId, m_doodleId) : SpaceDoodleVotes{};
  m_ownUserId = service ? service->ownUserId() : QString();
  const QStringList participants = doodleParticipants(m_votes);
  m_participants = ui::I18n::translate(QStringLiteral("{n} Teilnehmer"), {{QStringLiteral("n"), participants.size()}});

  const int optionCount = static_cast<int>(m_doodle.options.size());
  // A vote list may be shorter than the option list: with two answers for three options, index 2
  // reads as no answer. Surplus answers are ignored, since the loops stop at optionCount.
  const auto valueAt = [](const QList<int>& values, int index) {
    return index < values.size() ? values.at(index) : static_cast<int>(kDoodleNoAnswer);
  };
  QList<int> yes(optionCount, 0);
  for (auto it = m_votes.cbegin(); it != m_votes.cend(); ++it) {
    for (int i = 0; i < optionCount; ++i) {
      if (valueAt(it.value(), i) == kDoodleYes) ++yes[i];
    }
  }
  // All options sharing the highest count are marked: yes counts of 2, 0, 2 mark columns 0 and 2,
  // while 0, 0, 0 marks none.
  const QList<int> best = bestSpaceDoodleOptions(yes);
  QList<QVariantMap> columns;
  for (int i = 0; i < optionCount; ++i) {
    const QDateTime& option = m_doodle.options.at(i);
    columns.append(QVariantMap{{QStringLiteral("key"), QString::number(i)},
                               {QStringLiteral("head"), spaceDoodleColumnHead(option)},
                               {QStringLiteral("time"), spaceDoodleOptionTime(option, m_doodle.isAllDay(option))},
                               {QStringLiteral("total"), yes.at(i)},
                               {QStringLiteral("best"), best.contains(i)}});
  }
  m_columns.setRows(columns);

  const auto cellsOf = [&](const QList<int>& values) {
    QVariantList cells;
    for (int i = 0; i < optionCount; ++i) cells.append(valueAt(values, i));
    return cells;
  };
  const auto nameOf = [&](const QString& userId) {
    return spaceDoodleVoterName(known ? service->memberName(m_roomId, userId) : QString(), userId);
  };
  QList<QVariantMap> voters;
  // The own row is there even before the first vote, with every cell at no answer, so that there
  // is something to tap. The loop below skips the own id to keep the row from appearing twice.
  if (!m_ownUserId.isEmpty()) {
    voters.append(QVariantMap{{QStringLiteral("key"), m_ownUserId},
                              {QStringLiteral("name"), nameOf(m_ownUserId) + QStringLiteral(" (Du)")},
                              {QStringLiteral("own"), true},
                              {QStringLiteral("cells"), cellsOf(m_votes.value(m_ownUserId))}});
  }
  for (const QString& userId : participants) {
    if (userId == m_ownUserId) continue;
    voters.append(QVariantMap{{QStringLiteral("key"), userId},
                              {QStringLiteral("name"), nameOf(userId)},
                              {QStringLiteral("own"), false},
                              {QStringLiteral("cells"), cellsOf(m_votes.value(userId))}});
  }
  m_voters.setRows(voters);
  emit changed();
}

void SpaceDoodleDetailController::vote(int optionIndex) { backend::startDetached(runVote(optionIndex)); }

// The next value follows from the votes of the last redraw: an option beyond the end of the own
// list counts as no answer and so becomes yes. A closed poll or an index outside the options
// writes nothing.
QCoro::Task<bool> SpaceDoodleDetailController::runVote(int optionIndex) {
  SpaceDoodles* service = spaceDoodlesService();
  if (!service || m_doodle.closed || optionIndex < 0 || optionIndex >= m_doodle.options.size()) co_return false;
  const QList<int> own = m_votes.value(m_ownUserId);
  const int current = optionIndex < own.size() ? own.at(optionIndex) : static_cast<int>(kDoodleNoAnswer);
  const int next = nextDoodleVote(current);
  const backend::LifetimeGuard guard = m_lifetime.guard();
  bool failed = false;
  try {
    QCoro::Task<void> voting = service->voteSpaceDoodle(m_roomId, m_doodle, optionIndex, next);
    co_await std::move(voting);
  } catch (const std::exception&) {
    failed = true;
  }
  // Runs after success and failure alike, before the snack bar or the redraw. The grid still shows
  // the old value after a failure, because nothing was changed ahead of the write.
  guard.check();
  if (failed) {
    ui::SnackBarHost::instance().show(
        ui::I18n::translate(QStringLiteral("Abstimmen momentan nicht möglich – warte auf Datenfreigabe.")),
        ui::SnackBarHost::Kind::Error);
    co_return false;
  }
  redraw();
  co_return true;
}

void SpaceDoodleDetailController::closeDoodle() { backend::startDetached(runClose()); }

QCoro::Task<bool> SpaceDoodleDetailController::runClose() {
  SpaceDoodles* service = spaceDoodlesService();
  if (!service) co_return false;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Room and poll are copied so that the write keeps its target if the page is given other ids
  // meanwhile.
  const QString roomId = m_roomId;
  const SpaceDoodle doodle = m_doodle;
  std::function<QCoro::Task<void>()> close = [service, roomId, doodle]() -> QCoro::Task<void> {
    QCoro::Task<void> closing = service->closeSpaceDoodle(roomId, doodle);
    co_await std::move(closing);
  };
  QCoro::Task<bool> reporting = ui::runReportingErrors(QPointer<QObject>(this), std::move(close));
  const bool done = co_await std::move(reporting);
  guard.check();
  redraw();
  co_return done;
}

void SpaceDoodleDetailController::deleteDoodle() { backend::startDetached(runDelete()); }

QCoro::Task<bool> SpaceDoodleDetailController::runDelete() {
  SpaceDoodles* service = spaceDoodlesService();
  if (!service) co_return false;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QString roomId = m_roomId;
  const QString doodleId = m_doodleId;
  std::function<QCoro::Task<void>()> remove = [service, roomId, doodleId]() -> QCoro::Task<void> {
    QCoro::Task<void> deleting = service->deleteSpaceDoodle(roomId, doodleId);
    co_await std::move(deleting);
  };
  QCoro::Task<bool> reporting = ui::runReportingErrors(QPointer<QObject>(this), std::move(remove));
  const bool done = co_await std::move(reporting);
  guard.check();
  // Emitted on success alone, so after a failed delete the page stays open. There is no redraw
  // here, unlike in runClose, as the poll is gone.
  if (done) emit finished();
  co_return done;
}

}  // namespace diz::plugins::lists

#include "moc_space_doodle_screens.cpp"  // NOLINT(bugprone-suspicious-include): moc output
