/*
 * Keeps the wording of the message actions, their dialogs and their result notices in a table, and
 * hands it out by name. A name leads to a map of its translations, and the installed
 * MessageActionHooks choose one of them. QML can take the whole table at once through
 * messageActionTexts(), while C++ code can ask for a single text by name. The language is chosen
 * at the time of the call and not remembered here.
 */
#include "chat/view/messages/message_action_texts.h"

#include "chat/view/inline_texts.h"
#include "chat/view/messages/message_action_hooks.h"

#include <array>

namespace diz::chatview {

namespace {

// Each entry is a name and seven texts by position: German, English, Dutch, French, Spanish,
// Italian, Portuguese. A text put in the wrong place compiles and appears in the wrong language.
// The number 31 has to follow the entries: one entry too many is a compile error, but one too few
// leaves an empty entry at the end, which the loop in messageActionTexts() would visit too. Long
// texts are joined from neighbouring literals, so the space before a closing quote is the gap
// between two words. Some names share their wording, such as "report" and "reportTitle", so that
// button and title can change separately.
const std::array<InlineText, 31> kActionTexts{{
    {"keysAgain",
     {u"Schlüssel erneut anfordern", u"Request keys again", u"Sleutels opnieuw aanvragen", u"Redemander les clés",
      u"Volver a solicitar claves", u"Richiedi di nuovo le chiavi", u"Solicitar chaves novamente"}},
    {"keysAgainHint",
     {u"Die App holt fehlende Schlüssel von selbst, sobald das Gerät des Absenders erreichbar ist. Antippen "
      u"wiederholt die Anfrage jetzt.",
      u"The app fetches missing keys by itself as soon as the sender's device is reachable. Tapping repeats the "
      u"request now.",
      u"De app haalt ontbrekende sleutels zelf op zodra het apparaat van de afzender bereikbaar is. Tikken herhaalt "
      u"het verzoek nu.",
      u"L'app récupère elle-même les clés manquantes dès que l'appareil de l'expéditeur est joignable. Toucher "
      u"répète la demande maintenant.",
      u"La app obtiene las claves que faltan por sí sola en cuanto el dispositivo del remitente está disponible. "
      u"Tocar repite la solicitud ahora.",
      u"L'app recupera da sola le chiavi mancanti appena il dispositivo del mittente è raggiungibile. Toccare "
      u"ripete ora la richiesta.",
      u"O app obtém sozinho as chaves em falta assim que o dispositivo do remetente estiver acessível. Tocar "
      u"repete o pedido agora."}},
    {"reply", {u"Antworten", u"Reply", u"Beantwoorden", u"Répondre", u"Responder", u"Rispondi", u"Responder"}},
    {"forward", {u"Weiterleiten", u"Forward", u"Doorsturen", u"Transférer", u"Reenviar", u"Inoltra", u"Encaminhar"}},
    {"copyImage",
     {u"Bild kopieren", u"Copy image", u"Afbeelding kopiëren", u"Copier l'image", u"Copiar imagen", u"Copia immagine",
      u"Copiar imagem"}},
    {"copy", {u"Kopieren", u"Copy", u"Kopiëren", u"Copier", u"Copiar", u"Copia", u"Copiar"}},
    {"edit", {u"Bearbeiten", u"Edit", u"Bewerken", u"Modifier", u"Editar", u"Modifica", u"Editar"}},
    {"deleteForMe",
     {u"Für mich löschen", u"Delete for me", u"Voor mij verwijderen", u"Supprimer pour moi", u"Eliminar para mí",
      u"Elimina per me", u"Eliminar para mim"}},
    {"deleteForEveryone",
     {u"Für alle löschen", u"Delete for everyone", u"Voor iedereen verwijderen", u"Supprimer pour tous",
      u"Eliminar para todos", u"Elimina per tutti", u"Eliminar para todos"}},
    {"saveImage",
     {u"Bild speichern", u"Save image", u"Afbeelding opslaan", u"Enregistrer l'image", u"Guardar imagen",
      u"Salva immagine", u"Guardar imagem"}},
    {"report",
     {u"Nachricht melden", u"Report message", u"Bericht melden", u"Signaler le message", u"Denunciar mensaje",
      u"Segnala messaggio", u"Denunciar mensagem"}},
    {"retry",
     {u"Erneut senden", u"Send again", u"Opnieuw verzenden", u"Renvoyer", u"Enviar de nuevo", u"Invia di nuovo",
      u"Enviar novamente"}},
    {"cancelSend",
     {u"Senden abbrechen", u"Cancel sending", u"Verzenden annuleren", u"Annuler l'envoi", u"Cancelar envío",
      u"Annulla invio", u"Cancelar envio"}},
    {"close", {u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"}},
    {"deleteQuestion",
     {u"Nachricht wirklich löschen?", u"Really delete this message?", u"Bericht echt verwijderen?",
      u"Vraiment supprimer ce message ?", u"¿Eliminar de verdad este mensaje?", u"Eliminare davvero il messaggio?",
      u"Eliminar mesmo esta mensagem?"}},
    {"delete", {u"Löschen", u"Delete", u"Verwijderen", u"Supprimer", u"Eliminar", u"Elimina", u"Eliminar"}},
    {"save", {u"Speichern", u"Save", u"Opslaan", u"Enregistrer", u"Guardar", u"Salva", u"Guardar"}},
    {"messageCopied",
     {u"Nachricht kopiert", u"Message copied", u"Bericht gekopieerd", u"Message copié", u"Mensaje copiado",
      u"Messaggio copiato", u"Mensagem copiada"}},
    {"imageCopied",
     {u"Bild kopiert", u"Image copied", u"Afbeelding gekopieerd", u"Image copiée", u"Imagen copiada",
      u"Immagine copiata", u"Imagem copiada"}},
    {"imageSaved",
     {u"Bild gespeichert", u"Image saved", u"Afbeelding opgeslagen", u"Image enregistrée", u"Imagen guardada",
      u"Immagine salvata", u"Imagem guardada"}},
    {"imageNotSaved",
     {u"Bild konnte nicht gespeichert werden", u"The image could not be saved",
      u"De afbeelding kon niet worden opgeslagen", u"L'image n'a pas pu être enregistrée",
      u"No se pudo guardar la imagen", u"Impossibile salvare l'immagine", u"Não foi possível guardar a imagem"}},
    {"deleted",
     {u"Nachricht gelöscht", u"Message deleted", u"Bericht verwijderd", u"Message supprimé", u"Mensaje eliminado",
      u"Messaggio eliminato", u"Mensagem eliminada"}},
    {"reportCaption",
     {u"Grund der Meldung", u"Report reason", u"Reden van de melding", u"Motif du signalement",
      u"Motivo de la denuncia", u"Motivo della segnalazione", u"Motivo da denúncia"}},
    {"spam", {u"Spam", u"Spam", u"Spam", u"Spam", u"Spam", u"Spam", u"Spam"}},
    {"abuse", {u"Beleidigung", u"Abuse", u"Belediging", u"Insulte", u"Insulto", u"Offesa", u"Insulto"}},
    {"other", {u"Sonstiges", u"Other", u"Overig", u"Autre", u"Otro", u"Altro", u"Outro"}},
    {"reportDetails",
     {u"Weitere Informationen (optional)", u"Additional information (optional)", u"Meer informatie (optioneel)",
      u"Informations supplémentaires (facultatif)", u"Información adicional (opcional)",
      u"Ulteriori informazioni (facoltativo)", u"Informações adicionais (opcional)"}},
    {"reportSent",
     {u"Meldung gesendet", u"Report sent", u"Melding verzonden", u"Signalement envoyé", u"Denuncia enviada",
      u"Segnalazione inviata", u"Denúncia enviada"}},
    {"reportFailed",
     {u"Meldung fehlgeschlagen", u"Report failed", u"Melding mislukt", u"Échec du signalement",
      u"La denuncia ha fallado", u"Segnalazione non riuscita", u"Falha na denúncia"}},
    {"editTitle", {u"Bearbeiten", u"Edit", u"Bewerken", u"Modifier", u"Editar", u"Modifica", u"Editar"}},
    {"reportTitle",
     {u"Nachricht melden", u"Report message", u"Bericht melden", u"Signaler le message", u"Denunciar mensaje",
      u"Segnala messaggio", u"Denunciar mensagem"}},
}};

}  // namespace

// Gives all translations of one entry and leaves the choice of language to the caller. This is the
// step before any hook is involved, so its result doesn't depend on what the app installed.
QVariantMap messageActionTextMap(const QString& name) { return inlineTextMap(kActionTexts, name); }

// Builds a map from each entry's name to its text in one language, for example "reply" to
// "Antworten" when German is picked. The strings are finished copies: after a change of language
// the map has to be fetched again, as nothing here announces the change.
QVariantMap messageActionTexts() {
  QVariantMap texts;
  // The key is the entry's name, so QML reads a text under the same word that C++ passes to
  // messageActionText(). Names must therefore be unique, since a second insert under the same key
  // would replace the first. The pick hook runs once per entry, 31 times for each call.
  for (const InlineText& text : kActionTexts) texts.insert(QLatin1String(text.name), messageActionText(text.name));
  return texts;
}

QString messageActionText(const char* name) {
  // The name goes through the table to a map of translations, and picked() takes one of them:
  // through the app's pick hook, or the "de" entry when none is installed. So texts are available
  // before the app has set its hooks, only in German.
  return MessageActionHooks::current().picked(messageActionTextMap(QLatin1String(name)));
}

}  // namespace diz::chatview
