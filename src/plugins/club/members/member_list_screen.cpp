/*
 * Drives two screens, the member list with its editor and CSV import, and the list's columns. Each
 * controller keeps a copy of the list found for its space and board; reload replaces that copy,
 * fills the row model and then signals the change. User actions check the copy, start a detached
 * coroutine with values of their own and let the service do the writing. After each wait the
 * coroutines check their lifetime guard before they touch the controller again. Errors are shown
 * as a snack.
 */
#include "plugins/club/members/member_list_screen.h"

#include "backend/base/detached_task.h"
#include "backend/composition/diz_backend.h"
#include "backend/state/room_state_access.h"
#include "backend/storage/preferences_store.h"
#include "plugins/club/members/member_list_service.h"
#include "plugins/framework/account_plugins.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"

#include <QPointer>

namespace diz::club {

namespace {

// Empty in normal use, when the system date counts; setting an empty function brings that back.
std::function<QDate()> g_today;

QDate memberToday() { return g_today ? g_today() : QDate::currentDate(); }

// The German text is what gets looked up, and params fill its {placeholders}. The literals hold
// umlauts and dashes, hence fromUtf8.
QString memberText(const char* german, const QVariantMap& params = {}) {
  return ui::I18n::translate(QString::fromUtf8(german), params);
}

// Null while no backend is installed, so callers test the pointer before each use.
backend::PreferencesStore* memberPreferences() {
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return plugins::AccountPlugins::of(backend::DizBackend::instance().graph()).preferences();
}

QString memberKindName(Spaltenart art) {
  switch (art) {
    case Spaltenart::zahl: return memberText("Zahl");
    case Spaltenart::datum: return memberText("Datum");
    case Spaltenart::jaNein: return memberText("Ja/Nein");
    case Spaltenart::auswahl: return memberText("Auswahl");
    case Spaltenart::text: break;
  }
  return memberText("Text");
}

// The result points into the given list, which must stay alive and unchanged as long as the
// pointer is used. An id whose column is gone gives null, the same as no id.
const MemberListColumn* memberColumnById(const QList<MemberListColumn>& columns, const std::optional<QString>& id) {
  if (!id) return nullptr;
  for (const MemberListColumn& column : columns) {
    if (column.id == *id) return &column;
  }
  return nullptr;
}

}  // namespace

MemberListService* memberListService() {
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return &MemberListService::of(backend::DizBackend::instance().graph());
}

void setMemberListTodayForTests(std::function<QDate()> todayFunction) { g_today = std::move(todayFunction); }

// Replaces every UTF-16 unit other than a-z and 0-9 after lower-casing: "Straße 1" as the fourth
// column becomes "stra_e_1" and, with three columns before it, "stra_e_1_3".
QString newMemberColumnId(const QString& label, qsizetype columnsBefore) {
  QString id = label.toLower();
  for (QChar& c : id) {
    const char16_t u = c.unicode();
    if (!((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))) c = QLatin1Char('_');
  }
  return id + QLatin1Char('_') + QString::number(columnsBefore);
}

// Makes the position in the list the stored position, 0 to n - 1, so that sortedColumns returns
// the same sequence later.
QList<MemberListColumn> renumberedColumns(QList<MemberListColumn> columns) {
  for (int i = 0; i < columns.size(); ++i) columns[i].order = i;
  return columns;
}

QString memberRowSubtitle(const MemberValues& entry, const MemberList& list, const MemberListColumn* sortColumn,
                          const QDate& day) {
  // Shows what the list is sorted by. A column "Eintritt" with "20.05.2000" on 19 May 2024 gives
  // "Eintritt: 20.05.2000 · 23 Jahre"; a date that cannot be read is shown without the years.
  if (sortColumn) {
    const QString value = entry.values.value(sortColumn->id);
    if (!value.isEmpty()) {
      QStringList parts{sortColumn->label + QStringLiteral(": ") + value};
      if (sortColumn->art == Spaltenart::datum) {
        if (const std::optional<int> years = fullYearsSince(parseMemberDate(value), day))
          parts.append(memberText("{zahl} Jahre", {{QStringLiteral("zahl"), *years}}));
      }
      return parts.join(QStringLiteral(" · "));
    }
  }
  // Without a sort column, or when the member has no value in it, the third column is used, as the
  // first two already make up the name.
  const QList<MemberListColumn> columns = list.sortedColumns();
  return columns.size() >= 3 ? entry.values.value(columns.at(2).id) : QString();
}

// --- the list -------------------------------------------------------------------------------

MemberListController::MemberListController(QObject* parent)
    : QObject(parent), m_rows({"key", "title", "badge", "subtitle", "linked"}) {
  if (backend::DizBackend::isInstalled()) {
    // Entries that arrive by sync or from this device's writes show on the next read.
    connect(&backend::DizBackend::instance().roomStateAccess(), &backend::RoomStateAccess::changed, this,
            &MemberListController::reload);
  }
}

MemberListController::~MemberListController() = default;

void MemberListController::setSpaceId(const QString& spaceId) {
  if (m_spaceId == spaceId) return;
  m_spaceId = spaceId;
  // The preference comes before reload, which sorts by the members it sets. Until both space and
  // board are known, reload finds no list and shows none.
  loadSortPreference();
  reload();
}

void MemberListController::setBoardId(const QString& boardId) {
  if (m_boardId == boardId) return;
  m_boardId = boardId;
  loadSortPreference();
  reload();
}

void MemberListController::setSearchText(const QString& text) {
  if (m_search == text) return;
  m_search = text;
  reload();
}

void MemberListController::loadSortPreference() {
  // Cleared first, so that a board without a stored sort does not take over the one of the board
  // shown before.
  m_sortColumn.reset();
  m_descending = false;
  backend::PreferencesStore* store = memberPreferences();
  if (!store || m_boardId.isEmpty()) return;
  if (const std::optional<QString> stored = store->getString(memberListSortPrefKey(m_boardId))) {
    const MemberSortChoice choice = memberSortFromPref(*stored);
    m_sortColumn = choice.columnId;
    m_descending = choice.descending;
  }
}

void MemberListController::reload() {
  MemberListService* service = memberListService();
  // Everything read earlier is dropped first, so a list that is no longer found leaves no members
  // behind for the editor or the export.
  m_list.reset();
  m_members.clear();
  if (service && !m_spaceId.isEmpty() && !m_boardId.isEmpty()) m_list = service->findBoard(m_spaceId, m_boardId);
  QList<QVariantMap> rows;
  if (m_list) {
    m_mayWrite = service->canWriteEntries(*m_list);
    // Holds all members in the service's order. Search and sort only shape the rows below; the
    // total, the editor and the export work on this list.
    m_members = service->loadEntries(*m_list);
    // Kept in a local because sortColumn points into it until the last row is built.
    const QList<MemberListColumn> columns = m_list->sortedColumns();
    const MemberListColumn* sortColumn = memberColumnById(columns, m_sortColumn);
    const QList<MemberValues> ordered =
        sortColumn ? sortMemberEntries(m_members, *sortColumn, m_descending) : m_members;
    // Read once, so all rows count their years to the same day even around midnight.
    const QDate day = memberToday();
    for (const MemberValues& member : ordered) {
      if (!memberMatchesSearch(member, m_search)) continue;
      QString name = MemberListService::displayName(member, *m_list);
      if (name.isEmpty()) name = member.id;
      const QString shown = MemberListService::displayName(member, *m_list);
      // The keys must equal the role names given to m_rows in the constructor. An empty display
      // name shows the id as title but "?" as badge, since the id's first letter would say nothing
      // about the person.
      rows.append({{QStringLiteral("key"), member.id},
                   {QStringLiteral("title"), name},
                   {QStringLiteral("badge"), shown.isEmpty() ? QStringLiteral("?") : shown.left(1).toUpper()},
                   {QStringLiteral("subtitle"), memberRowSubtitle(member, *m_list, sortColumn, day)},
                   {QStringLiteral("linked"), member.userId.has_value()}});
    }
    // Trimmed like the query in memberMatchesSearch: a search of blanks matches everybody and
    // therefore shows the plain count, not "40 von 40".
    const bool searching = !m_search.trimmed().isEmpty();
    m_countText = searching ? memberText("{n} von {gesamt}", {{QStringLiteral("n"), int(rows.size())},
                                                              {QStringLiteral("gesamt"), int(m_members.size())}})
                            : memberText("{n} Mitglieder", {{QStringLiteral("n"), int(m_members.size())}});
    m_emptyText = m_members.isEmpty()
                      ? memberText("Noch niemand eingetragen. Einzeln anlegen — oder eine vorhandene Liste einlesen.")
                      : memberText("Niemand passt zur Suche.");
  } else {
    m_mayWrite = false;
    m_countText.clear();
    m_emptyText = memberText("Diese Liste gibt es nicht mehr.");
  }
  // The rows are in place before the signal, so whoever reacts to it reads the new state.
  m_rows.setRows(rows);
  emit changed();
}

QString MemberListController::sortLook() const {
  // A chosen column that has since been deleted counts as no sort, in line with reload, which then
  // keeps the default order.
  if (!m_list || !memberColumnById(m_list->columns, m_sortColumn)) return QStringLiteral("none");
  return m_descending ? QStringLiteral("down") : QStringLiteral("up");
}

QVariantList MemberListController::sortItems() const {
  QVariantList items;
  if (!m_list) return items;
  const MemberListColumn* active = memberColumnById(m_list->columns, m_sortColumn);
  for (const MemberListColumn& column : m_list->sortedColumns()) {
    const bool date = column.art == Spaltenart::datum;
    // Two entries per column, ascending first. Dates get their own wording, where ascending means
    // the oldest first.
    for (const bool descending : {false, true}) {
      const char* pattern = date ? (descending ? "{spalte}: neueste zuerst" : "{spalte}: älteste zuerst")
                                 : (descending ? "{spalte}: absteigend" : "{spalte}: aufsteigend");
      items.append(
          QVariantMap{{QStringLiteral("label"), memberText(pattern, {{QStringLiteral("spalte"), column.label}})},
                      {QStringLiteral("columnId"), column.id},
                      {QStringLiteral("descending"), descending},
                      {QStringLiteral("active"), active && active->id == column.id && m_descending == descending}});
    }
  }
  return items;
}

void MemberListController::chooseSort(const QString& columnId, bool descending) {
  // An empty id returns to the default order. That order has no direction, so descending is
  // dropped with it and the stored text is "|auf".
  m_sortColumn = columnId.isEmpty() ? std::nullopt : std::optional<QString>(columnId);
  m_descending = m_sortColumn && descending;
  reload();
  if (backend::PreferencesStore* store = memberPreferences())
    store->setString(memberListSortPrefKey(m_boardId), memberSortPrefText({m_sortColumn, m_descending}));
}

// Exports every member whatever the search or the chosen sort, because m_members is neither
// filtered nor reordered.
QString MemberListController::exportCsv() const {
  if (!m_list) return {};
  return buildMemberListCsv(*m_list, m_members);
}

QString MemberListController::editorTitle() const {
  return m_editing ? memberText("Mitglied") : memberText("Neues Mitglied");
}

void MemberListController::openEditor(const QString& entryId) {
  if (!m_list || !m_mayWrite) return;
  m_editing.reset();
  // Takes a copy, so a reload while the editor is open does not change the entry being edited.
  for (const MemberValues& member : m_members) {
    if (member.id == entryId) m_editing = member;
  }
  // An empty id means a new member; any other id has to be found, and one that has vanished
  // meanwhile opens nothing.
  if (!entryId.isEmpty() && !m_editing) return;
  m_editorFields.clear();
  for (const MemberListColumn& column : m_list->sortedColumns()) {
    m_editorFields.append(
        QVariantMap{{QStringLiteral("id"), column.id},
                    {QStringLiteral("label"), column.label},
                    {QStringLiteral("value"), m_editing ? m_editing->values.value(column.id) : QString()},
                    {QStringLiteral("number"), column.art == Spaltenart::zahl}});
  }
  // The fields are announced before the editor opens, so it opens with the right contents.
  emit editorChanged();
  emit editorOpened();
}

void MemberListController::saveEditor(const QVariantMap& texts) {
  // m_saving holds back a second tap while a write is under way, which could otherwise create the
  // member twice.
  if (!m_list || m_saving) return;
  QMap<QString, QString> values;
  for (const MemberListColumn& column : m_list->sortedColumns()) {
    const QString text = texts.value(column.id).toString().trimmed();
    // Emptied fields are left out, and as runSave replaces the whole map, clearing a field removes
    // its value.
    if (!text.isEmpty()) values.insert(column.id, text);
  }
  if (values.isEmpty()) {
    ui::showSnack(QPointer<QObject>(this), memberText("Ohne Angaben lässt sich niemand eintragen."));
    return;
  }
  // The coroutine gets its own list and entry; a reload during the write replaces the members here
  // without affecting it.
  backend::startDetached(runSave(*m_list, m_editing, std::move(values)));
}

QCoro::Task<void> MemberListController::runSave(MemberList list, std::optional<MemberValues> entry,
                                                QMap<QString, QString> values) {
  MemberListService* service = memberListService();
  if (!service) co_return;
  if (entry) {
    // Only the values are exchanged; id, list id and linked account stay as they were loaded.
    entry->values = std::move(values);
    co_await finishEditorWrite(service->saveEntry(std::move(list), std::move(*entry)));
  } else {
    // finishEditorWrite takes a task without a result, so this small coroutine awaits createEntry
    // and drops what it returns. Everything comes in as a parameter, which the coroutine keeps
    // itself, and not as a capture, which would live only as long as the lambda.
    co_await finishEditorWrite([](MemberListService* s, MemberList l, QMap<QString, QString> v) -> QCoro::Task<void> {
      co_await s->createEntry(std::move(l), std::move(v));
    }(service, std::move(list), std::move(values)));
  }
}

void MemberListController::deleteEditorEntry() {
  // A new, unsaved member has nothing to delete, hence the test of m_editing.
  if (!m_list || !m_editing || m_saving) return;
  backend::startDetached(runDelete(*m_list, *m_editing));
}

QCoro::Task<void> MemberListController::runDelete(MemberList list, MemberValues entry) {
  MemberListService* service = memberListService();
  if (!service) co_return;
  co_await finishEditorWrite(service->deleteEntry(std::move(list), std::move(entry)));
}

// Shared ending of save, create and delete. On failure the editor stays open and m_saving is
// released, so the user can try again with the text still there; on success the rows are renewed
// before the editor closes.
QCoro::Task<void> MemberListController::finishEditorWrite(QCoro::Task<void> write) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_saving = true;
  emit editorChanged();
  std::exception_ptr failure;
  try {
    co_await std::move(write);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // Kept for later because showing it uses this object, and that has to wait for the guard's
    // check.
    failure = std::current_exception();
  }
  guard.check();
  m_saving = false;
  emit editorChanged();
  if (failure) {
    ui::showErrorSnack(QPointer<QObject>(this), failure);
    co_return;
  }
  reload();
  emit editorClosed();
}

