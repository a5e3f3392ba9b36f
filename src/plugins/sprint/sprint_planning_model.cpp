/*
 * Keeps one planning's sprints and items in memory for the pages that show it and sends item edits
 * through the account's service. A reload fills both lists from the service and then emits
 * `changed`; an item edit awaits the service first and touches the list only afterwards, so pages
 * rebuild from what was written. The model's coroutines copy the service pointer and room id
 * before they suspend and check a lifetime guard before they use members again. The write runner
 * turns failures into a snack, while failed side work is only logged.
 */
#include "plugins/sprint/sprint_planning_model.h"

#include "backend/base/backend_errors.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/composition/diz_backend.h"
#include "backend/session/backend_error_classifier.h"
#include "log/dev_log.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/sprint/sprint_service.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <exception>

namespace diz::sprint {

namespace {

// Whether the installed account's plugin services still run: they end at sign-out.
bool pluginServicesRunning() {
  // The order matters: the `&&` keeps instance() from being reached while no backend is installed.
  return backend::DizBackend::isInstalled() &&
         plugins::AccountPlugins::find(backend::DizBackend::instance().graph()) != nullptr;
}

}  // namespace

SprintService* sprintService() {
  if (!pluginServicesRunning()) return nullptr;
  return &SprintService::of(backend::DizBackend::instance().graph());
}

QString sprintWriteFailureText(const std::exception_ptr& failure, const QString& pluginName) {
  // Asked first, so that a write waiting for the room's key is not reported as missing rights or
  // as a general failure.
  if (backend::isPluginDataLocked(failure)) {
    return ui::I18n::translate(
        QStringLiteral("Warte auf Datenfreigabe — der Verschlüsselungs-Schlüssel dieses Bereichs wurde noch nicht an "
                       "dieses Gerät freigegeben."));
  }
  bool rights = false;
  // The pointer has to be rethrown to learn the exception's type. The service's own rights error
  // and a failure the backend classifies as forbidden lead to the same text.
  try {
    std::rethrow_exception(failure);
  } catch (const SprintRightsError&) {
    rights = true;
  } catch (...) {
    rights = backend::DizBackend::isInstalled() &&
             backend::DizBackend::instance().errorClassifier().classify(failure) == backend::DizErrorKind::forbidden;
  }
  if (rights) {
    return ui::I18n::translate(
        QStringLiteral("Keine Berechtigung. Ein Moderator muss das {plugin}-Modul einmal öffnen, um die Berechtigungen "
                       "zu aktualisieren."),
        {{QStringLiteral("plugin"), pluginName}});
  }
  return ui::I18n::translate(QStringLiteral("Speichern fehlgeschlagen: {fehler}"),
                             {{QStringLiteral("fehler"), ui::userErrorText(failure)}});
}

QCoro::Task<bool> runSprintWrite(QPointer<QObject> screen, std::function<QCoro::Task<void>()> action,
                                 QString pluginName) {
  std::exception_ptr failure;
  try {
    co_await action();
  } catch (const backend::ObjectGone&) {
    // Passed on instead of becoming a snack and `false`, so the awaiting coroutine sees it as
    // well.
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return true;
  // The screen may have been destroyed during the await; the QPointer is then null and the snack
  // is dropped, but the result is still false.
  if (screen) ui::showSnack(screen, sprintWriteFailureText(failure, pluginName));
  co_return false;
}

QCoro::Task<void> sprintStep(QPointer<SprintPlanningModel> model, Sprint sprint, int step) {
  if (!model) co_return;
  SprintService* service = model->service();
  const QString roomId = model->roomId();
  // Each branch reads what it needs from the model before it suspends and leaves the model alone
  // afterwards. Every value other than 0 and 1 ends in the deleting branch, so a further step
  // needs its own branch above that one.
  if (step == 0) {
    co_await service->startSprint(roomId, sprint);
  } else if (step == 1) {
    co_await service->completeSprint(roomId, model->planningId(), sprint);
  } else {
    co_await service->deleteSprint(roomId, model->planningId(), sprint.id);
  }
}

void followModel(QObject* page, QPointer<SprintPlanningModel>& held, SprintPlanningModel* model,
                 QMetaObject::Connection& connection, const std::function<void()>& rebuild) {
  // A destroyed model reads as null in `held`, so a null `model` after that returns here without a
  // rebuild.
  if (model == held) return;
  QObject::disconnect(connection);
  held = model;
  // With `page` as the context the connection ends with the page. A null model leaves the page
  // unconnected, yet `rebuild` still runs once to show the empty state.
  if (held) connection = QObject::connect(held, &SprintPlanningModel::changed, page, rebuild);
  rebuild();
}

SprintPlanningModel::SprintPlanningModel(SprintService* service, QString roomId, QString planningId,
                                         QString linkedBoardId, QObject* parent)
    : QObject(parent),
      m_service(service),
      m_roomId(std::move(roomId)),
      m_planningId(std::move(planningId)),
      m_linkedBoardId(std::move(linkedBoardId)) {}

SprintPlanningModel::~SprintPlanningModel() = default;

void SprintPlanningModel::reload() {
  // A change notice that comes while the account signs out finds its service gone.
  if (!m_service || m_roomId.isEmpty() || !pluginServicesRunning()) return;
  m_sprints = m_service->loadSprints(m_roomId, m_planningId);
  m_items = m_service->loadItems(m_roomId, m_planningId);
  // Runs detached, so `changed` does not depend on its outcome; the flag keeps further reloads
  // from starting a second request while one is pending.
  if (!m_levelsAsking && m_service->isAdmin(m_roomId)) backend::startDetached(askItemLevel());
  emit changed();
}

QCoro::Task<void> SprintPlanningModel::askItemLevel() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_levelsAsking = true;
  SprintService* service = m_service;
  const QString roomId = m_roomId;
  try {
    co_await service->ensureItemPowerLevel(roomId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    log::devLog(QStringLiteral("Sprint"), QStringLiteral("Schreibstufe der Items nicht gesetzt: ") +
                                              backend::errorText(std::current_exception()));
  }
  // Comes before the flag is written, because the model may have ended during the await. The flag
  // is cleared after a logged failure too, so the next reload can ask again.
  guard.check();
  m_levelsAsking = false;
}

void SprintPlanningModel::replaceItem(const SprintItem& item, bool addMissing) {
  bool replaced = false;
  for (SprintItem& held : m_items) {
    if (held.id != item.id) continue;
    held = item;
    replaced = true;
  }
  if (!replaced && addMissing) m_items.append(item);
  // Emitted even when the item was neither found nor added.
  emit changed();
}

bool SprintPlanningModel::isAdmin() const {
  return m_service && pluginServicesRunning() && m_service->isAdmin(m_roomId);
}

QList<SprintItem> SprintPlanningModel::itemsInSprint(const QString& sprintId) const {
  QList<SprintItem> found;
  for (const SprintItem& item : m_items) {
    if (item.isInSprint(sprintId)) found.append(item);
  }
  return found;
}

double SprintPlanningModel::plannedHours(const QString& sprintId, const QString& member) const {
  // The qualified name reaches the free function; unqualified, this method's own name would hide
  // it.
  return sprint::plannedHours(m_items, sprintId, member);
}

std::optional<SprintItem> SprintPlanningModel::itemById(const QString& itemId) const {
  for (const SprintItem& item : m_items) {
    if (item.id == itemId) return item;
  }
  return std::nullopt;
}

QCoro::Task<void> SprintPlanningModel::updateItem(SprintItem item) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_service) throw StateError(kItemNotFoundText);
  // Copied before the await, since a reload may replace the list meanwhile. The copy serves both
  // the service's comparison and the done check below.
  const std::optional<SprintItem> previous = itemById(item.id);
  SprintService* service = m_service;
  const QString roomId = m_roomId;
  const SprintItem written = co_await service->saveItem(roomId, item, previous);
  guard.check();
  bool replaced = false;
  for (SprintItem& held : m_items) {
    if (held.id != written.id) continue;
    held = written;
    replaced = true;
  }
  if (!replaced) m_items.append(written);
  emit changed();
  const bool becameDone =
      written.status == SprintItemStatus::done && (!previous || previous->status != SprintItemStatus::done);
  if (!becameDone || written.kanbanCardId.isEmpty()) co_return;
  // The item is already written and announced here, so a failed card move must not make the whole
  // write look failed.
  try {
    co_await service->moveCardToDone(roomId, written.kanbanCardId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    log::devLog(QStringLiteral("SprintService: Kanban-Rückkopplung fehlgeschlagen: ") +
                backend::errorText(std::current_exception()));
  }
}

void SprintPlanningModel::dropItem(const QString& itemId) {
  m_items.erase(std::remove_if(m_items.begin(), m_items.end(), [&](const SprintItem& i) { return i.id == itemId; }),
                m_items.end());
  emit changed();
}

// Appends without looking for the same id, so it is meant for items the list does not hold yet.
void SprintPlanningModel::addItem(const SprintItem& item) {
  m_items.append(item);
  emit changed();
}

}  // namespace diz::sprint
