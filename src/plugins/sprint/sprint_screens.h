#pragma once

// The sprint planning screens over the account's SprintService: the plannings of a space with
// their create and delete flows (SprintPlanningListController), one planning with its backlog and
// sprints (SprintPlanningController, which owns the planning's SprintPlanningModel), the item
// editor (SprintItemEditorController) and the state of the create-sprint dialog
// (SprintDialogState). Every write goes through runSprintWrite or runThenClose.

#include "backend/base/lifetime_token.h"
#include "chat/view/messages/attachment_opening.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/sprint/sprint_planning_model.h"
#include "plugins/sprint/sprint_service.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>
#include <utility>

namespace diz::plugins {
class RoomStateWatch;
}

namespace diz::sprint {

inline constexpr char kSprintPluginId[] = "sprint";
inline constexpr char kSprintBoardScreenId[] = "sprint.board";
inline constexpr char kListScreenSource[] = "qrc:/Vynora/Sprint/qml/SprintPlanningListScreen.qml";
inline constexpr char kPlanningScreenSource[] = "qrc:/Vynora/Sprint/qml/SprintPlanningScreen.qml";

class SprintPlanningListController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool canManage READ canManage NOTIFY changed)
  // Per planning: "key", "name", "subtitle", "linkedBoardId".
  Q_PROPERTY(diz::plugins::KeyedRowModel* plannings READ plannings CONSTANT)
  // The create dialog's choices, each {"id", "name"}; the boards' with "Keine" ("__none__") first.
  Q_PROPERTY(QVariantList channels READ channels NOTIFY changed)
  Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
  Q_PROPERTY(QVariantList boards READ boards NOTIFY changed)
  Q_PROPERTY(QVariantList boardChoices READ boardChoices NOTIFY changed)

 public:
  explicit SprintPlanningListController(QObject* parent = nullptr);
  ~SprintPlanningListController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool loading() const { return m_loading; }
  bool canManage() const { return m_canManage; }
  plugins::KeyedRowModel* plannings() { return &m_plannings; }
  QVariantList channels() const { return m_channels; }
  QVariantList sections() const { return m_sections; }
  QVariantList boards() const { return m_boards; }
  QVariantList boardChoices() const;

  // "Kanal: Allgemein" / "Bereich: <id>".
  Q_INVOKABLE QString targetLabel(bool section, const QString& targetId) const;
  // "Erstellen": created() once written (the list reads again); a failure keeps the dialog.
  // A linked board of "__none__" or "" links none.
  Q_INVOKABLE void create(const QString& name, bool section, const QString& targetId, const QString& linkedBoardId);
  Q_INVOKABLE void remove(const QString& planningId);
  Q_INVOKABLE void reload();

  // The flows, awaitable for tests.
  QCoro::Task<bool> runCreate(QString name, bool section, QString targetId, QString linkedBoardId);
  QCoro::Task<bool> runRemove(QString planningId);

 signals:
  void changed();
  void created();

 private:
  QCoro::Task<void> load();

  QString m_spaceId;
  bool m_loading = true;
  bool m_canManage = false;
  bool m_creating = false;
  plugins::KeyedRowModel m_plannings;
  QVariantList m_channels;
  QVariantList m_sections;
  QVariantList m_boards;
  std::unique_ptr<plugins::RoomStateWatch> m_watch;
  backend::LifetimeToken m_lifetime{"SprintPlanningListController"};
};

// A member's name as the room knows it, else the short user name; and its chip's text.
std::pair<QString, QString> memberChipOf(const QString& roomId, const QString& userId);

// What one build of the planning page shows: the backlog and the importable cards as the state
// holds them (one read of the items and one of the cards), the sprint cards from the model.
struct PlanningPageRows {
  QList<SprintItem> backlogItems;
  QList<LinkedCard> importable;
  QList<QVariantMap> backlog;
  QList<QVariantMap> sprints;
  QVariantList cards;
};
PlanningPageRows planningPageRows(SprintService& service, const SprintPlanningModel& model);

