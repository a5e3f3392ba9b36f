#pragma once

// The kanban screens over the account's KanbanService: the boards of a space with their create
// and delete flows (KanbanBoardListController), one board with its columns, cards, labels and the
// drag and drop of cards (KanbanBoardController), and one card in its editor
// (KanbanCardEditorController). Each screen reads the room's full state and opens its vault ring
// first; a room the mirror does not know, or a failed load, shows its text instead of loading.

#include "backend/base/lifetime_token.h"
#include "chat/view/messages/attachment_opening.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/kanban/kanban_board_rules.h"
#include "plugins/kanban/kanban_records.h"
#include "plugins/kanban/kanban_screen_ids.h"
#include "plugins/kanban/kanban_workload.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

// After Qt's headers: moc cannot parse <coroutine> when it comes first.

namespace diz::kanban {

class KanbanService;

// The signed-in account's service; none without one.
KanbanService* kanbanService();

class KanbanBoardListController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool canManage READ canManage NOTIFY changed)
  // Per board: "key", "name", "subtitle".
  Q_PROPERTY(diz::plugins::KeyedRowModel* boards READ boards CONSTANT)
  // The create dialog's choices, each {"id", "name"}.
  Q_PROPERTY(QVariantList channels READ channels NOTIFY changed)
  Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)

 public:
  explicit KanbanBoardListController(QObject* parent = nullptr);
  ~KanbanBoardListController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool loading() const { return m_loading; }
  bool canManage() const { return m_canManage; }
  plugins::KeyedRowModel* boards() { return &m_boards; }
  QVariantList channels() const { return m_channels; }
  QVariantList sections() const { return m_sections; }

  // The target a kind starts with: the first entry of its list, else the one given.
  Q_INVOKABLE QString targetFor(bool section, const QString& current) const;
  // "Erstellen": created() once the board and its default columns are written; a failure keeps
  // the dialog with its input. A blank name does nothing.
  Q_INVOKABLE void create(const QString& name, bool section, const QString& targetId);
  Q_INVOKABLE void remove(const QString& boardId);
  Q_INVOKABLE void reload();

  // The flows, awaitable for tests.
  QCoro::Task<bool> runCreate(QString name, bool section, QString targetId);
  QCoro::Task<bool> runRemove(QString boardId);
  QCoro::Task<void> load();

 signals:
  void changed();
  void created();

 private:
  QString m_spaceId;
  bool m_loading = true;
  bool m_canManage = false;
  bool m_creating = false;
  plugins::KeyedRowModel m_boards;
  QVariantList m_channels;
  QVariantList m_sections;
  backend::LifetimeToken m_lifetime{"KanbanBoardListController"};
};

