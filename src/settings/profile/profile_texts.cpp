/*
 * Holds the wording of the profile screen in seven languages and hands it out as finished strings.
 * profileText() takes the row of a ProfileText value from rowOf(), turns it into a language map
 * and lets ui::I18n pick from it; C++ code such as the handle check calls it directly.
 * profileTexts() collects what QML needs under string keys, mixing rows from here with texts that
 * go through ui::I18n::translate(). Nothing is cached, so each call builds its strings anew.
 */
#include "settings/profile/profile_texts.h"

#include "people/contact_code_service.h"
#include "people/password_change.h"
#include "ui/i18n.h"
#include "ui/user_error_text.h"

#include <array>

namespace diz::profile {

namespace {

// de, en, nl, fr, es, it, pt
using Row = std::array<const char16_t*, 7>;

// The columns are told apart by position alone, in the order de, en, nl, fr, es, it, pt; two
// swapped entries compile and show the wrong language. An eighth entry does not compile, but a
// missing one does and leaves a null pointer at the end of the array. The pointers refer to string
// literals, so a returned row stays valid for the whole run. The switch has no default, which lets
// a compiler warn when a ProfileText value has no case.
Row rowOf(ProfileText text) {
  switch (text) {
    case ProfileText::loading:
      return {u"Wird geladen...", u"Loading...",     u"Bezig met laden...", u"Chargement...",
              u"Cargando...",     u"Caricamento...", u"A carregar..."};
    case ProfileText::loadFailed:
      return {u"Profil konnte nicht geladen werden", u"Profile could not be loaded", u"Profiel kon niet worden geladen",
              u"Impossible de charger le profil",    u"No se pudo cargar el perfil", u"Impossibile caricare il profilo",
              u"Não foi possível carregar o perfil"};
    case ProfileText::displayNameHint:
      return {u"Anzeigename",    u"Display name",      u"Weergavenaam",    u"Nom affiché",
              u"Nombre visible", u"Nome visualizzato", u"Nome de exibição"};
    // French says "identifiant" where the other six languages keep the word "handle". The rows for
    // the new handle, its availability and its saving do the same, so a change of the term has to
    // go through all of them.
    case ProfileText::changeHandle:
      return {u"Handle ändern",  u"Change handle",   u"Handle wijzigen", u"Modifier l’identifiant",
              u"Cambiar handle", u"Modifica handle", u"Alterar handle"};
    case ProfileText::newHandleHint:
      return {u"Neuen Handle eingeben",        u"Enter new handle",          u"Nieuwe handle invoeren",
              u"Saisir un nouvel identifiant", u"Introduce un nuevo handle", u"Inserisci un nuovo handle",
              u"Introduza um novo handle"};
    case ProfileText::check:
      return {u"Prüfen", u"Check", u"Controleren", u"Vérifier", u"Comprobar", u"Verifica", u"Verificar"};
    // Shown by handleRuleRefusal once the length is right. It spells out the character set of the
    // pattern in isValidHandle, so the two have to be changed together.
    case ProfileText::onlyAllowedChars:
      return {u"Nur Kleinbuchstaben, Zahlen, Punkte und Unterstriche",
              u"Only lower-case letters, digits, dots and underscores",
              u"Alleen kleine letters, cijfers, punten en onderstrepingstekens",
              u"Uniquement des minuscules, chiffres, points et tirets bas",
              u"Solo minúsculas, números, puntos y guiones bajos",
              u"Solo lettere minuscole, numeri, punti e trattini bassi",
              u"Apenas minúsculas, números, pontos e sublinhados"};
    // Belongs to the state from handleCheckRunning, in which the handle counts as neither
    // available nor refused.
    case ProfileText::checkingAvailability:
      return {u"Prüfe Verfügbarkeit...",         u"Checking availability...",
              u"Beschikbaarheid controleren...", u"Vérification de la disponibilité...",
              u"Comprobando disponibilidad...",  u"Verifica disponibilità...",
              u"A verificar disponibilidade..."};
    // handleCheckAnswered picks this row for true and the next one for false; a search that failed
    // gets the general error label instead of either.
    case ProfileText::handleAvailable:
      return {u"Handle ist verfügbar",         u"Handle is available",       u"Handle is beschikbaar",
              u"L’identifiant est disponible", u"El handle está disponible", u"L’handle è disponibile",
              u"O handle está disponível"};
    case ProfileText::handleTaken:
      return {u"Dieser Handle ist bereits vergeben", u"This handle is already taken", u"Deze handle is al in gebruik",
              u"Cet identifiant est déjà pris",      u"Este handle ya está en uso",   u"Questo handle è già in uso",
              u"Este handle já está em uso"};
    // Has no key in profileTexts(), and neither do the two upload messages below: QML does not
    // find them in the map, and C++ code gets them through profileText().
    case ProfileText::handleSaved:
      return {u"Handle gespeichert", u"Handle saved",   u"Handle opgeslagen", u"Identifiant enregistré",
              u"Handle guardado",    u"Handle salvato", u"Handle guardado"};
    case ProfileText::uploadFailed:
      return {u"Fehler beim Hochladen", u"Upload failed",  u"Fout bij uploaden",
              u"Échec de l’envoi",      u"Error al subir", u"Errore durante il caricamento",
              u"Erro ao carregar"};
    case ProfileText::serverRefusedPicture:
      return {u"Der Server hat das Bild nicht angenommen.",
              u"The server did not accept the picture.",
              u"De server heeft de afbeelding niet geaccepteerd.",
              u"Le serveur n’a pas accepté l’image.",
              u"El servidor no aceptó la imagen.",
              u"Il server non ha accettato l’immagine.",
              u"O servidor não aceitou a imagem."};
    case ProfileText::shareProfile:
      return {u"Profil teilen",    u"Share profile",     u"Profiel delen",   u"Partager le profil",
              u"Compartir perfil", u"Condividi profilo", u"Partilhar perfil"};
    case ProfileText::endToEnd:
      return {u"Ende-zu-Ende-Verschlüsselung", u"End-to-end encryption",        u"End-to-end-versleuteling",
              u"Chiffrement de bout en bout",  u"Cifrado de extremo a extremo", u"Crittografia end-to-end",
              u"Encriptação ponto a ponto"};
    case ProfileText::allChatsEncrypted:
      return {u"Alle Chats sind verschlüsselt",       u"All chats are encrypted",
              u"Alle chats zijn versleuteld",         u"Toutes les discussions sont chiffrées",
              u"Todos los chats están cifrados",      u"Tutte le chat sono crittografate",
              u"Todas as conversas estão encriptadas"};
    // The Portuguese column uses European wording, as "palavra-passe" here and "Terminar sessão"
    // for the sign-out.
    case ProfileText::changePassword:
      return {u"Passwort ändern",    u"Change password", u"Wachtwoord wijzigen",  u"Changer le mot de passe",
              u"Cambiar contraseña", u"Cambia password", u"Alterar palavra-passe"};
    // The bare word has no key in profileTexts() either; the map carries only manageContacts.
    case ProfileText::contacts:
      return {u"Kontakte", u"Contacts", u"Contacten", u"Contacts", u"Contactos", u"Contatti", u"Contactos"};
    case ProfileText::manageContacts:
      return {u"Kontakte verwalten",  u"Manage contacts",   u"Contacten beheren", u"Gérer les contacts",
              u"Gestionar contactos", u"Gestisci contatti", u"Gerir contactos"};
    case ProfileText::signOut:
      return {u"Abmelden", u"Sign out", u"Afmelden", u"Se déconnecter", u"Cerrar sesión", u"Esci", u"Terminar sessão"};
    // Each language speaks to the user informally here: du, je, tu, and the matching verb forms in
    // Spanish, Italian and Portuguese.
    case ProfileText::signOutQuestion:
      return {u"Möchtest du dich wirklich abmelden?", u"Do you really want to sign out?",   u"Wil je je echt afmelden?",
              u"Veux-tu vraiment te déconnecter ?",   u"¿De verdad quieres cerrar sesión?", u"Vuoi davvero uscire?",
              u"Queres mesmo terminar a sessão?"};
    // These end in a space and the single ellipsis character, unlike loading and
    // checkingAvailability with their three dots, so a search for "..." misses this row.
    case ProfileText::signingOut:
      return {u"Abmeldung läuft …",      u"Signing out …",     u"Afmelden …",
              u"Déconnexion en cours …", u"Cerrando sesión …", u"Disconnessione in corso …",
              u"A terminar sessão …"};
    case ProfileText::copyLink:
      return {u"Link kopieren", u"Copy link",  u"Link kopiëren", u"Copier le lien",
              u"Copiar enlace", u"Copia link", u"Copiar ligação"};
    case ProfileText::linkCopied:
      return {u"Link kopiert",   u"Link copied",  u"Link gekopieerd", u"Lien copié",
              u"Enlace copiado", u"Link copiato", u"Ligação copiada"};
  }
  // Reached only by a value that has no case above. Seven empty strings give an empty text,
  // whereas a plain {} would fill the row with null pointers.
  return {u"", u"", u"", u"", u"", u"", u""};
}

// For texts without a row in this table. The argument is the source text itself, such as
// "Abbrechen", not a key, so its spelling has to match what ui::I18n knows.
QString translated(const QString& source) { return ui::I18n::translate(source); }

}  // namespace

// The language is picked during the call and the result is a plain string, so a text fetched
// earlier does not follow a later change of language.
QString profileText(ProfileText text) { return ui::I18n::pickLocalized(ui::I18n::languageMap(rowOf(text))); }

// The keys are the names QML reads from the controller's `texts` property. A key renamed only here
// still compiles, and QML then finds undefined in its place. That property is declared CONSTANT,
// so bindings to it are not told of a newly built map.
QVariantMap profileTexts() {
  using people::ContactLinkRenewalTexts;
  using people::PasswordChangeTexts;
  // Three kinds of text meet here: rows of this table through profileText(), source texts written
  // in place such as "Speichern", and the wording that the link renewal and the password change
  // define themselves, which is thus not repeated in this table. The order of the entries has no
  // effect, since the map sorts by key.
  return {
      {QStringLiteral("loading"), profileText(ProfileText::loading)},
      {QStringLiteral("loadFailed"), profileText(ProfileText::loadFailed)},
      {QStringLiteral("retry"), translated(QStringLiteral("Erneut versuchen"))},
      {QStringLiteral("displayNameHint"), profileText(ProfileText::displayNameHint)},
      {QStringLiteral("cancel"), translated(QStringLiteral("Abbrechen"))},
      {QStringLiteral("save"), translated(QStringLiteral("Speichern"))},
      {QStringLiteral("changeHandle"), profileText(ProfileText::changeHandle)},
      {QStringLiteral("newHandleHint"), profileText(ProfileText::newHandleHint)},
      {QStringLiteral("check"), profileText(ProfileText::check)},
      {QStringLiteral("shareProfile"), profileText(ProfileText::shareProfile)},
      {QStringLiteral("renewLink"), translated(ContactLinkRenewalTexts::renew)},
      {QStringLiteral("renewTitle"), translated(ContactLinkRenewalTexts::title)},
      {QStringLiteral("renewBody"), translated(ContactLinkRenewalTexts::body)},
      {QStringLiteral("endToEnd"), profileText(ProfileText::endToEnd)},
      {QStringLiteral("allChatsEncrypted"), profileText(ProfileText::allChatsEncrypted)},
      {QStringLiteral("changePassword"), profileText(ProfileText::changePassword)},
      {QStringLiteral("currentPassword"), translated(PasswordChangeTexts::currentPassword)},
      {QStringLiteral("newPassword"), translated(PasswordChangeTexts::newPassword)},
      {QStringLiteral("newPasswordHint"), translated(PasswordChangeTexts::newPasswordHint)},
      {QStringLiteral("confirmPassword"), translated(PasswordChangeTexts::confirmPassword)},
      {QStringLiteral("manageContacts"), profileText(ProfileText::manageContacts)},
      {QStringLiteral("signOut"), profileText(ProfileText::signOut)},
      {QStringLiteral("signOutQuestion"), profileText(ProfileText::signOutQuestion)},
      {QStringLiteral("signingOut"), profileText(ProfileText::signingOut)},
      {QStringLiteral("copyLink"), profileText(ProfileText::copyLink)},
      {QStringLiteral("linkCopied"), profileText(ProfileText::linkCopied)},
  };
}

}  // namespace diz::profile
