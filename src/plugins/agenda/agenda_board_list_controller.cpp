/*
 * Feeds a QML view with a space's agendas and runs the changes made to them. QML calls start
 * coroutines detached: each run method checks its input, packs the service call into an action and
 * hands it to runFlow, which sets the busy state, awaits the action, reads the lists again and
 * shows the outcome. The space is copied into the action at the start, so a switch of space
 * meanwhile does not redirect a running change. All properties share the one signal changed(), so
 * any change makes QML read them all again.
 */
#include "plugins/agenda/agenda_board_list_controller.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "chats/visible_channels.h"
#include "plugins/agenda/agenda_service.h"
#include "plugins/framework/screens/plugin_screens.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace diz::agenda {

namespace {

// isInstalled() is asked before instance() is touched. The actions call this when they run instead
// of holding a pointer from earlier, and they turn null into a StateError, which runFlow shows to
// the user.
AgendaService* installedService() {
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return &AgendaService::of(backend::DizBackend::instance().graph());
}

}  // namespace

AgendaBoardListController::AgendaBoardListController(QObject* parent) : QObject(parent) {}

// The new id is stored before reload(), which reads m_spaceId and emits changed() for the id and
// the lists together. The same id again causes neither a read nor a signal.
void AgendaBoardListController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  reload();
}

// Worked out on every read and not stored, so QML sees a changed power level only after the next
// changed(). Without a backend or a space the answer is false.
bool AgendaBoardListController::canManage() const {
  if (!backend::DizBackend::isInstalled() || m_spaceId.isEmpty()) return false;
  return backend::DizBackend::instance().roomsFacade().isAdmin(m_spaceId);
}

// Searches the list that the last reload() built. An id that is not in it comes back as it is, so
// a message built from the result still names a target.
QString AgendaBoardListController::channelName(const QString& channelId) const {
  for (const QVariant& channel : m_channels) {
    const QVariantMap entry = channel.toMap();
    if (entry.value(QStringLiteral("id")).toString() == channelId)
      return entry.value(QStringLiteral("name")).toString();
  }
  return channelId;
}

// Both lists are emptied first, so without a backend or a space the view shows nothing rather than
// the rows of the previous space. The signal comes once, after both are filled; QML therefore
// never reads new boards beside old channels.
void AgendaBoardListController::reload() {
  m_boards.clear();
  m_channels.clear();
  AgendaService* service = installedService();
  if (service && !m_spaceId.isEmpty()) {
    for (const plugins::PluginBoard& board : service->loadBoards(m_spaceId)) {
      m_boards.append(QVariantMap{{QStringLiteral("id"), board.id},
                                  {QStringLiteral("name"), board.name},
                                  {QStringLiteral("channelId"), board.targetId},
                                  {QStringLiteral("subtitle"), service->channelSubtitle(board)}});
    }
    // The groups are flattened into one list in their given order; the group itself is not passed
    // on to QML.
    for (const chatlist::ChannelTargetGroup& group : chatlist::groupedChannelTargets(m_spaceId)) {
      for (const chatlist::ChannelTarget& channel : group.channels) {
        m_channels.append(QVariantMap{{QStringLiteral("id"), channel.id}, {QStringLiteral("name"), channel.name}});
      }
    }
  }
  emit changed();
}

// The action is taken by value because a coroutine lambda keeps its captures in the closure
// object, not in its own frame. This frame holds the closure until the awaited work has ended.
QCoro::Task<void> AgendaBoardListController::runFlow(std::function<QCoro::Task<void>()> action, QString success) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_busy = true;
  emit changed();
  // The service's own refusals ("Agenda nicht gefunden", an incomplete move) are texts for the
  // user; every other failure goes the usual way.
  std::optional<QString> refusal;
  // The references point into runFlow's frame, which stays alive while it is suspended on the
  // co_await below. Catching StateError here means that runReportingErrors sees such a run as
  // finished normally, so the refusal has to be tested before done.
  std::function<QCoro::Task<void>()> guarded = [&action, &refusal]() -> QCoro::Task<void> {
    try {
      co_await action();
    } catch (const StateError& error) {
      refusal = error.message();
    }
  };
  const bool done = co_await ui::runReportingErrors(QPointer<QObject>(this), std::move(guarded));
  // The controller may have been destroyed during the wait, so this check comes before any member
  // is touched.
  guard.check();
  m_busy = false;
  reload();
  if (refusal) {
    ui::showSnack(QPointer<QObject>(this), ui::I18n::translate(*refusal));
  } else if (done && !success.isEmpty()) {
    ui::showSnack(QPointer<QObject>(this), success);
  }
}