class KanbanBoardController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(QString boardId READ boardId WRITE setBoardId NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // The room unknown or the load failed: the text shown in place of the board.
  Q_PROPERTY(QString problem READ problem NOTIFY changed)
  Q_PROPERTY(bool canManage READ canManage NOTIFY changed)
  // Per column: "key", "name", "colour", "count", "cards" (each {"id", "title", "labels" (each
  // {"name", "colour"}), "estimate", "due"}).
  Q_PROPERTY(diz::plugins::KeyedRowModel* columns READ columns CONSTANT)
  // The board's labels, each {"id", "name", "colour"}.
  Q_PROPERTY(QVariantList labels READ labelRows NOTIFY changed)
  Q_PROPERTY(QString draggedCardId READ draggedCardId WRITE setDraggedCardId NOTIFY draggedChanged)
  Q_PROPERTY(QVariantList columnColours READ columnColours CONSTANT)
  Q_PROPERTY(QVariantList labelColours READ labelColours CONSTANT)
  // The choices' German names beside the colours above.
  Q_PROPERTY(QStringList columnColourNames READ columnColourNames CONSTANT)
  Q_PROPERTY(QStringList labelColourNames READ labelColourNames CONSTANT)

 public:
  explicit KanbanBoardController(QObject* parent = nullptr);
  ~KanbanBoardController() override;

  QString spaceId() const { return m_roomId; }
  void setSpaceId(const QString& roomId);
  QString boardId() const { return m_boardId; }
  void setBoardId(const QString& boardId);
  bool loading() const { return m_loading; }
  QString problem() const { return m_problem; }
  bool canManage() const;
  plugins::KeyedRowModel* columns() { return &m_columnRows; }
  QVariantList labelRows() const;
  QString draggedCardId() const { return m_dragged; }
  void setDraggedCardId(const QString& cardId);
  static QVariantList columnColours();
  static QVariantList labelColours();
  static QStringList columnColourNames() { return kanbanColumnColourNames(); }
  static QStringList labelColourNames() { return kanbanLabelColourNames(); }

  const QList<KanbanCard>& cards() const { return m_cards; }
  const QList<KanbanColumn>& columnList() const { return m_columns; }
  const QList<KanbanLabel>& labelList() const { return m_labels; }

  // Whether the column takes the card now being dragged.
  Q_INVOKABLE bool accepts(const QString& cardId, const QString& columnId) const;
  // A card dropped on a column: shown there at once, then written; a failed write puts the
  // cards back and shows the error on red.
  Q_INVOKABLE void dropCard(const QString& cardId, const QString& columnId);
  // The dialogs: a blank name does nothing; cardAdded() / columnAdded() close them once written.
  Q_INVOKABLE void addCard(const QString& columnId, const QString& title);
  Q_INVOKABLE void addColumn(const QString& name, const QColor& colour);
  // On yes of "Spalte löschen": the reload follows a second later.
  Q_INVOKABLE void deleteColumn(const QString& columnId);
  // The label sheet: labelsChanged() once written (a failure keeps the sheet's form), then the
  // board reads again.
  Q_INVOKABLE void addLabel(const QString& name, const QColor& colour);
  Q_INVOKABLE void deleteLabel(const QString& labelId);
  Q_INVOKABLE void reload();
  // "Auslastung": the board's workload page as a new page, with "roomId" and "boardId".
  Q_INVOKABLE void openWorkload();

  // The flows, awaitable for tests.
  QCoro::Task<void> runReload();
  QCoro::Task<bool> runDrop(QString cardId, QString columnId);
  QCoro::Task<bool> runAddCard(QString columnId, QString title);
  QCoro::Task<bool> runAddColumn(QString name, quint32 colour);
  QCoro::Task<bool> runDeleteColumn(QString columnId);
  QCoro::Task<bool> runAddLabel(QString name, quint32 colour);
  QCoro::Task<bool> runDeleteLabel(QString labelId);
  // Completed reloads so far.
  int reloads() const { return m_reloads; }

 signals:
  void changed();
  void draggedChanged();
  void cardAdded();
  void columnAdded();
  void labelsChanged();

 private:
  void start();
  void rebuild();
  // Runs a write; a failure shows its user text in the snack bar and gives false.
  QCoro::Task<bool> reported(std::function<QCoro::Task<void>()> action);

  QString m_roomId;
  QString m_boardId;
  bool m_loading = true;
  bool m_started = false;
  int m_reloads = 0;
  QString m_problem;
  QString m_dragged;
  QList<KanbanColumn> m_columns;
  QList<KanbanCard> m_cards;
  QList<KanbanLabel> m_labels;
  plugins::KeyedRowModel m_columnRows;
  KanbanBoardRows m_boardRows;
  backend::LifetimeToken m_lifetime{"KanbanBoardController"};
};

