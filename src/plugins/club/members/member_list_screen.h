#pragma once

// The screens of one member list over the account's MemberListService: the list with its search,
// count, sort and rows (MemberListController, MemberListScreen.qml on the page "mitglieder.board"),
// the entry editor, the CSV import with its column mapping and the export's text, and the
// columns editor (MemberColumnsController, MemberListSettingsSheet.qml). Every build reads the
// list and its entries from the state cache; member values, labels and names are plain text.

#include "backend/base/lifetime_token.h"
#include "plugins/club/members/member_cells.h"
#include "plugins/club/members/member_csv.h"
#include "plugins/club/members/member_list_records.h"
#include "plugins/framework/screens/keyed_row_model.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <functional>
#include <optional>

namespace diz::club {

class MemberListService;

// Which account's service the screens use (a test may set its own), and the day ages count to.
MemberListService* memberListService();
void setMemberListTodayForTests(std::function<QDate()> today);

// A new column's id: the label in lower case with every character but a-z and 0-9 as "_", then
// "_" and the number of columns before it.
QString newMemberColumnId(const QString& label, qsizetype columnsBefore);
// The columns renumbered 0 … n−1 in the given order.
QList<MemberListColumn> renumberedColumns(QList<MemberListColumn> columns);
// A member row's subtitle: the third column's value by default; with a sort column holding a
// value, its label, ": ", the value and for a date with a known age "{zahl} Jahre".
QString memberRowSubtitle(const MemberValues& entry, const MemberList& list, const MemberListColumn* sortColumn,
                          const QDate& today);

class MemberListController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(QString boardId READ boardId WRITE setBoardId NOTIFY changed)
  Q_PROPERTY(bool found READ found NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString channelId READ channelId NOTIFY changed)
  Q_PROPERTY(bool mayWrite READ mayWrite NOTIFY changed)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
  Q_PROPERTY(QString countText READ countText NOTIFY changed)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
  // "none", "up" or "down".
  Q_PROPERTY(QString sortLook READ sortLook NOTIFY changed)
  // Per member: "key", "title", "badge", "subtitle", "linked".
  Q_PROPERTY(diz::plugins::KeyedRowModel* rows READ rows CONSTANT)
  // The sort sheet's items after "Name (Vorgabe)": {"label", "columnId", "descending", "active"}.
  Q_PROPERTY(QVariantList sortItems READ sortItems NOTIFY changed)
  Q_PROPERTY(bool defaultSort READ defaultSort NOTIFY changed)
  // The open editor: its title, whether the member is new, and one field per column
  // {"id", "label", "value", "number"}.
  Q_PROPERTY(QString editorTitle READ editorTitle NOTIFY editorChanged)
  Q_PROPERTY(bool editorIsNew READ editorIsNew NOTIFY editorChanged)
  Q_PROPERTY(QVariantList editorFields READ editorFields NOTIFY editorChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY editorChanged)
  // The import: the file's cards {"index", "title", "samples", "choice"} (choice: the index in
  // importChoices, 0 for "— überspringen —"), the drop-down's labels, the heading flag, the
  // button's text and whether it may run, and the progress while running.
  Q_PROPERTY(QVariantList importCards READ importCards NOTIFY importChanged)
  Q_PROPERTY(QStringList importChoices READ importChoices NOTIFY importChanged)
  Q_PROPERTY(bool headingRow READ headingRow WRITE setHeadingRow NOTIFY importChanged)
  Q_PROPERTY(QString importButtonText READ importButtonText NOTIFY importChanged)
  Q_PROPERTY(bool importReady READ importReady NOTIFY importChanged)
  Q_PROPERTY(bool importing READ importing NOTIFY importChanged)
  Q_PROPERTY(QString importProgress READ importProgress NOTIFY importChanged)

 public:
  explicit MemberListController(QObject* parent = nullptr);
  ~MemberListController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString boardId() const { return m_boardId; }
  void setBoardId(const QString& boardId);
  bool found() const { return m_list.has_value(); }
  QString title() const { return m_list ? m_list->name : QString(); }
  QString channelId() const { return m_list ? m_list->targetId : QString(); }
  bool mayWrite() const { return m_mayWrite; }
  QString searchText() const { return m_search; }
  void setSearchText(const QString& text);
  QString countText() const { return m_countText; }
  QString emptyText() const { return m_emptyText; }
  QString sortLook() const;
  plugins::KeyedRowModel* rows() { return &m_rows; }
  QVariantList sortItems() const;
  bool defaultSort() const { return !m_sortColumn; }
  QString editorTitle() const;
  bool editorIsNew() const { return !m_editing; }
  QVariantList editorFields() const { return m_editorFields; }
  bool saving() const { return m_saving; }
  QVariantList importCards() const;
  QStringList importChoices() const;
  bool headingRow() const { return m_headingRow; }
  void setHeadingRow(bool on);
  QString importButtonText() const;
  bool importReady() const { return !m_mapping.isEmpty() && !m_importing; }
  bool importing() const { return m_importing; }
  QString importProgress() const { return m_importProgress; }

