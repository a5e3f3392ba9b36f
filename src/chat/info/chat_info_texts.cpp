/*
 * Holds the wording of the chat info screens as a compiled-in table in seven languages and turns
 * it into maps for lookup. A name goes through chatInfoTextMap, which finds its row and builds a
 * map from language code to text; the installed ChatInfoHooks then pick one text from that map.
 * chatInfoText does this for a single name, chatInfoTexts for the whole table in one go. Neither
 * keeps its result, so the hooks in force at the moment of the call decide the language, and they
 * have to be installed before a caller asks for texts.
 */
#include "chat/info/chat_info_texts.h"

#include "chat/info/chat_info_hooks.h"

#include <array>

namespace diz::chatinfo {

namespace {

// One row of the table. It holds bare pointers to string literals, which live as long as the
// program, so nothing is owned or freed and no QString is built until the row is looked up. Rows
// are filled by position, so the field order is part of the table's format: swapping german and
// english here would compile and silently swap the two texts in every row.
struct InlineText {
  // The lookup key, read as Latin-1, so it has to stay plain ASCII. Other code spells the same
  // names as strings: roleLabelOf returns "roleAdmin" or "invited", and the invite sheet asks for
  // "inviteSent". Renaming a key here without its users still compiles, and their lookup then gets
  // an empty map.
  const char* name;
  // German and English have fields of their own, and chatInfoTextMap writes out their codes "de"
  // and "en"; the remaining languages get their codes from kOtherCodes.
  const char16_t* german;
  const char16_t* english;
  // A sixth text in a row fails to compile, but a row with only four compiles and leaves the last
  // pointer null. QString::fromUtf16 makes an empty string of that, so the map would still have
  // the key "pt", with no text behind it.
  std::array<const char16_t*, 5> others;  // in the order of kOtherCodes
};

// Position alone ties a code to its text. In the row "retry", index 1 pairs "fr" with "Réessayer"
// and index 4 pairs "pt" with "Tentar novamente". Reordering the codes without reordering every
// row would file texts under the wrong language, and the compiler would not notice. The codes have
// to differ from each other and from "de" and "en", since a repeated key overwrites the earlier
// text.
constexpr std::array<const char*, 5> kOtherCodes = {"nl", "fr", "es", "it", "pt"};

// The size has to follow the number of rows. With a 60th row and the 59 left as it is, the code
// does not compile; with a size that is too large it does, and the spare rows have null names and
// texts, which would add an empty name to chatInfoTexts. Names have to be unique, because the
// lookup stops at the first match. Placeholders such as {count} and {name} are plain characters to
// this table, and a translation has to spell them exactly like the German text, though their place
// may differ: "{name} einladen" but "Invite {name}".
const std::array<InlineText, 59> kTexts{{
    {"title",
     u"Chat-Info",
     u"Chat info",
     {u"Chatinfo", u"Infos du chat", u"Info del chat", u"Info chat", u"Info da conversa"}},
    {"notFoundTitle", u"Details", u"Details", {u"Details", u"Détails", u"Detalles", u"Dettagli", u"Detalhes"}},
    {"notFound",
     u"Chat nicht gefunden",
     u"Chat not found",
     {u"Chat niet gevonden", u"Chat introuvable", u"Chat no encontrado", u"Chat non trovata",
      u"Conversa não encontrada"}},
    {"addDescription",
     u"Beschreibung hinzufügen",
     u"Add description",
     {u"Beschrijving toevoegen", u"Ajouter une description", u"Añadir descripción", u"Aggiungi descrizione",
      u"Adicionar descrição"}},
    {"enableEncryption",
     u"Verschlüsselung aktivieren",
     u"Enable encryption",
     {u"Versleuteling inschakelen", u"Activer le chiffrement", u"Activar cifrado", u"Attiva crittografia",
      u"Ativar encriptação"}},
    {"encrypted",
     u"Ende-zu-Ende verschlüsselt",
     u"End-to-end encrypted",
     {u"End-to-end versleuteld", u"Chiffré de bout en bout", u"Cifrado de extremo a extremo",
      u"Crittografata end-to-end", u"Encriptada ponto a ponto"}},
    {"renegotiate",
     u"Verschlüsselung neu aushandeln",
     u"Renegotiate encryption",
     {u"Versleuteling opnieuw onderhandelen", u"Renégocier le chiffrement", u"Renegociar cifrado",
      u"Rinegozia crittografia", u"Renegociar encriptação"}},
    {"addContact",
     u"Kontakt hinzufügen",
     u"Add contact",
     {u"Contact toevoegen", u"Ajouter le contact", u"Añadir contacto", u"Aggiungi contatto", u"Adicionar contacto"}},
    {"removeContact",
     u"Kontakt entfernen",
     u"Remove contact",
     {u"Contact verwijderen", u"Retirer le contact", u"Eliminar contacto", u"Rimuovi contatto", u"Remover contacto"}},
    {"membersHidden",
     u"Die Mitgliederliste ist hier aus Datenschutzgründen ausgeblendet.",
     u"The member list is hidden here for privacy reasons.",
     {u"De ledenlijst is hier om privacyredenen verborgen.",
      u"La liste des membres est masquée ici pour des raisons de confidentialité.",
      u"La lista de miembros está oculta aquí por motivos de privacidad.",
      u"L’elenco dei membri è nascosto qui per motivi di privacy.",
      u"A lista de membros está oculta aqui por motivos de privacidade."}},
    {"members",
     u"Mitglieder ({count})",
     u"Members ({count})",
     {u"Leden ({count})", u"Membres ({count})", u"Miembros ({count})", u"Membri ({count})", u"Membros ({count})"}},
    {"inviteMember",
     u"Mitglied einladen",
     u"Invite member",
     {u"Lid uitnodigen", u"Inviter un membre", u"Invitar miembro", u"Invita membro", u"Convidar membro"}},
    {"loadFailed",
     u"Mitglieder konnten nicht geladen werden",
     u"Members could not be loaded",
     {u"Leden konden niet worden geladen", u"Impossible de charger les membres", u"No se pudieron cargar los miembros",
      u"Impossibile caricare i membri", u"Não foi possível carregar os membros"}},
    {"retry",
     u"Erneut versuchen",
     u"Try again",
     {u"Opnieuw proberen", u"Réessayer", u"Reintentar", u"Riprova", u"Tentar novamente"}},
    {"leave",
     u"Chat verlassen",
     u"Leave chat",
     {u"Chat verlaten", u"Quitter le chat", u"Salir del chat", u"Abbandona la chat", u"Sair da conversa"}},
    {"roleAdmin", u"Admin", u"Admin", {u"Beheerder", u"Admin", u"Admin", u"Admin", u"Admin"}},
    {"roleModerator",
     u"Moderator",
     u"Moderator",
     {u"Moderator", u"Modérateur", u"Moderador", u"Moderatore", u"Moderador"}},
    {"roleMember", u"Mitglied", u"Member", {u"Lid", u"Membre", u"Miembro", u"Membro", u"Membro"}},
    {"roleMuted",
     u"Stummgeschaltet",
     u"Muted",
     {u"Gedempt", u"En sourdine", u"Silenciado", u"Silenziato", u"Silenciado"}},
    {"invited", u"Eingeladen", u"Invited", {u"Uitgenodigd", u"Invité", u"Invitado", u"Invitato", u"Convidado"}},
    {"inviteAgain",
     u"Erneut einladen",
     u"Invite again",
     {u"Opnieuw uitnodigen", u"Réinviter", u"Invitar de nuevo", u"Invita di nuovo", u"Convidar novamente"}},
    {"sendMessage",
     u"Nachricht senden",
     u"Send message",
     {u"Bericht sturen", u"Envoyer un message", u"Enviar mensaje", u"Invia messaggio", u"Enviar mensagem"}},
    {"changeRole",
     u"Rolle ändern",
     u"Change role",
     {u"Rol wijzigen", u"Changer le rôle", u"Cambiar rol", u"Cambia ruolo", u"Alterar função"}},
    {"unblock",
     u"Block aufheben",
     u"Unblock",
     {u"Blokkering opheffen", u"Débloquer", u"Desbloquear", u"Sblocca", u"Desbloquear"}},
    {"block",
     u"User blockieren",
     u"Block user",
     {u"Gebruiker blokkeren", u"Bloquer l’utilisateur", u"Bloquear usuario", u"Blocca utente", u"Bloquear utilizador"}},
    {"cancel", u"Abbrechen", u"Cancel", {u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"}},
    {"save", u"Speichern", u"Save", {u"Opslaan", u"Enregistrer", u"Guardar", u"Salva", u"Guardar"}},
    {"editName",
     u"Name bearbeiten",
     u"Edit name",
     {u"Naam bewerken", u"Modifier le nom", u"Editar nombre", u"Modifica nome", u"Editar nome"}},
    {"nameHint",
     u"Gruppenname",
     u"Group name",
     {u"Groepsnaam", u"Nom du groupe", u"Nombre del grupo", u"Nome del gruppo", u"Nome do grupo"}},
    {"editDescription",
     u"Beschreibung bearbeiten",
     u"Edit description",
     {u"Beschrijving bewerken", u"Modifier la description", u"Editar descripción", u"Modifica descrizione",
      u"Editar descrição"}},
    {"descriptionHint",
     u"Beschreibung",
     u"Description",
     {u"Beschrijving", u"Description", u"Descripción", u"Descrizione", u"Descrição"}},
    {"enableEncryptionText",
     u"Ab sofort sind alle neuen Nachrichten in diesem Channel Ende-zu-Ende verschlüsselt. Bereits gesendete "
     u"Nachrichten bleiben unverschlüsselt.\n\n\u26A0\uFE0F Bots (z.B. Support Bot) können verschlüsselte "
     u"Nachrichten nicht lesen und werden in diesem Channel nicht mehr funktionieren.\n\nDiese Einstellung lässt "
     u"sich später nicht mehr rückgängig machen.",
     u"From now on all new messages in this channel are end-to-end encrypted. Messages already sent stay "
     u"unencrypted.\n\n\u26A0\uFE0F Bots (e.g. Support Bot) cannot read encrypted messages and will no longer work "
     u"in this channel.\n\nThis setting cannot be undone later.",
     {u"Vanaf nu worden alle nieuwe berichten in dit kanaal end-to-end versleuteld. Al verzonden berichten blijven "
      u"onversleuteld.\n\n\u26A0\uFE0F Bots (bijv. Support Bot) kunnen versleutelde berichten niet lezen en werken in "
      u"dit kanaal niet meer.\n\nDeze instelling kan later niet ongedaan worden gemaakt.",
      u"Désormais, tous les nouveaux messages de ce canal sont chiffrés de bout en bout. Les messages déjà envoyés "
      u"restent non chiffrés.\n\n\u26A0\uFE0F Les bots (p. ex. Support Bot) ne peuvent pas lire les messages chiffrés "
      u"et ne fonctionneront plus dans ce canal.\n\nCe réglage ne pourra plus être annulé.",
      u"A partir de ahora, todos los mensajes nuevos de este canal están cifrados de extremo a extremo. Los mensajes "
      u"ya enviados siguen sin cifrar.\n\n\u26A0\uFE0F Los bots (p. ej. Support Bot) no pueden leer mensajes cifrados "
      u"y dejarán de funcionar en este canal.\n\nEste ajuste no se puede deshacer más tarde.",
      u"Da ora in poi tutti i nuovi messaggi di questo canale sono crittografati end-to-end. I messaggi già inviati "
      u"restano non crittografati.\n\n\u26A0\uFE0F I bot (ad es. Support Bot) non possono leggere i messaggi "
      u"crittografati e in questo canale smetteranno di funzionare.\n\nQuesta impostazione non potrà più essere "
      u"annullata.",
      u"A partir de agora, todas as novas mensagens deste canal são encriptadas ponto a ponto. As mensagens já "
      u"enviadas continuam sem encriptação.\n\n\u26A0\uFE0F Os bots (p. ex. Support Bot) não conseguem ler mensagens "
      u"encriptadas e deixarão de funcionar neste canal.\n\nEsta definição não pode ser anulada mais tarde."}},
    {"encryptionEnabled",
     u"Ende-zu-Ende-Verschlüsselung aktiviert",
     u"End-to-end encryption enabled",
     {u"End-to-end versleuteling ingeschakeld", u"Chiffrement de bout en bout activé",
      u"Cifrado de extremo a extremo activado", u"Crittografia end-to-end attivata",
      u"Encriptação ponto a ponto ativada"}},
    {"renegotiateText",
     u"Fordert die Schlüssel aller unlesbaren Nachrichten an und handelt für deine nächste Nachricht einen neuen "
     u"Schlüssel aus. Hilft in beide Richtungen: wenn DU nur „Verschlüsselte Nachricht“ siehst, und wenn dein "
     u"Gegenüber das tut.",
     u"Requests the keys of all unreadable messages and negotiates a new key for your next message. Helps both "
     u"ways: when YOU only see \u201CEncrypted message\u201D, and when the other side does.",
     {u"Vraagt de sleutels van alle onleesbare berichten op en onderhandelt een nieuwe sleutel voor je volgende "
      u"bericht. Helpt in beide richtingen: als JIJ alleen “Versleuteld bericht” ziet en als je gesprekspartner dat "
      u"ziet.",
      u"Demande les clés de tous les messages illisibles et négocie une nouvelle clé pour ton prochain message. Aide "
      u"dans les deux sens : quand TU ne vois que « Message chiffré » et quand ton interlocuteur le voit.",
      u"Solicita las claves de todos los mensajes ilegibles y negocia una nueva clave para tu próximo mensaje. Ayuda "
      u"en ambos sentidos: cuando TÚ solo ves “Mensaje cifrado” y cuando lo ve la otra persona.",
      u"Richiede le chiavi di tutti i messaggi illeggibili e negozia una nuova chiave per il tuo prossimo messaggio. "
      u"Aiuta in entrambe le direzioni: quando TU vedi solo “Messaggio crittografato” e quando lo vede l’altra "
      u"persona.",
      u"Pede as chaves de todas as mensagens ilegíveis e negoceia uma nova chave para a sua próxima mensagem. Ajuda "
      u"nos dois sentidos: quando VOCÊ só vê “Mensagem encriptada” e quando a outra pessoa o vê."}},
    {"renegotiateFailed",
     u"Neu aushandeln fehlgeschlagen",
     u"Renegotiation failed",
     {u"Opnieuw onderhandelen mislukt", u"Échec de la renégociation", u"No se pudo renegociar",
      u"Rinegoziazione non riuscita", u"Falha ao renegociar"}},
    {"renegotiatedNoKeys",
     u"Neuer Schlüssel wird mit der nächsten Nachricht verteilt",
     u"A new key will be shared with the next message",
     {u"Een nieuwe sleutel wordt met het volgende bericht verdeeld",
      u"Une nouvelle clé sera partagée avec le prochain message",
      u"Se compartirá una nueva clave con el próximo mensaje",
      u"Una nuova chiave verrà condivisa con il prossimo messaggio",
      u"Uma nova chave será partilhada com a próxima mensagem"}},
    {"renegotiatedKeys",
     u"Fehlende Schlüssel angefordert, neuer Schlüssel folgt mit der nächsten Nachricht",
     u"Missing keys requested, a new key follows with the next message",
     {u"Ontbrekende sleutels opgevraagd, een nieuwe sleutel volgt met het volgende bericht",
      u"Clés manquantes demandées, une nouvelle clé suit avec le prochain message",
      u"Claves que faltan solicitadas, una nueva clave llega con el próximo mensaje",
      u"Chiavi mancanti richieste, una nuova chiave segue con il prossimo messaggio",
      u"Chaves em falta pedidas, uma nova chave segue com a próxima mensagem"}},
    {"inviteSent",
     u"Einladung gesendet",
     u"Invitation sent",
     {u"Uitnodiging verzonden", u"Invitation envoyée", u"Invitación enviada", u"Invito inviato", u"Convite enviado"}},
    {"leaveText",
     u"Möchtest du diesen Chat wirklich verlassen?",
     u"Do you really want to leave this chat?",
     {u"Wil je deze chat echt verlaten?", u"Veux-tu vraiment quitter ce chat ?",
      u"¿Seguro que quieres salir de este chat?", u"Vuoi davvero abbandonare questa chat?",
      u"Quer mesmo sair desta conversa?"}},
    {"leaveConfirm", u"Verlassen", u"Leave", {u"Verlaten", u"Quitter", u"Salir", u"Abbandona", u"Sair"}},
    {"blockTitle",
     u"User blockieren?",
     u"Block user?",
     {u"Gebruiker blokkeren?", u"Bloquer l’utilisateur ?", u"¿Bloquear usuario?", u"Bloccare l’utente?",
      u"Bloquear utilizador?"}},
    {"blockText",
     u"Du wirst seine Nachrichten nicht mehr sehen — in DMs, Channels und Spaces. Bestehende 1:1-DMs mit dem User "
     u"werden automatisch verlassen. In gemeinsamen Spaces sieht der User weiterhin deine Beiträge "
     u"(Matrix-Architektur).",
     u"You will no longer see their messages — in DMs, channels and spaces. Existing 1:1 DMs with the user will be "
     u"left automatically. In shared spaces the user can still see your posts (Matrix architecture).",
     {u"Je ziet zijn berichten niet meer — in DM’s, kanalen en spaces. Bestaande 1:1-DM’s met de gebruiker worden "
      u"automatisch verlaten. In gedeelde spaces ziet de gebruiker je bijdragen nog steeds (Matrix-architectuur).",
      u"Tu ne verras plus ses messages — dans les DM, les canaux et les espaces. Les DM 1:1 existants avec "
      u"l’utilisateur sont quittés automatiquement. Dans les espaces partagés, l’utilisateur voit toujours tes "
      u"publications (architecture Matrix).",
      u"Dejarás de ver sus mensajes — en DM, canales y espacios. Los DM 1:1 existentes con el usuario se abandonan "
      u"automáticamente. En los espacios compartidos el usuario seguirá viendo tus publicaciones (arquitectura de "
      u"Matrix).",
      u"Non vedrai più i suoi messaggi — nei DM, nei canali e negli spazi. I DM 1:1 esistenti con l’utente vengono "
      u"abbandonati automaticamente. Negli spazi condivisi l’utente continua a vedere i tuoi post (architettura "
      u"Matrix).",
      u"Deixará de ver as mensagens dele — em DM, canais e espaços. As DM 1:1 existentes com o utilizador são "
      u"abandonadas automaticamente. Nos espaços partilhados o utilizador continua a ver as suas publicações "
      u"(arquitetura Matrix)."}},
    {"blocked",
     u"User blockiert.",
     u"User blocked.",
     {u"Gebruiker geblokkeerd.", u"Utilisateur bloqué.", u"Usuario bloqueado.", u"Utente bloccato.",
      u"Utilizador bloqueado."}},
    {"unblocked",
     u"Block aufgehoben.",
     u"User unblocked.",
     {u"Blokkering opgeheven.", u"Utilisateur débloqué.", u"Usuario desbloqueado.", u"Utente sbloccato.",
      u"Utilizador desbloqueado."}},
    {"contactAdded",
     u"Kontakt hinzugefügt",
     u"Contact added",
     {u"Contact toegevoegd", u"Contact ajouté", u"Contacto añadido", u"Contatto aggiunto", u"Contacto adicionado"}},
    {"contactRemoved",
     u"Kontakt entfernt",
     u"Contact removed",
     {u"Contact verwijderd", u"Contact retiré", u"Contacto eliminado", u"Contatto rimosso", u"Contacto removido"}},
    {"searchUsers",
     u"Benutzer suchen...",
     u"Search users...",
     {u"Gebruikers zoeken...", u"Rechercher des utilisateurs...", u"Buscar usuarios...", u"Cerca utenti...",
      u"Pesquisar utilizadores..."}},
    {"noUsersFound",
     u"Keine Benutzer gefunden",
     u"No users found",
     {u"Geen gebruikers gevonden", u"Aucun utilisateur trouvé", u"No se encontraron usuarios", u"Nessun utente trovato",
      u"Nenhum utilizador encontrado"}},
    {"changePicture",
     u"Bild ändern",
     u"Change picture",
     {u"Afbeelding wijzigen", u"Changer l’image", u"Cambiar imagen", u"Cambia immagine", u"Alterar imagem"}},
    {"clear", u"Leeren", u"Clear", {u"Wissen", u"Effacer", u"Borrar", u"Cancella", u"Limpar"}},
    {"roomPicture",
     u"Chat-Bild",
     u"Chat picture",
     {u"Chatafbeelding", u"Image du chat", u"Imagen del chat", u"Immagine della chat", u"Imagem da conversa"}},
    {"memberActions",
     u"Aktionen für {name}",
     u"Actions for {name}",
     {u"Acties voor {name}", u"Actions pour {name}", u"Acciones para {name}", u"Azioni per {name}",
      u"Ações para {name}"}},
    {"editNameAction",
     u"Name bearbeiten",
     u"Edit name",
     {u"Naam bewerken", u"Modifier le nom", u"Editar nombre", u"Modifica nome", u"Editar nome"}},
    {"editDescriptionAction",
     u"Beschreibung bearbeiten",
     u"Edit description",
     {u"Beschrijving bewerken", u"Modifier la description", u"Editar descripción", u"Modifica descrizione",
      u"Editar descrição"}},
    {"loading",
     u"Wird geladen",
     u"Loading",
     {u"Wordt geladen", u"Chargement", u"Cargando", u"Caricamento", u"A carregar"}},
    {"close", u"Schließen", u"Close", {u"Sluiten", u"Fermer", u"Cerrar", u"Chiudi", u"Fechar"}},
    {"inviteUser",
     u"{name} einladen",
     u"Invite {name}",
     {u"{name} uitnodigen", u"Inviter {name}", u"Invitar a {name}", u"Invita {name}", u"Convidar {name}"}},
    {"verified",
     u"Verifiziert",
     u"Verified",
     {u"Geverifieerd", u"Vérifié", u"Verificado", u"Verificato", u"Verificado"}},
    {"searchField", u"Suche", u"Search", {u"Zoeken", u"Rechercher", u"Buscar", u"Cerca", u"Pesquisar"}},
}};

}  // namespace

// Searches the table from the top and builds a new map at each call, so the caller owns what it
// gets and may change it without touching the table. The texts come out as written, with
// placeholders still in them: "members" gives "Members ({count})" under "en". The hooks play no
// part here, so the result is the same in every language setting.
QVariantMap chatInfoTextMap(const QString& name) {
  // A linear scan is enough for a table of this size: a name in the last row, "searchField", takes
  // 59 comparisons, and so does one that is not there. The row is taken by reference, which avoids
  // copying its eight pointers.
  for (const InlineText& text : kTexts) {
    // The comparison is exact and case-sensitive, so "Retry" does not find "retry". Near twins
    // such as "editName" and "editNameAction" are separate rows even though their texts are equal,
    // so changing the wording of one leaves the other as it was.
    if (name == QLatin1String(text.name)) {
      // fromUtf16 gets no length and reads up to the terminating zero of the literal, copying the
      // characters into a QString. The map therefore does not point into the table.
      QVariantMap map{{QStringLiteral("de"), QString::fromUtf16(text.german)},
                      {QStringLiteral("en"), QString::fromUtf16(text.english)}};
      // The codes set the bound, and others is read with the same index, so the two arrays have to
      // be equally long. Adding a language means raising both sizes to six, adding the code and
      // adding a text to each row. If only kOtherCodes grew, at(5) on others would throw
      // std::out_of_range on the first name found.
      for (std::size_t i = 0; i < kOtherCodes.size(); ++i) {
        // With five distinct codes besides "de" and "en", a found name has a map of exactly seven
        // entries. QVariantMap sorts by key, so iterating over it gives "de", "en", "es", "fr",
        // "it", "nl", "pt" and not the order of the table.
        map.insert(QLatin1String(kOtherCodes.at(i)), QString::fromUtf16(text.others.at(i)));
      }
      // Returning at the first match means that a second row with the same name would never be
      // reached.
      return map;
    }
  }
  // An unknown name is no error here: nothing is thrown or logged, and the empty map goes on to
  // the hooks' picked like any other. A misspelt name therefore shows up only in what the screen
  // displays.
  return {};
}

// Builds a snapshot: the texts are picked once, and a later change of language does not alter a
// map already handed out. InviteMemberController takes its map in the constructor and offers it as
// a CONSTANT property, so it keeps the language of that moment, whereas its emptyText goes through
// chatInfoText and picks anew at each read.
QVariantMap chatInfoTexts() {
  QVariantMap texts;
  // Fetched once for the whole loop. The reference leads to the single static set of hooks, which
  // install assigns to and does not replace with another object, so it cannot dangle.
  const ChatInfoHooks& hooks = ChatInfoHooks::current();
  // Walking the table itself means that a new row appears in the result without a change here.
  for (const InlineText& text : kTexts) {
    // The name is looked up again although its row is at hand, which keeps the building of
    // language maps in one place. Row n takes n comparisons, so a full pass makes 59 * 60 / 2 =
    // 1770 of them. That is fine once per screen, but too much for something read at each repaint.
    // The key is the name unchanged, so the text of "retry" is found under "retry".
    texts.insert(QLatin1String(text.name), hooks.picked(chatInfoTextMap(QLatin1String(text.name))));
  }
  return texts;
}

// Picks anew at each call and so follows the hooks and the language they choose, at the cost of a
// table scan and a seven-entry map. The characters behind name are needed only during the call, so
// a temporary buffer will do, as ChatMemberModel passes for its role labels. A null name reads as
// an empty string, matches no row and ends with the empty map.
QString chatInfoText(const char* name) { return ChatInfoHooks::current().picked(chatInfoTextMap(QLatin1String(name))); }

}  // namespace diz::chatinfo