// --- the import -----------------------------------------------------------------------------

void MemberListController::openImportFile(const QUrl& file) {
  // Only a file URL has a local path; any other one is passed on as its full text.
  const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
  if (path.isEmpty() || !m_list) return;
  try {
    startImport(readMemberCsvFile(path));
  } catch (...) {
    ui::showErrorSnack(QPointer<QObject>(this), std::current_exception());
  }
}

void MemberListController::startImport(CsvRows rows) {
  if (!m_list) return;
  // One heading row and one data row are the least that makes sense. Blank rows no longer count
  // here, as the parser has dropped them.
  if (rows.size() < 2) {
    ui::showSnack(QPointer<QObject>(this), memberText("In der Datei stehen keine Daten."));
    return;
  }
  m_importRows = std::move(rows);
  // The mapping starts from the headings, so a file exported from this list comes in fully mapped;
  // the user can still change each column.
  m_mapping = autoMapMemberColumns(m_importRows, m_list->sortedColumns());
  m_headingRow = true;
  m_importing = false;
  m_importProgress.clear();
  emit importChanged();
  emit importOpened();
}

QVariantList MemberListController::importCards() const {
  QVariantList cards;
  if (!m_list || m_importRows.isEmpty()) return cards;
  const QList<MemberListColumn> columns = m_list->sortedColumns();
  const QStringList& first = m_importRows.first();
  for (int j = 0; j < first.size(); ++j) {
    const QString heading = first.at(j);
    const QString title = m_headingRow && !heading.trimmed().isEmpty()
                              ? heading
                              : memberText("Spalte {n}", {{QStringLiteral("n"), j + 1}});
    QStringList samples;
    // Up to three filled cells from below the heading, or from the first row when that holds data.
    // Blank ones are passed over, so a sparsely filled column still shows examples.
    for (qsizetype r = m_headingRow ? 1 : 0; r < m_importRows.size() && samples.size() < 3; ++r) {
      const QString cell = m_importRows.at(r).value(j).trimmed();
      if (!cell.isEmpty()) samples.append(cell);
    }
    int choice = 0;
    for (int c = 0; c < columns.size(); ++c) {
      // Choice 0 stands for skipping and c + 1 for list column c: a file column mapped to the
      // second list column has choice 2. importChoices and mapImportColumn count the same way and
      // have to change together with this.
      if (m_mapping.value(j) == columns.at(c).id) choice = c + 1;
    }
    cards.append(QVariantMap{{QStringLiteral("index"), j},
                             {QStringLiteral("title"), title},
                             {QStringLiteral("samples"), samples.join(QStringLiteral(" · "))},
                             {QStringLiteral("choice"), choice}});
  }
  return cards;
}

