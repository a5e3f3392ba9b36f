#pragma once

// The open planning, shared by its pages (the planning screen, the item editor, the dialogs): its
// sprints and items as the account's SprintService reads them, reloaded on demand and after each
// write, and the item writes with the kanban card's done feedback. `runSprintWrite` runs one write
// of a sprint screen and shows its failure.

#include "backend/base/lifetime_token.h"
#include "plugins/sprint/sprint_records.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace diz::sprint {

class SprintService;

// The installed account's service the screens use; none without an account.
SprintService* sprintService();

// Awaits the action; gives true on success. A failure shows, while `screen` lives, a 4 s snack:
// the vault's wait text, the rights text naming the plugin, else "Speichern fehlgeschlagen: " and
// the error's user text; gives false.
QCoro::Task<bool> runSprintWrite(QPointer<QObject> screen, std::function<QCoro::Task<void>()> action,
                                 QString pluginName = QStringLiteral("Sprint"));
// The snack's text for the failure.
QString sprintWriteFailureText(const std::exception_ptr& failure, const QString& pluginName);

class SprintPlanningModel;

// One step of a sprint's life through the model's service: 0 start, 1 complete, 2 delete; nothing
// once the model is gone.
QCoro::Task<void> sprintStep(QPointer<SprintPlanningModel> model, Sprint sprint, int step);

// A page's hold on the shared model: `held` set to `model`, the page's `connection` moved from the
// previous model to this one's changes, and `rebuild` run now and on every change. Nothing when
// the model is the one held already.
void followModel(QObject* page, QPointer<SprintPlanningModel>& held, SprintPlanningModel* model,
                 QMetaObject::Connection& connection, const std::function<void()>& rebuild);

class SprintPlanningModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The planning screen makes the model.")

 public:
  SprintPlanningModel(SprintService* service, QString roomId, QString planningId, QString linkedBoardId,
                      QObject* parent = nullptr);
  ~SprintPlanningModel() override;

  SprintService* service() const { return m_service; }
  QString roomId() const { return m_roomId; }
  QString planningId() const { return m_planningId; }
  QString linkedBoardId() const { return m_linkedBoardId; }
  const QList<Sprint>& sprints() const { return m_sprints; }
  const QList<SprintItem>& items() const { return m_items; }

  // Reads sprints and items again and notifies; each reload by a room admin gives the item type
  // level 0 for members where the room sets none.
  void reload();
  QList<SprintItem> itemsInSprint(const QString& sprintId) const;
  double plannedHours(const QString& sprintId, const QString& member) const;
  // The model's copy of the item; none when it holds none.
  std::optional<SprintItem> itemById(const QString& itemId) const;
  // Writes the item (only what changed against the model's copy, over the item as the state holds
  // it now), replaces the copy and notifies; an item that becomes done moves its card into the
  // board's done column, a failure of that only logged.
  QCoro::Task<void> updateItem(SprintItem item);
  // The follow-up of a share operation: the entry with the item's id replaced by what was
  // written, notified; an item the list lacks (another member's, written since the last read) is
  // added when `addMissing`, else the list stays.
  void replaceItem(const SprintItem& item, bool addMissing = false);
  bool isAdmin() const;
  // Takes the item out of the list and notifies.
  void dropItem(const QString& itemId);
  void addItem(const SprintItem& item);

 signals:
  void changed();

 private:
  QCoro::Task<void> askItemLevel();

  SprintService* m_service = nullptr;
  QString m_roomId;
  QString m_planningId;
  QString m_linkedBoardId;
  QList<Sprint> m_sprints;
  QList<SprintItem> m_items;
  bool m_levelsAsking = false;
  backend::LifetimeToken m_lifetime{"SprintPlanningModel"};
};

}  // namespace diz::sprint
