/*
 * Drives the attendance screens: the overview of a space's lists, the form for a new list, one
 * list with its sessions and statistics, the sheet for ticking a session, and the forms for a
 * series and for the settings. The forms collect values and hand them over as a map, empty when
 * incomplete, which the overview or the list screen turns into writes through AttendanceIndex.
 * Those writes run as coroutines that check a lifetime guard after the wait, before they touch
 * members again. Room changes come back through a watch that calls reload(), and a run number lets
 * the newest load win. The session sheet works on copies and follows its screen's changed()
 * signal, except while its own writes are under way.
 */
#include "plugins/attendance/attendance_screens.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "log/dev_log.h"
#include "plugins/attendance/attendance_index.h"
#include "plugins/attendance/attendance_words.h"
#include "plugins/framework/screens/plugin_labels.h"
#include "plugins/framework/screens/room_state_watch.h"
#include "shared/pdf_save.h"
#include "shared/share_anchor.h"
#include "ui/app_language.h"
#include "ui/navigation.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <algorithm>
#include <exception>
#include <functional>

namespace diz::plugins::attendance {

namespace {

// Null without an installed account. The check comes first, so instance() isn't asked for a
// backend that isn't there; callers take null as a reason to do nothing.
backend::AccountGraph* installedGraph() {
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return &backend::DizBackend::instance().graph();
}

// False for an empty id and without an account as well, so callers can use it as their one
// precondition for a room.
bool roomKnown(const QString& roomId) {
  backend::AccountGraph* graph = installedGraph();
  return graph && !roomId.isEmpty() && graph->roomsFacade().hasRoom(roomId);
}

QString word(const char* name) { return attendanceWord(QString::fromLatin1(name)); }

// Uses the language chosen in the app, not the system's, for the day name: "Mon, 05.01.2026" in
// English.
QString sessionDateText(const QDateTime& date) {
  return QLocale(ui::languageCode(ui::currentLanguage())).toString(date, QStringLiteral("ddd, dd.MM.yyyy"));
}

// The same level the index asks of a sender who changes sessions freely. If the two differed, the
// screen would offer edits that other devices don't accept.
constexpr qint64 kEditLevel = 50;

// A watch of the space for the screen, rebuilding through `rebuild`; none without an installed
// account.
std::unique_ptr<RoomStateWatch> watchSpace(QObject* screen, const QString& spaceId, QStringList types,
                                           std::function<void()> rebuild) {
  if (!installedGraph() || spaceId.isEmpty()) return nullptr;
  auto watch = std::make_unique<RoomStateWatch>(screen, std::move(types), std::move(rebuild));
  watch->setRooms({spaceId});
  // A failed subscription is logged and nothing more: the screen still shows what its own loads
  // read, it just doesn't update by itself.
  try {
    watch->watchChanges();
  } catch (const std::exception& error) {
    log::devLog(QStringLiteral("Anwesenheit"),
                QStringLiteral("Ohne Änderungsmeldungen: ") + QString::fromUtf8(error.what()));
  }
  return watch;
}
// Twelve weeks, the length proposed for a series: a start on 1 January gives an end on 26 March,
// or 25 March in a leap year.
constexpr qint64 kSeriesDays = 84;

}  // namespace

QString AttendanceWords::of(const QString& name) { return attendanceWord(name); }
QString AttendanceWords::level(int level) { return attendanceLevelLabel(level); }

QString attendanceRoute(const QString& spaceId, const QString& listId) {
  return ui::Navigation::address(QStringLiteral("/anwesenheit/:spaceId"), {{QStringLiteral("spaceId"), spaceId}},
                                 {{QStringLiteral("listeId"), listId}});
}

// Falls back to the raw target id when no name is found, for instance when the channel isn't known
// here or the section has been deleted, so the line still says what the list points to.
QString attendanceTargetLine(const AttendanceList& list, const QString& channelName,
                             const QList<rooms::SpaceSection>& sections) {
  const bool channel = list.targetType == kTargetChannel;
  QString name = channel ? channelName : QString();
  if (!channel) {
    const auto found = std::find_if(sections.cbegin(), sections.cend(),
                                    [&](const rooms::SpaceSection& section) { return section.id == list.targetId; });
    if (found != sections.cend()) name = found->name;
  }
  if (name.isEmpty()) name = list.targetId;
  return (channel ? labelChannel() : labelFolder()) + QStringLiteral(": ") + name;
}

QString attendanceCountText(int present, int total) {
  return QString::number(present) + QLatin1Char('/') + QString::number(total);
}

// The check on total keeps a list without members, 0/0, from showing as complete.
bool attendanceCountFull(int present, int total) { return total > 0 && present == total; }

QString avatarLetter(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("?");
  return name.left(1).toUpper();
}

// "@user:host" gives "user". A text without a colon or an at sign comes back unchanged.
QString localPartOf(const QString& userId) {
  QString local = userId.section(QLatin1Char(':'), 0, 0);
  const qsizetype at = local.indexOf(QLatin1Char('@'));
  if (at >= 0) local.remove(at, 1);
  return local;
}

// Compares just the settings that the settings form can edit; a difference in name, target, order
// or guests isn't noticed. The order of the roles counts, so the same roles in another order are a
// change.
bool attendanceSettingsChanged(const AttendanceList& list, const AttendanceList& changed) {
  return list.selfCheckIn != changed.selfCheckIn || list.statsPublic != changed.statsPublic ||
         list.minViewLevel != changed.minViewLevel || list.allowedRoles != changed.allowedRoles;
}

// Without a list the level alone decides. A member of level 0 in a list with self check-in gets
// canMark but not canEdit, and the sheet then limits the ticking to the member's own row.
AttendanceRights attendanceRights(qint64 ownLevel, const std::optional<AttendanceList>& list) {
  AttendanceRights rights;
  rights.canEdit = ownLevel >= kEditLevel;
  rights.canMark = rights.canEdit || (list && list->selfCheckIn);
  rights.statsVisible = rights.canEdit || (list && list->statsPublic);
  return rights;
}

QList<QVariantMap> attendanceSheetRows(const QList<SheetRowState>& rows, bool canMark, bool canManage,
                                       const QString& ownUserId) {
  QList<QVariantMap> out;
  out.reserve(rows.size());
  // The id serves as the row's key, so a person who appears twice is shown once, with the name and
  // state of the first entry.
  QSet<QString> seen;
  for (const SheetRowState& row : rows) {
    if (seen.contains(row.id)) continue;
    seen.insert(row.id);
    out.append({{QStringLiteral("key"), row.id},
                {QStringLiteral("name"), row.name},
                {QStringLiteral("letter"), avatarLetter(row.name)},
                {QStringLiteral("guest"), row.id.startsWith(kGuestIdPrefix)},
                {QStringLiteral("present"), row.present},
                {QStringLiteral("busy"), row.busy},
                {QStringLiteral("tickable"), canMark && (canManage || row.id == ownUserId)}});
  }
  return out;
}

// Stops at the first match, which is enough because attendanceSheetRows lets an id through once.
// An unknown id changes nothing.
void markSheetRow(QList<QVariantMap>& rows, const QString& id, bool present, bool busy) {
  for (QVariantMap& row : rows) {
    if (row.value(QStringLiteral("key")).toString() != id) continue;
    row.insert(QStringLiteral("present"), present);
    row.insert(QStringLiteral("busy"), busy);
    return;
  }
}

// --- the lists of a space ---

AttendanceListsController::AttendanceListsController(QObject* parent)
    : QObject(parent), m_rows({"key", "name", "target"}) {}

// Defined here, where the full RoomStateWatch is included and the held watch can be destroyed.
AttendanceListsController::~AttendanceListsController() = default;

void AttendanceListsController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit spaceIdChanged();
  // Lists another member adds or deletes, and a changed level, show while the overview is open.
  m_watch =
      watchSpace(this, m_spaceId, {kAttendanceListType, QStringLiteral("m.room.power_levels")}, [this] { reload(); });
  reload();
}