QStringList MemberListController::importChoices() const {
  // The skip entry must stay first, as its index 0 is the choice that removes a mapping.
  QStringList choices{memberText("— überspringen —")};
  if (m_list) {
    for (const MemberListColumn& column : m_list->sortedColumns()) choices.append(column.label);
  }
  return choices;
}

void MemberListController::setHeadingRow(bool on) {
  if (m_headingRow == on) return;
  // The mapping is left alone; the switch affects titles, samples, the row count and where the
  // import starts.
  m_headingRow = on;
  emit importChanged();
}

QString MemberListController::importButtonText() const {
  if (m_mapping.isEmpty()) return memberText("Erst Spalten zuordnen");
  // The heading is no member: 41 rows with a heading announce 40, without one 41.
  const int rows = int(m_importRows.size()) - (m_headingRow ? 1 : 0);
  return memberText("{n} Zeilen übernehmen", {{QStringLiteral("n"), rows}});
}

void MemberListController::mapImportColumn(int fileColumn, int choice) {
  if (!m_list) return;
  const QList<MemberListColumn> columns = m_list->sortedColumns();
  if (choice <= 0 || choice > columns.size()) {
    m_mapping.remove(fileColumn);
  } else {
    const QString id = columns.at(choice - 1).id;
    for (auto it = m_mapping.begin(); it != m_mapping.end();) {
      // A list column takes its values from one file column. If column 0 held this id and column 3
      // now gets it, column 0 goes back to skipped. erase already returns the next position, so
      // the loop header must not advance as well.
      it = it.value() == id ? m_mapping.erase(it) : std::next(it);
    }
    m_mapping.insert(fileColumn, id);
  }
  emit importChanged();
}