class KanbanCardEditorController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY changed)
  Q_PROPERTY(QString cardId READ cardId WRITE setCardId NOTIFY changed)
  Q_PROPERTY(QString boardId READ boardId WRITE setBoardId NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool notFound READ notFound NOTIFY changed)
  Q_PROPERTY(QString problem READ problem NOTIFY changed)
  Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
  Q_PROPERTY(bool moderator READ moderator NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)
  Q_PROPERTY(bool uploading READ uploading NOTIFY changed)
  // A text field was edited since the load or the last save.
  Q_PROPERTY(bool edited READ edited WRITE setEdited NOTIFY changed)
  // The fields as loaded (opened() tells the fields to take them).
  Q_PROPERTY(QString initialTitle READ initialTitle NOTIFY opened)
  Q_PROPERTY(QString initialDescription READ initialDescription NOTIFY opened)
  Q_PROPERTY(QString initialEstimate READ initialEstimate NOTIFY opened)
  // The card the screen holds.
  Q_PROPERTY(QString cardTitle READ cardTitle NOTIFY changed)
  Q_PROPERTY(QString columnId READ columnId NOTIFY changed)
  Q_PROPERTY(QString columnName READ columnName NOTIFY changed)
  Q_PROPERTY(QColor columnColour READ columnColour NOTIFY changed)
  // Each {"id", "name", "colour"}, in the board's order.
  Q_PROPERTY(QVariantList columnChoices READ columnChoices NOTIFY changed)
  Q_PROPERTY(bool hasDueDate READ hasDueDate NOTIFY changed)
  // "dd.MM.yyyy", else "Kein Datum".
  Q_PROPERTY(QString dueText READ dueText NOTIFY changed)
  // The picker's initial day ("yyyy-MM-dd"): the due date, else today.
  Q_PROPERTY(QString dueInitialDay READ dueInitialDay NOTIFY changed)
  Q_PROPERTY(QString firstDueDay READ firstDueDay CONSTANT)
  Q_PROPERTY(QString lastDueDay READ lastDueDay CONSTANT)
  // Each {"id", "name", "colour", "selected"}.
  Q_PROPERTY(QVariantList labelChips READ labelChips NOTIFY changed)
  // Each {"eventId", "name", "image"}.
  Q_PROPERTY(QVariantList attachments READ attachments NOTIFY changed)
  Q_PROPERTY(QString createdBy READ createdBy NOTIFY changed)
  Q_PROPERTY(QString createdText READ createdText NOTIFY changed)

 public:
  explicit KanbanCardEditorController(QObject* parent = nullptr);
  ~KanbanCardEditorController() override;

  QString roomId() const { return m_roomId; }
  void setRoomId(const QString& roomId);
  QString cardId() const { return m_cardId; }
  void setCardId(const QString& cardId);
  QString boardId() const { return m_boardId; }
  void setBoardId(const QString& boardId);
  bool loading() const { return m_loading; }
  bool notFound() const { return m_notFound; }
  QString problem() const { return m_problem; }
  bool signedIn() const;
  bool moderator() const;
  bool saving() const { return m_saving; }
  bool uploading() const { return m_uploading; }
  bool edited() const { return m_edited; }
  void setEdited(bool edited);
  QString initialTitle() const { return m_initialTitle; }
  QString initialDescription() const { return m_initialDescription; }
  QString initialEstimate() const { return m_initialEstimate; }
  QString cardTitle() const { return m_card ? m_card->title : QString(); }
  QString columnId() const { return m_card ? m_card->columnId : QString(); }
  QString columnName() const;
  QColor columnColour() const;
  QVariantList columnChoices() const;
  bool hasDueDate() const { return m_card && m_card->dueDate.has_value(); }
  QString dueText() const;
  QString dueInitialDay() const;
  static QString firstDueDay();
  static QString lastDueDay();
  QVariantList labelChips() const;
  QVariantList attachments() const;
  QString createdBy() const { return m_card ? m_card->createdBy : QString(); }
  QString createdText() const;
  const std::optional<KanbanCard>& card() const { return m_card; }

  // The card as Save writes it from the three fields.
  static KanbanCard savedCopy(const KanbanCard& card, const QString& title, const QString& description,
                              const QString& estimate);

  Q_INVOKABLE void save(const QString& title, const QString& description, const QString& estimate);
  Q_INVOKABLE void setColumn(const QString& columnId);
  Q_INVOKABLE void setDueDate(int year, int month, int day);
  Q_INVOKABLE void clearDueDate();
  Q_INVOKABLE void toggleLabel(const QString& labelId);
  // On yes of "Karte löschen": deleted() once gone.
  Q_INVOKABLE void deleteCard();
  // A file chosen in the file dialog (a folder goes as its zip archive), or a picture.
  Q_INVOKABLE void attachFile(const QUrl& file, bool asImage);
  Q_INVOKABLE void openAttachment(const QString& eventId);
  // On yes of "Anhang „{name}“ löschen?".
  Q_INVOKABLE void removeAttachment(const QString& eventId);

  // The flows, awaitable for tests.
  QCoro::Task<void> load();
  QCoro::Task<bool> runSave(QString title, QString description, QString estimate);
  QCoro::Task<bool> runImmediate(KanbanCard changed);
  QCoro::Task<bool> runDelete();
  QCoro::Task<bool> runAttach(QString path, bool asImage);
  // True once the file was handed to the opener.
  QCoro::Task<bool> runOpen(QString eventId);
  QCoro::Task<bool> runRemoveAttachment(QString eventId);

  // Tests open attachments through their own download, folder and opener; unset: the account's
  // media service, this run's folder of opened copies and the desktop.
  void setOpening(chatview::AttachmentOpening opening) { m_opening = std::move(opening); }
  // Tests pick through their own picker: the kind (0 a picture, 1 a file, 2 a folder) gives the
  // picked path, none when nothing was picked; unset: the screen's dialogs.
  using Picker = std::function<std::optional<QString>(int kind)>;
  void setPicker(Picker picker) { m_picker = std::move(picker); }
  // True when the picker took the choice (and the attachment is on its way).
  Q_INVOKABLE bool pickThroughSeam(int kind);

 signals:
  void changed();
  void opened();
  void deleted();

 private:
  void start();

  QString m_roomId;
  QString m_cardId;
  QString m_boardId;
  bool m_started = false;
  bool m_loading = true;
  bool m_notFound = false;
  bool m_saving = false;
  bool m_uploading = false;
  bool m_edited = false;
  QString m_problem;
  QString m_initialTitle;
  QString m_initialDescription;
  QString m_initialEstimate;
  std::optional<KanbanCard> m_card;
  QList<KanbanColumn> m_columns;
  QList<KanbanLabel> m_labels;
  std::optional<chatview::AttachmentOpening> m_opening;
  Picker m_picker;
  backend::LifetimeToken m_lifetime{"KanbanCardEditorController"};
};