void AttendanceListsController::reload() { backend::startDetached(load()); }

// Reads the lists at once and then waits for the section names. Two loads can overlap: if run 5
// starts while run 4 is waiting, run 4 finds m_loadRun at 5 when it resumes and leaves without
// overwriting the newer result.
QCoro::Task<void> AttendanceListsController::load() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const int run = ++m_loadRun;
  backend::AccountGraph* graph = installedGraph();
  m_spaceFound = roomKnown(m_spaceId);
  // Leaves before m_loading is cleared, so a space that isn't known shows through m_spaceFound and
  // not as an empty overview.
  if (!m_spaceFound || !graph) {
    emit changed();
    co_return;
  }
  QList<AttendanceList> lists = AttendanceIndex::of(*graph).listsOf(m_spaceId);
  m_canManage = graph->roomStateAccess().canWriteState(m_spaceId, kAttendanceListType);
  QCoro::Task<QList<rooms::SpaceSection>> naming = sectionsForNames(m_spaceId);
  QList<rooms::SpaceSection> sections = co_await std::move(naming);
  guard.check();
  if (run != m_loadRun) co_return;
  m_shown = std::move(lists);
  m_sections = std::move(sections);
  m_loading = false;
  redraw();
}

// Draws from m_shown and not from the index, so runCreate and runDelete can change what is shown
// without another read. Channel names are looked up afresh each time, section names come from the
// last load.
void AttendanceListsController::redraw() {
  backend::AccountGraph* graph = installedGraph();
  QList<QVariantMap> rows;
  QSet<QString> seen;
  for (const AttendanceList& list : m_shown) {
    if (seen.contains(list.id)) continue;
    seen.insert(list.id);
    QString channelName;
    if (graph && list.targetType == kTargetChannel) {
      if (const std::optional<backend::DizRoom> channel = graph->roomsFacade().room(list.targetId)) {
        channelName = channel->name;
      }
    }
    rows.append({{QStringLiteral("key"), list.id},
                 {QStringLiteral("name"), list.name},
                 {QStringLiteral("target"), attendanceTargetLine(list, channelName, m_sections)}});
  }
  m_rows.setRows(rows);
  emit changed();
}

void AttendanceListsController::create(const QVariantMap& result) {
  // An empty map is what the editor's submit() returns for an incomplete form.
  if (result.isEmpty()) return;
  backend::startDetached(runCreate(result));
}

// True only when the list was written and added to the overview. A failed write is reported by
// runReportingErrors, comes back as false and leaves the rows as they were.
QCoro::Task<bool> AttendanceListsController::runCreate(QVariantMap result) {
  backend::AccountGraph* graph = installedGraph();
  if (!graph || !m_canManage) co_return false;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  QStringList roles;
  for (const QVariant& role : result.value(QStringLiteral("allowedRoles")).toList()) roles.append(role.toString());
  AttendanceIndex& index = AttendanceIndex::of(*graph);
  std::optional<AttendanceList> made;
  // Kept in a named local because the lambda's coroutine still uses its captures after it
  // suspends; they have to live until the co_await below has finished.
  const std::function<QCoro::Task<void>()> creating = [&]() -> QCoro::Task<void> {
    QCoro::Task<AttendanceList> writing = index.createList(
        m_spaceId, result.value(QStringLiteral("name")).toString(),
        result.value(QStringLiteral("targetType")).toString(), result.value(QStringLiteral("targetId")).toString(),
        result.value(QStringLiteral("selfCheckIn")).toBool(), result.value(QStringLiteral("statsPublic")).toBool(),
        result.value(QStringLiteral("minViewLevel")).toLongLong(), roles);
    made = co_await std::move(writing);
  };
  const bool done = co_await ui::runReportingErrors(QPointer<QObject>(this), creating);
  guard.check();
  if (!done || !made) co_return false;
  const QString madeId = made->id;
  // The watch may have reloaded during the write and already brought the new list, so it is taken
  // out before it is appended. It stands at the end until the next load sorts by order.
  m_shown.removeIf([&](const AttendanceList& shown) { return shown.id == madeId; });
  m_shown.append(*made);
  redraw();
  co_return true;
}

void AttendanceListsController::deleteList(const QString& listId) { backend::startDetached(runDelete(listId)); }

// The row disappears before the write, so the overview answers at once; clearing a list's sessions
// one after another can take a while.
QCoro::Task<void> AttendanceListsController::runDelete(QString listId) {
  backend::AccountGraph* graph = installedGraph();
  if (!graph || !m_canManage || !roomKnown(m_spaceId)) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_shown.removeIf([&](const AttendanceList& list) { return list.id == listId; });
  redraw();
  // The catch block only notes the failure. The guard has to be checked before reload() touches
  // the controller, which may have gone during the wait.
  bool failed = false;
  try {
    QCoro::Task<void> deleting = AttendanceIndex::of(*graph).deleteList(m_spaceId, listId);
    co_await std::move(deleting);
  } catch (...) {
    failed = true;
  }
  guard.check();
  // A list that was not deleted shows again.
  if (failed) reload();
}