void MemberListController::runImport() {
  if (!m_list || !importReady()) return;
  // Copies again, so a new mapping or another file chosen meanwhile does not reach the running
  // import.
  backend::startDetached(runImportRows(*m_list, m_importRows, m_mapping, m_headingRow));
}

void MemberListController::setImportProgress(int done, int total) {
  m_importProgress = memberText("{i} von {n} …", {{QStringLiteral("i"), done}, {QStringLiteral("n"), total}});
  emit importChanged();
}

QCoro::Task<void> MemberListController::runImportRows(MemberList list, CsvRows rows, QMap<int, QString> mapping,
                                                      bool heading) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  MemberListService* service = memberListService();
  if (!service) co_return;
  m_importing = true;
  // Counted before the rows are moved into the service call, after which their size can no longer
  // be relied on.
  setImportProgress(0, int(rows.size()) - (heading ? 1 : 0));
  std::exception_ptr failure;
  int made = 0;
  // The service calls back while the import runs, possibly after this controller is gone; the
  // pointer is null then and the step is skipped.
  const QPointer<MemberListController> self(this);
  try {
    made =
        co_await service->importRows(list, std::move(rows), std::move(mapping), heading, [self](int done, int total) {
          if (self) self->setImportProgress(done, total);
        });
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  // Stands before the first use of a member after the wait. Flag and progress are cleared for
  // success and failure alike, or the screen would go on showing a running import.
  guard.check();
  m_importing = false;
  m_importProgress.clear();
  emit importChanged();
  if (failure) {
    ui::showErrorSnack(QPointer<QObject>(this), failure);
    co_return;
  }
  // With nothing taken over there is nothing new to load or announce, but importFinished still
  // reports the 0.
  if (made > 0) {
    reload();
    ui::showSnack(QPointer<QObject>(this), memberText("{n} Mitglieder übernommen.", {{QStringLiteral("n"), made}}));
  }
  emit importFinished(made);
}

