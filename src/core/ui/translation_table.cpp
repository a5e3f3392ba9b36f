#include "ui/translation_table.h"

#include <initializer_list>

namespace diz::ui {

namespace {

struct Entry {
  const char16_t* key;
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

// What the sign-in controllers hand their screens: the form's checks, the sign-in failures, the
// app lock's verdicts. The texts that are never translated stay out.
const FeatureMap kSignInTexts = {
    {u"Bitte Benutzername eingeben",
     {u"Please enter a username", u"Voer een gebruikersnaam in", u"Saisis un nom d’utilisateur",
      u"Introduce un nombre de usuario", u"Inserisci un nome utente", u"Introduza um nome de utilizador"}},
    {u"Bitte Passwort eingeben",
     {u"Please enter a password", u"Voer een wachtwoord in", u"Saisis un mot de passe", u"Introduce una contraseña",
      u"Inserisci una password", u"Introduza uma palavra-passe"}},
    {u"Mindestens 3 Zeichen",
     {u"At least 3 characters", u"Minstens 3 tekens", u"Au moins 3 caractères", u"Al menos 3 caracteres",
      u"Almeno 3 caratteri", u"Pelo menos 3 caracteres"}},
    {u"Benutzername bereits vergeben",
     {u"Username already taken", u"Gebruikersnaam al in gebruik", u"Nom d’utilisateur déjà pris",
      u"Nombre de usuario ya en uso", u"Nome utente già in uso", u"Nome de utilizador já em uso"}},
    {u"Benutzername oder Passwort falsch",
     {u"Wrong username or password", u"Onjuiste gebruikersnaam of wachtwoord",
      u"Nom d’utilisateur ou mot de passe incorrect", u"Usuario o contraseña incorrectos",
      u"Nome utente o password errati", u"Nome de utilizador ou palavra-passe incorretos"}},
    {u"Verbindung fehlgeschlagen. Bitte prüfe deine Internetverbindung.",
     {u"Connection failed. Please check your internet connection.",
      u"Verbinding mislukt. Controleer je internetverbinding.",
      u"Échec de la connexion. Vérifie ta connexion Internet.", u"Error de conexión. Comprueba tu conexión a Internet.",
      u"Connessione non riuscita. Controlla la connessione a Internet.",
      u"A ligação falhou. Verifique a sua ligação à Internet."}},
    {u"Server nicht erreichbar",
     {u"Server unreachable", u"Server niet bereikbaar", u"Serveur injoignable", u"Servidor no disponible",
      u"Server non raggiungibile", u"Servidor inacessível"}},
    {u"Ein Fehler ist aufgetreten. Bitte versuche es erneut.",
     {u"An error occurred. Please try again.", u"Er is een fout opgetreden. Probeer het opnieuw.",
      u"Une erreur s’est produite. Réessaie.", u"Se ha producido un error. Inténtalo de nuevo.",
      u"Si è verificato un errore. Riprova.", u"Ocorreu um erro. Tente novamente."}},
    {u"Ungültiger Code. Bitte versuche es erneut.",
     {u"Invalid code. Please try again.", u"Ongeldige code. Probeer het opnieuw.", u"Code invalide. Réessaie.",
      u"Código no válido. Inténtalo de nuevo.", u"Codice non valido. Riprova.", u"Código inválido. Tente novamente."}},
    {u"Google-Anmeldung fehlgeschlagen. Bitte erneut versuchen.",
     {u"Google sign-in failed. Please try again.", u"Aanmelden met Google mislukt. Probeer het opnieuw.",
      u"La connexion avec Google a échoué. Réessaie.", u"Error al iniciar sesión con Google. Inténtalo de nuevo.",
      u"Accesso con Google non riuscito. Riprova.", u"O início de sessão com o Google falhou. Tente novamente."}},
    {u"Apple-Anmeldung fehlgeschlagen. Bitte erneut versuchen.",
     {u"Apple sign-in failed. Please try again.", u"Aanmelden met Apple mislukt. Probeer het opnieuw.",
      u"La connexion avec Apple a échoué. Réessaie.", u"Error al iniciar sesión con Apple. Inténtalo de nuevo.",
      u"Accesso con Apple non riuscito. Riprova.", u"O início de sessão com a Apple falhou. Tente novamente."}},
    {u"Für diesen Nutzer ist kein Passkey hinterlegt. Melde dich mit Passwort an und richte in den Einstellungen "
     u"einen Passkey ein.",
     {u"No passkey is set up for this user. Sign in with your password and set up a passkey in the settings.",
      u"Voor deze gebruiker is geen passkey ingesteld. Meld je aan met je wachtwoord en stel in de instellingen een "
      u"passkey in.",
      u"Aucune clé d’accès n’est enregistrée pour cet utilisateur. Connecte-toi avec ton mot de passe et configure "
      u"une clé d’accès dans les paramètres.",
      u"Este usuario no tiene ninguna llave de acceso. Inicia sesión con tu contraseña y configura una llave de "
      u"acceso en los ajustes.",
      u"Per questo utente non è registrata alcuna passkey. Accedi con la password e configura una passkey nelle "
      u"impostazioni.",
      u"Não existe nenhuma chave de acesso para este utilizador. Inicie sessão com a palavra-passe e configure uma "
      u"chave de acesso nas definições."}},
    {u"Passwort falsch. Die App bleibt gesperrt.",
     {u"Wrong password. The app stays locked.", u"Onjuist wachtwoord. De app blijft vergrendeld.",
      u"Mot de passe incorrect. L’application reste verrouillée.", u"Contraseña incorrecta. La app sigue bloqueada.",
      u"Password errata. L’app resta bloccata.", u"Palavra-passe incorreta. A app continua bloqueada."}},
    {u"Server nicht erreichbar. Ohne Prüfung des Passworts bleibt die App gesperrt.",
     {u"Server unreachable. Without checking the password the app stays locked.",
      u"Server niet bereikbaar. Zonder controle van het wachtwoord blijft de app vergrendeld.",
      u"Serveur injoignable. Sans vérification du mot de passe, l’application reste verrouillée.",
      u"Servidor no disponible. Sin comprobar la contraseña, la app sigue bloqueada.",
      u"Server non raggiungibile. Senza verifica della password l’app resta bloccata.",
      u"Servidor inacessível. Sem verificar a palavra-passe, a app continua bloqueada."}},
    {u"Dieses Konto kann hier nicht geprüft werden. Die App bleibt gesperrt.",
     {u"This account cannot be checked here. The app stays locked.",
      u"Dit account kan hier niet worden gecontroleerd. De app blijft vergrendeld.",
      u"Ce compte ne peut pas être vérifié ici. L’application reste verrouillée.",
      u"Esta cuenta no se puede comprobar aquí. La app sigue bloqueada.",
      u"Questo account non può essere verificato qui. L’app resta bloccata.",
      u"Esta conta não pode ser verificada aqui. A app continua bloqueada."}},
};

// Sign-up, the recovery code and the password reset: the texts the controllers hand the screens
// (the rules, the refusals, the challenge line); the passkey creation's failures also serve the
// passkeys screen.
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
    {u"Passwort muss mindestens 8 Zeichen lang sein",
     {u"Password must be at least 8 characters", u"Wachtwoord moet minstens 8 tekens lang zijn",
      u"Le mot de passe doit comporter au moins 8 caractères", u"La contraseña debe tener al menos 8 caracteres",
      u"La password deve contenere almeno 8 caratteri", u"A palavra-passe deve ter pelo menos 8 caracteres"}},
    {u"Passwort braucht Groß-, Kleinbuchstaben und eine Ziffer",
     {u"Password needs upper- and lowercase letters and a digit",
      u"Wachtwoord heeft hoofdletters, kleine letters en een cijfer nodig",
      u"Le mot de passe doit contenir des majuscules, des minuscules et un chiffre",
      u"La contraseña necesita mayúsculas, minúsculas y un dígito",
      u"La password richiede lettere maiuscole, minuscole e una cifra",
      u"A palavra-passe precisa de maiúsculas, minúsculas e um dígito"}},
    {u"Passwörter stimmen nicht überein",
     {u"Passwords do not match", u"Wachtwoorden komen niet overeen", u"Les mots de passe ne correspondent pas",
      u"Las contraseñas no coinciden", u"Le password non corrispondono", u"As palavras-passe não coincidem"}},
    {u"Falsche Antwort auf die Sicherheitsfrage",
     {u"Wrong answer to the security question", u"Verkeerd antwoord op de beveiligingsvraag",
      u"Mauvaise réponse à la question de sécurité", u"Respuesta incorrecta a la pregunta de seguridad",
      u"Risposta errata alla domanda di sicurezza", u"Resposta errada à pergunta de segurança"}},
    {u"Sicherheitsfrage konnte nicht geladen werden",
     {u"Could not load the security question", u"Beveiligingsvraag kon niet worden geladen",
      u"Impossible de charger la question de sécurité", u"No se pudo cargar la pregunta de seguridad",
      u"Impossibile caricare la domanda di sicurezza", u"Não foi possível carregar a pergunta de segurança"}},
    {u"Zu viele Versuche – bitte kurz warten und erneut versuchen",
     {u"Too many attempts – please wait a moment and try again",
      u"Te veel pogingen – wacht even en probeer het opnieuw", u"Trop de tentatives – patiente un instant et réessaie",
      u"Demasiados intentos – espera un momento e inténtalo de nuevo",
      u"Troppi tentativi – attendi un momento e riprova",
      u"Demasiadas tentativas – aguarde um momento e tente novamente"}},
    {u"Passkey-Erstellung fehlgeschlagen. Bitte erneut versuchen.",
     {u"Passkey creation failed. Please try again.", u"Passkey aanmaken mislukt. Probeer het opnieuw.",
      u"La création de la passkey a échoué. Réessaie.", u"No se pudo crear la passkey. Inténtalo de nuevo.",
      u"Creazione della passkey non riuscita. Riprova.", u"Falha ao criar a passkey. Tente novamente."}},
};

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

// The chat info screen's refusals of the member contact rule.
const FeatureMap kChatInfoTexts = {
    {u"In diesem Space ist das Anschreiben abgeschaltet.",
     {u"Direct messages are switched off in this space.", u"Direct berichten sturen is in deze space uitgeschakeld.",
      u"Les messages directs sont désactivés dans cet espace.",
      u"Los mensajes directos están desactivados en este espacio.",
      u"I messaggi diretti sono disattivati in questo spazio.",
      u"As mensagens diretas estão desativadas neste espaço."}},
    {u"Dieses Mitglied möchte aus dem Space heraus nicht angeschrieben werden.",
     {u"This member does not want to be messaged from this space.",
      u"Dit lid wil vanuit de space geen berichten ontvangen.",
      u"Ce membre ne souhaite pas être contacté depuis cet espace.",
      u"Este miembro no quiere recibir mensajes desde este espacio.",
      u"Questo membro non vuole essere contattato da questo spazio.",
      u"Este membro não quer ser contactado a partir deste espaço."}},
    {u"Diese Person kannst du nur über einen Kontaktlink oder QR-Code erreichen — in eurem gemeinsamen Space ist "
     u"das Anschreiben abgeschaltet.",
     {u"You can only reach this person through a contact link or QR code — direct messages are switched off in your "
      u"shared space.",
      u"Je kunt deze persoon alleen via een contactlink of QR-code bereiken — in jullie gedeelde space is direct "
      u"berichten sturen uitgeschakeld.",
      u"Tu ne peux joindre cette personne que par un lien de contact ou un code QR — les messages directs sont "
      u"désactivés dans votre espace commun.",
      u"Solo puedes contactar con esta persona mediante un enlace de contacto o un código QR — los mensajes directos "
      u"están desactivados en vuestro espacio común.",
      u"Puoi raggiungere questa persona solo tramite un link di contatto o un codice QR — nel vostro spazio comune i "
      u"messaggi diretti sono disattivati.",
      u"Só podes contactar esta pessoa através de um link de contacto ou de um código QR — as mensagens diretas estão "
      u"desativadas no vosso espaço comum."}},
};

// Picking and cropping a picture.
const FeatureMap kAvatarTexts = {
    {u"Bild zuschneiden",
     {u"Crop image", u"Afbeelding bijsnijden", u"Recadrer l’image", u"Recortar imagen", u"Ritaglia immagine",
      u"Recortar imagem"}},
    {u"Bild auswählen",
     {u"Choose image", u"Afbeelding kiezen", u"Choisir une image", u"Elegir imagen", u"Scegli immagine",
      u"Escolher imagem"}},
    {u"Bilder", {u"Images", u"Afbeeldingen", u"Images", u"Imágenes", u"Immagini", u"Imagens"}},
    {u"Fehler", {u"Error", u"Fout", u"Erreur", u"Error", u"Errore", u"Erro"}},
};

// The contacts screen and the new chat dialog.
const FeatureMap kContactTexts = {
    {u"Diese Person kannst du nur über einen Kontaktlink oder QR-Code erreichen — in eurem gemeinsamen Space ist "
     u"das Anschreiben abgeschaltet.",
     {u"You can only reach this person through a contact link or QR code — direct messages are switched off in "
      u"your shared space.",
      u"Je kunt deze persoon alleen bereiken via een contactlink of QR-code — in jullie gedeelde space is "
      u"berichten sturen uitgeschakeld.",
      u"Tu ne peux joindre cette personne que par un lien de contact ou un code QR — les messages directs sont "
      u"désactivés dans votre espace commun.",
      u"Solo puedes contactar con esta persona mediante un enlace de contacto o un código QR — en vuestro espacio "
      u"común los mensajes directos están desactivados.",
      u"Puoi raggiungere questa persona solo tramite un link di contatto o un codice QR — nel vostro spazio comune "
      u"i messaggi diretti sono disattivati.",
      u"Só pode contactar esta pessoa através de um link de contacto ou código QR — no vosso espaço comum as "
      u"mensagens diretas estão desativadas."}},
};

// The main screen: its menu, the leave question and the snack bars of the chats tab and the
// requests inbox.
const FeatureMap kHomeTexts = {
    {u"Neuer Chat", {u"New chat", u"Nieuwe chat", u"Nouveau chat", u"Nuevo chat", u"Nuova chat", u"Nova conversa"}},
    {u"Feed-Einstellungen",
     {u"Feed settings", u"Feedinstellingen", u"Paramètres du fil", u"Ajustes del feed", u"Impostazioni del feed",
      u"Definições do feed"}},
    {u"Chat verlassen",
     {u"Leave chat", u"Chat verlaten", u"Quitter le chat", u"Salir del chat", u"Abbandona la chat",
      u"Sair da conversa"}},
    {u"Möchtest du diesen Chat wirklich verlassen?",
     {u"Do you really want to leave this chat?", u"Wil je deze chat echt verlaten?",
      u"Veux-tu vraiment quitter ce chat ?", u"¿Seguro que quieres salir de este chat?",
      u"Vuoi davvero abbandonare questa chat?", u"Quer mesmo sair desta conversa?"}},
    {u"Verlassen", {u"Leave", u"Verlaten", u"Quitter", u"Salir", u"Abbandona", u"Sair"}},
    {u"Verlassen fehlgeschlagen — bitte erneut versuchen.",
     {u"Leaving failed — please try again.", u"Verlaten mislukt — probeer het opnieuw.",
      u"Impossible de quitter — réessaie.", u"No se pudo salir — inténtalo de nuevo.",
      u"Impossibile abbandonare — riprova.", u"Não foi possível sair — tente novamente."}},
    {u"Das Annehmen hat gerade nicht geklappt. Bitte versuche es noch einmal.",
     {u"Accepting did not work just now. Please try again.", u"Accepteren is net niet gelukt. Probeer het opnieuw.",
      u"L’acceptation n’a pas fonctionné. Réessaie.", u"No se pudo aceptar ahora mismo. Inténtalo de nuevo.",
      u"L’accettazione non è riuscita. Riprova.", u"Não foi possível aceitar agora. Tente novamente."}},
    {u"Diese Anfrage gibt es nicht mehr — sie wurde zurückgezogen.",
     {u"This request no longer exists — it was withdrawn.", u"Dit verzoek bestaat niet meer — het is ingetrokken.",
      u"Cette demande n’existe plus — elle a été retirée.", u"Esta solicitud ya no existe: se ha retirado.",
      u"Questa richiesta non esiste più — è stata ritirata.", u"Este pedido já não existe — foi retirado."}},
};

// The chat's pinned strip and the shared edit row of the plugins' dialogs.
const FeatureMap kChatIndicatorTexts = {
    {u"[Anhang]", {u"[Attachment]", u"[Bijlage]", u"[Pièce jointe]", u"[Adjunto]", u"[Allegato]", u"[Anexo]"}},
    {u"Angepinnt · {name}",
     {u"Pinned · {name}", u"Vastgezet · {name}", u"Épinglé · {name}", u"Fijado · {name}", u"Fissato · {name}",
      u"Fixado · {name}"}},
    {u"Pin lösen", {u"Unpin", u"Losmaken", u"Désépingler", u"Desfijar", u"Sblocca", u"Desafixar"}},
    {u"Anpinnen", {u"Pin", u"Vastzetten", u"Épingler", u"Fijar", u"Fissa", u"Fixar"}},
    {u"Schließen", {u"Close", u"Sluiten", u"Fermer", u"Cerrar", u"Chiudi", u"Fechar"}},
    {u"Löschen", {u"Delete", u"Verwijderen", u"Supprimer", u"Eliminar", u"Elimina", u"Eliminar"}},
    {u"Sichern", {u"Save", u"Opslaan", u"Enregistrer", u"Guardar", u"Salva", u"Guardar"}},
};

// One message's bubble: the deleted and unreadable lines, the edited marker, the file row's
// video label, the problems of opening an attachment.
const FeatureMap kBubbleTexts = {
    {u"Nachricht gelöscht",
     {u"Message deleted", u"Bericht verwijderd", u"Message supprimé", u"Mensaje eliminado", u"Messaggio eliminato",
      u"Mensagem eliminada"}},
    {u"(bearbeitet)", {u"(edited)", u"(bewerkt)", u"(modifié)", u"(editado)", u"(modificato)", u"(editada)"}},
    {u"Signaturidentität anlegen",
     {u"Create signing identity", u"Ondertekeningsidentiteit aanmaken", u"Créer l’identité de signature",
      u"Crear identidad de firma", u"Crea identità di firma", u"Criar identidade de assinatura"}},
    {u"Echtheit nicht bestätigt",
     {u"Authenticity not confirmed", u"Echtheid niet bevestigd", u"Authenticité non confirmée",
      u"Autenticidad no confirmada", u"Autenticità non confermata", u"Autenticidade não confirmada"}},
    {u"Verschlüsselte Nachricht",
     {u"Encrypted message", u"Versleuteld bericht", u"Message chiffré", u"Mensaje cifrado", u"Messaggio crittografato",
      u"Mensagem encriptada"}},
    {u"Nicht mehr lesbar — der Schlüssel ist nicht mehr zu bekommen",
     {u"No longer readable — the key can no longer be obtained",
      u"Niet meer leesbaar — de sleutel is niet meer te krijgen", u"Plus lisible — la clé ne peut plus être obtenue",
      u"Ya no se puede leer: la clave ya no se puede obtener", u"Non più leggibile — la chiave non è più ottenibile",
      u"Já não é legível — a chave já não pode ser obtida"}},
    {u"Video", {u"Video", u"Video", u"Vidéo", u"Vídeo", u"Video", u"Vídeo"}},
    {u"Anhang nicht ladbar",
     {u"Attachment could not be loaded", u"Bijlage kon niet worden geladen", u"Impossible de charger la pièce jointe",
      u"No se pudo cargar el archivo adjunto", u"Impossibile caricare l’allegato",
      u"Não foi possível carregar o anexo"}},
    {u"Die Datei ist nicht mehr da.",
     {u"The file is no longer there.", u"Het bestand is er niet meer.", u"Le fichier n’est plus là.",
      u"El archivo ya no está.", u"Il file non c’è più.", u"O ficheiro já não existe."}},
    {u"Für diese Datei ist keine App eingerichtet.",
     {u"No app is set up for this file.", u"Er is geen app ingesteld voor dit bestand.",
      u"Aucune application n’est configurée pour ce fichier.", u"No hay ninguna app configurada para este archivo.",
      u"Nessuna app è configurata per questo file.", u"Não há nenhuma app configurada para este ficheiro."}},
    {u"Die Datei liess sich nicht öffnen.",
     {u"The file could not be opened.", u"Het bestand kon niet worden geopend.", u"Le fichier n’a pas pu être ouvert.",
      u"No se pudo abrir el archivo.", u"Impossibile aprire il file.", u"Não foi possível abrir o ficheiro."}},
};

// In this order: a later map's row wins.
// The chat's formatted text: the warning before a disguised link opens.
const FeatureMap kChatTextTexts = {
    {u"Diesen Link wirklich öffnen?",
     {u"Really open this link?", u"Deze link echt openen?", u"Vraiment ouvrir ce lien ?",
      u"¿Abrir de verdad este enlace?", u"Aprire davvero questo link?", u"Abrir mesmo esta ligação?"}},
    {u"Der Link führt zu:",
     {u"The link leads to:", u"De link leidt naar:", u"Le lien mène à :", u"El enlace lleva a:", u"Il link porta a:",
      u"A ligação leva a:"}},
    {u"Trotzdem öffnen",
     {u"Open anyway", u"Toch openen", u"Ouvrir quand même", u"Abrir de todos modos", u"Apri comunque",
      u"Abrir mesmo assim"}},
    {u"Vor dem @ steht ein Name, der wie eine Adresse aussieht. Geöffnet wird die Seite dahinter.",
     {u"Before the @ there is a name that looks like an address. The page after it is what opens.",
      u"Voor de @ staat een naam die op een adres lijkt. Geopend wordt de pagina erachter.",
      u"Avant le @ se trouve un nom qui ressemble à une adresse. C’est la page qui suit qui s’ouvre.",
      u"Antes de la @ hay un nombre que parece una dirección. Se abre la página que va detrás.",
      u"Prima della @ c’è un nome che sembra un indirizzo. Si apre la pagina che segue.",
      u"Antes do @ está um nome que parece um endereço. É aberta a página que vem depois."}},
    {u"Die Adresse enthält Zeichen, die anderen zum Verwechseln ähnlich sehen. So werden bekannte Seiten nachgeahmt.",
     {u"The address contains characters that look confusingly like others. This is how well-known sites are imitated.",
      u"Het adres bevat tekens die sterk op andere lijken. Zo worden bekende sites nagebootst.",
      u"L’adresse contient des caractères qui ressemblent à s’y méprendre à d’autres. C’est ainsi qu’on imite des "
      u"sites connus.",
      u"La dirección contiene caracteres que se confunden fácilmente con otros. Así se imitan sitios conocidos.",
      u"L’indirizzo contiene caratteri che si confondono facilmente con altri. Così si imitano siti noti.",
      u"O endereço contém caracteres que se confundem facilmente com outros. É assim que se imitam sites conhecidos."}},
    {u"Der Link führt zu einer Zahlenadresse statt zu einem Namen. Seriöse Seiten tun das selten.",
     {u"The link leads to a numeric address instead of a name. Reputable sites rarely do that.",
      u"De link leidt naar een numeriek adres in plaats van een naam. Betrouwbare sites doen dat zelden.",
      u"Le lien mène à une adresse numérique au lieu d’un nom. Les sites sérieux le font rarement.",
      u"El enlace lleva a una dirección numérica en lugar de a un nombre. Los sitios serios rara vez lo hacen.",
      u"Il link porta a un indirizzo numerico invece che a un nome. I siti affidabili lo fanno di rado.",
      u"A ligação leva a um endereço numérico em vez de um nome. Sites fiáveis raramente o fazem."}},
};

// The chat page: its header's encryption line and the menu of the module tabs that do not fit.
const FeatureMap kChatScreenTexts = {
    {u"Verschlüsselt", {u"Encrypted", u"Versleuteld", u"Chiffré", u"Cifrado", u"Crittografato", u"Encriptado"}},
    {u"Weitere Module",
     {u"More modules", u"Meer modules", u"Autres modules", u"Más módulos", u"Altri moduli", u"Mais módulos"}},
};

// The registration's invitation field, the recovery-code screen and the password reset with the code.
const FeatureMap kRecoveryCodeTexts = {
    {u"Recovery-Code",
     {u"Recovery code", u"Herstelcode", u"Code de récupération", u"Código de recuperación", u"Codice di recupero",
      u"Código de recuperação"}},
    {u"Konto wird sicher eingerichtet …",
     {u"Setting up your account securely …", u"Account wordt veilig ingericht …",
      u"Configuration sécurisée du compte …", u"Configurando tu cuenta de forma segura …",
      u"Configurazione sicura dell’account …", u"A configurar a conta em segurança …"}},
    {u"Sichere deinen Recovery-Code",
     {u"Save your recovery code", u"Bewaar je herstelcode", u"Sauvegarde ton code de récupération",
      u"Guarda tu código de recuperación", u"Salva il tuo codice di recupero", u"Guarde o seu código de recuperação"}},
    {u"Dieser eine Code stellt sowohl deinen Konto-Zugang (falls du dein Passwort vergisst UND keinen Zugriff mehr auf "
     u"deine Geräte hast) als auch deine verschlüsselten Nachrichten auf einem neuen Gerät wieder her. Er wird NUR "
     u"EINMAL angezeigt — bewahre ihn sicher auf (Passwort-Manager oder Ausdruck).",
     {u"This one code restores both your account access (if you forget your password AND no longer have access to your "
      u"devices) and your encrypted messages on a new device. It is shown ONLY ONCE — keep it safe (password manager "
      u"or printout).",
      u"Deze ene code herstelt zowel je toegang tot je account (als je je wachtwoord vergeet EN geen toegang meer hebt "
      u"tot je apparaten) als je versleutelde berichten op een nieuw apparaat. Hij wordt maar ÉÉN KEER getoond — "
      u"bewaar hem veilig (wachtwoordmanager of afdruk).",
      u"Ce code unique restaure à la fois l’accès à ton compte (si tu oublies ton mot de passe ET n’as plus accès à "
      u"tes appareils) et tes messages chiffrés sur un nouvel appareil. Il n’est affiché QU’UNE SEULE FOIS — "
      u"conserve-le en lieu sûr (gestionnaire de mots de passe ou impression).",
      u"Este único código restaura tanto el acceso a tu cuenta (si olvidas tu contraseña Y ya no tienes acceso a tus "
      u"dispositivos) como tus mensajes cifrados en un dispositivo nuevo. Se muestra SOLO UNA VEZ — guárdalo en un "
      u"lugar seguro (gestor de contraseñas o impreso).",
      u"Questo unico codice ripristina sia l’accesso al tuo account (se dimentichi la password E non hai più accesso "
      u"ai tuoi dispositivi) sia i tuoi messaggi crittografati su un nuovo dispositivo. Viene mostrato UNA SOLA VOLTA "
      u"— conservalo al sicuro (gestore di password o stampa).",
      u"Este único código restaura tanto o acesso à sua conta (se esquecer a palavra-passe E já não tiver acesso aos "
      u"seus dispositivos) como as suas mensagens encriptadas num novo dispositivo. É mostrado APENAS UMA VEZ — "
      u"guarde-o em segurança (gestor de palavras-passe ou impressão)."}},
    {u"Nachrichten-Schutz wird aktiviert …",
     {u"Turning on message protection …", u"Berichtbeveiliging wordt ingeschakeld …",
      u"Activation de la protection des messages …", u"Activando la protección de mensajes …",
      u"Attivazione della protezione dei messaggi …", u"A ativar a proteção de mensagens …"}},
    {u"Verschlüsselte Nachrichten sind mit diesem Code gesichert.",
     {u"Encrypted messages are backed up with this code.", u"Versleutelde berichten zijn met deze code beveiligd.",
      u"Les messages chiffrés sont sauvegardés avec ce code.",
      u"Los mensajes cifrados están protegidos con este código.",
      u"I messaggi crittografati sono protetti con questo codice.",
      u"As mensagens encriptadas estão protegidas com este código."}},
    {u"Nachrichten-Schutz konnte jetzt nicht aktiviert werden — später unter Einstellungen › Schlüsselsicherung "
     u"nachholbar.",
     {u"Message protection could not be turned on now — you can do it later under Settings › Key backup.",
      u"Berichtbeveiliging kon nu niet worden ingeschakeld — later in te halen via Instellingen › Sleutelback-up.",
      u"La protection des messages n’a pas pu être activée — tu pourras le faire plus tard dans Réglages › Sauvegarde "
      u"des clés.",
      u"No se pudo activar la protección de mensajes — puedes hacerlo más tarde en Ajustes › Copia de claves.",
      u"Non è stato possibile attivare la protezione dei messaggi — puoi farlo più tardi in Impostazioni › Backup "
      u"delle chiavi.",
      u"Não foi possível ativar a proteção de mensagens — pode fazê-lo mais tarde em Definições › Cópia das chaves."}},
    {u"Zusätzlicher Konto-Code",
     {u"Additional account code", u"Extra accountcode", u"Code de compte supplémentaire", u"Código de cuenta adicional",
      u"Codice account aggiuntivo", u"Código de conta adicional"}},
    {u"Bewahre auch diesen Code auf — er wird für das Zurücksetzen deines Passworts benötigt.",
     {u"Keep this code too — it is needed to reset your password.",
      u"Bewaar ook deze code — je hebt hem nodig om je wachtwoord opnieuw in te stellen.",
      u"Conserve aussi ce code — il est nécessaire pour réinitialiser ton mot de passe.",
      u"Guarda también este código — se necesita para restablecer tu contraseña.",
      u"Conserva anche questo codice — serve per reimpostare la password.",
      u"Guarde também este código — é necessário para repor a sua palavra-passe."}},
    {u"Ich habe meinen Recovery-Code sicher gespeichert",
     {u"I have saved my recovery code safely", u"Ik heb mijn herstelcode veilig bewaard",
      u"J’ai sauvegardé mon code de récupération en lieu sûr", u"He guardado mi código de recuperación de forma segura",
      u"Ho salvato il mio codice di recupero al sicuro", u"Guardei o meu código de recuperação em segurança"}},
    {u"Account wiederherstellen",
     {u"Recover account", u"Account herstellen", u"Récupérer le compte", u"Recuperar cuenta", u"Recupera account",
      u"Recuperar conta"}},
    {u"Setze dein Passwort mit deinem Recovery-Code neu — das ist der Schlüssel deiner Schlüsselsicherung.",
     {u"Reset your password with your recovery code — it is the key of your key backup.",
      u"Stel je wachtwoord opnieuw in met je herstelcode — dat is de sleutel van je sleutelback-up.",
      u"Réinitialise ton mot de passe avec ton code de récupération — c’est la clé de ta sauvegarde des clés.",
      u"Restablece tu contraseña con tu código de recuperación — es la clave de tu copia de claves.",
      u"Reimposta la password con il tuo codice di recupero — è la chiave del tuo backup delle chiavi.",
      u"Reponha a sua palavra-passe com o seu código de recuperação — é a chave da sua cópia das chaves."}},
    {u"Recovery-Code (Sicherungsschlüssel)",
     {u"Recovery code (backup key)", u"Herstelcode (back-upsleutel)", u"Code de récupération (clé de sauvegarde)",
      u"Código de recuperación (clave de copia)", u"Codice di recupero (chiave di backup)",
      u"Código de recuperação (chave de cópia)"}},
    {u"Recovery-Code kopiert",
     {u"Recovery code copied", u"Herstelcode gekopieerd", u"Code de récupération copié",
      u"Código de recuperación copiado", u"Codice di recupero copiato", u"Código de recuperação copiado"}},
    {u"Passwort zurücksetzen",
     {u"Reset password", u"Wachtwoord opnieuw instellen", u"Réinitialiser le mot de passe", u"Restablecer contraseña",
      u"Reimposta password", u"Repor palavra-passe"}},
    {u"Passwort zurückgesetzt",
     {u"Password reset", u"Wachtwoord opnieuw ingesteld", u"Mot de passe réinitialisé", u"Contraseña restablecida",
      u"Password reimpostata", u"Palavra-passe reposta"}},
    {u"Melde dich jetzt mit deinem neuen Passwort an. Dein Recovery-Code bleibt unverändert gültig — du brauchst dir "
     u"nichts Neues zu merken.",
     {u"Now sign in with your new password. Your recovery code stays valid as it is — there is nothing new to "
      u"remember.",
      u"Log nu in met je nieuwe wachtwoord. Je herstelcode blijft ongewijzigd geldig — je hoeft niets nieuws te "
      u"onthouden.",
      u"Connecte-toi maintenant avec ton nouveau mot de passe. Ton code de récupération reste valable — rien de "
      u"nouveau à retenir.",
      u"Inicia sesión ahora con tu nueva contraseña. Tu código de recuperación sigue siendo válido — no tienes que "
      u"recordar nada nuevo.",
      u"Ora accedi con la nuova password. Il tuo codice di recupero resta valido — non devi ricordare nulla di nuovo.",
      u"Inicie sessão agora com a sua nova palavra-passe. O seu código de recuperação continua válido — não precisa de "
      u"memorizar nada novo."}},
    {u"Dein alter Recovery-Code ist verbraucht. Speichere deinen NEUEN Code sicher — er wird nur einmal angezeigt:",
     {u"Your old recovery code is used up. Save your NEW code safely — it is shown only once:",
      u"Je oude herstelcode is verbruikt. Bewaar je NIEUWE code veilig — hij wordt maar één keer getoond:",
      u"Ton ancien code de récupération est épuisé. Sauvegarde ton NOUVEAU code en lieu sûr — il n’est affiché qu’une "
      u"fois :",
      u"Tu código de recuperación anterior ya se usó. Guarda tu NUEVO código de forma segura — solo se muestra una "
      u"vez:",
      u"Il tuo vecchio codice di recupero è esaurito. Salva il NUOVO codice al sicuro — viene mostrato una sola volta:",
      u"O seu código de recuperação antigo foi usado. Guarde o NOVO código em segurança — é mostrado apenas uma vez:"}},
    {u"Einladungs-Code",
     {u"Invitation code", u"Uitnodigingscode", u"Code d’invitation", u"Código de invitación", u"Codice di invito",
      u"Código de convite"}},
    {u"Einladungs-Code erforderlich",
     {u"Invitation code required", u"Uitnodigingscode vereist", u"Code d’invitation requis",
      u"Se requiere un código de invitación", u"Codice di invito obbligatorio", u"Código de convite obrigatório"}},
    {u"Recovery-Code erforderlich",
     {u"Recovery code required", u"Herstelcode vereist", u"Code de récupération requis",
      u"Se requiere el código de recuperación", u"Codice di recupero obbligatorio",
      u"Código de recuperação obrigatório"}},
};

// The sign-out whose server end did not take place.
const FeatureMap kSignOutTexts = {
    {u"Abmelden beim Server nicht möglich — deine Sitzung ist dort noch gültig. Beende sie unter Geräte auf einem "
     u"anderen Gerät.",
     {u"Signing out at the server was not possible — your session is still valid there. End it under Devices on "
      u"another device.",
      u"Afmelden bij de server niet mogelijk — je sessie is daar nog geldig. Beëindig hem via Apparaten op een ander "
      u"apparaat.",
      u"Impossible de se déconnecter du serveur — ta session y est toujours valide. Termine-la dans Appareils sur un "
      u"autre appareil.",
      u"No se pudo cerrar la sesión en el servidor — tu sesión sigue siendo válida allí. Ciérrala en Dispositivos "
      u"desde otro dispositivo.",
      u"Impossibile disconnettersi dal server — la tua sessione è ancora valida lì. Terminala in Dispositivi da un "
      u"altro dispositivo.",
      u"Não foi possível terminar sessão no servidor — a sua sessão continua válida lá. Termine-a em Dispositivos "
      u"noutro dispositivo."}},
};

// The contact requests above the chat list.
const FeatureMap kRequestInboxTexts = {
    {u"ANFRAGEN", {u"REQUESTS", u"VERZOEKEN", u"DEMANDES", u"SOLICITUDES", u"RICHIESTE", u"PEDIDOS"}},
    {u"möchte dir schreiben",
     {u"wants to message you", u"wil je een bericht sturen", u"souhaite t’écrire", u"quiere escribirte",
      u"vuole scriverti", u"quer enviar-lhe mensagens"}},
    {u"lädt dich in den Space „{name}\" ein",
     {u"invites you to the space “{name}”", u"nodigt je uit voor de space ‘{name}’",
      u"t’invite dans l’espace « {name} »", u"te invita al espacio «{name}»", u"ti invita nello spazio «{name}»",
      u"convida-o para o espaço «{name}»"}},
    {u"lädt dich in die Gruppe „{name}\" ein",
     {u"invites you to the group “{name}”", u"nodigt je uit voor de groep ‘{name}’",
      u"t’invite dans le groupe « {name} »", u"te invita al grupo «{name}»", u"ti invita nel gruppo «{name}»",
      u"convida-o para o grupo «{name}»"}},
};

// The plugin framework: the placeholder of a plugin without a screen, and the board flows.
const FeatureMap kPluginTexts = {
    {u"Dieses Modul gibt es in der App noch nicht.",
     {u"This module is not part of the app yet.", u"Deze module zit nog niet in de app.",
      u"Ce module n’existe pas encore dans l’application.", u"Este módulo aún no está en la app.",
      u"Questo modulo non è ancora presente nell’app.", u"Este módulo ainda não existe na app."}},
    {u"Modul nicht gefunden",
     {u"Module not found", u"Module niet gevonden", u"Module introuvable", u"Módulo no encontrado",
      u"Modulo non trovato", u"Módulo não encontrado"}},
    {u"Zurück", {u"Back", u"Terug", u"Retour", u"Atrás", u"Indietro", u"Voltar"}},
    {u"Kanal: {kanal}",
     {u"Channel: {kanal}", u"Kanaal: {kanal}", u"Canal : {kanal}", u"Canal: {kanal}", u"Canale: {kanal}",
      u"Canal: {kanal}"}},
    {u"Verschoben nach {kanal}",
     {u"Moved to {kanal}", u"Verplaatst naar {kanal}", u"Déplacé vers {kanal}", u"Movido a {kanal}",
      u"Spostato in {kanal}", u"Movido para {kanal}"}},
    {u"Weiter", {u"Continue", u"Verder", u"Continuer", u"Continuar", u"Continua", u"Continuar"}},
    {u"Verschieben", {u"Move", u"Verplaatsen", u"Déplacer", u"Mover", u"Sposta", u"Mover"}},
    {u"Die Einträge ziehen mit um.",
     {u"The entries move along.", u"De items verhuizen mee.", u"Les entrées suivent le déplacement.",
      u"Las entradas se mueven con ella.", u"Le voci si spostano insieme.", u"As entradas mudam junto."}},
    {u"Wohin gehört „{name}\"?",
     {u"Where does “{name}” belong?", u"Waar hoort ‘{name}’ thuis?", u"Où va « {name} » ?", u"¿Dónde va «{name}»?",
      u"Dove va «{name}»?", u"Onde fica «{name}»?"}},
    {u"„{name}\" löschen?",
     {u"Delete “{name}”?", u"‘{name}’ verwijderen?", u"Supprimer « {name} » ?", u"¿Eliminar «{name}»?",
      u"Eliminare «{name}»?", u"Eliminar «{name}»?"}},
    {u"Neue Agenda",
     {u"New agenda", u"Nieuwe agenda", u"Nouvel agenda", u"Nueva agenda", u"Nuova agenda", u"Nova agenda"}},
    {u"z. B. Geburtstermine",
     {u"e.g. due dates of births", u"bijv. uitgerekende data", u"p. ex. dates d’accouchement",
      u"p. ej., fechas de parto", u"ad es. date presunte del parto", u"p. ex. datas previstas de parto"}},
    {u"Agenda verschieben",
     {u"Move agenda", u"Agenda verplaatsen", u"Déplacer l’agenda", u"Mover la agenda", u"Sposta l’agenda",
      u"Mover a agenda"}},
    {u"Einträge und Notizen dieser Agenda sind danach nicht mehr erreichbar.",
     {u"The entries and notes of this agenda can no longer be reached afterwards.",
      u"De items en notities van deze agenda zijn daarna niet meer bereikbaar.",
      u"Les entrées et notes de cet agenda ne seront plus accessibles ensuite.",
      u"Las entradas y notas de esta agenda dejarán de estar accesibles.",
      u"Le voci e le note di questa agenda non saranno più raggiungibili.",
      u"As entradas e notas desta agenda deixam de estar acessíveis."}},
    {u"Agenda nicht gefunden",
     {u"Agenda not found", u"Agenda niet gevonden", u"Agenda introuvable", u"Agenda no encontrada",
      u"Agenda non trovata", u"Agenda não encontrada"}},
    {u"Eine Agenda gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder lesbar.",
     {u"An agenda belongs to a channel. A section lies in the space and would be readable for all space members.",
      u"Een agenda hoort bij een kanaal. Een sectie ligt in de space en zou voor alle spaceleden leesbaar zijn.",
      u"Un agenda appartient à un canal. Une section se trouve dans l’espace et serait lisible par tous ses membres.",
      u"Una agenda pertenece a un canal. Una sección está en el espacio y la podrían leer todos sus miembros.",
      u"Un’agenda appartiene a un canale. Una sezione sta nello spazio e sarebbe leggibile da tutti i membri.",
      u"Uma agenda pertence a um canal. Uma secção está no espaço e seria legível por todos os membros."}},
    {u"Auftragsbuch nicht gefunden",
     {u"Order book not found", u"Orderboek niet gevonden", u"Carnet de commandes introuvable",
      u"Libro de pedidos no encontrado", u"Registro ordini non trovato", u"Livro de encomendas não encontrado"}},
    {u"Bestellliste nicht gefunden",
     {u"Order list not found", u"Bestellijst niet gevonden", u"Liste de commandes introuvable",
      u"Lista de pedidos no encontrada", u"Lista ordini non trovata", u"Lista de encomendas não encontrada"}},
    {u"Brett nicht gefunden",
     {u"Board not found", u"Bord niet gevonden", u"Tableau introuvable", u"Tablero no encontrado",
      u"Bacheca non trovata", u"Quadro não encontrado"}},
    {u"Buchungsplan nicht gefunden",
     {u"Booking plan not found", u"Reserveringsplan niet gevonden", u"Planning de réservation introuvable",
      u"Plan de reservas no encontrado", u"Piano prenotazioni non trovato", u"Plano de reservas não encontrado"}},
    {u"Dienstplan nicht gefunden",
     {u"Roster not found", u"Dienstrooster niet gevonden", u"Planning de service introuvable",
      u"Cuadrante no encontrado", u"Turni non trovati", u"Escala não encontrada"}},
    {u"Kursplan nicht gefunden",
     {u"Course plan not found", u"Cursusplan niet gevonden", u"Programme de cours introuvable",
      u"Plan de cursos no encontrado", u"Piano dei corsi non trovato", u"Plano de cursos não encontrado"}},
    {u"Personalakte nicht gefunden",
     {u"Personnel file not found", u"Personeelsdossier niet gevonden", u"Dossier du personnel introuvable",
      u"Expediente de personal no encontrado", u"Fascicolo del personale non trovato",
      u"Processo do pessoal não encontrado"}},
    {u"Zeiterfassung nicht gefunden",
     {u"Time tracking not found", u"Tijdregistratie niet gevonden", u"Suivi du temps introuvable",
      u"Registro de tiempo no encontrado", u"Rilevazione ore non trovata", u"Registo de horas não encontrado"}},
    {u"Auftragsbuch verschieben",
     {u"Move order book", u"Orderboek verplaatsen", u"Déplacer le carnet de commandes", u"Mover el libro de pedidos",
      u"Sposta il registro ordini", u"Mover o livro de encomendas"}},
    {u"Bestellliste verschieben",
     {u"Move order list", u"Bestellijst verplaatsen", u"Déplacer la liste de commandes", u"Mover la lista de pedidos",
      u"Sposta la lista ordini", u"Mover a lista de encomendas"}},
    {u"Bibliothek verschieben",
     {u"Move library", u"Bibliotheek verplaatsen", u"Déplacer la bibliothèque", u"Mover la biblioteca",
      u"Sposta la biblioteca", u"Mover a biblioteca"}},
    {u"Brett verschieben",
     {u"Move board", u"Bord verplaatsen", u"Déplacer le tableau", u"Mover el tablero", u"Sposta la bacheca",
      u"Mover o quadro"}},
    {u"Buchungsplan verschieben",
     {u"Move booking plan", u"Reserveringsplan verplaatsen", u"Déplacer le planning de réservation",
      u"Mover el plan de reservas", u"Sposta il piano prenotazioni", u"Mover o plano de reservas"}},
    {u"Dienstplan verschieben",
     {u"Move roster", u"Dienstrooster verplaatsen", u"Déplacer le planning de service", u"Mover el cuadrante",
      u"Sposta i turni", u"Mover a escala"}},
    {u"Kursplan verschieben",
     {u"Move course plan", u"Cursusplan verplaatsen", u"Déplacer le programme de cours", u"Mover el plan de cursos",
      u"Sposta il piano dei corsi", u"Mover o plano de cursos"}},
    {u"Liste verschieben",
     {u"Move list", u"Lijst verplaatsen", u"Déplacer la liste", u"Mover la lista", u"Sposta la lista",
      u"Mover a lista"}},
    {u"Personalakte verschieben",
     {u"Move personnel file", u"Personeelsdossier verplaatsen", u"Déplacer le dossier du personnel",
      u"Mover el expediente de personal", u"Sposta il fascicolo del personale", u"Mover o processo do pessoal"}},
    {u"Zeiterfassung verschieben",
     {u"Move time tracking", u"Tijdregistratie verplaatsen", u"Déplacer le suivi du temps",
      u"Mover el registro de tiempo", u"Sposta la rilevazione ore", u"Mover o registo de horas"}},
    {u"Dafür fehlt das Moderationsrecht.",
     {u"You need moderator rights for this.", u"Hiervoor ontbreekt het moderatorrecht.",
      u"Il vous faut le droit de modération pour cela.", u"Para esto falta el derecho de moderación.",
      u"Per questo manca il diritto di moderazione.", u"Para isto falta o direito de moderação."}},
    {u"Zeiterfassung nicht erreichbar",
     {u"Time tracking cannot be reached", u"Tijdregistratie niet bereikbaar", u"Le suivi du temps est injoignable",
      u"El registro de tiempo no está disponible", u"Rilevazione ore non raggiungibile",
      u"Registo de horas indisponível"}},
    {u"Nicht angemeldet",
     {u"Not signed in", u"Niet aangemeld", u"Non connecté", u"Sin sesión iniciada", u"Accesso non effettuato",
      u"Sessão não iniciada"}},
    {u"Ein Auftragsbuch gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder lesbar — "
     u"samt Kundendaten.",
     {u"An order book belongs to a channel. A section lies in the space and would be readable for all space members — "
      u"customer data included.",
      u"Een orderboek hoort bij een kanaal. Een sectie ligt in de space en zou voor alle spaceleden leesbaar zijn — "
      u"inclusief klantgegevens.",
      u"Un carnet de commandes appartient à un canal. Une section se trouve dans l’espace et serait lisible par tous "
      u"ses membres — données clients comprises.",
      u"Un libro de pedidos pertenece a un canal. Una sección está en el espacio y la podrían leer todos sus miembros, "
      u"datos de clientes incluidos.",
      u"Un registro ordini appartiene a un canale. Una sezione sta nello spazio e sarebbe leggibile da tutti i membri, "
      u"dati dei clienti compresi.",
      u"Um livro de encomendas pertence a um canal. Uma secção está no espaço e seria legível por todos os membros — "
      u"incluindo os dados dos clientes."}},
    {u"Ein Buchungsplan gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder lesbar — "
     u"samt Anlass jeder Buchung.",
     {u"A booking plan belongs to a channel. A section lies in the space and would be readable for all space members — "
      u"the reason of every booking included.",
      u"Een reserveringsplan hoort bij een kanaal. Een sectie ligt in de space en zou voor alle spaceleden leesbaar "
      u"zijn — inclusief de aanleiding van elke reservering.",
      u"Un planning de réservation appartient à un canal. Une section se trouve dans l’espace et serait lisible par "
      u"tous ses membres — motif de chaque réservation compris.",
      u"Un plan de reservas pertenece a un canal. Una sección está en el espacio y la podrían leer todos sus miembros, "
      u"con el motivo de cada reserva.",
      u"Un piano prenotazioni appartiene a un canale. Una sezione sta nello spazio e sarebbe leggibile da tutti i "
      u"membri, motivo di ogni prenotazione compreso.",
      u"Um plano de reservas pertence a um canal. Uma secção está no espaço e seria legível por todos os membros — "
      u"incluindo o motivo de cada reserva."}},
    {u"Ein Dienstplan gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder lesbar — "
     u"auch die Abwesenheiten.",
     {u"A roster belongs to a channel. A section lies in the space and would be readable for all space members — "
      u"absences too.",
      u"Een dienstrooster hoort bij een kanaal. Een sectie ligt in de space en zou voor alle spaceleden leesbaar zijn "
      u"— ook de afwezigheden.",
      u"Un planning de service appartient à un canal. Une section se trouve dans l’espace et serait lisible par tous "
      u"ses membres — absences comprises.",
      u"Un cuadrante pertenece a un canal. Una sección está en el espacio y la podrían leer todos sus miembros, "
      u"también las ausencias.",
      u"I turni appartengono a un canale. Una sezione sta nello spazio e sarebbe leggibile da tutti i membri, anche le "
      u"assenze.",
      u"Uma escala pertence a um canal. Uma secção está no espaço e seria legível por todos os membros — também as "
      u"ausências."}},
    {u"Ein Kursplan gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder lesbar — samt "
     u"Anmeldungen.",
     {u"A course plan belongs to a channel. A section lies in the space and would be readable for all space members — "
      u"enrolments included.",
      u"Een cursusplan hoort bij een kanaal. Een sectie ligt in de space en zou voor alle spaceleden leesbaar zijn — "
      u"inclusief inschrijvingen.",
      u"Un programme de cours appartient à un canal. Une section se trouve dans l’espace et serait lisible par tous "
      u"ses membres — inscriptions comprises.",
      u"Un plan de cursos pertenece a un canal. Una sección está en el espacio y la podrían leer todos sus miembros, "
      u"inscripciones incluidas.",
      u"Un piano dei corsi appartiene a un canale. Una sezione sta nello spazio e sarebbe leggibile da tutti i membri, "
      u"iscrizioni comprese.",
      u"Um plano de cursos pertence a um canal. Uma secção está no espaço e seria legível por todos os membros — "
      u"incluindo as inscrições."}},
    {u"Eine Bestellliste gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder lesbar.",
     {u"An order list belongs to a channel. A section lies in the space and would be readable for all space members.",
      u"Een bestellijst hoort bij een kanaal. Een sectie ligt in de space en zou voor alle spaceleden leesbaar zijn.",
      u"Une liste de commandes appartient à un canal. Une section se trouve dans l’espace et serait lisible par tous "
      u"ses membres.",
      u"Una lista de pedidos pertenece a un canal. Una sección está en el espacio y la podrían leer todos sus "
      u"miembros.",
      u"Una lista ordini appartiene a un canale. Una sezione sta nello spazio e sarebbe leggibile da tutti i membri.",
      u"Uma lista de encomendas pertence a um canal. Uma secção está no espaço e seria legível por todos os membros."}},
    {u"Eine Kursbibliothek gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder "
     u"lesbar.",
     {u"A course library belongs to a channel. A section lies in the space and would be readable for all space "
      u"members.",
      u"Een cursusbibliotheek hoort bij een kanaal. Een sectie ligt in de space en zou voor alle spaceleden leesbaar "
      u"zijn.",
      u"Une bibliothèque de cours appartient à un canal. Une section se trouve dans l’espace et serait lisible par "
      u"tous ses membres.",
      u"Una biblioteca de cursos pertenece a un canal. Una sección está en el espacio y la podrían leer todos sus "
      u"miembros.",
      u"Una biblioteca di corsi appartiene a un canale. Una sezione sta nello spazio e sarebbe leggibile da tutti i "
      u"membri.",
      u"Uma biblioteca de cursos pertence a um canal. Uma secção está no espaço e seria legível por todos os "
      u"membros."}},
    {u"Eine Mappe gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder lesbar — samt "
     u"Namen.",
     {u"A folder belongs to a channel. A section lies in the space and would be readable for all space members — names "
      u"included.",
      u"Een map hoort bij een kanaal. Een sectie ligt in de space en zou voor alle spaceleden leesbaar zijn — "
      u"inclusief namen.",
      u"Un dossier appartient à un canal. Une section se trouve dans l’espace et serait lisible par tous ses membres — "
      u"noms compris.",
      u"Una carpeta pertenece a un canal. Una sección está en el espacio y la podrían leer todos sus miembros, nombres "
      u"incluidos.",
      u"Una cartella appartiene a un canale. Una sezione sta nello spazio e sarebbe leggibile da tutti i membri, nomi "
      u"compresi.",
      u"Uma pasta pertence a um canal. Uma secção está no espaço e seria legível por todos os membros — incluindo os "
      u"nomes."}},
    {u"Eine Personalakte gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder lesbar.",
     {u"A personnel file belongs to a channel. A section lies in the space and would be readable for all space "
      u"members.",
      u"Een personeelsdossier hoort bij een kanaal. Een sectie ligt in de space en zou voor alle spaceleden leesbaar "
      u"zijn.",
      u"Un dossier du personnel appartient à un canal. Une section se trouve dans l’espace et serait lisible par tous "
      u"ses membres.",
      u"Un expediente de personal pertenece a un canal. Una sección está en el espacio y la podrían leer todos sus "
      u"miembros.",
      u"Un fascicolo del personale appartiene a un canale. Una sezione sta nello spazio e sarebbe leggibile da tutti i "
      u"membri.",
      u"Um processo do pessoal pertence a um canal. Uma secção está no espaço e seria legível por todos os membros."}},
    {u"Eine Zeiterfassung gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder lesbar.",
     {u"A time tracking belongs to a channel. A section lies in the space and would be readable for all space members.",
      u"Een tijdregistratie hoort bij een kanaal. Een sectie ligt in de space en zou voor alle spaceleden leesbaar "
      u"zijn.",
      u"Un suivi du temps appartient à un canal. Une section se trouve dans l’espace et serait lisible par tous ses "
      u"membres.",
      u"Un registro de tiempo pertenece a un canal. Una sección está en el espacio y la podrían leer todos sus "
      u"miembros.",
      u"Una rilevazione ore appartiene a un canale. Una sezione sta nello spazio e sarebbe leggibile da tutti i "
      u"membri.",
      u"Um registo de horas pertence a um canal. Uma secção está no espaço e seria legível por todos os membros."}},
    {u"Verschoben nach {kanal}. Ab sofort sehen die Kurse genau die Mitglieder dieses Kanals — die Videos selbst "
     u"bleiben, wo sie sind.",
     {u"Moved to {kanal}. From now on exactly the members of this channel see the courses — the videos themselves stay "
      u"where they are.",
      u"Verplaatst naar {kanal}. Vanaf nu zien precies de leden van dit kanaal de cursussen — de video’s zelf blijven "
      u"waar ze zijn.",
      u"Déplacé vers {kanal}. Désormais, seuls les membres de ce canal voient les cours — les vidéos restent où elles "
      u"sont.",
      u"Movido a {kanal}. A partir de ahora ven los cursos exactamente los miembros de este canal; los vídeos se "
      u"quedan donde están.",
      u"Spostato in {kanal}. D’ora in poi vedono i corsi esattamente i membri di questo canale; i video restano dove "
      u"sono.",
      u"Movido para {kanal}. A partir de agora veem os cursos exatamente os membros deste canal — os vídeos ficam onde "
      u"estão."}},
    {u"Verschoben nach {kanal}. Angemeldete bleiben angemeldet; ihre Einträge erscheinen im neuen Kanal, sobald sie "
     u"die App das nächste Mal öffnen.",
     {u"Moved to {kanal}. Enrolled members stay enrolled; their entries appear in the new channel the next time they "
      u"open the app.",
      u"Verplaatst naar {kanal}. Ingeschrevenen blijven ingeschreven; hun items verschijnen in het nieuwe kanaal zodra "
      u"ze de app weer openen.",
      u"Déplacé vers {kanal}. Les inscrits restent inscrits ; leurs entrées apparaissent dans le nouveau canal dès "
      u"qu’ils rouvrent l’application.",
      u"Movido a {kanal}. Los inscritos siguen inscritos; sus entradas aparecen en el nuevo canal cuando vuelvan a "
      u"abrir la app.",
      u"Spostato in {kanal}. Gli iscritti restano iscritti; le loro voci compaiono nel nuovo canale alla prossima "
      u"apertura dell’app.",
      u"Movido para {kanal}. Os inscritos continuam inscritos; as suas entradas aparecem no novo canal quando voltarem "
      u"a abrir a app."}},
};

const std::initializer_list<const FeatureMap*> kFeatureMaps = {
    &kStartTexts,   &kCalendarTexts,   &kCommonTexts,       &kPlanningTexts,     &kGameAndListTexts,
    &kShellTexts,   &kSignInTexts,     &kSignUpTexts,       &kInviteTexts,       &kAvatarTexts,
    &kContactTexts, &kChatInfoTexts,   &kHomeTexts,         &kChatTextTexts,     &kChatIndicatorTexts,
    &kBubbleTexts,  &kChatScreenTexts, &kRecoveryCodeTexts, &kRequestInboxTexts, &kSignOutTexts,
    &kPluginTexts};

QHash<QString, TranslationRow> buildTable() {
  QHash<QString, TranslationRow> table;
  for (const FeatureMap* map : kFeatureMaps) {
    for (const Entry& entry : *map) {
      TranslationRow row;
      for (std::size_t i = 0; i < row.size(); ++i) row.at(i) = QString::fromUtf16(entry.row.at(i));
      table.insert(QString::fromUtf16(entry.key), row);
    }
  }
  return table;
}

}  // namespace

const QHash<QString, TranslationRow>& translationTable() {
  static const QHash<QString, TranslationRow> table = buildTable();
  return table;
}

int translationColumn(const QString& code) {
  for (std::size_t i = 0; i < kTranslationCodes.size(); ++i) {
    if (code == QLatin1String(kTranslationCodes.at(i))) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace diz::ui