void AttendanceListsController::openList(const QString& listId) {
  if (ui::Navigation* navigation = ui::Navigation::of(this)) navigation->push(attendanceRoute(m_spaceId, listId));
}

// --- the form of a new list ---

AttendanceListEditorController::AttendanceListEditorController(QObject* parent)
    : QObject(parent), m_targets({"key", "name", "selected"}), m_roleRows({"key", "name", "selected"}) {}

// Just stores the id. The choices are read by start(), so the space has to be set before the form
// is started.
void AttendanceListEditorController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit spaceIdChanged();
}

// An unchanged value emits nothing, which keeps a field bound in both directions from triggering
// itself again.
void AttendanceListEditorController::setName(const QString& name) {
  if (name == m_name) return;
  m_name = name;
  emit changed();
}

void AttendanceListEditorController::setSelfCheckIn(bool on) {
  if (on == m_selfCheckIn) return;
  m_selfCheckIn = on;
  emit changed();
}

void AttendanceListEditorController::setStatsPublic(bool on) {
  if (on == m_statsPublic) return;
  m_statsPublic = on;
  emit changed();
}

void AttendanceListEditorController::setMinViewLevel(int level) {
  if (level == m_minViewLevel) return;
  m_minViewLevel = level;
  emit changed();
}

void AttendanceListEditorController::setTargetType(const QString& type) {
  // Any other kind is ignored, so submit() can hand on nothing but these two.
  if (type != kTargetChannel && type != kTargetSection) return;
  if (type == m_targetType) return;
  m_targetType = type;
  // The other kind's choice means nothing here.
  m_targetId.clear();
  drawChoices();
  emit changed();
}

void AttendanceListEditorController::setTargetId(const QString& id) {
  if (id == m_targetId) return;
  m_targetId = id;
  drawChoices();
  emit changed();
}

// New roles go to the end, so the stored order is the order of ticking.
void AttendanceListEditorController::toggleRole(const QString& roleId) {
  if (m_allowedRoles.contains(roleId)) {
    m_allowedRoles.removeAll(roleId);
  } else {
    m_allowedRoles.append(roleId);
  }
  drawChoices();
  emit changed();
}

// Looks at the rows alone and not at m_loading, so it also gives a text while the choices are
// still on their way.
QString AttendanceListEditorController::emptyText() const {
  if (m_targets.rowCountValue() > 0) return {};
  return m_targetType == kTargetSection ? labelNoSectionsYet() : labelNoChannelsYet();
}

// Clears what the user entered last time, so a reopened form starts blank. The channels, sections
// and roles of an earlier load stay on offer until loadChoices brings new ones.
void AttendanceListEditorController::start() {
  m_name.clear();
  m_selfCheckIn = false;
  m_statsPublic = false;
  m_minViewLevel = 0;
  m_targetType = kTargetChannel;
  m_targetId.clear();
  m_allowedRoles.clear();
  m_spaceFound = roomKnown(m_spaceId);
  m_loading = true;
  drawChoices();
  emit changed();
  if (m_spaceFound) backend::startDetached(loadChoices(installedSpacePlaces()));
}

// The keys are the ones runCreate reads, so a renamed key must change in both places. A name of
// nothing but spaces counts as missing, and without a target the form is incomplete too.
QVariantMap AttendanceListEditorController::submit() const {
  const QString name = m_name.trimmed();
  if (name.isEmpty() || m_targetId.isEmpty()) return {};
  return {{QStringLiteral("name"), name},
          {QStringLiteral("targetType"), m_targetType},
          {QStringLiteral("targetId"), m_targetId},
          {QStringLiteral("selfCheckIn"), m_selfCheckIn},
          {QStringLiteral("statsPublic"), m_statsPublic},
          {QStringLiteral("minViewLevel"), m_minViewLevel},
          {QStringLiteral("allowedRoles"), QVariant(m_allowedRoles).toList()}};
}

// The places arrive through the update callback, and m_loading ends there, so the form counts as
// loading until the first ones are in. When the space isn't found, m_spaceFound tells the form
// instead.
QCoro::Task<void> AttendanceListEditorController::loadChoices(SpacePlacesSources sources) {
  if (!sources.space || !sources.space(m_spaceId)) {
    m_spaceFound = false;
    emit changed();
    co_return;
  }
  m_spaceFound = true;
  const QPointer<AttendanceListEditorController> self(this);
  sources = reportingSectionFailures(std::move(sources), QPointer<QObject>(this));
  ScreenUpdate<SpacePlaces> update{QPointer<QObject>(this), [self](SpacePlaces places) {
                                     self->m_channels.clear();
                                     for (const backend::DizRoom& channel : places.channels) {
                                       self->m_channels.append({channel.roomId, channel.name});
                                     }
                                     self->m_sections = std::move(places.sections);
                                     self->m_roles = rolesByName(places.roles);
                                     self->m_loading = false;
                                     self->drawChoices();
                                     emit self->changed();
                                   }};
  co_await loadSpacePlaces(std::move(sources), m_spaceId, true, std::move(update));
}

// Rebuilds both choice lists with their selected marks, so it has to run after each change to the
// target, the roles or the loaded places. A target id that isn't on offer simply leaves no row
// selected.
void AttendanceListEditorController::drawChoices() {
  QList<QVariantMap> targets;
  QSet<QString> seen;
  const auto offer = [&](const QString& id, const QString& name) {
    if (seen.contains(id)) return;
    seen.insert(id);
    targets.append(
        {{QStringLiteral("key"), id}, {QStringLiteral("name"), name}, {QStringLiteral("selected"), id == m_targetId}});
  };
  if (m_targetType == kTargetSection) {
    for (const rooms::SpaceSection& section : m_sections) offer(section.id, section.name);
  } else {
    for (const auto& channel : m_channels) offer(channel.first, channel.second);
  }
  m_targets.setRows(targets);
  QList<QVariantMap> roles;
  for (const rooms::SpaceRole& role : m_roles) {
    roles.append({{QStringLiteral("key"), role.id},
                  {QStringLiteral("name"), role.name},
                  {QStringLiteral("selected"), m_allowedRoles.contains(role.id)}});
  }
  m_roleRows.setRows(roles);
}

// --- one list ---

AttendanceScreenController::AttendanceScreenController(QObject* parent)
    : QObject(parent),
      m_sessionRows({"key", "title", "day", "date", "count", "full"}),
      m_statRows({"key", "name", "letter", "ratio", "count", "percent"}) {}

AttendanceScreenController::~AttendanceScreenController() = default;