// --- the columns ----------------------------------------------------------------------------

MemberColumnsController::MemberColumnsController(QObject* parent)
    : QObject(parent), m_columns({"key", "label", "kindName", "kind", "first"}) {}

MemberColumnsController::~MemberColumnsController() = default;

void MemberColumnsController::setSpaceId(const QString& spaceId) {
  if (m_spaceId == spaceId) return;
  m_spaceId = spaceId;
  reload();
}

void MemberColumnsController::setBoardId(const QString& boardId) {
  if (m_boardId == boardId) return;
  m_boardId = boardId;
  reload();
}

void MemberColumnsController::reload() {
  MemberListService* service = memberListService();
  m_list.reset();
  if (service && !m_spaceId.isEmpty() && !m_boardId.isEmpty()) m_list = service->findBoard(m_spaceId, m_boardId);
  // Without a list the rows are emptied, so no columns of the board shown before remain.
  show(m_list ? m_list->sortedColumns() : QList<MemberListColumn>{});
}

void MemberColumnsController::show(const QList<MemberListColumn>& columns) {
  QList<QVariantMap> rows;
  for (const MemberListColumn& column : columns) {
    // "first" is worked out before the row is added, so it is true just for the row that finds the
    // list empty. "kind" is the stored name, "kindName" the translated one.
    rows.append({{QStringLiteral("key"), column.id},
                 {QStringLiteral("label"), column.label},
                 {QStringLiteral("kindName"), memberKindName(column.art)},
                 {QStringLiteral("kind"), spaltenartName(column.art)},
                 {QStringLiteral("first"), rows.isEmpty()}});
  }
  m_columns.setRows(rows);
  emit changed();
}