// A name of blanks only, or no channel, ends the flow silently before busy is set. The empty
// success text passed on means that a created agenda simply appears in the list.
QCoro::Task<void> AgendaBoardListController::runCreate(QString name, QString channelId) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty() || channelId.isEmpty()) co_return;
  const QString space = m_spaceId;
  // Named first: g++ 12 may destroy a capturing lambda twice when it becomes a std::function
  // inside a co_await expression.
  std::function<QCoro::Task<void>()> action = [space, trimmed, channelId]() -> QCoro::Task<void> {
    AgendaService* service = installedService();
    if (!service) throw StateError(backend::DizBackend::notInstalledText());
    co_await service->createBoard(space, true, trimmed, channelId);
  };
  co_await runFlow(std::move(action), QString());
}

QCoro::Task<void> AgendaBoardListController::runMove(QString boardId, QString channelId) {
  const QString space = m_spaceId;
  // Built before the flow starts, from the channel list the user chose from, because runFlow reads
  // that list anew before it shows the text.
  const QString success = ui::I18n::translate(QStringLiteral("Verschoben nach {kanal}"),
                                              {{QStringLiteral("kanal"), channelName(channelId)}});
  // Named first: g++ 12 may destroy a capturing lambda twice when it becomes a std::function
  // inside a co_await expression.
  std::function<QCoro::Task<void>()> action = [space, boardId, channelId]() -> QCoro::Task<void> {
    AgendaService* service = installedService();
    if (!service) throw StateError(backend::DizBackend::notInstalledText());
    co_await service->moveBoard(space, boardId, true, channelId);
  };
  co_await runFlow(std::move(action), success);
}

QCoro::Task<void> AgendaBoardListController::runRename(QString boardId, QString name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) co_return;
  const QString space = m_spaceId;
  // Named first: g++ 12 may destroy a capturing lambda twice when it becomes a std::function
  // inside a co_await expression.
  std::function<QCoro::Task<void>()> action = [space, boardId, trimmed]() -> QCoro::Task<void> {
    AgendaService* service = installedService();
    if (!service) throw StateError(backend::DizBackend::notInstalledText());
    // The service renames a board object, not an id, so the agenda is looked up at run time. One
    // that has gone meanwhile ends in the service's own text, which runFlow translates.
    const std::optional<plugins::PluginBoard> board = service->findBoard(space, boardId);
    if (!board) throw StateError(service->member().notFoundText);
    co_await service->renameBoard(space, *board, trimmed);
  };
  co_await runFlow(std::move(action), QString());
}

QCoro::Task<void> AgendaBoardListController::runDelete(QString boardId) {
  const QString space = m_spaceId;
  // Named first: g++ 12 may destroy a capturing lambda twice when it becomes a std::function
  // inside a co_await expression.
  std::function<QCoro::Task<void>()> action = [space, boardId]() -> QCoro::Task<void> {
    AgendaService* service = installedService();
    if (!service) throw StateError(backend::DizBackend::notInstalledText());
    co_await service->deleteBoard(space, boardId);
  };
  co_await runFlow(std::move(action), QString());
}

// The run methods take their strings by value: the references given here may end as soon as the
// detached coroutine first suspends.
void AgendaBoardListController::createBoard(const QString& name, const QString& channelId) {
  backend::startDetached(runCreate(name, channelId));
}
void AgendaBoardListController::moveBoard(const QString& boardId, const QString& channelId) {
  backend::startDetached(runMove(boardId, channelId));
}
void AgendaBoardListController::renameBoard(const QString& boardId, const QString& name) {
  backend::startDetached(runRename(boardId, name));
}
void AgendaBoardListController::deleteBoard(const QString& boardId) { backend::startDetached(runDelete(boardId)); }

// The page gets the name from the last read list along with the ids. An id that is not in that
// list opens nothing.
void AgendaBoardListController::openBoard(const QString& boardId) {
  for (const QVariant& entry : m_boards) {
    const QVariantMap board = entry.toMap();
    if (board.value(QStringLiteral("id")).toString() != boardId) continue;
    plugins::openPluginPage(this, plugins::PluginScreens::instance().page(
                                      QStringLiteral("agenda.board"),
                                      {{QStringLiteral("spaceId"), m_spaceId},
                                       {QStringLiteral("boardId"), boardId},
                                       {QStringLiteral("boardName"), board.value(QStringLiteral("name"))}}));
    return;
  }
}

}  // namespace diz::agenda
