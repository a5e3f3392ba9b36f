/*
 * Lets the view start a moderation action or a channel access save and hear of its end through
 * signals. Both kinds share m_busy, so one runs at a time, and each runs as a detached coroutine
 * that can outlast the call. It holds the controller through a QPointer, keeps its failure, and
 * reports back only while the controller exists: busy is cleared first, then the snack bar shows,
 * then the closing signals go out.
 */
#include "spaces/tab/space_moderation_controller.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/rooms_facade.h"
#include "spaces/channel_access_enforcement.h"
#include "spaces/tab/space_member_actions.h"
#include "spaces/tab/space_rail_state.h"
#include "spaces/tab/space_texts.h"
#include "ui/snack_bar.h"

namespace diz::spacenav {

SpaceModerationController::SpaceModerationController(QObject* parent)
    : SpaceModerationController(installedSpaceRailState(), parent) {}

SpaceModerationController::SpaceModerationController(SpaceRailState* state, QObject* parent)
    : QObject(parent), m_state(state) {}

void SpaceModerationController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit changed();
}

bool SpaceModerationController::mayModerate() const {
  // False without a rail or a space. It only informs the view: run does not ask it, and a missing
  // right comes back from applyAcrossSpace as an exception.
  return m_state && !m_spaceId.isEmpty() && m_state->graph().roomsFacade().isAdmin(m_spaceId);
}

bool SpaceModerationController::isOwnUser(const QString& userId) const {
  return m_state && m_state->graph().mirrorService().userId() == userId;
}

QVariantMap SpaceModerationController::texts() const {
  return {
      {QStringLiteral("ban"),
       spaceText({u"Sperren", u"Ban", u"Verbannen", u"Bannir", u"Bloquear", u"Banna", u"Banir"})},
      {QStringLiteral("remove"),
       spaceText({u"Entfernen", u"Remove", u"Verwijderen", u"Retirer", u"Quitar", u"Rimuovi", u"Remover"})},
      {QStringLiteral("unban"),
       spaceText({u"Bann aufheben", u"Lift ban", u"Verbanning opheffen", u"Lever le bannissement", u"Levantar bloqueo",
                  u"Revoca ban", u"Levantar banimento"})},
      {QStringLiteral("cancel"),
       spaceText({u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"})},
  };
}

void SpaceModerationController::ban(const QString& userId) { run(Action::ban, userId); }
void SpaceModerationController::unban(const QString& userId) { run(Action::unban, userId); }
void SpaceModerationController::remove(const QString& userId) { run(Action::remove, userId); }

void SpaceModerationController::run(Action action, const QString& userId) {
  // A call during a running action is dropped, not queued, and emits no done.
  if (!m_state || m_spaceId.isEmpty() || m_busy) return;
  m_busy = true;
  emit changed();
  const QPointer<SpaceModerationController> self(this);
  // State travels as parameters, not captures: parameters live in the coroutine frame, while the
  // lambda object is gone after this statement, possibly before an await resumes.
  backend::startDetached([](QPointer<SpaceModerationController> self, backend::RoomsFacade& rooms, Action action,
                            QString spaceId, QString userId) -> QCoro::Task<void> {
    std::exception_ptr failure;
    QStringList refused;
    try {
      if (action == Action::ban) refused = co_await banInSpace(rooms, spaceId, userId);
      if (action == Action::unban) refused = co_await unbanInSpace(rooms, spaceId, userId);
      if (action == Action::remove) refused = co_await removeFromSpace(rooms, spaceId, userId);
    } catch (const backend::ObjectGone&) {
      // ObjectGone leaves the coroutine before the controller is touched; caught below, it would
      // turn into an error snack.
      throw;
    } catch (...) {
      // Kept until after the handler, so that success and failure share the one path that clears
      // busy.
      failure = std::current_exception();
    }
    // The controller can be destroyed during the await, and then neither its members nor its
    // signals may be used.
    if (!self) co_return;
    self->m_busy = false;
    emit self->changed();
    if (failure) ui::showErrorSnack(QPointer<QObject>(self.data()), failure);
    // Done in the space, but not everywhere: say so instead of looking done.
    if (!failure && !refused.isEmpty()) ui::showSnack(QPointer<QObject>(self.data()), refusedChannelsText(refused));
    // Refusing channels still count as success: with two of five refusing, the notice shows and
    // done carries true.
    emit self->done(!failure);
  }(self, m_state->graph().roomsFacade(), action, m_spaceId, userId));
}

void SpaceModerationController::saveChannelAccess(const QString& channelId, const rooms::ChannelAccess& access) {
  // Needs neither rail nor space id, as the write goes by the channel id alone.
  if (channelId.isEmpty() || m_busy) return;
  m_busy = true;
  emit changed();
  const QPointer<SpaceModerationController> self(this);
  backend::startDetached([](QPointer<SpaceModerationController> self, QString channelId,
                            rooms::ChannelAccess access) -> QCoro::Task<void> {
    std::exception_ptr failure;
    try {
      co_await rooms::writeChannelAccess(channelId, access);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      failure = std::current_exception();
    }
    if (!self) co_return;
    self->m_busy = false;
    emit self->changed();
    if (failure) {
      ui::showErrorSnack(QPointer<QObject>(self.data()), failure);
      emit self->done(false);
      co_return;
    }
    ui::showSnack(QPointer<QObject>(self.data()),
                  spaceText({u"Rolle gespeichert", u"Role saved", u"Rol opgeslagen", u"Rôle enregistré",
                             u"Rol guardado", u"Ruolo salvato", u"Função guardada"}));
    // The failure branch has returned above, so this follows only a completed write and comes
    // before done.
    emit self->channelAccessSaved();
    emit self->done(true);
  }(self, channelId, access));
}

}  // namespace diz::spacenav

#include "moc_space_moderation_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