class SprintPlanningController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(QString boardId READ boardId WRITE setBoardId NOTIFY changed)
  Q_PROPERTY(QString linkedBoardId READ linkedBoardId WRITE setLinkedBoardId NOTIFY changed)
  Q_PROPERTY(bool spaceFound READ spaceFound NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(bool canManage READ canManage NOTIFY changed)
  Q_PROPERTY(diz::sprint::SprintPlanningModel* model READ model NOTIFY changed)
  // The backlog as the state holds it at the last build, per item: "key", "title",
  // "description" (its first line), "hours" ("" or "7,5h"), "points", "colour" (by priority),
  // "assignee", "chip" and "chipName" (the MemberChip's, "" without assignee), "linked".
  Q_PROPERTY(diz::plugins::KeyedRowModel* backlog READ backlog CONSTANT)
  // Per sprint of the model: "key", "name", "status", "statusText", "goal", "dates", "itemsText",
  // "pointsText" ("5/13 SP" or ""), "hoursText", "progress" (-1 without points), "items" (a list
  // of {"key", "title", "status"}).
  Q_PROPERTY(diz::plugins::KeyedRowModel* sprints READ sprints CONSTANT)
  // The linked board's cards no item of the planning names, each {"id", "title", "description"}.
  Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
  // The tabs' labels, "Backlog ({n})" and "Sprints ({n})".
  Q_PROPERTY(QString backlogTab READ backlogTab NOTIFY changed)
  Q_PROPERTY(QString sprintsTab READ sprintsTab NOTIFY changed)
  // Whether the planning has a sprint (the long press on a backlog item needs one).
  Q_PROPERTY(bool hasSprints READ hasSprints NOTIFY changed)
  // The sprints an item can be put into (planning or active), each {"id", "name", "label"}.
  Q_PROPERTY(QVariantList openSprints READ openSprints NOTIFY changed)

 public:
  explicit SprintPlanningController(QObject* parent = nullptr);
  ~SprintPlanningController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString boardId() const { return m_boardId; }
  void setBoardId(const QString& boardId);
  QString linkedBoardId() const { return m_linkedBoardId; }
  void setLinkedBoardId(const QString& boardId);
  bool spaceFound() const { return m_spaceFound; }
  QString title() const { return m_title; }
  bool canManage() const { return m_canManage; }
  SprintPlanningModel* model() const { return m_model.get(); }
  plugins::KeyedRowModel* backlog() { return &m_backlog; }
  plugins::KeyedRowModel* sprints() { return &m_sprints; }
  QVariantList cards() const { return m_cards; }
  QString backlogTab() const;
  QString sprintsTab() const;
  bool hasSprints() const { return m_model && !m_model->sprints().isEmpty(); }
  QVariantList openSprints() const;

  // The chip of a member: the first two characters of the name in upper case, "?" for none.
  static QString chipText(const QString& name);

  Q_INVOKABLE void addItem(const QString& title);
  // "Zu Sprint hinzufügen": the backlog item with one share of 0 hours in the sprint, todo.
  Q_INVOKABLE void addToSprint(const QString& itemId, const QString& sprintId);
  Q_INVOKABLE void importCard(const QString& cardId);
  // The dialog's creator: dates as "yyyy-MM-dd" or "".
  Q_INVOKABLE void createSprint(const QString& name, const QString& goal, const QString& start, const QString& end);
  Q_INVOKABLE void startSprint(const QString& sprintId);
  Q_INVOKABLE void completeSprint(const QString& sprintId);
  Q_INVOKABLE void deleteSprint(const QString& sprintId);
  Q_INVOKABLE void reload();
  // Reads the backlog and the cards from the state again and redraws from the model.
  void rebuild();

  // The flows, awaitable for tests.
  QCoro::Task<bool> runAddItem(QString title);
  QCoro::Task<bool> runImportCard(QString cardId);
  QCoro::Task<bool> runAddToSprint(QString itemId, QString sprintId);
  QCoro::Task<bool> runCreateSprint(QString name, QString goal, QString start, QString end);
  QCoro::Task<bool> runSprintStep(QString sprintId, int step);

 signals:
  void changed();

 private:
  void setUp();
  std::optional<Sprint> sprintById(const QString& sprintId) const;

  QString m_spaceId;
  QString m_boardId;
  QString m_linkedBoardId;
  bool m_spaceFound = false;
  bool m_canManage = false;
  QString m_title;
  std::unique_ptr<SprintPlanningModel> m_model;
  plugins::KeyedRowModel m_backlog;
  plugins::KeyedRowModel m_sprints;
  QVariantList m_cards;
  QList<SprintItem> m_backlogItems;
  QList<LinkedCard> m_importable;
  std::unique_ptr<plugins::RoomStateWatch> m_watch;
  backend::LifetimeToken m_lifetime{"SprintPlanningController"};
};