void MemberColumnsController::addColumn(const QString& label) {
  const QString name = label.trimmed();
  if (!m_list || name.isEmpty()) return;
  QList<MemberListColumn> columns = m_list->sortedColumns();
  // The size is read before the new column is added: with three columns, "Telefon" gets the id
  // "telefon_3" and position 3. New columns start as text.
  columns.append({newMemberColumnId(name, columns.size()), name, Spaltenart::text, int(columns.size()), {}});
  backend::startDetached(saveColumns(std::move(columns)));
}

void MemberColumnsController::renameColumn(const QString& columnId, const QString& label) {
  const QString name = label.trimmed();
  if (!m_list || name.isEmpty()) return;
  QList<MemberListColumn> columns = m_list->sortedColumns();
  for (MemberListColumn& column : columns) {
    // The id stays although it was built from the old label, because the members' values are
    // stored under it.
    if (column.id == columnId) column.label = name;
  }
  backend::startDetached(saveColumns(std::move(columns)));
}

void MemberColumnsController::moveUp(int index) {
  if (!m_list) return;
  QList<MemberListColumn> columns = m_list->sortedColumns();
  // The index counts in the sorted order, the one show puts on the screen. The first column has no
  // place above it.
  if (index <= 0 || index >= columns.size()) return;
  columns.move(index, index - 1);
  backend::startDetached(saveColumns(std::move(columns)));
}

void MemberColumnsController::deleteColumn(int index) {
  if (!m_list) return;
  QList<MemberListColumn> columns = m_list->sortedColumns();
  if (index < 0 || index >= columns.size()) return;
  // Takes away the column's definition only; this method changes no member, so values under its id
  // are not removed here.
  columns.removeAt(index);
  backend::startDetached(saveColumns(std::move(columns)));
}

QCoro::Task<void> MemberColumnsController::saveColumns(QList<MemberListColumn> columns) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  MemberListService* service = memberListService();
  if (!service || !m_list) co_return;
  // Needed after a move or a removal: positions 0, 1, 2 with the last column moved up read 0, 2,
  // 1, and sortedColumns would put it back where it was.
  columns = renumberedColumns(std::move(columns));
  // The list as the room holds it now: a rename or another manager's change meanwhile stays.
  const MemberList stored = service->findBoard(m_spaceId, m_list->id).value_or(*m_list);
  // Name and channel come from the list just looked up, the columns from this screen. The new
  // columns are shown before the write is finished, so the screen follows the user at once.
  m_list = stored.copyWith(std::nullopt, std::nullopt, columns);
  show(columns);
  std::exception_ptr failure;
  try {
    co_await service->save(m_spaceId, *m_list);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  if (failure) {
    ui::showErrorSnack(QPointer<QObject>(this), failure);
    // Takes back the columns shown in advance by reading the service's list again; saved is not
    // sent in this case.
    reload();
    co_return;
  }
  emit saved();
}

}  // namespace diz::club