// One row of the workload page, in the current language: "key" (the user id), "name", "initial"
// (the name's first character in upper case, "?" for none), "hours" (the open hours), "bar"
// (lead / 2, else open hours / 40, within 0..1), "line" and "overloaded" (a lead above two weeks).
QVariantMap kanbanWorkloadTileRow(const KanbanWorkloadEntry& entry);

// The board's workload page: read once when room and board are set; writes nothing.
class KanbanWorkloadController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY changed)
  Q_PROPERTY(QString boardId READ boardId WRITE setBoardId NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // The space room is unknown: only "Space nicht gefunden" shows.
  Q_PROPERTY(bool spaceMissing READ spaceMissing NOTIFY changed)
  Q_PROPERTY(bool noDoneColumn READ noDoneColumn NOTIFY changed)
  Q_PROPERTY(bool noPlanning READ noPlanning NOTIFY changed)
  // The hint on unestimated cards; empty when every open card has an estimate.
  Q_PROPERTY(QString unestimatedText READ unestimatedText NOTIFY changed)
  // Per member, kanbanWorkloadTileRow.
  Q_PROPERTY(diz::plugins::KeyedRowModel* tiles READ tiles CONSTANT)
  // "{h} offen ohne zugewiesenes Mitglied"; empty without such hours.
  Q_PROPERTY(QString unassignedText READ unassignedText NOTIFY changed)

 public:
  explicit KanbanWorkloadController(QObject* parent = nullptr);
  ~KanbanWorkloadController() override;

  QString roomId() const { return m_roomId; }
  void setRoomId(const QString& roomId);
  QString boardId() const { return m_boardId; }
  void setBoardId(const QString& boardId);
  bool loading() const { return m_loading; }
  bool spaceMissing() const { return m_spaceMissing; }
  bool noDoneColumn() const { return !m_loading && !m_spaceMissing && !m_workload.hasDoneColumn; }
  bool noPlanning() const { return !m_loading && !m_spaceMissing && !m_workload.hasPlanning; }
  QString unestimatedText() const;
  plugins::KeyedRowModel* tiles() { return &m_tiles; }
  QString unassignedText() const;
  const KanbanWorkload& workload() const { return m_workload; }

  // The one read, awaitable for tests.
  QCoro::Task<void> load();

 signals:
  void changed();

 private:
  void start();

  QString m_roomId;
  QString m_boardId;
  bool m_started = false;
  bool m_loading = true;
  bool m_spaceMissing = false;
  KanbanWorkload m_workload;
  plugins::KeyedRowModel m_tiles;
  backend::LifetimeToken m_lifetime{"KanbanWorkloadController"};
};

}  // namespace diz::kanban