// The two ids may be set in either order. Each setter loads only once the other id is there: with
// the space first, this one just starts the watch and setListId does the first read.
void AttendanceScreenController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit idsChanged();
  watch();
  if (!m_listId.isEmpty()) reload();
}

void AttendanceScreenController::setListId(const QString& listId) {
  if (listId == m_listId) return;
  m_listId = listId;
  emit idsChanged();
  if (!m_spaceId.isEmpty()) reload();
}

void AttendanceScreenController::watch() {
  // Another member's tick, a new or deleted session, changed settings or guests, a changed level
  // and members who come or go show while the screen is open.
  m_watch = watchSpace(this, m_spaceId,
                       {kAttendanceListType, kAttendanceSessionType, QStringLiteral("m.room.power_levels"),
                        QStringLiteral("m.room.member")},
                       [this] { reload(); });
}

// Before the first load, and when the list no longer exists, there is no name to show, so a
// general word stands in.
QString AttendanceScreenController::title() const { return m_list ? m_list->name : word("lists"); }

AttendanceRights AttendanceScreenController::rights() const { return attendanceRights(m_ownLevel, m_list); }

// Returns a copy, so a caller can keep it across a wait while a load replaces m_sessions.
std::optional<AttendanceSession> AttendanceScreenController::session(const QString& sessionId) const {
  for (const AttendanceSession& session : m_sessions) {
    if (session.id == sessionId) return session;
  }
  return std::nullopt;
}

// Guests come after the members and count in the totals: ten members and two guests make a session
// read "3/12" when three are present.
AttendanceMembers AttendanceScreenController::allMembers() const {
  AttendanceMembers all = m_members;
  if (m_list) all.append(m_list->customMembers);
  return all;
}

QString AttendanceScreenController::ownUserId() const {
  backend::AccountGraph* graph = installedGraph();
  return graph ? AttendanceIndex::of(*graph).ownUserId() : QString();
}

// Proposes the name that askSavePath stored, in the user's documents folder.
QUrl AttendanceScreenController::saveUrl() const {
  return QUrl::fromLocalFile(
      QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(m_saveName));
}

void AttendanceScreenController::reload() { backend::startDetached(load()); }

QCoro::Task<void> AttendanceScreenController::load() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const int run = ++m_loadRun;
  backend::AccountGraph* graph = installedGraph();
  // Without the room in the mirror the screen keeps loading.
  if (!graph || !roomKnown(m_spaceId) || m_listId.isEmpty()) co_return;
  QCoro::Task<QList<backend::DizUser>> loading = graph->roomsFacade().loadMembers(m_spaceId);
  QList<backend::DizUser> users = co_await std::move(loading);
  guard.check();
  // A newer read started meanwhile: it shows the newer state.
  if (run != m_loadRun) co_return;
  // Read once the members are there: an own write that landed meanwhile is shown with them.
  AttendanceIndex& index = AttendanceIndex::of(*graph);
  std::optional<AttendanceList> list = index.listById(m_spaceId, m_listId);
  QList<AttendanceSession> sessions = index.sessionsForList(m_spaceId, m_listId);
  // When the member request brings nothing, the members already known locally are used.
  if (users.isEmpty()) users = graph->roomsFacade().members(m_spaceId);
  AttendanceMembers members;
  for (const backend::DizUser& user : users) {
    // Someone who is invited or has left is not listed and doesn't count in the total.
    if (user.membership != backend::DizMembership::join) continue;
    const QString name = user.displayName.value_or(QString());
    members.append({user.userId, name.isEmpty() ? localPartOf(user.userId) : name});
  }
  const QString own = index.ownUserId();
  // Without any known member the own user still gets a row, so that self check-in has something to
  // tick.
  if (members.isEmpty() && !own.isEmpty()) members.append({own, localPartOf(own)});
  // No wait follows from here on, so list, sessions, members and level change together and
  // redraw() can't show a mix of two reads.
  m_list = std::move(list);
  m_sessions = std::move(sessions);
  m_members = std::move(members);
  m_ownLevel = graph->roomsFacade().ownPowerLevel(m_spaceId);
  m_loading = false;
  redraw();
}

// Rebuilds both tables from the members in memory without asking the index, so changes not yet
// confirmed by the room show as well. A repeated session id is shown once, because the id is the
// row's key.
void AttendanceScreenController::redraw() {
  const AttendanceMembers members = allMembers();
  const int total = static_cast<int>(members.size());
  QList<QVariantMap> rows;
  QSet<QString> seen;
  for (const AttendanceSession& session : m_sessions) {
    if (seen.contains(session.id)) continue;
    seen.insert(session.id);
    const int present = static_cast<int>(session.presentMembers.size());
    rows.append({{QStringLiteral("key"), session.id},
                 {QStringLiteral("title"), session.title},
                 {QStringLiteral("day"), session.date.date().day()},
                 {QStringLiteral("date"), sessionDateText(session.date)},
                 {QStringLiteral("count"), attendanceCountText(present, total)},
                 {QStringLiteral("full"), attendanceCountFull(present, total)}});
  }
  m_sessionRows.setRows(rows);
  QList<QVariantMap> stats;
  // The rows are keyed by their place, which stays unique even when two people have the same name.
  int place = 0;
  // A total of 0 gives a ratio of 0 and no division. The cast comes before the division, so 3 of 4
  // gives 0.75 and not the 0 of whole numbers.
  for (const AttendanceMemberStat& stat : memberStats(m_sessions, members)) {
    stats.append(
        {{QStringLiteral("key"), QString::number(place++)},
         {QStringLiteral("name"), stat.name},
         {QStringLiteral("letter"), avatarLetter(stat.name)},
         {QStringLiteral("ratio"), stat.total > 0 ? double(stat.present) / stat.total : 0.0},
         {QStringLiteral("count"), attendanceCountText(stat.present, stat.total)},
         {QStringLiteral("percent"), QString::number(attendancePercent(stat.present, stat.total)) + QLatin1Char('%')}});
  }
  m_statRows.setRows(stats);
  emit changed();
}

void AttendanceScreenController::deleteSession(const QString& sessionId) {
  backend::startDetached(runDeleteSession(sessionId));
}

