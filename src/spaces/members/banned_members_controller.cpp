/*
 * Lists the members banned from one space and lifts their bans. Setting the space id reads the
 * list at once from the room state into m_members, and QML follows through the shared changed()
 * signal. Lifting a ban runs as a detached coroutine over the channels and the space, guarded by
 * m_busy so that one runs at a time. When it ends, the list is read again or an error is shown,
 * and unbanDone() tells the screen the outcome.
 */
#include "spaces/members/banned_members_controller.h"

#include "backend/base/detached_task.h"
#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "people/rooms/room_names.h"
#include "spaces/tab/space_member_actions.h"
#include "spaces/tab/space_texts.h"
#include "ui/snack_bar.h"

#include <QPointer>

namespace diz::spacenav {

// Without an installed backend the operations stay empty functions; setOperations() can put others
// in their place.
BannedMembersController::BannedMembersController(QObject* parent) : QObject(parent) {
  if (backend::DizBackend::isInstalled())
    m_operations = memberOperationsOf(backend::DizBackend::instance().roomsFacade());
}

void BannedMembersController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  reload();
}

void BannedMembersController::reload() {
  // Cleared before the checks, so a switch to an unknown space can't leave the previous space's
  // members on display. The signal below goes out in either case.
  m_members.clear();
  if (backend::DizBackend::isInstalled() && backend::DizBackend::instance().roomsFacade().hasRoom(m_spaceId)) {
    for (const backend::DizUser& member :
         bannedMembersOf(backend::DizBackend::instance().roomStateAccess(), m_spaceId)) {
      // Serves as its own entry and as the name when the display name is missing or empty.
      const QString shortName = rooms::shortUserName(member.userId);
      m_members.append(
          QVariantMap{{QStringLiteral("userId"), member.userId},
                      {QStringLiteral("name"),
                       member.displayName && !member.displayName->isEmpty() ? *member.displayName : shortName},
                      {QStringLiteral("shortName"), shortName},
                      {QStringLiteral("shortId"), rooms::shortUserId(member.userId)},
                      {QStringLiteral("avatarUrl"), member.avatarUrl ? member.avatarUrl->toString() : QString()}});
    }
  }
  emit changed();
}

void BannedMembersController::unban(const QString& userId) {
  // A second tap while a ban is being lifted is dropped, not queued.
  if (m_busy || !backend::DizBackend::isInstalled() ||
      !backend::DizBackend::instance().roomsFacade().hasRoom(m_spaceId))
    return;
  m_busy = true;
  emit changed();
  const QPointer<BannedMembersController> self(this);
  // Everything the coroutine needs is passed as a parameter. Parameters are copied into its frame,
  // whereas captures would die with the temporary lambda at the first suspension.
  backend::startDetached([](QPointer<BannedMembersController> self, QString spaceId, QString userId,
                            MemberOperations operations) -> QCoro::Task<void> {
    backend::AccountGraph& account = backend::DizBackend::instance().graph();
    // Holds the account graph until the coroutine ends, since the operations work on its facade
    // across several awaits.
    const std::shared_ptr<backend::AccountGraph> anchor = account.shared_from_this();
    std::exception_ptr failure;
    QStringList refused;
    try {
      refused = co_await memberActionAcrossSpace(account, spaceId, userId, MemberAction::unban, operations);
    } catch (const backend::ObjectGone&) {
      // Not an error for the user: it ends the coroutine before any of the interface code below
      // runs.
      throw;
    } catch (...) {
      failure = std::current_exception();
    }
    // The screen may have been closed during the await, so the pointer is checked before any
    // member is touched.
    if (!self) co_return;
    self->m_busy = false;
    const QPointer<QObject> screen(self.data());
    if (failure) {
      ui::showErrorSnack(screen, failure);
      // The success branch needs no signal of its own, because reload() emits changed() and so
      // announces the cleared m_busy too.
      emit self->changed();
    } else {
      // Lifted in the space; a channel that kept its ban is named.
      if (!refused.isEmpty()) ui::showSnack(screen, refusedChannelsText(refused));
      self->reload();
    }
    emit self->unbanDone(!failure);
  }(self, m_spaceId, userId, m_operations));
}

QVariantMap BannedMembersController::texts() const {
  return {
      {QStringLiteral("title"),
       spaceText({u"Gebannte Mitglieder", u"Banned members", u"Verbannen leden", u"Membres bannis",
                  u"Miembros expulsados", u"Membri bannati", u"Membros banidos"})},
      {QStringLiteral("empty"),
       spaceText({u"Keine gebannten Mitglieder.", u"No banned members.", u"Geen verbannen leden.",
                  u"Aucun membre banni.", u"No hay miembros expulsados.", u"Nessun membro bannato.",
                  u"Nenhum membro banido."})},
      {QStringLiteral("unban"), spaceText({u"Bann aufheben", u"Unban", u"Ban opheffen", u"Lever le bannissement",
                                           u"Levantar expulsión", u"Revoca ban", u"Levantar banimento"})},
      {QStringLiteral("cancel"),
       spaceText({u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"})},
  };
}

}  // namespace diz::spacenav

#include "moc_banned_members_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