class SprintItemEditorController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(diz::sprint::SprintPlanningModel* model READ model WRITE setModel NOTIFY changed)
  Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY changed)
  Q_PROPERTY(bool found READ found NOTIFY changed)
  Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)
  // The fields as the editor opened (initState).
  Q_PROPERTY(QString initialTitle READ initialTitle NOTIFY opened)
  Q_PROPERTY(QString initialDescription READ initialDescription NOTIFY opened)
  Q_PROPERTY(QString initialEstimate READ initialEstimate NOTIFY opened)
  Q_PROPERTY(QString initialRemaining READ initialRemaining NOTIFY opened)
  Q_PROPERTY(int initialPriority READ initialPriority NOTIFY opened)
  Q_PROPERTY(int initialPoints READ initialPoints NOTIFY opened)
  // The stored item.
  Q_PROPERTY(int status READ status NOTIFY changed)
  Q_PROPERTY(bool hasAllocation READ hasAllocation NOTIFY changed)
  Q_PROPERTY(bool linked READ linked NOTIFY changed)
  Q_PROPERTY(QString remainingHint READ remainingHint NOTIFY changed)
  Q_PROPERTY(QString assigneeName READ assigneeName NOTIFY changed)
  // Each {"id", "name", "state"}: "open" (not in it), "in" (allocated, with "share"), "done".
  Q_PROPERTY(QVariantList sprintRows READ sprintRows NOTIFY changed)
  // The room's members, each {"id", "name", "hours"}.
  Q_PROPERTY(QVariantList members READ members NOTIFY changed)
  // The linked card's attachments, each {"eventId", "name", "image"}.
  Q_PROPERTY(QVariantList attachments READ attachments NOTIFY changed)
  // The four priority chips, each {"value", "label", "colour"}.
  Q_PROPERTY(QVariantList priorityChoices READ priorityChoices CONSTANT)

 public:
  explicit SprintItemEditorController(QObject* parent = nullptr);
  ~SprintItemEditorController() override;

  SprintPlanningModel* model() const { return m_model; }
  void setModel(SprintPlanningModel* model);
  QString itemId() const { return m_itemId; }
  void setItemId(const QString& itemId);
  bool found() const { return m_item.has_value(); }
  bool canDelete() const;
  QString initialTitle() const { return m_initial.value(QStringLiteral("title")).toString(); }
  QString initialDescription() const { return m_initial.value(QStringLiteral("description")).toString(); }
  QString initialEstimate() const { return m_initial.value(QStringLiteral("estimate")).toString(); }
  QString initialRemaining() const { return m_initial.value(QStringLiteral("remaining")).toString(); }
  int initialPriority() const { return m_initial.value(QStringLiteral("priority")).toInt(); }
  int initialPoints() const { return m_initial.value(QStringLiteral("points")).toInt(); }
  // The stored item: "status", "hasAllocation", "linked", "remainingHint", "assignee".
  QVariantMap stored() const;
  int status() const { return stored().value(QStringLiteral("status")).toInt(); }
  bool hasAllocation() const { return stored().value(QStringLiteral("hasAllocation")).toBool(); }
  bool linked() const { return stored().value(QStringLiteral("linked")).toBool(); }
  QString remainingHint() const { return stored().value(QStringLiteral("remainingHint")).toString(); }
  QString assigneeName() const { return stored().value(QStringLiteral("assignee")).toString(); }
  QVariantList sprintRows() const;
  QVariantList members() const;
  QVariantList attachments() const { return m_attachments; }
  static QVariantList priorityChoices();

  // The first item with the id in the model's backlog, then in each sprint in sprint order.
  std::optional<SprintItem> findItem() const;
  // The edited copy of the item as save writes it.
  static SprintItem editedCopy(const SprintItem& item, const QString& title, const QString& description, int priority,
                               int points, const QString& estimate, const QString& remaining);

  // saved() once written (the snack "Gespeichert"); nothing for an empty title.
  Q_INVOKABLE void save(const QString& title, const QString& description, int priority, int points,
                        const QString& estimate, const QString& remaining);
  Q_INVOKABLE void changeStatus(int status);
  // "Backlog": every share off, status todo.
  Q_INVOKABLE void moveToBacklog();
  // An open sprint's row: adds a share of 0 hours, or takes it off.
  Q_INVOKABLE void toggleSprint(const QString& sprintId);
  // "Übernehmen" of the share dialog; empty gives 0.
  Q_INVOKABLE void setShare(const QString& sprintId, const QString& hours);
  Q_INVOKABLE void assign(const QString& userId);
  // On yes of "Item löschen?": deleted() once gone.
  Q_INVOKABLE void remove();
  // A chip of the linked card's attachments: the message fetched from the planning's room,
  // downloaded into this run's private folder of opened copies and opened with the system (a
  // file that could run only after the question); a problem shows in the snack bar.
  Q_INVOKABLE void openAttachment(const QString& eventId);
  // How attachments open; unset: the account's media, this run's folder and the desktop.
  void setAttachmentOpening(std::optional<chatview::AttachmentOpening> opening) { m_opening = std::move(opening); }

  // The flows, awaitable for tests.
  QCoro::Task<bool> runSave(QString title, QString description, int priority, int points, QString estimate,
                            QString remaining);
  QCoro::Task<bool> runUpdate(SprintItem::Changes changes);
  QCoro::Task<bool> runRemove();
  // The share card's writes: the given shares, or none for "Backlog".
  QCoro::Task<bool> runShares(std::optional<QList<SprintAllocation>> shares);
  // True once the attachment opened.
  QCoro::Task<bool> runOpenAttachment(QString eventId);

 signals:
  void changed();
  void opened();
  void saved();
  void deleted();

 private:
  void lookUp();

  QPointer<SprintPlanningModel> m_model;
  QString m_itemId;
  std::optional<SprintItem> m_item;
  bool m_initialised = false;
  QVariantMap m_initial;
  QVariantList m_attachments;
  std::optional<chatview::AttachmentOpening> m_opening;
  QMetaObject::Connection m_modelChanged;
  backend::LifetimeToken m_lifetime{"SprintItemEditorController"};
};

