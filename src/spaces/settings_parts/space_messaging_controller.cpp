/*
 * Shows and changes two rules of a space, link previews and contact among members, each written as
 * its own state event in the space. read() loads both values and changed() announces them, after a
 * new space id, refresh(), a rail change or a successful write. Both setters go through write(),
 * which runs detached and reports its end with writeDone(). The values shown are not changed ahead
 * of the write; they follow from reading the state again afterwards.
 */
#include "spaces/settings_parts/space_messaging_controller.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/state/room_state_access.h"
#include "people/member_contact_rule.h"
#include "spaces/settings_parts/space_setting_reads.h"
#include "spaces/tab/space_rail_state.h"
#include "spaces/tab/space_texts.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QPointer>

namespace diz::spacenav {

SpaceMessagingController::SpaceMessagingController(QObject* parent) : QObject(parent) {
  // Connected only if a rail is installed when the controller is created. The connection is kept
  // so that the destructor can cut it.
  if (SpaceRailState* rail = installedSpaceRailState()) {
    m_rail = connect(rail, &SpaceRailState::changed, this, [this] {
      read();
      emit changed();
    });
  }
}

// Ends the rail's calls while the members that read() assigns still exist.
SpaceMessagingController::~SpaceMessagingController() { QObject::disconnect(m_rail); }

void SpaceMessagingController::setSpaceId(const QString& spaceId) {
  // Guards against a repeated id, as a QML binding may deliver it: no state is read and no signal
  // goes out.
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  read();
  emit changed();
}

void SpaceMessagingController::setEditor(bool editor) {
  if (editor == m_editor) return;
  // Being an editor has no influence on the two rule values, so they are not read again; changed()
  // is enough to update the page.
  m_editor = editor;
  emit changed();
}

QVariantMap SpaceMessagingController::texts() const {
  // The keys are the contract with the page: they must match the names QML looks up, and a key
  // ending in "Line" holds the explanation below the switch of the same name. Each spaceText()
  // call lists its languages in the same order, from German to Portuguese.
  return {
      {QStringLiteral("linkPreviews"),
       spaceText({u"Linkvorschau", u"Link preview", u"Linkvoorbeeld", u"Aperçu des liens", u"Vista previa de enlaces",
                  u"Anteprima dei link", u"Pré-visualização de links"})},
      {QStringLiteral("linkPreviewsLine"),
       spaceText({u"Links in den Kanälen dieses Space zeigen eine kleine Karte mit Titel und Bild. Ausgeschaltet "
                  u"bleibt nur der Link.",
                  u"Links in this space's channels show a small card with title and image. When off, only the link "
                  u"remains.",
                  u"Links in de kanalen van deze space tonen een kleine kaart met titel en afbeelding. Uitgeschakeld "
                  u"blijft alleen de link over.",
                  u"Les liens dans les canaux de cet espace affichent une petite carte avec titre et image. "
                  u"Désactivé, seul le lien reste.",
                  u"Los enlaces en los canales de este espacio muestran una pequeña tarjeta con título e imagen. "
                  u"Desactivado, solo queda el enlace.",
                  u"I link nei canali di questo spazio mostrano una piccola scheda con titolo e immagine. "
                  u"Disattivato, resta solo il link.",
                  u"Os links nos canais deste espaço mostram um pequeno cartão com título e imagem. Desligado, fica "
                  u"apenas o link."})},
      {QStringLiteral("memberContact"),
       spaceText({u"Mitglieder dürfen einander anschreiben", u"Members may message each other",
                  u"Leden mogen elkaar berichten sturen", u"Les membres peuvent s’écrire entre eux",
                  u"Los miembros pueden escribirse entre sí", u"I membri possono scriversi tra loro",
                  u"Os membros podem escrever uns aos outros"})},
      {QStringLiteral("memberContactLine"),
       spaceText({u"Ausgeschaltet führt aus diesem Space kein Weg mehr in einen Einzelchat. Wer sich schon schreibt "
                  u"oder als Kontakt kennt, bleibt erreichbar — die Leitung ebenfalls.",
                  u"When off, there is no way from this space into a direct chat. People who already write to each "
                  u"other or are contacts stay reachable — and so does the leadership.",
                  u"Uitgeschakeld leidt er vanuit deze space geen weg meer naar een privéchat. Wie elkaar al schrijft "
                  u"of als contact kent, blijft bereikbaar — de leiding ook.",
                  u"Désactivé, plus aucun chemin ne mène de cet espace à un chat privé. Ceux qui s’écrivent déjà ou "
                  u"se connaissent comme contacts restent joignables — la direction aussi.",
                  u"Desactivado, desde este espacio ya no hay camino a un chat privado. Quien ya se escribe o se "
                  u"conoce como contacto sigue localizable — la dirección también.",
                  u"Disattivato, da questo spazio non si arriva più a una chat privata. Chi si scrive già o si "
                  u"conosce come contatto resta raggiungibile — anche la direzione.",
                  u"Desligado, deste espaço já não há caminho para um chat privado. Quem já se escreve ou se conhece "
                  u"como contacto continua contactável — a direção também."})},
  };
}

void SpaceMessagingController::refresh() {
  read();
  emit changed();
}

void SpaceMessagingController::read() {
  // These are the values for no backend or no space, the same as the member defaults in the
  // header: previews on, contact off. Setting them first keeps values of the previous space from
  // surviving the early return.
  m_linkPreviews = true;
  m_memberContact = false;
  if (!backend::DizBackend::isInstalled() || m_spaceId.isEmpty()) return;
  backend::RoomStateAccess& state = backend::DizBackend::instance().roomStateAccess();
  // linkPreviewsOn() turns the setting's content into the switch position. The contact rule below
  // goes through people::isMemberContactAllowed() instead, the same check the member's own switch
  // uses, so both controllers judge a space alike.
  m_linkPreviews = linkPreviewsOn(readSpaceSettingLogged(state, m_spaceId, kSpaceLinkPreviewType));
  try {
    m_memberContact = people::isMemberContactAllowed(m_spaceId);
  } catch (...) {
    // If the rule cannot be determined, contact counts as switched off. The link preview value
    // read before it stays valid.
    m_memberContact = false;
  }
}

// The two setters differ only in the event type they pass on, so a change in write() affects both
// rules.
void SpaceMessagingController::setLinkPreviews(bool value) { write(kSpaceLinkPreviewType, value); }
void SpaceMessagingController::setMemberContactRule(bool value) { write(kSpaceContactRuleType, value); }

// Writes {"enabled": value} as the content of one state event of the given type. There is no busy
// flag here; a caller learns of the end through writeDone(), which is emitted on success and on
// failure as long as the controller lives.
void SpaceMessagingController::write(const QString& type, bool value) {
  const QPointer<SpaceMessagingController> self(this);
  // The lambda captures nothing and takes copies, since its captures would not survive the first
  // suspension of the coroutine. The space id is fixed at the call, so a later setSpaceId() does
  // not move the write to another space.
  backend::startDetached(
      [](QPointer<SpaceMessagingController> self, QString spaceId, QString type, bool value) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
          backend::DizBackend& backend = backend::DizBackend::instance();
          // Shares ownership of the account graph, so it is not destroyed while the write is
          // suspended. The instance is fetched inside the try block so that a failure there ends
          // up in the error notice as well.
          const std::shared_ptr<backend::AccountGraph> anchor = backend.graph().shared_from_this();
          Json content = Json::object();
          content["enabled"] = value;
          // The content is built anew and not merged with an earlier one: setLinkPreviews(false)
          // sends exactly {"enabled": false}.
          co_await backend.roomStateAccess().writeState(spaceId, type, QString(), std::move(content));
        } catch (...) {
          failure = std::current_exception();
        }
        // This must come before any use of self, since the controller can disappear while the
        // write runs. The write itself does not depend on it.
        if (!self) co_return;
        // After a failure nothing is read and changed() is not emitted, so the properties keep the
        // values of the last read. writeDone(false) tells the page that its change did not take
        // effect here.
        if (failure) {
          ui::SnackBarHost::instance().show(ui::userErrorText(failure), ui::SnackBarHost::Kind::Error);
          emit self->writeDone(false);
          co_return;
        }
        // Reads for the space that is current now, not necessarily the one written. changed() goes
        // out before writeDone(true), so a handler of the latter already finds the new values.
        self->read();
        emit self->changed();
        emit self->writeDone(true);
      }(self, m_spaceId, type, value));
}

}  // namespace diz::spacenav

#include "moc_space_messaging_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
