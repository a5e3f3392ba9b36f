/*
 * Holds the app's translated texts and answers two questions: which row belongs to a German text,
 * and which column of a row belongs to a language code. The texts stand in constant lists, one per
 * group of screens, and buildTable() merges them into a single hash when translationTable() is
 * first called. Later calls return that same hash, which stays unchanged. A translation takes two
 * steps: find the row by its German text, then read the cell at the index from
 * translationColumn(). Both can miss, by an absent key or by -1, so a caller has to check each.
 */
#include "text/translation_table.h"

#include <initializer_list>

namespace diz::app {

namespace {

// One German text with its six translations. Only pointers to string literals are stored, and
// those live as long as the program, so an Entry owns nothing and needs no cleanup. German has no
// cell because the key is already the German wording. A text that reads the same in all six
// languages, like "Agenda" or "Euro (€)", still has a full row, so a lookup finds it like any
// other.
struct Entry {
  // Must equal the text being looked up character for character, including punctuation, line
  // breaks and the kind of dash or quotation mark. Placeholders stay unfilled: "Seite {n} von {m}"
  // has a row, "Seite 3 von 7" has none, so values go in after the lookup. The names in braces are
  // the same in the translations as in the key, as in "Saved: {ort}", so one replacement of {ort}
  // fits whichever language was picked.
  const char16_t* key;
  // Position alone decides the language, so two swapped cells still compile and give, say, Spanish
  // text for Italian. For "Mi", index 0 is "Wed", 1 is "Wo" and 3 is "Mié". A seventh text is a
  // compile error, but a row of five is accepted and leaves the last pointer, Portuguese, null. A
  // further language means that the array size, the rows and kTranslationCodes have to grow
  // together.
  std::array<const char16_t*, 6> row;  // en, nl, fr, es, it, pt
};

using FeatureMap = std::initializer_list<Entry>;

// The start and failure views, and the inline box of a screen part that did not build.
const FeatureMap kStartTexts = {
    {u"Sicherheitsfehler",
     {u"Security error", u"Beveiligingsfout", u"Erreur de sécurité", u"Error de seguridad", u"Errore di sicurezza",
      u"Erro de segurança"}},
    {u"Start fehlgeschlagen",
     {u"Start failed", u"Starten mislukt", u"Échec du démarrage", u"Error al iniciar", u"Avvio non riuscito",
      u"Falha ao iniciar"}},
    {u"Die App konnte nicht gestartet werden. Bitte prüfe deine Internetverbindung und versuche es erneut.",
     {u"The app could not be started. Please check your internet connection and try again.",
      u"De app kon niet worden gestart. Controleer je internetverbinding en probeer het opnieuw.",
      u"L’application n’a pas pu démarrer. Vérifie ta connexion Internet et réessaie.",
      u"No se pudo iniciar la app. Comprueba tu conexión a Internet e inténtalo de nuevo.",
      u"Impossibile avviare l’app. Controlla la connessione a Internet e riprova.",
      u"Não foi possível iniciar a app. Verifique a sua ligação à Internet e tente novamente."}},
    {u"Erneut versuchen",
     {u"Try again", u"Opnieuw proberen", u"Réessayer", u"Reintentar", u"Riprova", u"Tentar novamente"}},
    {u"Diese Ansicht konnte nicht aufgebaut werden.",
     {u"This view could not be built.", u"Deze weergave kon niet worden opgebouwd.",
      u"Cette vue n’a pas pu être construite.", u"No se pudo construir esta vista.",
      u"Impossibile costruire questa vista.", u"Não foi possível montar esta vista."}},
    {u"Bitte die App neu starten und die Meldung melden.",
     {u"Please restart the app and report the message.", u"Start de app opnieuw en meld deze melding.",
      u"Redémarre l’application et signale le message.", u"Reinicia la app e informa del mensaje.",
      u"Riavvia l’app e segnala il messaggio.", u"Reinicie a app e comunique a mensagem."}},
    {u"Nochmal", {u"Retry", u"Opnieuw", u"Réessayer", u"Reintentar", u"Riprova", u"Tentar de novo"}},
};

// Weekday and month names of the calendar helpers.
const FeatureMap kCalendarTexts = {
    {u"Montag", {u"Monday", u"Maandag", u"Lundi", u"Lunes", u"Lunedì", u"Segunda-feira"}},
    {u"Dienstag", {u"Tuesday", u"Dinsdag", u"Mardi", u"Martes", u"Martedì", u"Terça-feira"}},
    {u"Mittwoch", {u"Wednesday", u"Woensdag", u"Mercredi", u"Miércoles", u"Mercoledì", u"Quarta-feira"}},
    {u"Donnerstag", {u"Thursday", u"Donderdag", u"Jeudi", u"Jueves", u"Giovedì", u"Quinta-feira"}},
    {u"Freitag", {u"Friday", u"Vrijdag", u"Vendredi", u"Viernes", u"Venerdì", u"Sexta-feira"}},
    {u"Samstag", {u"Saturday", u"Zaterdag", u"Samedi", u"Sábado", u"Sabato", u"Sábado"}},
    {u"Sonntag", {u"Sunday", u"Zondag", u"Dimanche", u"Domingo", u"Domenica", u"Domingo"}},
    {u"Mo", {u"Mon", u"Ma", u"Lun", u"Lun", u"Lun", u"Seg"}},
    {u"Di", {u"Tue", u"Di", u"Mar", u"Mar", u"Mar", u"Ter"}},
    {u"Mi", {u"Wed", u"Wo", u"Mer", u"Mié", u"Mer", u"Qua"}},
    {u"Do", {u"Thu", u"Do", u"Jeu", u"Jue", u"Gio", u"Qui"}},
    {u"Fr", {u"Fri", u"Vr", u"Ven", u"Vie", u"Ven", u"Sex"}},
    {u"Sa", {u"Sat", u"Za", u"Sam", u"Sáb", u"Sab", u"Sáb"}},
    {u"So", {u"Sun", u"Zo", u"Dim", u"Dom", u"Dom", u"Dom"}},
    {u"Januar", {u"January", u"Januari", u"Janvier", u"Enero", u"Gennaio", u"Janeiro"}},
    {u"Februar", {u"February", u"Februari", u"Février", u"Febrero", u"Febbraio", u"Fevereiro"}},
    {u"März", {u"March", u"Maart", u"Mars", u"Marzo", u"Marzo", u"Março"}},
    {u"April", {u"April", u"April", u"Avril", u"Abril", u"Aprile", u"Abril"}},
    {u"Mai", {u"May", u"Mei", u"Mai", u"Mayo", u"Maggio", u"Maio"}},
    {u"Juni", {u"June", u"Juni", u"Juin", u"Junio", u"Giugno", u"Junho"}},
    {u"Juli", {u"July", u"Juli", u"Juillet", u"Julio", u"Luglio", u"Julho"}},
    {u"August", {u"August", u"Augustus", u"Août", u"Agosto", u"Agosto", u"Agosto"}},
    {u"September", {u"September", u"September", u"Septembre", u"Septiembre", u"Settembre", u"Setembro"}},
    {u"Oktober", {u"October", u"Oktober", u"Octobre", u"Octubre", u"Ottobre", u"Outubro"}},
    {u"November", {u"November", u"November", u"Novembre", u"Noviembre", u"Novembre", u"Novembro"}},
    {u"Dezember", {u"December", u"December", u"Décembre", u"Diciembre", u"Dicembre", u"Dezembro"}},
};

// Texts shared by many screens: buttons, paging, saved files.
const FeatureMap kCommonTexts = {
    {u"Abbrechen", {u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"}},
    {u"Übernehmen", {u"Import", u"Overnemen", u"Reprendre", u"Importar", u"Importa", u"Importar"}},
    {u"Seite {n} von {m}",
     {u"Page {n} of {m}", u"Pagina {n} van {m}", u"Page {n} sur {m}", u"Página {n} de {m}", u"Pagina {n} di {m}",
      u"Página {n} de {m}"}},
    {u"Gespeichert: {ort}",
     {u"Saved: {ort}", u"Opgeslagen: {ort}", u"Enregistré : {ort}", u"Guardado: {ort}", u"Salvato: {ort}",
      u"Guardado: {ort}"}},
    {u"Euro (€)", {u"Euro (€)", u"Euro (€)", u"Euro (€)", u"Euro (€)", u"Euro (€)", u"Euro (€)"}},
    {u"Geschützter Bereich",
     {u"Protected section", u"Beschermd gedeelte", u"Section protégée", u"Sección protegida", u"Sezione protetta",
      u"Secção protegida"}},
    {u"Neue Fassung {version} verfügbar",
     {u"New version {version} available", u"Nieuwe versie {version} beschikbaar",
      u"Nouvelle version {version} disponible", u"Nueva versión {version} disponible",
      u"Nuova versione {version} disponibile", u"Nova versão {version} disponível"}},
    {u"Lade die neue Fassung herunter und starte den Installer. Deine Daten bleiben erhalten.",
     {u"Download the new version and run the installer. Your data stays as it is.",
      u"Download de nieuwe versie en start het installatieprogramma. Je gegevens blijven bewaard.",
      u"Télécharge la nouvelle version et lance le programme d’installation. Tes données sont conservées.",
      u"Descarga la nueva versión e inicia el instalador. Tus datos se conservan.",
      u"Scarica la nuova versione e avvia il programma di installazione. I tuoi dati restano intatti.",
      u"Transfere a nova versão e inicie o instalador. Os seus dados mantêm-se."}},
    {u"Herunterladen", {u"Download", u"Downloaden", u"Télécharger", u"Descargar", u"Scarica", u"Transferir"}},
    {u"Später", {u"Later", u"Later", u"Plus tard", u"Más tarde", u"Più tardi", u"Mais tarde"}},
};

// Planning tools: agenda, sprints, material orders.
const FeatureMap kPlanningTexts = {
    {u"Agenda", {u"Agenda", u"Agenda", u"Agenda", u"Agenda", u"Agenda", u"Agenda"}},
    {u"Agenda verschieben",
     {u"Move agenda", u"Agenda verplaatsen", u"Déplacer l’agenda", u"Mover la agenda", u"Sposta l’agenda",
      u"Mover a agenda"}},
    {u"{von} – {bis} · {dauer}",
     {u"{von} – {bis} · {dauer}", u"{von} – {bis} · {dauer}", u"{von} – {bis} · {dauer}", u"{von} – {bis} · {dauer}",
      u"{von} – {bis} · {dauer}", u"{von} – {bis} · {dauer}"}},
    {u"Backlog ({n})",
     {u"Backlog ({n})", u"Backlog ({n})", u"Backlog ({n})", u"Backlog ({n})", u"Backlog ({n})", u"Backlog ({n})"}},
    {u"{n} von {m} geliefert · noch {k} offen",
     {u"{n} of {m} delivered · {k} still open", u"{n} van {m} geleverd · nog {k} open",
      u"{n} sur {m} livrés · {k} encore en attente", u"{n} de {m} entregados · {k} aún pendientes",
      u"{n} di {m} consegnati · {k} ancora aperti", u"{n} de {m} entregues · {k} ainda em aberto"}},
    {u"{n} Punkte", {u"{n} points", u"{n} punten", u"{n} points", u"{n} puntos", u"{n} punti", u"{n} pontos"}},
};

// Games and lists; a few keys here say the same word in another sense than above.
const FeatureMap kGameAndListTexts = {
    {u"Vier gewinnt",
     {u"Four in a Row", u"Vier op een rij", u"Quatre en ligne", u"Cuatro en raya", u"Forza quattro",
      u"Quatro em linha"}},
    {u"Nochmal", {u"Again", u"Nog een keer", u"Encore", u"Otra vez", u"Ancora", u"De novo"}},
    {u"Übernehmen", {u"Apply", u"Toepassen", u"Appliquer", u"Aplicar", u"Applica", u"Aplicar"}},
    {u"{n} Punkte", {u"{n} items", u"{n} items", u"{n} éléments", u"{n} elementos", u"{n} elementi", u"{n} itens"}},
};

// The app shell: the call overlay, the question before a link joins a space, the drop zone.
const FeatureMap kShellTexts = {
    {u"Eingehender Anruf",
     {u"Incoming call", u"Inkomende oproep", u"Appel entrant", u"Llamada entrante", u"Chiamata in arrivo",
      u"Chamada recebida"}},
    {u"Anruf", {u"Call", u"Oproep", u"Appel", u"Llamada", u"Chiamata", u"Chamada"}},
    {u"Annehmen", {u"Accept", u"Aannemen", u"Accepter", u"Aceptar", u"Accetta", u"Aceitar"}},
    {u"Ablehnen", {u"Decline", u"Weigeren", u"Refuser", u"Rechazar", u"Rifiuta", u"Recusar"}},
    {u"Space beitreten?",
     {u"Join space?", u"Space betreden?", u"Rejoindre l’espace ?", u"¿Unirse al espacio?", u"Unirsi allo spazio?",
      u"Entrar no espaço?"}},
    {u"Möchtest du dem Space „{name}“ beitreten?",
     {u"Do you want to join the space “{name}”?", u"Wil je de space „{name}” betreden?",
      u"Veux-tu rejoindre l’espace « {name} » ?", u"¿Quieres unirte al espacio «{name}»?",
      u"Vuoi unirti allo spazio «{name}»?", u"Queres entrar no espaço «{name}»?"}},
    {u"Beitreten", {u"Join", u"Betreden", u"Rejoindre", u"Unirse", u"Unisciti", u"Entrar"}},
    {u"Zum Senden hier ablegen",
     {u"Drop here to send", u"Hier neerzetten om te verzenden", u"Déposer ici pour envoyer", u"Suelta aquí para enviar",
      u"Rilascia qui per inviare", u"Largue aqui para enviar"}},
};

// Sign-up, the recovery code and the password reset; the passkey creation's failures also serve
// the passkeys screen.
const FeatureMap kSignUpTexts = {
    {u"Dieses Gerät unterstützt keine Passkeys. Bitte prüfe, ob ein Systemupdate verfügbar ist.",
     {u"This device does not support passkeys. Please check for a system update.",
      u"Dit apparaat ondersteunt geen passkeys. Controleer of er een systeemupdate beschikbaar is.",
      u"Cet appareil ne prend pas en charge les passkeys. Vérifie si une mise à jour du système est disponible.",
      u"Este dispositivo no admite passkeys. Comprueba si hay una actualización del sistema.",
      u"Questo dispositivo non supporta le passkey. Controlla se è disponibile un aggiornamento di sistema.",
      u"Este dispositivo não suporta passkeys. Verifique se existe uma atualização do sistema."}},
    {u"Für diesen Nutzernamen existiert auf diesem Gerät bereits ein Passkey.",
     {u"A passkey for this username already exists on this device.",
      u"Voor deze gebruikersnaam bestaat al een passkey op dit apparaat.",
      u"Une passkey existe déjà sur cet appareil pour ce nom d’utilisateur.",
      u"Ya existe una passkey para este nombre de usuario en este dispositivo.",
      u"Su questo dispositivo esiste già una passkey per questo nome utente.",
      u"Já existe uma passkey para este nome de utilizador neste dispositivo."}},
    {u"Für Passkeys muss auf diesem Gerät ein Google-Konto angemeldet sein. Bitte anmelden und erneut versuchen.",
     {u"Passkeys require a Google account signed in on this device. Please sign in and try again.",
      u"Voor passkeys moet op dit apparaat een Google-account zijn aangemeld. Meld je aan en probeer het opnieuw.",
      u"Les passkeys nécessitent un compte Google connecté sur cet appareil. Connecte-toi et réessaie.",
      u"Las passkeys requieren una cuenta de Google iniciada en este dispositivo. Inicia sesión e inténtalo de nuevo.",
      u"Le passkey richiedono un account Google connesso su questo dispositivo. Accedi e riprova.",
      u"As passkeys exigem uma conta Google com sessão iniciada neste dispositivo. Inicie sessão e tente novamente."}},
    {u"Vorgang abgebrochen — bitte erneut versuchen.",
     {u"Cancelled — please try again.", u"Geannuleerd — probeer het opnieuw.", u"Annulé — réessaie.",
      u"Cancelado — inténtalo de nuevo.", u"Annullato — riprova.", u"Cancelado — tente novamente."}},
    {u"Passkey-Erstellung fehlgeschlagen. Bitte erneut versuchen.",
     {u"Passkey creation failed. Please try again.", u"Passkey aanmaken mislukt. Probeer het opnieuw.",
      u"La création de la passkey a échoué. Réessaie.", u"No se pudo crear la passkey. Inténtalo de nuevo.",
      u"Creazione della passkey non riuscita. Riprova.", u"Falha ao criar a passkey. Tente novamente."}},
};

// In this order: a later map's row wins.
// The invitation codes of the account settings.
const FeatureMap kInviteTexts = {
    {u"Einladungen", {u"Invitations", u"Uitnodigingen", u"Invitations", u"Invitaciones", u"Inviti", u"Convites"}},
    {u"Lade jemanden ein",
     {u"Invite someone", u"Nodig iemand uit", u"Invite quelqu’un", u"Invita a alguien", u"Invita qualcuno",
      u"Convide alguém"}},
    {u"Erstelle einen Einladungs-Code. Er ist einmalig verwendbar und 7 Tage gültig. Pro Mitglied können bis zu 5 "
     u"offene Einladungen gleichzeitig bestehen.",
     {u"Create an invitation code. It can be used once and is valid for 7 days. Each member can have up to 5 open "
      u"invitations at a time.",
      u"Maak een uitnodigingscode aan. Hij is eenmalig te gebruiken en 7 dagen geldig. Per lid kunnen er tegelijk "
      u"maximaal 5 open uitnodigingen zijn.",
      u"Crée un code d’invitation. Il est utilisable une seule fois et valable 7 jours. Chaque membre peut avoir "
      u"jusqu’à 5 invitations ouvertes en même temps.",
      u"Crea un código de invitación. Se puede usar una vez y es válido durante 7 días. Cada miembro puede tener "
      u"hasta 5 invitaciones abiertas a la vez.",
      u"Crea un codice di invito. È utilizzabile una sola volta ed è valido 7 giorni. Ogni membro può avere fino a "
      u"5 inviti aperti contemporaneamente.",
      u"Crie um código de convite. Pode ser usado uma vez e é válido durante 7 dias. Cada membro pode ter até 5 "
      u"convites abertos ao mesmo tempo."}},
    {u"Gültig bis {datum}",
     {u"Valid until {datum}", u"Geldig tot {datum}", u"Valable jusqu’au {datum}", u"Válido hasta el {datum}",
      u"Valido fino al {datum}", u"Válido até {datum}"}},
    {u"Teilen", {u"Share", u"Delen", u"Partager", u"Compartir", u"Condividi", u"Partilhar"}},
    {u"Einladung erstellen",
     {u"Create invitation", u"Uitnodiging aanmaken", u"Créer une invitation", u"Crear invitación", u"Crea invito",
      u"Criar convite"}},
    {u"Weitere Einladung erstellen",
     {u"Create another invitation", u"Nog een uitnodiging aanmaken", u"Créer une autre invitation",
      u"Crear otra invitación", u"Crea un altro invito", u"Criar outro convite"}},
    {u"Code kopiert",
     {u"Code copied", u"Code gekopieerd", u"Code copié", u"Código copiado", u"Codice copiato", u"Código copiado"}},
    {u"Du hast bereits das Maximum an offenen Einladungen erreicht.",
     {u"You have already reached the maximum number of open invitations.",
      u"Je hebt het maximale aantal open uitnodigingen al bereikt.",
      u"Tu as déjà atteint le nombre maximal d’invitations ouvertes.",
      u"Ya has alcanzado el máximo de invitaciones abiertas.", u"Hai già raggiunto il numero massimo di inviti aperti.",
      u"Já atingiu o número máximo de convites abertos."}},
    {u"Du bist eingeladen, {app} beizutreten.\n\nGib bei der Registrierung diesen Einladungs-Code ein:\n{code}",
     {u"You are invited to join {app}.\n\nEnter this invitation code when you register:\n{code}",
      u"Je bent uitgenodigd om lid te worden van {app}.\n\nVoer bij de registratie deze uitnodigingscode in:\n{code}",
      u"Tu es invité à rejoindre {app}.\n\nSaisis ce code d’invitation lors de l’inscription :\n{code}",
      u"Te han invitado a unirte a {app}.\n\nIntroduce este código de invitación al registrarte:\n{code}",
      u"Sei invitato a unirti a {app}.\n\nInserisci questo codice di invito durante la registrazione:\n{code}",
      u"Foi convidado a juntar-se a {app}.\n\nIntroduza este código de convite no registo:\n{code}"}},
};

// The table has one row per German text, not one per feature, so the order here settles which
// sense of a shared word survives. Three keys occur twice: "Nochmal" (kStartTexts), "Übernehmen"
// (kCommonTexts) and "{n} Punkte" (kPlanningTexts) come again in kGameAndListTexts, whose rows
// replace the earlier ones. English therefore ends with "Again", "Apply" and "{n} items". Moving
// kGameAndListTexts ahead of one of those maps would change these texts; the remaining maps share
// no key and could trade places. A new map takes effect only once its address is listed here.
const std::initializer_list<const FeatureMap*> kFeatureMaps = {&kStartTexts,    &kCalendarTexts,    &kCommonTexts,
                                                               &kPlanningTexts, &kGameAndListTexts, &kShellTexts,
                                                               &kSignUpTexts,   &kInviteTexts};

// Flattens the maps into one hash and converts the literals to QString on the way, so this work is
// done once instead of at each lookup. It runs only from translationTable().
QHash<QString, TranslationRow> buildTable() {
  QHash<QString, TranslationRow> table;
  for (const FeatureMap* map : kFeatureMaps) {
    for (const Entry& entry : *map) {
      TranslationRow row;
      // Copies by index, which carries the column order of Entry::row over into the finished row.
      // The bound is the size of TranslationRow, while the cells come from a six-element array: if
      // TranslationRow alone grew to seven, entry.row.at(6) would throw std::out_of_range at the
      // first entry rather than read past the end; if it alone shrank, the last languages would be
      // dropped silently. fromUtf16() gets no length here and reads up to the zero that ends the
      // literal.
      for (std::size_t i = 0; i < row.size(); ++i) row.at(i) = QString::fromUtf16(entry.row.at(i));
      // insert() replaces the value of a key that is already present, which is what lets a later
      // map win; skipping known keys would turn that rule round. The 76 entries above thus leave
      // 73 rows. For "{n} Punkte", the row starting with "{n} points" goes in from kPlanningTexts
      // and is overwritten by "{n} items" from the next map. The same holds inside one map: of two
      // entries with equal keys, the lower one stays.
      table.insert(QString::fromUtf16(entry.key), row);
    }
  }
  return table;
}

}  // namespace

// Hands out a reference to the one shared table, so no call copies it. The reference may be kept,
// as it stays valid until static objects are destroyed at program end; the destructor of another
// static object may run after that and must not rely on it. The table is const, so texts are added
// in the lists above and not at run time.
const QHash<QString, TranslationRow>& translationTable() {
  // Initialised when control first passes here; other threads arriving meanwhile wait until the
  // table is complete. If buildTable() throws, the static counts as uninitialised and the next
  // call builds again.
  static const QHash<QString, TranslationRow> table = buildTable();
  return table;
}

// Turns a language code into the index of its cell in a TranslationRow. The result is the position
// in kTranslationCodes, so that list has to keep the order of Entry::row. With en, nl, fr, es, it,
// pt, the code "fr" gives 2, and cell 2 of "Montag" is "Lundi".
int translationColumn(const QString& code) {
  for (std::size_t i = 0; i < kTranslationCodes.size(); ++i) {
    // The comparison is exact and case-sensitive: an entry "en" matches neither "EN" nor "en_US",
    // so a caller holding a full locale name has to reduce it to the language first.
    if (code == QLatin1String(kTranslationCodes.at(i))) return static_cast<int>(i);
  }
  // No valid index, so it must be tested before a cell is read. It is also why the result is a
  // signed int although the loop counts in std::size_t.
  return -1;
}

}  // namespace diz::app
