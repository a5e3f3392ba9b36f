/*
 * Supplies the chat page's own labels from a fixed table with seven languages per name. A lookup
 * goes from the name to its language map, and from there through the installed ChatScreenHooks,
 * whose picked chooses the text. Nothing is cached here: each call asks the hooks again, so a
 * caller that holds on to a returned string has to ask anew to see another language.
 */
#include "chat/view/chat_screen_texts.h"

#include "chat/view/chat_screen_hooks.h"
#include "chat/view/inline_texts.h"

#include <array>

namespace diz::chatview {

namespace {

// The texts of a row carry no language mark, so their position decides: German, English, Dutch,
// French, Spanish, Italian, Portuguese. A text put in the wrong place would compile and show up
// under another language. The size is written out as well, so a new row needs it raised: one row
// too many does not compile, while a size too large leaves an empty row at the end that
// chatScreenTexts would walk too. Names are the keys callers pass as plain strings, so renaming
// one means changing its callers.
const std::array<InlineText, 15> kTexts{{
    {"notFound",
     {u"Chat nicht gefunden", u"Chat not found", u"Chat niet gevonden", u"Discussion introuvable",
      u"Chat no encontrado", u"Chat non trovata", u"Conversa não encontrada"}},
    {"search", {u"Suchen...", u"Search...", u"Zoeken...", u"Rechercher...", u"Buscar...", u"Cerca...", u"Buscar..."}},
    {"searchHint",
     {u"Nachrichten suchen", u"Search messages", u"Berichten zoeken", u"Rechercher des messages", u"Buscar mensajes",
      u"Cerca messaggi", u"Pesquisar mensagens"}},
    {"noResults",
     {u"Keine Ergebnisse", u"No results", u"Geen resultaten", u"Aucun résultat", u"Sin resultados", u"Nessun risultato",
      u"Sem resultados"}},
    {"blockUser",
     {u"User blockieren", u"Block user", u"Gebruiker blokkeren", u"Bloquer l'utilisateur", u"Bloquear usuario",
      u"Blocca utente", u"Bloquear usuário"}},
    {"blockQuestion",
     {u"User blockieren?", u"Block user?", u"Gebruiker blokkeren?", u"Bloquer l'utilisateur?", u"¿Bloquear usuario?",
      u"Bloccare utente?", u"Bloquear usuário?"}},
    {"cancel", {u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"}},
    {"blocked",
     {u"User blockiert.", u"User blocked.", u"Gebruiker geblokkeerd.", u"Utilisateur bloqué.", u"Usuario bloqueado.",
      u"Utente bloccato.", u"Usuário bloqueado."}},
    {"audioCall",
     {u"Audioanruf", u"Audio call", u"Audiogesprek", u"Appel audio", u"Llamada de audio", u"Chiamata audio",
      u"Chamada de áudio"}},
    {"videoCall",
     {u"Videoanruf", u"Video call", u"Videogesprek", u"Appel vidéo", u"Videollamada", u"Videochiamata",
      u"Videochamada"}},
    {"modules", {u"Module", u"Modules", u"Modules", u"Modules", u"Módulos", u"Moduli", u"Módulos"}},
    {"readOnly",
     {u"Du kannst in diesem Channel nur mitlesen.", u"You can only read in this channel.",
      u"Je kunt in dit kanaal alleen meelezen.", u"Vous pouvez uniquement lire dans ce canal.",
      u"Solo puedes leer en este canal.", u"Puoi solo leggere in questo canale.", u"Você só pode ler neste canal."}},
    {"callNeedsCameraMic",
     {u"Für den Anruf werden Kamera und Mikrofon benötigt. Bitte erlaube den Zugriff.",
      u"The call needs camera and microphone access. Please allow it.",
      u"Voor het gesprek zijn camera en microfoon nodig. Sta toegang toe.",
      u"L'appel nécessite la caméra et le microphone. Veuillez autoriser l'accès.",
      u"La llamada necesita acceso a la cámara y el micrófono. Por favor, permítelo.",
      u"La chiamata richiede l'accesso a fotocamera e microfono. Concedi l'autorizzazione.",
      u"A chamada precisa de acesso à câmera e ao microfone. Por favor, permita."}},
    {"callNotEncryptable",
     {u"Der Anruf lässt sich nicht verschlüsseln. Bitte noch einmal versuchen.",
      u"The call cannot be encrypted. Please try again.",
      u"Het gesprek kan niet worden versleuteld. Probeer het opnieuw.",
      u"L'appel ne peut pas être chiffré. Veuillez réessayer.", u"La llamada no se puede cifrar. Inténtalo de nuevo.",
      u"La chiamata non può essere cifrata. Riprova.", u"A chamada não pode ser cifrada. Tente novamente."}},
    {"blockExplanation",
     {u"Du wirst seine Nachrichten nicht mehr sehen — in DMs, Channels und Spaces. Bestehende 1:1-DMs mit dem User "
      u"werden automatisch verlassen. In gemeinsamen Spaces sieht der User weiterhin deine Beiträge "
      u"(Matrix-Architektur).",
      u"You will no longer see his messages — in DMs, channels and spaces. Existing 1:1 DMs with this user are "
      u"automatically left. In shared spaces, the user can still see your messages (Matrix architecture).",
      u"Je ziet geen berichten meer van hem — in DMs, kanalen en spaces. Bestaande 1:1 DMs worden automatisch "
      u"verlaten. In gedeelde spaces ziet de gebruiker nog steeds jouw berichten (Matrix-architectuur).",
      u"Vous ne verrez plus ses messages — dans les DMs, canaux et espaces. Les DMs 1:1 existants sont "
      u"automatiquement quittés. Dans les espaces partagés, l'utilisateur peut toujours voir vos messages "
      u"(architecture Matrix).",
      u"Ya no verás sus mensajes — en DMs, canales y espacios. Los DMs 1:1 existentes con este usuario se abandonan "
      u"automáticamente. En espacios compartidos, el usuario seguirá viendo tus mensajes (arquitectura Matrix).",
      u"Non vedrai più i suoi messaggi — in DM, canali e spazi. I DM 1:1 esistenti con questo utente vengono lasciati "
      u"automaticamente. Negli spazi condivisi, l'utente può ancora vedere i tuoi messaggi (architettura Matrix).",
      u"Você não verá mais as mensagens dele — em DMs, canais e espaços. As DMs 1:1 existentes com este usuário são "
      u"automaticamente abandonadas. Em espaços compartilhados, o usuário ainda pode ver suas mensagens (arquitetura "
      u"Matrix)."}},
}};

}  // namespace

// Gives all languages of one name without choosing, so it does not depend on the installed hooks.
QVariantMap chatScreenTextMap(const QString& name) { return inlineTextMap(kTexts, name); }

// Builds the map anew on each call. It is a snapshot in the language of that moment and does not
// follow a later change.
QVariantMap chatScreenTexts() {
  QVariantMap texts;
  // Goes back through chatScreenText by name instead of reading the row, so a text in this map and
  // the same text asked for singly are chosen in the same way. For the row "cancel" the map gets
  // the key "cancel" with, in Dutch, "Annuleren".
  for (const InlineText& text : kTexts) texts.insert(QLatin1String(text.name), chatScreenText(text.name));
  return texts;
}

QString chatScreenText(const char* name) {
  // The name is read as Latin-1, which suffices because the names in the table are plain ASCII.
  // The hooks are fetched at the time of the call, so it must not be assumed that two calls answer
  // in the same language.
  return ChatScreenHooks::current().picked(chatScreenTextMap(QLatin1String(name)));
}

// These three give callers a function instead of a name to spell, so a mistyped label fails to
// compile rather than finding an empty map.
QString labelModules() { return chatScreenText("modules"); }
QString labelCallNeedsCameraMic() { return chatScreenText("callNeedsCameraMic"); }
QString labelCallNotEncryptable() { return chatScreenText("callNotEncryptable"); }

}  // namespace diz::chatview
