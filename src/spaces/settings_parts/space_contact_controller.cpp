/*
 * Holds one member's own choice whether others may write to them from a space: it reads whether
 * the space permits this at all and whether the member opted out, and writes the opt-out back.
 * read() fills both flags; a new space id, refresh(), a rail change and the end of a write each
 * run it and then emit changed(), so the properties move together. setOwnContact() hands its work
 * to a detached coroutine that can outlast the controller, which is why it holds the controller
 * through a QPointer.
 */
#include "spaces/settings_parts/space_contact_controller.h"

#include "backend/account_data/account_data_store.h"
#include "backend/base/detached_task.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "people/member_contact_rule.h"
#include "spaces/account_space_services.h"
#include "spaces/space_member_settings.h"
#include "spaces/tab/space_rail_state.h"
#include "spaces/tab/space_texts.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QPointer>

namespace diz::spacenav {

// The texts stand in a fixed order, here and in the other calls in this file: German, English,
// Dutch, French, Spanish, Italian, Portuguese. A text added at another position would show up
// under the wrong language.
QString contactSavedLaterText() {
  return spaceText({u"Gespeichert. In einigen Kanälen wird es erst beim nächsten Abgleich sichtbar.",
                    u"Saved. In some channels it will only show after the next sync.",
                    u"Opgeslagen. In sommige kanalen wordt het pas bij de volgende synchronisatie zichtbaar.",
                    u"Enregistré. Dans certains canaux, cela ne sera visible qu’à la prochaine synchronisation.",
                    u"Guardado. En algunos canales solo se verá tras la próxima sincronización.",
                    u"Salvato. In alcuni canali sarà visibile solo alla prossima sincronizzazione.",
                    u"Guardado. Em alguns canais só ficará visível na próxima sincronização."});
}

SpaceContactController::SpaceContactController(QObject* parent) : QObject(parent) {
  // The rail can be absent. Then nothing is connected, and the flags are read again only on a new
  // space id, on refresh() or after a write.
  if (SpaceRailState* rail = installedSpaceRailState()) {
    m_rail = connect(rail, &SpaceRailState::changed, this, [this] {
      read();
      emit changed();
    });
  }
}

// Cut here and not left to the QObject base, which disconnects only after the members of this
// class are gone. Without a rail the handle is empty and the call does nothing.
SpaceContactController::~SpaceContactController() { QObject::disconnect(m_rail); }

void SpaceContactController::setSpaceId(const QString& spaceId) {
  // An unchanged id neither reads nor signals, so a QML binding that writes the same value back
  // causes no loop. refresh() is the way to force a new read.
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  read();
  emit changed();
}

QString SpaceContactController::title() const {
  return spaceText({u"Mitglieder dürfen mich anschreiben", u"Members may message me",
                    u"Leden mogen mij berichten sturen", u"Les membres peuvent m’écrire",
                    u"Los miembros pueden escribirme", u"I membri possono scrivermi", u"Os membros podem escrever-me"});
}

QString SpaceContactController::line() const {
  // The text follows the space's rule, not the switch: while the rule allows contact it explains
  // what switching off does, even if the member has already opted out.
  if (m_allowed) {
    return spaceText(
        {u"Ausgeschaltet kann dich aus diesem Space heraus niemand privat anschreiben — außer deinen Kontakten und der "
         u"Leitung.",
         u"When off, nobody can message you privately from this space — except your contacts and the leadership.",
         u"Uitgeschakeld kan niemand je vanuit deze space privé berichten sturen — behalve je contacten en de leiding.",
         u"Désactivé, personne ne peut t’écrire en privé depuis cet espace — sauf tes contacts et la direction.",
         u"Desactivado, nadie puede escribirte en privado desde este espacio — salvo tus contactos y la dirección.",
         u"Disattivato, nessuno può scriverti in privato da questo spazio — tranne i tuoi contatti e la direzione.",
         u"Desligado, ninguém te pode escrever em privado a partir deste espaço — exceto os teus contactos e a "
         u"direção."});
  }
  return spaceText({u"In diesem Space ist das Anschreiben ohnehin abgeschaltet.",
                    u"Direct messages are switched off in this space anyway.",
                    u"Direct berichten sturen is in deze space sowieso uitgeschakeld.",
                    u"Les messages directs sont de toute façon désactivés dans cet espace.",
                    u"Los mensajes directos ya están desactivados en este espacio.",
                    u"I messaggi diretti sono comunque disattivati in questo spazio.",
                    u"As mensagens diretas já estão desativadas neste espaço."});
}

rooms::SpaceNoticeSync* SpaceContactController::noticeSync() const {
  // A sync that was handed in wins, without asking whether a backend is installed. The result may
  // be null: read() then falls back to the account data, and setOwnContact() ends in an error.
  if (m_sync) return m_sync;
  if (!backend::DizBackend::isInstalled()) return nullptr;
  rooms::AccountSpaceServices* services = rooms::AccountSpaceServices::find(backend::DizBackend::instance().graph());
  return services ? &services->noticeSync() : nullptr;
}

void SpaceContactController::refresh() {
  read();
  emit changed();
}

void SpaceContactController::read() {
  // Reset first, so that the early return for a missing backend or an empty space id leaves "not
  // allowed" and not the flags of the space shown before.
  m_allowed = false;
  m_optedOut = false;
  if (!backend::DizBackend::isInstalled() || m_spaceId.isEmpty()) return;
  try {
    m_allowed = people::isMemberContactAllowed(m_spaceId);
  } catch (...) {
    // A rule that cannot be read counts as forbidden: on() is then false whatever the opt-out
    // says, and setOwnContact() returns at once.
    m_allowed = false;
  }
  // The opt-outs come from the sync when there is one; otherwise the stored account data is parsed
  // directly, so the switch has a position without the space services too.
  if (rooms::SpaceNoticeSync* sync = noticeSync()) {
    m_optedOut = sync->ownContactOptOuts().contains(m_spaceId);
  } else {
    m_optedOut = rooms::parseContactOptOuts(
                     backend::DizBackend::instance().graph().accountDataStore().read(rooms::kContactOptOutType))
                     .contains(m_spaceId);
  }
}

void SpaceContactController::setOwnContact(bool value) {
  // While the space forbids contact the call ends here, with no busy phase and no writeDone(), so
  // a caller must not wait for that signal.
  if (!m_allowed) return;
  m_busy = true;
  emit changed();
  const QPointer<SpaceContactController> self(this);
  // Everything the coroutine needs is passed as a parameter, because parameters are copied into
  // its frame while captures would die with the temporary lambda. The space id is the one at the
  // time of the call, so changing the space during the write does not redirect it.
  backend::startDetached([](QPointer<SpaceContactController> self, QPointer<QObject> context, QString spaceId,
                            bool value) -> QCoro::Task<void> {
    std::exception_ptr failure;
    int failed = 0;
    try {
      // Fails with the backend's state error when none is installed.
      const std::shared_ptr<backend::AccountGraph> anchor = backend::DizBackend::instance().graph().shared_from_this();
      // The anchor above shares ownership of the account graph, which therefore stays alive while
      // the write below is suspended.
      rooms::SpaceNoticeSync* sync = self ? self->noticeSync() : nullptr;
      // Without the account's space services nothing would keep the choice.
      if (!sync) throw backend::UserMessageError(ui::labelError());
      // The switch says "may write", the stored value says "opted out", hence the negation:
      // setOwnContact(false) calls setOwnOptOut(spaceId, true).
      failed = co_await sync->setOwnOptOut(spaceId, !value);
    } catch (...) {
      failure = std::current_exception();
    }
    // The controller may have been destroyed during the write; then neither a signal nor a notice
    // follows, not even for a failure.
    if (!self) co_return;
    // Cleared before read(), so that one changed() reports the end of the busy phase together with
    // the new flags. read() uses the current space id, which may differ from the one written.
    self->m_busy = false;
    self->read();
    emit self->changed();
    // Only an exception counts as failure. With failed = 2 and no exception the choice is kept,
    // the notice about the next sync appears and writeDone(true) follows.
    if (failure) {
      ui::SnackBarHost::instance().show(ui::userErrorText(failure), ui::SnackBarHost::Kind::Error);
    } else if (failed > 0) {
      ui::showSnack(context, contactSavedLaterText());
    }
    emit self->writeDone(!failure);
  }(self, QPointer<QObject>(this), m_spaceId, value));
}

}  // namespace diz::spacenav

#include "moc_space_contact_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