QCoro::Task<void> AttendanceScreenController::runDeleteSession(QString sessionId) {
  backend::AccountGraph* graph = installedGraph();
  // Copied before the row is removed below, because the index needs the session itself for the
  // write.
  const std::optional<AttendanceSession> gone = session(sessionId);
  if (!graph || !roomKnown(m_spaceId) || !gone || !canEdit()) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Taken off the screen before the write. If that fails, the reload at the end brings the session
  // back, after the error has been shown.
  m_sessions.removeIf([&](const AttendanceSession& shown) { return shown.id == sessionId; });
  redraw();
  std::exception_ptr failure;
  try {
    QCoro::Task<void> deleting = AttendanceIndex::of(*graph).deleteSession(m_spaceId, *gone);
    co_await std::move(deleting);
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  if (!failure) co_return;
  ui::showErrorSnack(QPointer<QObject>(this), failure);
  reload();
}

void AttendanceScreenController::addSessions(const QVariantMap& result) {
  // The series form's submit() gives an empty map when it is incomplete.
  if (result.isEmpty()) return;
  backend::startDetached(runAddSessions(result));
}

// The mode picks the index call: "single" uses only the start, "weekly" the end and weekdays too,
// "monthly" the start and end. Another mode writes nothing and leaves `made` empty.
QCoro::Task<void> AttendanceScreenController::runAddSessions(QVariantMap result) {
  backend::AccountGraph* graph = installedGraph();
  if (!graph || !roomKnown(m_spaceId) || !canEdit()) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  AttendanceIndex& index = AttendanceIndex::of(*graph);
  const QString mode = result.value(QStringLiteral("mode")).toString();
  const QString title = result.value(QStringLiteral("title")).toString();
  const QDateTime start = result.value(QStringLiteral("date")).toDateTime();
  const QDateTime end = result.value(QStringLiteral("endDate")).toDateTime();
  QList<int> weekdays;
  for (const QVariant& day : result.value(QStringLiteral("weekdays")).toList()) weekdays.append(day.toInt());
  QList<AttendanceSession> made;
  // A series stops at its first failed write; what it wrote shows at the next reload.
  const std::function<QCoro::Task<void>()> adding = [&]() -> QCoro::Task<void> {
    if (mode == QStringLiteral("single")) {
      QCoro::Task<AttendanceSession> one = index.addSession(m_spaceId, m_listId, title, start);
      made.append(co_await std::move(one));
    } else if (mode == QStringLiteral("weekly")) {
      QCoro::Task<QList<AttendanceSession>> weekly =
          index.addWeeklySessions(m_spaceId, m_listId, title, start, end, weekdays);
      made = co_await std::move(weekly);
    } else if (mode == QStringLiteral("monthly")) {
      QCoro::Task<QList<AttendanceSession>> monthly = index.addMonthlySessions(m_spaceId, m_listId, title, start, end);
      made = co_await std::move(monthly);
    }
  };
  const bool done = co_await ui::runReportingErrors(QPointer<QObject>(this), adding);
  guard.check();
  if (!done) co_return;
  // The new sessions go in front, so that the stable sort below keeps them ahead of existing ones
  // with the same date.
  m_sessions = made + m_sessions;
  std::stable_sort(m_sessions.begin(), m_sessions.end(),
                   [](const AttendanceSession& a, const AttendanceSession& b) { return a.date > b.date; });
  redraw();
}

// Writes one tick and returns the session as the index wrote it. Failures aren't handled here:
// they reach the sheet, which takes the tick back and shows the error. Without an account or the
// room it returns the base unchanged and writes nothing.
QCoro::Task<AttendanceSession> AttendanceScreenController::writePresence(AttendanceSession base, QString memberId,
                                                                         bool present) {
  backend::AccountGraph* graph = installedGraph();
  if (!graph || !roomKnown(m_spaceId)) co_return base;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  QCoro::Task<AttendanceSession> writing =
      AttendanceIndex::of(*graph).setPresence(m_spaceId, std::move(base), memberId, present);
  AttendanceSession written = co_await std::move(writing);
  guard.check();
  // The whole session is replaced, not just the one id, because the index starts from what the
  // room holds and the result can include ticks made on other devices.
  for (AttendanceSession& shown : m_sessions) {
    if (shown.id == written.id) shown = written;
  }
  // This emits changed(), which the open sheet follows. The sheet still counts the member as busy
  // at that moment and so doesn't replace its state in the middle of its own write.
  redraw();
  co_return written;
}

// Must return a list, so it throws when there is none instead of returning quietly; the sheet's
// runReportingErrors receives that.
QCoro::Task<AttendanceList> AttendanceScreenController::addGuest(QString name) {
  backend::AccountGraph* graph = installedGraph();
  if (!graph || !roomKnown(m_spaceId) || !m_list) throw backend::ObjectGone("AttendanceList");
  const backend::LifetimeGuard guard = m_lifetime.guard();
  QCoro::Task<AttendanceList> adding = AttendanceIndex::of(*graph).addGuest(m_spaceId, *m_list, std::move(name));
  AttendanceList changed = co_await std::move(adding);
  guard.check();
  // Takes over the list that was written, so the totals include the new guest at once, for example
  // "3/12" becoming "3/13".
  m_list = changed;
  redraw();
  co_return changed;
}

// Changes the list alone; the sessions in m_sessions keep their present ids.
QCoro::Task<AttendanceList> AttendanceScreenController::removeGuest(QString guestId) {
  backend::AccountGraph* graph = installedGraph();
  if (!graph || !roomKnown(m_spaceId) || !m_list) throw backend::ObjectGone("AttendanceList");
  const backend::LifetimeGuard guard = m_lifetime.guard();
  QCoro::Task<AttendanceList> removing =
      AttendanceIndex::of(*graph).removeGuest(m_spaceId, *m_list, std::move(guestId));
  AttendanceList changed = co_await std::move(removing);
  guard.check();
  m_list = changed;
  redraw();
  co_return changed;
}

void AttendanceScreenController::exportCsv() { backend::startDetached(runExportCsv()); }

namespace {

void showExportFailure(QObject* screen, const std::exception_ptr& failure) {
  ui::showSnack(QPointer<QObject>(screen), labelExportFailed() + QStringLiteral(": ") + ui::userErrorText(failure));
}

}  // namespace

// Nothing is awaited here, so the controller can't vanish halfway and no lifetime guard is needed.
// The file has to be written first, because sharing takes its path.
QCoro::Task<void> AttendanceScreenController::runExportCsv() {
  if (!m_list) co_return;
  try {
    const QString name = m_list->name;
    const QString path = writeAttendanceCsv(name, attendanceCsv(name, m_sessions, allMembers()));
    m_share.share({path, QStringLiteral("text/csv"), shared::shareAnchorRect().value_or(QRectF()), name});
  } catch (...) {
    showExportFailure(this, std::current_exception());
  }
  co_return;
}

void AttendanceScreenController::exportPdf() { backend::startDetached(runExportPdf()); }

// Turns the save dialog into something a coroutine can wait for: the title and name are published
// through saveChanged, and the export sleeps in m_savePath until answerSave brings the path.
// Nullopt means that no place was chosen. m_saveAsked is set before the signal, since answerSave
// ignores answers while it is false.
QCoro::Task<std::optional<QString>> AttendanceScreenController::askSavePath(QString title, QString proposedName) {
  m_saveTitle = std::move(title);
  m_saveName = std::move(proposedName);
  m_saveAsked = true;
  emit saveChanged();
  std::optional<QString> path = co_await m_savePath.wait();
  co_return path;
}

void AttendanceScreenController::answerSave(const QUrl& target) {
  // One answer per question: the dialog reports a rejection as it hides after the answer.
  if (!m_saveAsked) return;
  // Lowered before answer() wakes the export, so a further call during that time finds no open
  // question.
  m_saveAsked = false;
  // An empty or non-local URL becomes an empty path and counts as a rejection.
  const QString path = target.isLocalFile() ? target.toLocalFile() : QString();
  m_savePath.answer(path.isEmpty() ? std::nullopt : std::optional<QString>(path));
  emit saveChanged();
}

QCoro::Task<void> AttendanceScreenController::runExportPdf() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_list) co_return;
  // Copied, because a reload during the dialog may replace or empty m_list.
  const QString name = m_list->name;
  std::optional<QString> path;
  try {
    // Built before the dialog opens, so the PDF shows the sessions as they were when the export
    // was asked for. It stays alive here while the save uses it by reference.
    const std::unique_ptr<shared::PdfDocument> document = attendancePdf(name, m_sessions, allMembers());
    const shared::SaveDialog dialog = [this](QString title, QString proposed, const QStringList&) {
      return askSavePath(std::move(title), std::move(proposed));
    };
    path = co_await shared::savePdfWithDialog(*document, labelExportPdf(), name, dialog);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    guard.check();
    showExportFailure(this, std::current_exception());
    co_return;
  }
  guard.check();
  // No path means the dialog was dismissed, which isn't an error and needs no message.
  if (!path) co_return;
  ui::showSnack(QPointer<QObject>(this), word("saved") + QFileInfo(*path).fileName());
}