  // Reads the list and its entries again.
  Q_INVOKABLE void reload();
  // The sort sheet's choice: a column id with its direction, or "" for the name order; stored.
  Q_INVOKABLE void chooseSort(const QString& columnId, bool descending);
  // The export dialog's text.
  Q_INVOKABLE QString exportCsv() const;
  // Opens the editor for a member ("" for a new one): editorOpened().
  Q_INVOKABLE void openEditor(const QString& entryId);
  // "Sichern" with the fields' texts by column id: editorClosed() once written.
  Q_INVOKABLE void saveEditor(const QVariantMap& texts);
  // The delete question's "Löschen": editorClosed() once the tombstone is written.
  Q_INVOKABLE void deleteEditorEntry();
  // The file the dialog gave: importOpened() with its rows, or a snack.
  Q_INVOKABLE void openImportFile(const QUrl& file);
  Q_INVOKABLE void mapImportColumn(int fileColumn, int choice);
  // "{n} Zeilen übernehmen": importFinished(n) once every row is written.
  Q_INVOKABLE void runImport();

  // The import's rows as the file gave them (tests and the flow use it without a dialog).
  void startImport(CsvRows rows);
  const QMap<int, QString>& importMapping() const { return m_mapping; }

 signals:
  void changed();
  void editorChanged();
  void editorOpened();
  void editorClosed();
  void importChanged();
  void importOpened();
  void importFinished(int count);

 private:
  QCoro::Task<void> runSave(MemberList list, std::optional<MemberValues> entry, QMap<QString, QString> values);
  QCoro::Task<void> runDelete(MemberList list, MemberValues entry);
  // The editor's write: busy meanwhile, then closed and read again, or the failure in a snack.
  QCoro::Task<void> finishEditorWrite(QCoro::Task<void> write);
  QCoro::Task<void> runImportRows(MemberList list, CsvRows rows, QMap<int, QString> mapping, bool heading);
  void loadSortPreference();
  void setImportProgress(int done, int total);

  QString m_spaceId;
  QString m_boardId;
  std::optional<MemberList> m_list;
  QList<MemberValues> m_members;
  bool m_mayWrite = false;
  QString m_search;
  std::optional<QString> m_sortColumn;
  bool m_descending = false;
  QString m_countText;
  QString m_emptyText;
  plugins::KeyedRowModel m_rows;
  std::optional<MemberValues> m_editing;
  QVariantList m_editorFields;
  bool m_saving = false;
  CsvRows m_importRows;
  QMap<int, QString> m_mapping;
  bool m_headingRow = true;
  bool m_importing = false;
  QString m_importProgress;
  backend::LifetimeToken m_lifetime{"MemberListController"};
};

// The columns editor of one list: rows of the stored columns, each change applied to the config
// as the room holds it at that moment (only the columns replaced) and written; a failed write
// shows its text and the stored columns again.
class MemberColumnsController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(QString boardId READ boardId WRITE setBoardId NOTIFY changed)
  Q_PROPERTY(bool found READ found NOTIFY changed)
  // Per column: "key", "label", "kindName", "kind", "first".
  Q_PROPERTY(diz::plugins::KeyedRowModel* columns READ columns CONSTANT)

 public:
  explicit MemberColumnsController(QObject* parent = nullptr);
  ~MemberColumnsController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString boardId() const { return m_boardId; }
  void setBoardId(const QString& boardId);
  bool found() const { return m_list.has_value(); }
  plugins::KeyedRowModel* columns() { return &m_columns; }

  Q_INVOKABLE void reload();
  Q_INVOKABLE void addColumn(const QString& label);
  Q_INVOKABLE void renameColumn(const QString& columnId, const QString& label);
  Q_INVOKABLE void moveUp(int index);
  Q_INVOKABLE void deleteColumn(int index);

  // What a change leaves: the new ordered columns, renumbered, shown and written (tests).
  QCoro::Task<void> saveColumns(QList<MemberListColumn> columns);

 signals:
  void changed();
  void saved();

 private:
  void show(const QList<MemberListColumn>& columns);

  QString m_spaceId;
  QString m_boardId;
  std::optional<MemberList> m_list;
  plugins::KeyedRowModel m_columns;
  backend::LifetimeToken m_lifetime{"MemberColumnsController"};
};

}  // namespace diz::club
