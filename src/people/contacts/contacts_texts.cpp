/*
 * Holds the wording of the contact and new-chat screens in seven languages. contactsText turns a
 * ContactsText value into its row and hands that to I18n, which picks the string to show.
 * contactLinkOnlyText stands apart: it gives I18n a German sentence to translate instead of a row.
 * Nothing is kept between calls here, so each call looks the text up anew.
 */
#include "people/contacts/contacts_texts.h"

#include "ui/i18n.h"

#include <array>

namespace diz::contacts {

namespace {

// de, en, nl, fr, es, it, pt
using Row = std::array<const char16_t*, 7>;

// The place in the row is the language: for removeContact slot 0 is "Kontakt entfernen" and slot 3
// the French "Retirer le contact". Rows wrap over lines, so count along the commas, not the
// columns. A row with an eighth text does not compile, but one with six does and leaves the last
// pointer null; a forgotten comma joins two texts and has the same effect.
Row rowOf(ContactsText text) {
  switch (text) {
    case ContactsText::contactsTitle:
      return {u"Kontakte", u"Contacts", u"Contacten", u"Contacts", u"Contactos", u"Contatti", u"Contactos"};
    case ContactsText::searchHint:
      return {u"Benutzer suchen...", u"Search users...", u"Gebruikers zoeken...",     u"Rechercher des utilisateurs...",
              u"Buscar usuarios...", u"Cerca utenti...", u"Pesquisar utilizadores..."};
    case ContactsText::noContactsTitle:
      return {u"Noch keine Kontakte",  u"No contacts yet",        u"Nog geen contacten", u"Pas encore de contacts",
              u"Aún no hay contactos", u"Ancora nessun contatto", u"Ainda sem contactos"};
    // Sentences that address the user keep one form per language: familiar in French, Spanish and
    // Italian, polite in Portuguese, as in nobodySelected and groupNameMissing.
    case ContactsText::noContactsHint:
      return {u"Suche nach Benutzern und füge sie als Kontakt hinzu",
              u"Search for users and add them as contacts",
              u"Zoek naar gebruikers en voeg ze toe als contact",
              u"Recherche des utilisateurs et ajoute-les comme contacts",
              u"Busca usuarios y añádelos como contactos",
              u"Cerca utenti e aggiungili come contatti",
              u"Pesquise utilizadores e adicione-os como contactos"};
    case ContactsText::removeContact:
      return {u"Kontakt entfernen", u"Remove contact",   u"Contact verwijderen", u"Retirer le contact",
              u"Eliminar contacto", u"Rimuovi contatto", u"Remover contacto"};
    case ContactsText::addContact:
      return {u"Kontakt hinzufügen", u"Add contact",       u"Contact toevoegen", u"Ajouter le contact",
              u"Añadir contacto",    u"Aggiungi contatto", u"Adicionar contacto"};
    // Meant for the time a search runs, unlike searchHint, the prompt of the field. The two read
    // the same in Dutch, so an edit by text search hits both rows.
    case ContactsText::searchingUsers:
      return {u"Suche Benutzer...",           u"Searching users...",   u"Gebruikers zoeken...",
              u"Recherche d’utilisateurs...", u"Buscando usuarios...", u"Ricerca utenti...",
              u"A pesquisar utilizadores..."};
    case ContactsText::noUsersFound:
      return {u"Keine Benutzer gefunden",     u"No users found",
              u"Geen gebruikers gevonden",    u"Aucun utilisateur trouvé",
              u"No se encontraron usuarios",  u"Nessun utente trovato",
              u"Nenhum utilizador encontrado"};
    case ContactsText::contactAdded:
      return {u"Kontakt hinzugefügt", u"Contact added",     u"Contact toegevoegd", u"Contact ajouté",
              u"Contacto añadido",    u"Contatto aggiunto", u"Contacto adicionado"};
    case ContactsText::contactRemoved:
      return {u"Kontakt entfernt",   u"Contact removed",  u"Contact verwijderd", u"Contact retiré",
              u"Contacto eliminado", u"Contatto rimosso", u"Contacto removido"};
    // The 24 hours are plain words in all seven texts. Whether a user may write is decided by the
    // mayMessage part, so a different waiting time there needs new wording here.
    case ContactsText::newAccountRule:
      return {u"Neue Konten können erst nach 24 Stunden Nachrichten an unbekannte Benutzer senden",
              u"New accounts can only send messages to unknown users after 24 hours",
              u"Nieuwe accounts kunnen pas na 24 uur berichten naar onbekende gebruikers sturen",
              u"Les nouveaux comptes ne peuvent envoyer des messages à des inconnus qu’après 24 heures",
              u"Las cuentas nuevas solo pueden enviar mensajes a usuarios desconocidos después de 24 horas",
              u"I nuovi account possono inviare messaggi a utenti sconosciuti solo dopo 24 ore",
              u"As contas novas só podem enviar mensagens a utilizadores desconhecidos após 24 horas"};
    // Has no closing punctuation, because openChatWithUser appends ": " and the error's own text.
    case ContactsText::chatCreationFailed:
      return {u"Fehler beim Erstellen des Chats",
              u"Error creating the chat",
              u"Fout bij het aanmaken van de chat",
              u"Erreur lors de la création du chat",
              u"Error al crear el chat",
              u"Errore durante la creazione della chat",
              u"Erro ao criar o chat"};
    case ContactsText::accountDeleted:
      return {u"Konto gelöscht",   u"Account deleted",   u"Account verwijderd", u"Compte supprimé",
              u"Cuenta eliminada", u"Account eliminato", u"Conta eliminada"};
    case ContactsText::scanQrCode:
      return {u"QR-Code scannen",    u"Scan QR code",        u"QR-code scannen",      u"Scanner le code QR",
              u"Escanear código QR", u"Scansiona codice QR", u"Digitalizar código QR"};
    case ContactsText::newChatTitle:
      return {u"Neuer Chat", u"New chat", u"Nieuwe chat", u"Nouveau chat", u"Nuevo chat", u"Nuova chat", u"Novo chat"};
    case ContactsText::startChat:
      return {u"Chat starten", u"Start chat", u"Chat starten", u"Démarrer le chat",
              u"Iniciar chat", u"Avvia chat", u"Iniciar chat"};
    case ContactsText::create: return {u"Erstellen", u"Create", u"Aanmaken", u"Créer", u"Crear", u"Crea", u"Criar"};
    case ContactsText::groupNameField:
      return {u"Gruppenname (nur für Gruppen)",    u"Group name (groups only)",
              u"Groepsnaam (alleen voor groepen)", u"Nom du groupe (groupes uniquement)",
              u"Nombre del grupo (solo grupos)",   u"Nome del gruppo (solo gruppi)",
              u"Nome do grupo (só para grupos)"};
    case ContactsText::descriptionField:
      return {u"Beschreibung (optional)",  u"Description (optional)", u"Beschrijving (optioneel)",
              u"Description (facultatif)", u"Descripción (opcional)", u"Descrizione (facoltativa)",
              u"Descrição (opcional)"};
    // States the rule for a selection: one person and no group name gives a direct chat, two or
    // more a group. This is wording only and decides nothing, so it has to follow the code that
    // creates the chat.
    case ContactsText::selectionHint:
      return {u"Eine Person ohne Gruppenname = Einzelchat. Mehrere Personen = Gruppe.",
              u"One person without a group name = direct chat. Several people = group.",
              u"Eén persoon zonder groepsnaam = privéchat. Meerdere personen = groep.",
              u"Une personne sans nom de groupe = chat privé. Plusieurs personnes = groupe.",
              u"Una persona sin nombre de grupo = chat individual. Varias personas = grupo.",
              u"Una persona senza nome del gruppo = chat singola. Più persone = gruppo.",
              u"Uma pessoa sem nome de grupo = chat individual. Várias pessoas = grupo."};
    case ContactsText::addUserField:
      return {u"Benutzer hinzufügen...",      u"Add users...",       u"Gebruikers toevoegen...",
              u"Ajouter des utilisateurs...", u"Añadir usuarios...", u"Aggiungi utenti...",
              u"Adicionar utilizadores..."};
    case ContactsText::nobodySelected:
      return {u"Bitte mindestens einen Benutzer hinzufügen",
              u"Please add at least one user",
              u"Voeg ten minste één gebruiker toe",
              u"Ajoute au moins un utilisateur",
              u"Añade al menos un usuario",
              u"Aggiungi almeno un utente",
              u"Adicione pelo menos um utilizador"};
    case ContactsText::groupNameMissing:
      return {u"Bitte Gruppenname eingeben", u"Please enter a group name",    u"Voer een groepsnaam in",
              u"Saisis un nom de groupe",    u"Introduce un nombre de grupo", u"Inserisci un nome per il gruppo",
              u"Introduza um nome de grupo"};
  }
  // Reached only by a value without a case, such as a newly added one. Seven empty texts, not null
  // pointers, go on to I18n.
  return {u"", u"", u"", u"", u"", u"", u""};
}

}  // namespace

// The result is a snapshot: a string already handed out does not follow a later change of
// language.
QString contactsText(ContactsText text) { return ui::I18n::pickLocalized(ui::I18n::languageMap(rowOf(text))); }

// Shown by openChatWithUser when the direct chat rule says no. The two literals form one sentence,
// and the space after "gemeinsamen" keeps it apart from "Space".
QString contactLinkOnlyText() {
  return ui::I18n::translate(
      QStringLiteral("Diese Person kannst du nur über einen Kontaktlink oder QR-Code erreichen — in eurem gemeinsamen "
                     "Space ist das Anschreiben abgeschaltet."));
}

}  // namespace diz::contacts