void AttendanceScreenController::saveSettings(const QVariantMap& values) {
  backend::startDetached(runSaveSettings(values));
}

// Expects the complete map from AttendanceSettingsForm::values(): a missing key would read as
// false, 0 or no roles and be saved like that.
QCoro::Task<void> AttendanceScreenController::runSaveSettings(QVariantMap values) {
  backend::AccountGraph* graph = installedGraph();
  if (!graph || !m_list || !roomKnown(m_spaceId) || !canEdit()) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  QStringList roles;
  for (const QVariant& role : values.value(QStringLiteral("allowedRoles")).toList()) roles.append(role.toString());
  // Built on the current m_list and not on the form's copy, with nullopt for the guests, so a
  // guest added while the settings were open isn't lost.
  const AttendanceList changed = m_list->copyWith(
      values.value(QStringLiteral("selfCheckIn")).toBool(), values.value(QStringLiteral("statsPublic")).toBool(),
      values.value(QStringLiteral("minViewLevel")).toLongLong(), std::nullopt, roles);
  if (!attendanceSettingsChanged(*m_list, changed)) co_return;
  // Shown before it is written; a failed write is undone by the reload at the end, which reads the
  // room's settings again.
  m_list = changed;
  redraw();
  bool failed = false;
  try {
    QCoro::Task<void> saving = AttendanceIndex::of(*graph).saveList(m_spaceId, changed);
    co_await std::move(saving);
  } catch (...) {
    failed = true;
  }
  guard.check();
  if (failed) reload();
}

void AttendanceScreenController::deleteList() { backend::startDetached(runDeleteList()); }