// The create-sprint dialog's dates: unset at first, the picker's range from 1 January of the
// previous year to 1 January of the year after next.
class SprintDialogState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString start READ start NOTIFY changed)
  Q_PROPERTY(QString end READ end NOTIFY changed)
  Q_PROPERTY(QString startText READ startText NOTIFY changed)
  Q_PROPERTY(QString endText READ endText NOTIFY changed)
  Q_PROPERTY(QString firstDay READ firstDay CONSTANT)
  Q_PROPERTY(QString lastDay READ lastDay CONSTANT)

 public:
  explicit SprintDialogState(QObject* parent = nullptr);
  QString start() const { return iso(m_start); }
  QString end() const { return iso(m_end); }
  // "dd.MM.yyyy", "" while unset.
  QString startText() const { return shown(m_start); }
  QString endText() const { return shown(m_end); }
  QString firstDay() const { return iso(m_first); }
  QString lastDay() const { return iso(m_last); }
  // The picker's initial day for the tile: its date, today while unset.
  Q_INVOKABLE QString initialDay(bool forStart) const;
  Q_INVOKABLE void setDate(bool forStart, int year, int month, int day);
  Q_INVOKABLE void clear();

  static QDate firstPickable(const QDate& today) { return QDate(today.year() - 1, 1, 1); }
  static QDate lastPickable(const QDate& today) { return QDate(today.year() + 2, 1, 1); }

 signals:
  void changed();

 private:
  static QString iso(const QDate& date) { return date.isValid() ? date.toString(Qt::ISODate) : QString(); }
  static QString shown(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
  }

  QDate m_start;
  QDate m_end;
  QDate m_first;
  QDate m_last;
};

}  // namespace diz::sprint
