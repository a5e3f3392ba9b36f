/*
 * Supplies the words of the settings screens in the language in force at the moment of the call.
 * Texts come by two routes: pickText chooses from seven wordings written out here, while
 * translated passes a German source text to the app's translator. settingsScreenTexts gathers the
 * main screen's words into a map by key, and the label functions serve single words, some of which
 * the map takes over. The results are plain strings that do not follow a later language change, so
 * callers ask again; the screen controller does so on each reload.
 */
#include "settings/settings_texts.h"
#include "settings/settings_screen_hooks.h"

#include "ui/i18n.h"

namespace diz::settings {

// The position decides the language: German, English, Dutch, French, Spanish, Italian, Portuguese.
// In {"Sprache", "Language", "Taal", ...} the Dutch word is the third. An eighth entry does not
// compile, but a list of six does and leaves a null pointer in the last place, so count the
// entries after an edit. Words that are equal in two languages are still written twice.
QString pickText(const std::array<const char16_t*, 7>& texts) {
  return ui::I18n::pickLocalized(ui::I18n::languageMap(texts));
}

namespace {

// Takes only the German text; the other languages come from the translator. Such a text has no
// list of seven here to edit, unlike those given to pickText.
QString translated(const char16_t* source) { return ui::I18n::translate(QString::fromUtf16(source)); }

}  // namespace

// Builds the whole map anew on each call. The keys are what the screen looks texts up by, so
// renaming one means changing its readers too, while rewording a value needs no other change
// unless another text quotes it, as themeNoticeText does. Long texts are written as several
// adjacent literals that the language joins into one; a comma slipped between two pieces would
// turn them into two entries and shift the languages after them.
QVariantMap settingsScreenTexts() {
  // The hooks are needed only for the two app lock texts. While those are not installed the keys
  // are still present, with an empty string.
  const SettingsScreenHooks& hooks = SettingsScreenHooks::current();
  return {
      {QStringLiteral("language"),
       pickText({u"Sprache", u"Language", u"Taal", u"Langue", u"Idioma", u"Lingua", u"Idioma"})},
      {QStringLiteral("appearance"),
       pickText({u"Darstellung", u"Appearance", u"Weergave", u"Apparence", u"Apariencia", u"Aspetto", u"Aparência"})},
      {QStringLiteral("darkMode"), pickText({u"Dunkel-Modus", u"Dark mode", u"Donkere modus", u"Mode sombre",
                                             u"Modo oscuro", u"Modalità scura", u"Modo escuro"})},
      {QStringLiteral("accentColor"), labelAccentColor()},
      {QStringLiteral("backgroundColor"), labelBackgroundColor()},
      {QStringLiteral("chatBackground"), labelChatBackground()},
      {QStringLiteral("theme"), pickText({u"Design", u"Theme", u"Thema", u"Thème", u"Tema", u"Tema", u"Tema"})},
      {QStringLiteral("noTheme"), labelNoTheme()},
      {QStringLiteral("fontScale"), translated(u"Schriftgröße")},
      {QStringLiteral("accountSecurity"), translated(u"Konto & Sicherheit")},
      {QStringLiteral("passkey"),
       pickText({u"Passwortlos anmelden (Passkey)", u"Sign in without password (passkey)",
                 u"Inloggen zonder wachtwoord (passkey)", u"Connexion sans mot de passe (passkey)",
                 u"Iniciar sesión sin contraseña (passkey)", u"Accesso senza password (passkey)",
                 u"Entrar sem palavra-passe (passkey)"})},
      {QStringLiteral("passkeySubtitle"),
       pickText({u"Richte auf diesem Gerät einen Passkey ein. Danach meldest du dich – auch wenn du dich mit Google "
                 u"oder Apple registriert hast – auf jedem Gerät einfach mit deinem Nutzernamen an.",
                 u"Set up a passkey on this device. Afterwards you sign in on every device simply with your username "
                 u"– even if you registered with Google or Apple.",
                 u"Stel op dit apparaat een passkey in. Daarna meld je je – ook als je je met Google of Apple hebt "
                 u"geregistreerd – op elk apparaat eenvoudig aan met je gebruikersnaam.",
                 u"Configure une passkey sur cet appareil. Ensuite, tu te connectes sur chaque appareil simplement "
                 u"avec ton nom d'utilisateur – même si tu t'es inscrit avec Google ou Apple.",
                 u"Configura una passkey en este dispositivo. Después inicias sesión en cualquier dispositivo solo "
                 u"con tu nombre de usuario, aunque te hayas registrado con Google o Apple.",
                 u"Configura una passkey su questo dispositivo. Dopo accedi su ogni dispositivo semplicemente con il "
                 u"tuo nome utente – anche se ti sei registrato con Google o Apple.",
                 u"Configura uma passkey neste dispositivo. Depois entras em qualquer dispositivo apenas com o teu "
                 u"nome de utilizador – mesmo que te tenhas registado com Google ou Apple."})},
      {QStringLiteral("linkedAccounts"),
       pickText({u"Verknüpfte Konten", u"Linked accounts", u"Gekoppelde accounts", u"Comptes associés",
                 u"Cuentas vinculadas", u"Account collegati", u"Contas associadas"})},
      {QStringLiteral("keyBackup"),
       pickText({u"Schlüsselsicherung", u"Key Backup", u"Sleutelback-up", u"Sauvegarde des clés",
                 u"Copia de seguridad de claves", u"Backup delle chiavi", u"Cópia de segurança das chaves"})},
      {QStringLiteral("keyBackupLocked"),
       translated(u"Vorhanden, aber auf diesem Gerät nicht aufgeschlossen — dieses Gerät gilt als unbestätigt")},
      {QStringLiteral("twoFactor"),
       pickText({u"Zwei-Faktor-Authentifizierung", u"Two-factor authentication", u"Tweestapsverificatie",
                 u"Authentification à deux facteurs", u"Autenticación de dos factores", u"Autenticazione a due fattori",
                 u"Autenticação de dois fatores"})},
      {QStringLiteral("storage"), pickText({u"Speicher", u"Storage", u"Opslag", u"Stockage", u"Almacenamiento",
                                            u"Archiviazione", u"Armazenamento"})},
      {QStringLiteral("devices"),
       pickText({u"Geräte", u"Devices", u"Apparaten", u"Appareils", u"Dispositivos", u"Dispositivi", u"Dispositivos"})},
      {QStringLiteral("umzug"), translated(u"Umzug auf den neuen Unterbau")},
      {QStringLiteral("blockedUsers"),
       pickText({u"Blockierte User", u"Blocked users", u"Geblokkeerde gebruikers", u"Utilisateurs bloqués",
                 u"Usuarios bloqueados", u"Utenti bloccati", u"Utilizadores bloqueados"})},
      {QStringLiteral("notifications"), translated(u"Benachrichtigungen")},
      {QStringLiteral("privacy"), pickText({u"Privatsphäre", u"Privacy", u"Privacy", u"Confidentialité", u"Privacidad",
                                            u"Privacy", u"Privacidade"})},
      // The app lock's switch words are the lock's own, which the app hands in.
      {QStringLiteral("appLock"), hooks.appLockTitle ? hooks.appLockTitle() : QString()},
      {QStringLiteral("appLockSubtitle"), hooks.appLockSubtitle ? hooks.appLockSubtitle() : QString()},
      {QStringLiteral("checkUpdates"), translated(u"Nach Updates suchen")},
      {QStringLiteral("behavior"), pickText({u"Verhalten", u"Behavior", u"Gedrag", u"Comportement", u"Comportamiento",
                                             u"Comportamento", u"Comportamento"})},
      {QStringLiteral("sendOnEnter"),
       pickText({u"Mit Enter senden", u"Send with Enter", u"Verzenden met Enter", u"Envoyer avec Entrée",
                 u"Enviar con Intro", u"Invia con Invio", u"Enviar com Enter"})},
      {QStringLiteral("sendOnEnterSubtitle"),
       pickText({u"Enter-Taste sendet die Nachricht statt Zeilenumbruch",
                 u"The Enter key sends the message instead of a line break",
                 u"De Enter-toets verzendt het bericht in plaats van een nieuwe regel",
                 u"La touche Entrée envoie le message au lieu d'un saut de ligne",
                 u"La tecla Intro envía el mensaje en lugar de un salto de línea",
                 u"Il tasto Invio invia il messaggio invece di andare a capo",
                 u"A tecla Enter envia a mensagem em vez de uma quebra de linha"})},
      {QStringLiteral("imprint"), pickText({u"Impressum", u"Legal Notice", u"Colofon", u"Mentions légales",
                                            u"Aviso legal", u"Note legali", u"Aviso legal"})},
      {QStringLiteral("privacyPolicy"),
       pickText({u"Datenschutz", u"Privacy Policy", u"Privacybeleid", u"Politique de confidentialité",
                 u"Política de privacidad", u"Informativa sulla privacy", u"Política de privacidade"})},
      {QStringLiteral("licences"),
       pickText({u"Open-Source-Lizenzen", u"Open Source Licenses", u"Opensourcelicenties", u"Licences open source",
                 u"Licencias de código abierto", u"Licenze open source", u"Licenças de código aberto"})},
      {QStringLiteral("deleteAccount"),
       pickText({u"Account löschen", u"Delete account", u"Account verwijderen", u"Supprimer le compte",
                 u"Eliminar cuenta", u"Elimina account", u"Eliminar conta"})},
      {QStringLiteral("textPreview"), translated(u"So sieht dein Text aus.")},
      {QStringLiteral("textPreviewSmall"), translated(u"Kleinere Zeilen wie Zeitstempel skalieren mit.")},
      {QStringLiteral("reset"), labelReset()},
  };
}

// The name stands in the middle of the sentence, so each language is split into a part before it
// and a part after it. With the name "Ocean", English gives: The theme "Ocean" sets the colours
// and light/dark.
QString themeNoticeText(const QString& themeName) {
  // Each opening ends with its language's quotation mark, and the French one with a space as well,
  // because nothing is added when the parts are joined.
  const QString before = pickText(
      {u"Das Design „", u"The theme \"", u"Het thema \"", u"Le thème « ", u"El tema «", u"Il tema «", u"O tema «"});
  // The quoted words are the row's name and the entry for no theme, as they read on screen. They
  // repeat labelDesignAction and labelNoTheme in each language, so a rewording there has to be
  // carried over here or the notice points to words the user cannot find.
  const QString after =
      pickText({u"\" bestimmt Farben und Hell/Dunkel. Unter „Design\" auf „Kein Design\" stellen, um selbst zu wählen.",
                u"\" sets the colours and light/dark. Set \"Theme\" to \"No Theme\" to choose yourself.",
                u"\" bepaalt kleuren en licht/donker. Zet \"Thema\" op \"Geen thema\" om zelf te kiezen.",
                u" » définit les couleurs et le mode clair/sombre. Règle « Thème » sur « Pas de thème » pour choisir "
                u"toi-même.",
                u"» define los colores y el modo claro/oscuro. Pon «Tema» en «Sin tema» para elegir tú.",
                u"» stabilisce i colori e chiaro/scuro. Imposta «Tema» su «Nessun tema» per scegliere tu.",
                u"» define as cores e claro/escuro. Põe «Tema» em «Sem tema» para escolheres tu."});
  // Joined by plain addition, not by a placeholder, so a name containing a percent sign or braces
  // comes through unchanged.
  return before + themeName + after;
}

// Serves twice: as the map's "noTheme" entry and as the controller's themeName while no theme is
// chosen. themeNoticeText quotes the same words inside its sentences.
QString labelNoTheme() {
  return pickText(
      {u"Kein Design", u"No Theme", u"Geen thema", u"Pas de thème", u"Sin tema", u"Nessun tema", u"Sem tema"});
}

// The plural; the singular is in labelDesignAction and in the map's "theme" entry.
QString labelThemes() { return pickText({u"Designs", u"Themes", u"Thema's", u"Thèmes", u"Temas", u"Temi", u"Temas"}); }

// Built like themeNoticeText from a part before and a part after the name. With "Ocean", English
// gives: Without a choice of your own, "Ocean" applies.
QString noThemeHint(const QString& name) {
  const QString before =
      pickText({u"Ohne eigene Wahl gilt „", u"Without a choice of your own, \"", u"Zonder eigen keuze geldt \"",
                u"Sans choix personnel, « ", u"Sin elección propia se aplica «", u"Senza una scelta propria vale «",
                u"Sem escolha própria vale «"});
  // Only English and French carry a verb here, since in the other five it comes before the name,
  // as in "gilt" or "geldt". For those the second part is just the closing mark, so the two lists
  // must be edited as pairs, place by place.
  const QString after = pickText({u"\"", u"\" applies", u"\"", u" » s'applique", u"»", u"»", u"»"});
  return before + name + after;
}

// The map's "accentColor" entry calls this function, so a rewording reaches the main screen's row
// and other callers alike. The background colour, chat background and reset labels are shared in
// the same way.
QString labelAccentColor() {
  return pickText({u"Akzentfarbe", u"Accent color", u"Accentkleur", u"Couleur d'accent", u"Color de acento",
                   u"Colore accento", u"Cor de destaque"});
}

QString labelBackgroundColor() {
  return pickText({u"Hintergrundfarbe", u"Background color", u"Achtergrondkleur", u"Couleur d'arrière-plan",
                   u"Color de fondo", u"Colore di sfondo", u"Cor de fundo"});
}

// Not an entry of the map: a caller asks for it directly, and has to ask again after a language
// change. The same holds for the custom colour, hue, saturation, brightness, gallery and removal
// labels below.
QString labelPresets() {
  return pickText({u"Voreinstellungen", u"Presets", u"Voorinstellingen", u"Préréglages", u"Preajustes", u"Predefiniti",
                   u"Predefinidos"});
}

QString labelCustomColor() {
  return pickText({u"Eigene Farbe", u"Custom color", u"Eigen kleur", u"Couleur personnalisée", u"Color personalizado",
                   u"Colore personalizzato", u"Cor personalizada"});
}

// The three words from here to labelBrightness name the parts of a colour in the order hue,
// saturation, brightness, the order in which colorFromHsv takes them for the slider tracks.
QString labelHue() { return pickText({u"Farbton", u"Hue", u"Tint", u"Teinte", u"Tono", u"Tonalità", u"Matiz"}); }

QString labelSaturation() {
  return pickText(
      {u"Sättigung", u"Saturation", u"Verzadiging", u"Saturation", u"Saturación", u"Saturazione", u"Saturação"});
}

QString labelBrightness() {
  return pickText({u"Helligkeit", u"Brightness", u"Helderheid", u"Luminosité", u"Brillo", u"Luminosità", u"Brilho"});
}

// One neutral word without an object, so it can stand beside different settings; the map hands it
// out as "reset".
QString labelReset() {
  return pickText(
      {u"Zurücksetzen", u"Reset", u"Resetten", u"Réinitialiser", u"Restablecer", u"Ripristina", u"Redefinir"});
}

QString labelChatBackground() {
  return pickText({u"Chat-Hintergrund", u"Chat background", u"Chatachtergrond", u"Fond de discussion",
                   u"Fondo del chat", u"Sfondo chat", u"Fundo do chat"});
}

QString labelChooseFromGallery() {
  return pickText({u"Aus Galerie wählen", u"Choose from gallery", u"Kiezen uit galerij", u"Choisir dans la galerie",
                   u"Elegir de la galería", u"Scegli dalla galleria", u"Escolher da galeria"});
}

QString labelRemoveBackground() {
  return pickText({u"Hintergrund entfernen", u"Remove background", u"Achtergrond verwijderen", u"Supprimer le fond",
                   u"Quitar fondo", u"Rimuovi sfondo", u"Remover fundo"});
}

// The controller puts this on the snack bar's button that leads to the theme list. The same seven
// words are written out again in the map's "theme" entry, which does not call this function, so
// both places change together, and the notice's quoted words with them.
QString labelDesignAction() { return pickText({u"Design", u"Theme", u"Thema", u"Thème", u"Tema", u"Tema", u"Tema"}); }

}  // namespace diz::settings