// Unlike the overview, this screen changes nothing until the list is gone, because it has to stay
// open to show a failure. m_list isn't read after the wait, as a reload during the deletion may
// have emptied it.
QCoro::Task<void> AttendanceScreenController::runDeleteList() {
  backend::AccountGraph* graph = installedGraph();
  if (!graph || !m_list || !roomKnown(m_spaceId) || !canEdit()) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  std::exception_ptr failure;
  try {
    QCoro::Task<void> deleting = AttendanceIndex::of(*graph).deleteList(m_spaceId, m_list->id);
    co_await std::move(deleting);
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  if (failure) {
    ui::showErrorSnack(QPointer<QObject>(this), failure);
    co_return;
  }
  emit closed();
  if (ui::Navigation* navigation = ui::Navigation::of(this)) navigation->back();
}

// --- the session sheet ---

AttendanceSessionSheetController::AttendanceSessionSheetController(QObject* parent)
    : QObject(parent), m_rows({"key", "name", "letter", "guest", "present", "busy", "tickable"}) {}

// Before open() has been called there is no valid date, and the text stays empty.
QString AttendanceSessionSheetController::date() const {
  return m_session.date.isValid() ? sessionDateText(m_session.date) : QString();
}

// m_present is a set, so an id stored twice in the session counts once here.
QString AttendanceSessionSheetController::count() const {
  return attendanceCountText(static_cast<int>(m_present.size()), static_cast<int>(m_members.size()));
}

// Copies everything the sheet needs from the screen, which must have loaded the session; an
// unknown id leaves the sheet as it was.
void AttendanceSessionSheetController::open(AttendanceScreenController* screen, const QString& sessionId) {
  if (!screen) return;
  const std::optional<AttendanceSession> session = screen->session(sessionId);
  if (!session) return;
  m_screen = screen;
  m_session = *session;
  // The version the next tick starts from. It moves on with each successful write, while m_session
  // keeps the title and date on show.
  m_written = *session;
  m_present = QSet<QString>(session->presentMembers.cbegin(), session->presentMembers.cend());
  m_busy.clear();
  m_members = screen->allMembers();
  m_ownUserId = screen->ownUserId();
  m_canMark = screen->canMark();
  m_canManage = screen->canEdit();
  // Drops the connection of an earlier open(), so that one change of the screen doesn't refresh
  // the sheet twice.
  QObject::disconnect(m_following);
  m_following = connect(screen, &AttendanceScreenController::changed, this, [this] { follow(); });
  redraw();
}

// Takes over the screen's newer state, but not while a tick or guest write is running: the ticks
// shown ahead of their write would be replaced by the older stored ones and flicker. A change
// skipped this way is picked up at the next changed() after the writes are done.
void AttendanceSessionSheetController::follow() {
  if (!m_screen || !m_busy.isEmpty() || m_guestWrites > 0) return;
  const std::optional<AttendanceSession> session = m_screen->session(m_session.id);
  // A session deleted meanwhile keeps what the sheet showed; its ticks then fail with the error.
  if (!session) return;
  m_session = *session;
  m_written = *session;
  m_present = QSet<QString>(session->presentMembers.cbegin(), session->presentMembers.cend());
  m_members = m_screen->allMembers();
  m_canMark = m_screen->canMark();
  m_canManage = m_screen->canEdit();
  redraw();
}

// Without m_screen new ticks and guest changes are turned away. Writes already running hold their
// own pointer to the screen and finish.
void AttendanceSessionSheetController::close() {
  QObject::disconnect(m_following);
  m_screen = nullptr;
  emit changed();
}

// Rebuilds all rows and keeps them in m_shownRows, which redrawRow then patches.
void AttendanceSessionSheetController::redraw() {
  QList<SheetRowState> rows;
  rows.reserve(m_members.size());
  for (const auto& member : m_members) {
    rows.append({member.first, member.second, m_present.contains(member.first), m_busy.contains(member.first)});
  }
  m_shownRows = attendanceSheetRows(rows, m_canMark, m_canManage, m_ownUserId);
  m_rows.setRows(m_shownRows);
  emit changed();
}

// Refreshes just the tick and busy mark of one row. Changed names, rights or members need
// redraw().
void AttendanceSessionSheetController::redrawRow(const QString& id) {
  markSheetRow(m_shownRows, id, m_present.contains(id), m_busy.contains(id));
  m_rows.setRows(m_shownRows);
  emit changed();
}

QString AttendanceSessionSheetController::nameOf(const QString& id) const {
  for (const auto& member : m_members) {
    if (member.first == id) return member.second;
  }
  return {};
}

// One write at a time per member: a second tap while the first is running is ignored, but
// different members can be ticked side by side. Without the right to manage, only the own row
// responds.
void AttendanceSessionSheetController::toggle(const QString& memberId) {
  if (!m_screen || !m_canMark || m_busy.contains(memberId)) return;
  if (!m_canManage && memberId != m_ownUserId) return;
  backend::startDetached(runToggle(memberId, !m_present.contains(memberId)));
}

// Shows the tick first, writes it, and takes it back if the write fails.
QCoro::Task<void> AttendanceSessionSheetController::runToggle(QString memberId, bool present) {
  // A pointer of its own, because close() clears m_screen and the write should still go through.
  const QPointer<AttendanceScreenController> screen = m_screen;
  if (!screen) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_busy.insert(memberId);
  if (present) {
    m_present.insert(memberId);
  } else {
    m_present.remove(memberId);
  }
  redrawRow(memberId);
  std::exception_ptr failure;
  try {
    QCoro::Task<AttendanceSession> writing = screen->writePresence(m_written, memberId, present);
    AttendanceSession written = co_await std::move(writing);
    // Protects m_written. If the sheet is gone, what this throws lands in the catch below, and the
    // second check after it is the one that ends the run.
    guard.check();
    m_written = std::move(written);
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  // Released only after the write has returned, which is what holds follow() back until then.
  m_busy.remove(memberId);
  if (failure) {
    // The box shows what the room holds.
    if (present) {
      m_present.remove(memberId);
    } else {
      m_present.insert(memberId);
    }
    ui::showErrorSnack(QPointer<QObject>(this), failure);
  }
  redrawRow(memberId);
}

// The result says whether the name was usable, not whether the guest was stored: it is false for a
// blank name and true otherwise, even when no write is started. The write itself reports its
// errors later.
bool AttendanceSessionSheetController::addGuest(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return false;
  if (m_screen && m_canManage) backend::startDetached(runAddGuest(trimmed));
  return true;
}

QCoro::Task<void> AttendanceSessionSheetController::runAddGuest(QString name) {
  const QPointer<AttendanceScreenController> screen = m_screen;
  if (!screen || !screen->list()) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // The write returns the whole list and not the new guest, so the ids from before are kept to
  // find it: with g1 and g2 before and g1, g2, g3 after, g3 is appended to the rows.
  QStringList before;
  for (const auto& guest : screen->list()->customMembers) before.append(guest.first);
  std::optional<AttendanceList> changed;
  const std::function<QCoro::Task<void>()> adding = [&]() -> QCoro::Task<void> {
    QCoro::Task<AttendanceList> writing = screen->addGuest(name);
    changed = co_await std::move(writing);
  };
  // A counter and not a flag, because guest writes can overlap: when the first of two ends it goes
  // from 2 to 1, and follow() stays held back for the second.
  ++m_guestWrites;
  const bool done = co_await ui::runReportingErrors(QPointer<QObject>(this), adding);
  guard.check();
  // Comes before the check for success, so a failed write releases follow() too.
  --m_guestWrites;
  if (!done || !changed) co_return;
  for (const auto& guest : changed->customMembers) {
    if (before.contains(guest.first)) continue;
    m_members.append(guest);
    break;
  }
  redraw();
}

QString AttendanceSessionSheetController::guestQuestion(const QString& guestId) const {
  return word("guest") + QStringLiteral(" \"") + nameOf(guestId) + QStringLiteral("\" ") + word("removeGuest");
}

void AttendanceSessionSheetController::removeGuest(const QString& guestId) {
  // The prefix test keeps room members out: they aren't part of the list's guests and can't be
  // removed here.
  if (!m_screen || !m_canManage || !guestId.startsWith(kGuestIdPrefix)) return;
  backend::startDetached(runRemoveGuest(guestId));
}

QCoro::Task<void> AttendanceSessionSheetController::runRemoveGuest(QString guestId) {
  const QPointer<AttendanceScreenController> screen = m_screen;
  if (!screen || !screen->list()) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::function<QCoro::Task<void>()> removing = [&]() -> QCoro::Task<void> {
    QCoro::Task<AttendanceList> writing = screen->removeGuest(guestId);
    co_await std::move(writing);
  };
  ++m_guestWrites;
  const bool done = co_await ui::runReportingErrors(QPointer<QObject>(this), removing);
  guard.check();
  --m_guestWrites;
  if (!done) co_return;
  // The screen has already stored the changed list, but follow() was held back during the write,
  // so the sheet takes the row out itself.
  m_members.removeIf([&](const QPair<QString, QString>& member) { return member.first == guestId; });
  redraw();
}

// --- the series dialog ---

AttendanceSeriesForm::AttendanceSeriesForm(QObject* parent) : QObject(parent) { reset(); }

void AttendanceSeriesForm::setTitle(const QString& title) {
  if (title == m_title) return;
  m_title = title;
  emit changed();
}

void AttendanceSeriesForm::setMode(const QString& mode) {
  if (mode == m_mode) return;
  // An unknown mode is ignored, as runAddSessions would write nothing for it.
  if (mode != QStringLiteral("single") && mode != QStringLiteral("weekly") && mode != QStringLiteral("monthly")) return;
  m_mode = mode;
  emit changed();
}

QVariantList AttendanceSeriesForm::weekdayList() const {
  QVariantList days;
  for (int day : m_weekdays) days.append(day);
  return days;
}

// Seven characters from Monday to Sunday: Monday and Wednesday (1 and 3) give "1010000". The index
// day - 1 stays in range because toggleWeekday admits only 1 to 7.
QString AttendanceSeriesForm::weekdayMask() const {
  QString mask(7, QLatin1Char('0'));
  for (int day : m_weekdays) mask[day - 1] = QLatin1Char('1');
  return mask;
}

// An invalid `now` stands for the current time; passing a valid one makes the result predictable.
void AttendanceSeriesForm::reset(const QDateTime& now) {
  m_title.clear();
  m_mode = QStringLiteral("single");
  m_start = now.isValid() ? now : QDateTime::currentDateTime();
  m_until = m_start.addSecs(kSeriesDays * 24 * 3600);
  m_weekdays.clear();
  emit changed();
}

// A date that doesn't exist, such as 31 April, leaves the start alone. The picked day begins at
// 00:00, whereas the start after reset() carries a time of day.
void AttendanceSeriesForm::pickStart(int year, int month, int day) {
  const QDate date(year, month, day);
  if (!date.isValid()) return;
  m_start = QDateTime(date, QTime(0, 0));
  // The end moves only when it would lie before the start: with an end on 26 March, a start on 1
  // May moves it to 24 July.
  if (m_until < m_start) m_until = m_start.addSecs(kSeriesDays * 24 * 3600);
  emit changed();
}

void AttendanceSeriesForm::pickUntil(int year, int month, int day) {
  const QDate date(year, month, day);
  if (!date.isValid()) return;
  // At 00:00 the picked day still belongs to a weekly series, whose later sessions are at 00:00
  // too and whose end is inclusive.
  m_until = QDateTime(date, QTime(0, 0));
  emit changed();
}

void AttendanceSeriesForm::toggleWeekday(int weekday) {
  // Other numbers would index outside the seven characters of weekdayMask.
  if (weekday < 1 || weekday > 7) return;
  // removeOne returns false when the day wasn't chosen, and then it is added. Sorting afterwards
  // keeps the days from Monday on, whatever the order of tapping.
  if (!m_weekdays.removeOne(weekday)) m_weekdays.append(weekday);
  std::sort(m_weekdays.begin(), m_weekdays.end());
  emit changed();
}

// The keys are the ones runAddSessions reads. A weekly series without a weekday would create
// nothing, so it counts as incomplete; the end and the weekdays go along in the other modes too.
QVariantMap AttendanceSeriesForm::submit() const {
  const QString title = m_title.trimmed();
  if (title.isEmpty()) return {};
  if (m_mode == QStringLiteral("weekly") && m_weekdays.isEmpty()) return {};
  return {{QStringLiteral("title"), title},
          {QStringLiteral("mode"), m_mode},
          {QStringLiteral("date"), m_start},
          {QStringLiteral("endDate"), m_until},
          {QStringLiteral("weekdays"), weekdayList()}};
}

// --- the settings ---

AttendanceSettingsForm::AttendanceSettingsForm(QObject* parent)
    : QObject(parent), m_roleRows({"key", "name", "selected"}) {}

// Needs a screen whose list has been loaded, otherwise the form keeps its former content. Without
// a source for the roles it opens with no roles to choose from.
void AttendanceSettingsForm::open(AttendanceScreenController* screen) {
  if (!screen || !screen->list()) return;
  const SpacePlacesSources sources = installedSpacePlaces();
  setUp(*screen->list(), sources.roles ? rolesByName(sources.roles(screen->spaceId())) : QList<rooms::SpaceRole>());
}

// The form edits its own copy, so the screen sees nothing of it until values() is handed to
// saveSettings. Taking the list and roles as arguments lets it be filled without an installed
// account.
void AttendanceSettingsForm::setUp(const AttendanceList& list, QList<rooms::SpaceRole> roles) {
  m_list = list;
  m_roles = std::move(roles);
  drawRoles();
  emit changed();
}

void AttendanceSettingsForm::setSelfCheckIn(bool on) {
  if (on == m_list.selfCheckIn) return;
  m_list.selfCheckIn = on;
  emit changed();
}

void AttendanceSettingsForm::setStatsPublic(bool on) {
  if (on == m_list.statsPublic) return;
  m_list.statsPublic = on;
  emit changed();
}

void AttendanceSettingsForm::setMinViewLevel(int level) {
  if (level == m_list.minViewLevel) return;
  m_list.minViewLevel = level;
  emit changed();
}

// A role switched off and on again moves to the end of the list, and attendanceSettingsChanged
// then counts that as a change.
void AttendanceSettingsForm::toggleRole(const QString& roleId) {
  if (m_list.allowedRoles.contains(roleId)) {
    m_list.allowedRoles.removeAll(roleId);
  } else {
    m_list.allowedRoles.append(roleId);
  }
  drawRoles();
  emit changed();
}

// The keys have to match those runSaveSettings reads.
QVariantMap AttendanceSettingsForm::values() const {
  return {{QStringLiteral("selfCheckIn"), m_list.selfCheckIn},
          {QStringLiteral("statsPublic"), m_list.statsPublic},
          {QStringLiteral("minViewLevel"), static_cast<int>(m_list.minViewLevel)},
          {QStringLiteral("allowedRoles"), QVariant(m_list.allowedRoles).toList()}};
}

// Shows the space's current roles. An allowed role that is no longer among them has no row, but
// stays in the list and is saved again.
void AttendanceSettingsForm::drawRoles() {
  QList<QVariantMap> rows;
  for (const rooms::SpaceRole& role : m_roles) {
    rows.append({{QStringLiteral("key"), role.id},
                 {QStringLiteral("name"), role.name},
                 {QStringLiteral("selected"), m_list.allowedRoles.contains(role.id)}});
  }
  m_roleRows.setRows(rows);
}

}  // namespace diz::plugins::attendance

#include "moc_attendance_screens.cpp"  // NOLINT(bugprone-suspicious-include): moc output
