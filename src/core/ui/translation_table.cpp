#include "ui/translation_table.h"

#include <initializer_list>

namespace diz::ui {

namespace {

using Entry = TranslationEntry;
using FeatureMap = TranslationBlock;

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
    {u"Ablehnen", {u"Reject", u"Weigeren", u"Refuser", u"Rechazar", u"Rifiuta", u"Recusar"}},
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
    // The incoming-call prompt and the one-to-one call screen.
    {u"Eingehender Videoanruf",
     {u"Incoming video call", u"Inkomende video-oproep", u"Appel vidéo entrant", u"Videollamada entrante",
      u"Videochiamata in arrivo", u"Videochamada recebida"}},
    {u"Klingelt...", {u"Ringing...", u"Gaat over...", u"Sonnerie...", u"Sonando...", u"Squilla...", u"A tocar..."}},
    {u"Verbindet...",
     {u"Connecting...", u"Verbinden...", u"Connexion...", u"Conectando...", u"Connessione...", u"A ligar..."}},
    {u"Anruf beendet",
     {u"Call ended", u"Oproep beëindigd", u"Appel terminé", u"Llamada finalizada", u"Chiamata terminata",
      u"Chamada terminada"}},
    {u"Stumm", {u"Mute", u"Dempen", u"Muet", u"Silenciar", u"Muto", u"Silenciar"}},
    {u"Laut",
     {u"Unmute", u"Dempen opheffen", u"Réactiver le son", u"Activar sonido", u"Riattiva audio", u"Ativar som"}},
    {u"Videoanruf",
     {u"Video call", u"Videogesprek", u"Appel vidéo", u"Videollamada", u"Videochiamata", u"Videochamada"}},
    {u"Lautsprecher", {u"Speaker", u"Luidspreker", u"Haut-parleur", u"Altavoz", u"Altoparlante", u"Altifalante"}},
    {u"Bildschirm", {u"Screen", u"Scherm", u"Écran", u"Pantalla", u"Schermo", u"Ecrã"}},
    {u"Kamera wechseln",
     {u"Switch camera", u"Camera wisselen", u"Changer de caméra", u"Cambiar cámara", u"Cambia fotocamera",
      u"Trocar câmara"}},
    {u"Auflegen", {u"Hang up", u"Ophangen", u"Raccrocher", u"Colgar", u"Riaggancia", u"Desligar"}},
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
    // The share sheet of an exported file (FileShareSheetPopup).
    {u"Speichern unter …",
     {u"Save as …", u"Opslaan als …", u"Enregistrer sous …", u"Guardar como …", u"Salva con nome …",
      u"Guardar como …"}},
    {u"Öffnen", {u"Open", u"Openen", u"Ouvrir", u"Abrir", u"Apri", u"Abrir"}},
    {u"Die Datei liess sich nicht speichern.",
     {u"The file could not be saved.", u"Het bestand kon niet worden opgeslagen.",
      u"Le fichier n’a pas pu être enregistré.", u"No se pudo guardar el archivo.", u"Impossibile salvare il file.",
      u"Não foi possível guardar o ficheiro."}},
    // The words every family's plugin screens share (PluginLabels).
    {u"Bearbeiten", {u"Edit", u"Bewerken", u"Modifier", u"Editar", u"Modifica", u"Editar"}},
    {u"Zuordnen zu", {u"Assign to", u"Toewijzen aan", u"Attribuer à", u"Asignar a", u"Assegna a", u"Atribuir a"}},
    {u"Channel", {u"Channel", u"Kanaal", u"Canal", u"Canal", u"Canale", u"Canal"}},
    {u"Ordner", {u"Section", u"Sectie", u"Section", u"Sección", u"Sezione", u"Secção"}},
    {u"Gesamt", {u"Total", u"Totaal", u"Total", u"Total", u"Totale", u"Total"}},
    // A plugin write the server refused (showRefusedWrite).
    {u"Nicht gespeichert: Der Server hat die Änderung abgelehnt.",
     {u"Not saved: the server refused the change.", u"Niet opgeslagen: de server heeft de wijziging geweigerd.",
      u"Non enregistré : le serveur a refusé la modification.", u"No guardado: el servidor rechazó el cambio.",
      u"Non salvato: il server ha rifiutato la modifica.", u"Não guardado: o servidor recusou a alteração."}},
    {u"Kommt in einer späteren Version der App.",
     {u"Comes in a later version of the app.", u"Komt in een latere versie van de app.",
      u"Arrive dans une version ultérieure de l’application.", u"Llegará en una versión posterior de la app.",
      u"Arriverà in una versione successiva dell’app.", u"Chega numa versão posterior da app."}},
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
    {u"Nicht angemeldet",
     {u"Not signed in", u"Niet aangemeld", u"Non connecté", u"Sin sesión iniciada", u"Accesso non effettuato",
      u"Sessão não iniciada"}},
    {u"Bestätigungscode",
     {u"Confirmation code", u"Bevestigingscode", u"Code de confirmation", u"Código de confirmación",
      u"Codice di conferma", u"Código de confirmação"}},
    {u"Diese Module kannst du deinen Chats hinzufügen. Beim Hinzufügen wählst du einfach den Chat aus.",
     {u"You can add these modules to your chats. When adding one, you simply choose the chat.",
      u"Deze modules kun je aan je chats toevoegen. Bij het toevoegen kies je gewoon de chat.",
      u"Tu peux ajouter ces modules à tes discussions. En l’ajoutant, tu choisis simplement la discussion.",
      u"Puedes añadir estos módulos a tus chats. Al añadirlos, eliges simplemente el chat.",
      u"Puoi aggiungere questi moduli alle tue chat. Aggiungendoli scegli semplicemente la chat.",
      u"Você pode adicionar estes módulos às suas conversas. Ao adicionar, basta escolher a conversa."}},
    {u"Hängt an einzelnen Kanälen dieses Space. Alle im Kanal sehen und bearbeiten denselben Stand.",
     {u"Attached to single channels of this space. Everyone in the channel sees and edits the same state.",
      u"Hangt aan afzonderlijke kanalen van deze space. Iedereen in het kanaal ziet en bewerkt dezelfde stand.",
      u"Attaché à des canaux de cet espace. Tous dans le canal voient et modifient le même état.",
      u"Va unido a canales concretos de este espacio. Todos en el canal ven y editan el mismo estado.",
      u"È collegato a singoli canali di questo spazio. Tutti nel canale vedono e modificano lo stesso stato.",
      u"Fica ligado a canais deste espaço. Todos no canal veem e editam o mesmo estado."}},
    {u"In diesen Kanälen",
     {u"In these channels", u"In deze kanalen", u"Dans ces canaux", u"En estos canales", u"In questi canali",
      u"Nestes canais"}},
    {u"An einen Kanal anhängen",
     {u"Attach to a channel", u"Aan een kanaal koppelen", u"Attacher à un canal", u"Añadir a un canal",
      u"Collega a un canale", u"Anexar a um canal"}},
    {u"Lange drücken zum Lösen",
     {u"Long press to detach", u"Lang drukken om los te maken", u"Appui long pour détacher",
      u"Mantén pulsado para quitar", u"Tieni premuto per scollegare", u"Pressione longa para desanexar"}},
    {u"Noch an keinem Kanal dieses Space. Anhängen kann es, wer Kanäle verwalten darf.",
     {u"Not attached to any channel of this space yet. Whoever may manage channels can attach it.",
      u"Nog aan geen kanaal van deze space gekoppeld. Wie kanalen mag beheren, kan het koppelen.",
      u"Attaché à aucun canal de cet espace pour l’instant. Qui peut gérer les canaux peut l’attacher.",
      u"Aún no está en ningún canal de este espacio. Puede añadirlo quien gestione los canales.",
      u"Non ancora collegato a nessun canale di questo spazio. Può collegarlo chi gestisce i canali.",
      u"Ainda não está em nenhum canal deste espaço. Quem pode gerir canais pode anexá-lo."}},
    {u"{name} vom Kanal lösen",
     {u"Detach {name} from the channel", u"{name} van het kanaal losmaken", u"Détacher {name} du canal",
      u"Quitar {name} del canal", u"Scollega {name} dal canale", u"Desanexar {name} do canal"}},
    {u"Das Modul verschwindet für alle in diesem Kanal. Die Daten bleiben erhalten und sind wieder da, wenn ihr es "
     u"erneut anhängt.",
     {u"The module disappears for everyone in this channel. The data stays and is back when you attach it again.",
      u"De module verdwijnt voor iedereen in dit kanaal. De gegevens blijven bewaard en zijn terug als jullie het "
      u"opnieuw koppelen.",
      u"Le module disparaît pour tous dans ce canal. Les données restent et reviennent quand vous le rattachez.",
      u"El módulo desaparece para todos en este canal. Los datos se conservan y vuelven cuando lo añadáis de nuevo.",
      u"Il modulo scompare per tutti in questo canale. I dati restano e tornano quando lo ricollegate.",
      u"O módulo desaparece para todos neste canal. Os dados ficam guardados e voltam quando o anexarem de novo."}},
    {u"Lösen", {u"Detach", u"Losmaken", u"Détacher", u"Quitar", u"Scollega", u"Desanexar"}},
};

// The session migration: its progress banner and its screen.
const FeatureMap kUmzugTexts = {
    {u"Deine Nachrichtenschlüssel werden gesichtet …",
     {u"Your message keys are being reviewed …", u"Je berichtsleutels worden bekeken …",
      u"Tes clés de messages sont en cours d’examen …", u"Se están revisando tus claves de mensajes …",
      u"Le tue chiavi dei messaggi vengono esaminate …", u"As suas chaves de mensagens estão a ser analisadas …"}},
    {u"Deine Nachrichtenschlüssel werden übertragen …",
     {u"Your message keys are being transferred …", u"Je berichtsleutels worden overgezet …",
      u"Tes clés de messages sont en cours de transfert …", u"Se están transfiriendo tus claves de mensajes …",
      u"Le tue chiavi dei messaggi vengono trasferite …", u"As suas chaves de mensagens estão a ser transferidas …"}},
    {u"Fast fertig …",
     {u"Almost done …", u"Bijna klaar …", u"Presque terminé …", u"Casi listo …", u"Quasi fatto …",
      u"Quase concluído …"}},
    {u"Deine Daten werden vorbereitet …",
     {u"Your data is being prepared …", u"Je gegevens worden voorbereid …",
      u"Tes données sont en cours de préparation …", u"Se están preparando tus datos …",
      u"I tuoi dati vengono preparati …", u"Os seus dados estão a ser preparados …"}},
    {u"Fertig.", {u"Done.", u"Klaar.", u"Terminé.", u"Listo.", u"Fatto.", u"Concluído."}},
    {u"Bitte die App geöffnet lassen",
     {u"Please keep the app open", u"Houd de app open", u"Garde l’application ouverte", u"Mantén la app abierta",
      u"Tieni l’app aperta", u"Mantenha a app aberta"}},
    {u"{n} von {m}", {u"{n} of {m}", u"{n} van {m}", u"{n} sur {m}", u"{n} de {m}", u"{n} di {m}", u"{n} de {m}"}},
    {u"Umzug auf den neuen Unterbau",
     {u"Moving to the new foundation", u"Verhuizing naar de nieuwe basis", u"Passage à la nouvelle base",
      u"Traslado a la nueva base", u"Trasloco sulla nuova base", u"Mudança para a nova base"}},
    {u"Der Umzug legt ein zusätzliches Gerät an und kopiert die Schlüssel dorthin. Es wird nichts gelöscht: Der "
     u"bisherige Stand bleibt vollständig erhalten, und der Rückweg bleibt offen.",
     {u"The move creates an additional device and copies the keys to it. Nothing is deleted: the previous state is "
      u"kept in full, and the way back stays open.",
      u"De verhuizing maakt een extra apparaat aan en kopieert de sleutels daarheen. Er wordt niets verwijderd: de "
      u"huidige stand blijft volledig behouden en de weg terug blijft open.",
      u"Le transfert crée un appareil supplémentaire et y copie les clés. Rien n’est supprimé : l’état actuel est "
      u"entièrement conservé et le retour reste possible.",
      u"El traslado crea un dispositivo adicional y copia allí las claves. No se borra nada: el estado anterior se "
      u"conserva por completo y el camino de vuelta sigue abierto.",
      u"Il trasloco crea un dispositivo aggiuntivo e vi copia le chiavi. Non viene eliminato nulla: lo stato "
      u"precedente resta intatto e la via del ritorno resta aperta.",
      u"A mudança cria um dispositivo adicional e copia as chaves para ele. Nada é apagado: o estado anterior "
      u"mantém-se por completo e o caminho de volta continua aberto."}},
    {u"Für die Anmeldung des neuen Geräts",
     {u"For signing in the new device", u"Voor het aanmelden van het nieuwe apparaat",
      u"Pour connecter le nouvel appareil", u"Para iniciar sesión en el nuevo dispositivo",
      u"Per l’accesso del nuovo dispositivo", u"Para iniciar sessão no novo dispositivo"}},
    {u"Umzug starten",
     {u"Start the move", u"Verhuizing starten", u"Lancer le transfert", u"Iniciar el traslado", u"Avvia il trasloco",
      u"Iniciar a mudança"}},
    {u"läuft …", {u"running …", u"bezig …", u"en cours …", u"en curso …", u"in corso …", u"em curso …"}},
    {u"Neues Gerät: {id}",
     {u"New device: {id}", u"Nieuw apparaat: {id}", u"Nouvel appareil : {id}", u"Nuevo dispositivo: {id}",
      u"Nuovo dispositivo: {id}", u"Novo dispositivo: {id}"}},
    {u"Prüfwerkzeug",
     {u"Test tool", u"Testhulpmiddel", u"Outil de vérification", u"Herramienta de prueba", u"Strumento di verifica",
      u"Ferramenta de verificação"}},
    {u"Setzt dieses Gerät in den Zustand VOR dem Umzug zurück. Danach geht der nächste Start den Weg, den auch ein "
     u"Nutzer geht.",
     {u"Resets this device to its state BEFORE the move. The next start then takes the path a user takes.",
      u"Zet dit apparaat terug naar de toestand VÓÓR de verhuizing. De volgende start gaat dan de weg die ook een "
      u"gebruiker gaat.",
      u"Remet cet appareil dans l’état AVANT le transfert. Le prochain démarrage suit alors le chemin d’un "
      u"utilisateur.",
      u"Devuelve este dispositivo al estado ANTERIOR al traslado. El siguiente inicio sigue entonces el camino de un "
      u"usuario.",
      u"Riporta questo dispositivo allo stato PRIMA del trasloco. Il prossimo avvio segue poi il percorso di un "
      u"utente.",
      u"Repõe este dispositivo no estado ANTES da mudança. O próximo arranque segue então o caminho de um "
      u"utilizador."}},
    {u"Die alte Datenbank wird nicht angefasst — sie ist das, woraus geholt wird. Das bisherige native Gerät bleibt in "
     u"der Geräteliste und muss dort entfernt werden.",
     {u"The old database is not touched — it is what everything is taken from. The previous native device stays in the "
      u"device list and has to be removed there.",
      u"De oude database wordt niet aangeraakt — daaruit wordt alles gehaald. Het vorige native apparaat blijft in de "
      u"apparatenlijst en moet daar worden verwijderd.",
      u"L’ancienne base de données n’est pas touchée — c’est d’elle que tout est repris. L’ancien appareil natif reste "
      u"dans la liste des appareils et doit y être supprimé.",
      u"La base de datos antigua no se toca: es de donde se recupera todo. El dispositivo nativo anterior sigue en la "
      u"lista de dispositivos y debe eliminarse allí.",
      u"Il vecchio database non viene toccato: è da lì che si recupera tutto. Il dispositivo nativo precedente resta "
      u"nell’elenco dei dispositivi e va rimosso lì.",
      u"A base de dados antiga não é tocada — é dela que tudo é obtido. O dispositivo nativo anterior permanece na "
      u"lista de dispositivos e tem de ser removido aí."}},
    {u"Schlüssel nachprüfen",
     {u"Check keys again", u"Sleutels controleren", u"Revérifier les clés", u"Volver a comprobar las claves",
      u"Ricontrolla le chiavi", u"Verificar chaves novamente"}},
    {u"Holt den Altbestand erneut herüber und vergleicht jede Sitzung mit dem, was danach im Speicher steht. "
     u"Abweichungen stehen als „umzug:ratchet\" im Debug-Protokoll. Ungefährlich: Das Einspielen ist wiederholbar.",
     {u"Brings the old stock over again and compares every session with what the store holds afterwards. Deviations "
      u"appear as “umzug:ratchet” in the debug log. Harmless: the import can be repeated.",
      u"Haalt de oude voorraad opnieuw over en vergelijkt elke sessie met wat daarna in de opslag staat. Afwijkingen "
      u"staan als „umzug:ratchet” in het debuglogboek. Ongevaarlijk: het inlezen is herhaalbaar.",
      u"Reprend l’ancien stock et compare chaque session avec ce que contient ensuite le stockage. Les écarts figurent "
      u"sous « umzug:ratchet » dans le journal de débogage. Sans risque : l’import peut être répété.",
      u"Vuelve a traer los datos antiguos y compara cada sesión con lo que hay después en el almacén. Las diferencias "
      u"aparecen como «umzug:ratchet» en el registro de depuración. Inofensivo: la importación se puede repetir.",
      u"Riporta i dati precedenti e confronta ogni sessione con ciò che c’è poi in archivio. Le differenze compaiono "
      u"come «umzug:ratchet» nel registro di debug. Innocuo: l’importazione è ripetibile.",
      u"Volta a trazer os dados antigos e compara cada sessão com o que fica depois no armazenamento. As diferenças "
      u"aparecem como «umzug:ratchet» no registo de depuração. Inofensivo: a importação pode ser repetida."}},
    {u"Umzug zurücksetzen",
     {u"Reset the move", u"Verhuizing terugzetten", u"Réinitialiser le transfert", u"Restablecer el traslado",
      u"Reimposta il trasloco", u"Repor a mudança"}},
    {u"Umzug zurücksetzen?",
     {u"Reset the move?", u"Verhuizing terugzetten?", u"Réinitialiser le transfert ?", u"¿Restablecer el traslado?",
      u"Reimpostare il trasloco?", u"Repor a mudança?"}},
    {u"Die native Sitzung dieses Geräts, der Abschluss-Vermerk und der native Speicher werden verworfen.",
     {u"This device’s native session, the completion marker and the native store are discarded.",
      u"De native sessie van dit apparaat, de afrondingsmarkering en de native opslag worden verworpen.",
      u"La session native de cet appareil, la marque d’achèvement et le stockage natif sont supprimés.",
      u"Se descartan la sesión nativa de este dispositivo, la marca de finalización y el almacén nativo.",
      u"La sessione nativa di questo dispositivo, il contrassegno di completamento e l’archivio nativo vengono "
      u"scartati.",
      u"A sessão nativa deste dispositivo, a marca de conclusão e o armazenamento nativo são descartados."}},
    {u"Die alte Datenbank bleibt unberührt.",
     {u"The old database stays untouched.", u"De oude database blijft onaangeroerd.",
      u"L’ancienne base de données reste intacte.", u"La base de datos antigua queda intacta.",
      u"Il vecchio database resta intatto.", u"A base de dados antiga fica intacta."}},
    {u"Danach die App schließen und neu starten — der Umzug läuft dann von selbst, so wie bei einem Nutzer.",
     {u"Then close and restart the app — the move then runs by itself, just as for a user.",
      u"Sluit daarna de app en start hem opnieuw — de verhuizing loopt dan vanzelf, net als bij een gebruiker.",
      u"Ferme ensuite l’application et redémarre-la — le transfert se fait alors tout seul, comme pour un utilisateur.",
      u"Después cierra la app y vuelve a iniciarla: el traslado se hará solo, igual que para un usuario.",
      u"Poi chiudi e riavvia l’app: il trasloco partirà da solo, come per un utente.",
      u"Depois feche e reinicie a app — a mudança corre então sozinha, tal como para um utilizador."}},
    {u"Schritt", {u"Step", u"Stap", u"Étape", u"Paso", u"Passo", u"Passo"}},
    {u"Schlüssel gelesen",
     {u"Keys read", u"Sleutels gelezen", u"Clés lues", u"Claves leídas", u"Chiavi lette", u"Chaves lidas"}},
    {u"davon angekommen",
     {u"of which arrived", u"waarvan aangekomen", u"dont arrivées", u"de ellas llegadas", u"di cui arrivate",
      u"das quais chegaram"}},
    {u"Gerät signiert",
     {u"Device signed", u"Apparaat ondertekend", u"Appareil signé", u"Dispositivo firmado", u"Dispositivo firmato",
      u"Dispositivo assinado"}},
    {u"ja", {u"yes", u"ja", u"oui", u"sí", u"sì", u"sim"}},
    {u"nein", {u"no", u"nee", u"non", u"no", u"no", u"não"}},
    {u"Hinweis", {u"Note", u"Opmerking", u"Remarque", u"Nota", u"Nota", u"Nota"}},
    {u"Alles angekommen. Der Schalter für den neuen Unterbau darf jetzt umgelegt werden; er wirkt ab dem nächsten "
     u"Start.",
     {u"Everything arrived. The switch to the new foundation may now be flipped; it takes effect from the next start.",
      u"Alles is aangekomen. De schakelaar voor de nieuwe basis mag nu worden omgezet; hij werkt vanaf de volgende "
      u"start.",
      u"Tout est arrivé. Le commutateur vers la nouvelle base peut maintenant être basculé ; il prend effet au "
      u"prochain démarrage.",
      u"Todo ha llegado. Ya se puede accionar el interruptor de la nueva base; surte efecto a partir del próximo "
      u"inicio.",
      u"È arrivato tutto. L’interruttore per la nuova base può ora essere attivato; ha effetto dal prossimo avvio.",
      u"Chegou tudo. O interruptor para a nova base pode agora ser acionado; tem efeito a partir do próximo "
      u"arranque."}},
    {u"Noch nicht umschalten.",
     {u"Do not switch over yet.", u"Nog niet omschakelen.", u"Ne pas encore basculer.", u"Todavía no cambies.",
      u"Non passare ancora.", u"Ainda não mudar."}},
    {u"Die alte Datenbank bleibt, bis der Umzug abgeschlossen ist.",
     {u"The old database stays until the migration is complete.",
      u"De oude database blijft tot de verhuizing is afgerond.",
      u"L’ancienne base de données reste jusqu’à ce que la migration soit terminée.",
      u"La base de datos antigua se queda hasta que termine la migración.",
      u"Il vecchio database resta finché la migrazione non è conclusa.",
      u"A base de dados antiga fica até a migração estar concluída."}},
    {u"Die alte Datenbank bleibt: {moved} von {total} Sitzungen sind vollständig im neuen Speicher angekommen.",
     {u"The old database stays: {moved} of {total} sessions have fully arrived in the new store.",
      u"De oude database blijft: {moved} van {total} sessies zijn volledig in de nieuwe opslag aangekomen.",
      u"L’ancienne base de données reste : {moved} sessions sur {total} sont arrivées entières dans le nouveau "
      u"stockage.",
      u"La base de datos antigua se queda: {moved} de {total} sesiones han llegado completas al nuevo almacén.",
      u"Il vecchio database resta: {moved} sessioni su {total} sono arrivate complete nel nuovo archivio.",
      u"A base de dados antiga fica: {moved} de {total} sessões chegaram completas ao novo armazenamento."}},
    {u"Die alte Datenbank bleibt, bis die Schlüsselsicherung alle Schlüssel hält: bis dahin ist sie die einzige Kopie "
     u"der alten Nachrichtenschlüssel.",
     {u"The old database stays until the key backup holds every key: until then it is the only copy of the old "
      u"message keys.",
      u"De oude database blijft tot de sleutelback-up alle sleutels bevat: tot dan is zij de enige kopie van de oude "
      u"berichtsleutels.",
      u"L’ancienne base de données reste jusqu’à ce que la sauvegarde des clés les contienne toutes : d’ici là, elle "
      u"est la seule copie des anciennes clés de messages.",
      u"La base de datos antigua se queda hasta que la copia de claves las guarde todas: hasta entonces es la única "
      u"copia de las claves de mensajes antiguas.",
      u"Il vecchio database resta finché il backup delle chiavi non le contiene tutte: fino ad allora è l’unica copia "
      u"delle vecchie chiavi dei messaggi.",
      u"A base de dados antiga fica até a cópia de segurança das chaves as guardar todas: até lá é a única cópia das "
      u"chaves de mensagens antigas."}},
    {u"Zurückgesetzt. App schließen und neu starten.",
     {u"Reset. Close and restart the app.", u"Teruggezet. Sluit de app en start opnieuw.",
      u"Réinitialisé. Ferme et redémarre l’application.", u"Restablecido. Cierra la app y vuelve a iniciarla.",
      u"Reimpostato. Chiudi e riavvia l’app.", u"Reposto. Feche e reinicie a app."}},
    {u"Durchgelaufen — Befunde stehen im Debug-Protokoll",
     {u"Completed — findings are in the debug log", u"Doorgelopen — bevindingen staan in het debuglogboek",
      u"Terminé — les constats figurent dans le journal de débogage",
      u"Completado: los hallazgos están en el registro de depuración",
      u"Completato: i risultati sono nel registro di debug",
      u"Concluído — as conclusões estão no registo de depuração"}},
};

// The composer's helpers: the support command and the AI bridge's screen.
const FeatureMap kComposerHelperTexts = {
    {u"\"/support\" funktioniert nur im Support-Channel eines Spaces.",
     {u"\"/support\" only works in a space's support channel.",
      u"\"/support\" werkt alleen in het supportkanaal van een space.",
      u"« /support » ne fonctionne que dans le canal d’assistance d’un espace.",
      u"\"/support\" solo funciona en el canal de soporte de un espacio.",
      u"\"/support\" funziona solo nel canale di supporto di uno spazio.",
      u"\"/support\" só funciona no canal de suporte de um espaço."}},
    {u"Space nicht gefunden.",
     {u"Space not found.", u"Space niet gevonden.", u"Espace introuvable.", u"Espacio no encontrado.",
      u"Spazio non trovato.", u"Espaço não encontrado."}},
    {u"Dieser Space hat keinen Support-Channel.",
     {u"This space has no support channel.", u"Deze space heeft geen supportkanaal.",
      u"Cet espace n’a pas de canal d’assistance.", u"Este espacio no tiene canal de soporte.",
      u"Questo spazio non ha un canale di supporto.", u"Este espaço não tem canal de suporte."}},
    {u"\"/support\" bitte im Support-Channel verwenden.",
     {u"Please use \"/support\" in the support channel.", u"Gebruik \"/support\" in het supportkanaal.",
      u"Utilise « /support » dans le canal d’assistance.", u"Usa \"/support\" en el canal de soporte.",
      u"Usa \"/support\" nel canale di supporto.", u"Use \"/support\" no canal de suporte."}},
    {u"Du hast bereits {count} offene Tickets ({limit} Maximum). Schließe ein bestehendes Ticket, bevor du ein neues "
     u"eröffnest.",
     {u"You already have {count} open tickets ({limit} maximum). Close an existing ticket before you open a new one.",
      u"Je hebt al {count} open tickets ({limit} maximaal). Sluit een bestaand ticket voordat je een nieuw opent.",
      u"Tu as déjà {count} tickets ouverts ({limit} maximum). Ferme un ticket existant avant d’en ouvrir un nouveau.",
      u"Ya tienes {count} tickets abiertos ({limit} como máximo). Cierra uno antes de abrir otro.",
      u"Hai già {count} ticket aperti ({limit} al massimo). Chiudi un ticket esistente prima di aprirne uno nuovo.",
      u"Já tem {count} tickets abertos ({limit} no máximo). Feche um ticket existente antes de abrir um novo."}},
    {u"Ticket konnte nicht eröffnet werden: {error}",
     {u"The ticket could not be opened: {error}", u"Het ticket kon niet worden geopend: {error}",
      u"Impossible d’ouvrir le ticket : {error}", u"No se pudo abrir el ticket: {error}",
      u"Impossibile aprire il ticket: {error}", u"Não foi possível abrir o ticket: {error}"}},
    {u"Konnte die Seite nicht öffnen.",
     {u"Could not open the page.", u"Kon de pagina niet openen.", u"Impossible d’ouvrir la page.",
      u"No se pudo abrir la página.", u"Impossibile aprire la pagina.", u"Não foi possível abrir a página."}},
    {u"KI-Brücke", {u"AI Bridge", u"AI-brug", u"Pont IA", u"Puente de IA", u"Ponte IA", u"Ponte de IA"}},
    {u"KI per Messenger fernsteuern",
     {u"Control AI remotely via messenger", u"AI op afstand bedienen via messenger",
      u"Piloter l’IA à distance par messagerie", u"Controla la IA a distancia por mensajería",
      u"Controlla l’IA a distanza via messenger", u"Controlar a IA à distância pelo messenger"}},
    {u"Lass deinen lokalen AI-Agent zu Hause weiterarbeiten, während du unterwegs bist. Du schreibst im Chat, der "
     u"Agent auf deinem Rechner antwortet.",
     {u"Let your local AI agent keep working at home while you are out. You write in the chat, the agent on your "
      u"computer answers.",
      u"Laat je lokale AI-agent thuis doorwerken terwijl je onderweg bent. Jij schrijft in de chat, de agent op je "
      u"computer antwoordt.",
      u"Laisse ton agent IA local travailler chez toi pendant que tu es en déplacement. Tu écris dans le chat, "
      u"l’agent sur ton ordinateur répond.",
      u"Deja que tu agente de IA local siga trabajando en casa mientras estás fuera. Tú escribes en el chat y el "
      u"agente de tu ordenador responde.",
      u"Lascia che il tuo agente IA locale continui a lavorare a casa mentre sei in giro. Tu scrivi in chat, "
      u"l’agente sul tuo computer risponde.",
      u"Deixe o seu agente de IA local continuar a trabalhar em casa enquanto está fora. Escreve no chat e o "
      u"agente no seu computador responde."}},
    {u"Brücke für macOS",
     {u"Bridge for macOS", u"Brug voor macOS", u"Pont pour macOS", u"Puente para macOS", u"Ponte per macOS",
      u"Ponte para macOS"}},
    {u"Lade die Mac-App herunter und folge der Anleitung auf der Seite.",
     {u"Download the Mac app and follow the instructions on the page.",
      u"Download de Mac-app en volg de instructies op de pagina.",
      u"Télécharge l’app Mac et suis les instructions de la page.",
      u"Descarga la app para Mac y sigue las instrucciones de la página.",
      u"Scarica l’app per Mac e segui le istruzioni della pagina.",
      u"Descarregue a app para Mac e siga as instruções da página."}},
    {u"Brücke herunterladen",
     {u"Download bridge", u"Brug downloaden", u"Télécharger le pont", u"Descargar el puente", u"Scarica il ponte",
      u"Descarregar a ponte"}},
    {u"Deine Verantwortung",
     {u"Your responsibility", u"Jouw verantwoordelijkheid", u"Ta responsabilité", u"Tu responsabilidad",
      u"La tua responsabilità", u"A sua responsabilidade"}},
    {u"Die KI-Brücke leitet deine Nachrichten an einen Agent auf deinem Rechner weiter. Was dieser Agent dort tut — "
     u"Dateien lesen, Befehle ausführen, ins Internet gehen — bestimmst ausschließlich du über seine Konfiguration. "
     u"DIZ übernimmt keine Haftung für Aktionen, die dein Agent in deinem Auftrag durchführt.",
     {u"The AI bridge forwards your messages to an agent on your computer. What that agent does there — reading "
      u"files, running commands, going online — is decided by you alone through its configuration. DIZ accepts no "
      u"liability for actions your agent carries out on your behalf.",
      u"De AI-brug stuurt je berichten door naar een agent op je computer. Wat die agent daar doet — bestanden "
      u"lezen, opdrachten uitvoeren, het internet op gaan — bepaal alleen jij via zijn configuratie. DIZ is niet "
      u"aansprakelijk voor acties die je agent namens jou uitvoert.",
      u"Le pont IA transmet tes messages à un agent sur ton ordinateur. Ce que cet agent y fait — lire des fichiers, "
      u"exécuter des commandes, aller sur Internet — c’est toi seul qui le décides par sa configuration. DIZ "
      u"décline toute responsabilité pour les actions que ton agent effectue en ton nom.",
      u"El puente de IA reenvía tus mensajes a un agente en tu ordenador. Lo que ese agente haga allí — leer "
      u"archivos, ejecutar comandos, conectarse a Internet — lo decides solo tú mediante su configuración. DIZ no "
      u"se hace responsable de las acciones que tu agente realice en tu nombre.",
      u"Il ponte IA inoltra i tuoi messaggi a un agente sul tuo computer. Cosa faccia lì — leggere file, eseguire "
      u"comandi, andare su Internet — lo decidi solo tu con la sua configurazione. DIZ non si assume alcuna "
      u"responsabilità per le azioni che il tuo agente compie per tuo conto.",
      u"A ponte de IA reencaminha as suas mensagens para um agente no seu computador. O que esse agente lá faz — "
      u"ler ficheiros, executar comandos, aceder à Internet — é decidido apenas por si através da configuração. A "
      u"DIZ não assume responsabilidade pelas ações que o seu agente realiza em seu nome."}},
    {u"So funktioniert's",
     {u"How it works", u"Zo werkt het", u"Comment ça marche", u"Cómo funciona", u"Come funziona", u"Como funciona"}},
    {u"Mac-App herunterladen und installieren (macOS 13+, Apple Silicon).",
     {u"Download and install the Mac app (macOS 13+, Apple Silicon).",
      u"Mac-app downloaden en installeren (macOS 13+, Apple Silicon).",
      u"Télécharger et installer l’app Mac (macOS 13+, Apple Silicon).",
      u"Descargar e instalar la app para Mac (macOS 13+, Apple Silicon).",
      u"Scaricare e installare l’app per Mac (macOS 13+, Apple Silicon).",
      u"Descarregar e instalar a app para Mac (macOS 13+, Apple Silicon)."}},
    {u"In der Brücke mit deinem DIZ-Konto anmelden — sie legt automatisch deinen KI-Account an.",
     {u"Sign in to the bridge with your DIZ account — it creates your AI account automatically.",
      u"Log in de brug in met je DIZ-account — hij maakt automatisch je AI-account aan.",
      u"Se connecter au pont avec ton compte DIZ — il crée automatiquement ton compte IA.",
      u"Inicia sesión en el puente con tu cuenta DIZ: crea tu cuenta de IA automáticamente.",
      u"Accedi al ponte con il tuo account DIZ — crea automaticamente il tuo account IA.",
      u"Inicie sessão na ponte com a sua conta DIZ — ela cria automaticamente a sua conta de IA."}},
    {u"AI-Dienst wählen (Abo-Login oder API-Key) und festlegen, was der Agent darf.",
     {u"Choose the AI service (subscription login or API key) and set what the agent may do.",
      u"AI-dienst kiezen (abonnement-login of API-sleutel) en vastleggen wat de agent mag.",
      u"Choisir le service IA (connexion par abonnement ou clé API) et définir ce que l’agent peut faire.",
      u"Elige el servicio de IA (inicio de sesión con suscripción o clave API) y define qué puede hacer el agente.",
      u"Scegli il servizio IA (accesso con abbonamento o chiave API) e stabilisci cosa può fare l’agente.",
      u"Escolha o serviço de IA (início de sessão da subscrição ou chave API) e defina o que o agente pode fazer."}},
    {u"Der KI-Chat erscheint automatisch in deinem Messenger — auf allen deinen Geräten.",
     {u"The AI chat appears in your messenger automatically — on all your devices.",
      u"De AI-chat verschijnt automatisch in je messenger — op al je apparaten.",
      u"Le chat IA apparaît automatiquement dans ta messagerie — sur tous tes appareils.",
      u"El chat de IA aparece automáticamente en tu mensajería, en todos tus dispositivos.",
      u"La chat IA compare automaticamente nel tuo messenger — su tutti i tuoi dispositivi.",
      u"O chat de IA aparece automaticamente no seu messenger — em todos os seus dispositivos."}},
    {u"Unterstützte Dienste",
     {u"Supported services", u"Ondersteunde diensten", u"Services pris en charge", u"Servicios compatibles",
      u"Servizi supportati", u"Serviços suportados"}},
    {u"Claude Code, ChatGPT/Codex und Gemini per Abo-Login — oder per API-Key (Anthropic, OpenAI, Google). Dazu "
     u"Ollama für lokale Modelle. Du brauchst ein eigenes Abo bzw. einen eigenen API-Schlüssel.",
     {u"Claude Code, ChatGPT/Codex and Gemini by subscription login — or by API key (Anthropic, OpenAI, Google). "
      u"Plus Ollama for local models. You need your own subscription or API key.",
      u"Claude Code, ChatGPT/Codex en Gemini via abonnement-login — of via API-sleutel (Anthropic, OpenAI, Google). "
      u"Daarnaast Ollama voor lokale modellen. Je hebt een eigen abonnement of API-sleutel nodig.",
      u"Claude Code, ChatGPT/Codex et Gemini par connexion d’abonnement — ou par clé API (Anthropic, OpenAI, "
      u"Google). Ainsi qu’Ollama pour les modèles locaux. Il te faut ton propre abonnement ou ta propre clé API.",
      u"Claude Code, ChatGPT/Codex y Gemini con inicio de sesión de suscripción, o con clave API (Anthropic, "
      u"OpenAI, Google). Además Ollama para modelos locales. Necesitas tu propia suscripción o clave API.",
      u"Claude Code, ChatGPT/Codex e Gemini con accesso in abbonamento — o con chiave API (Anthropic, OpenAI, "
      u"Google). In più Ollama per i modelli locali. Ti serve un abbonamento o una chiave API tuoi.",
      u"Claude Code, ChatGPT/Codex e Gemini com início de sessão da subscrição — ou com chave API (Anthropic, "
      u"OpenAI, Google). E ainda Ollama para modelos locais. Precisa da sua própria subscrição ou chave API."}},
    {u"Der Chat mit deiner KI ist Ende-zu-Ende verschlüsselt. Nur du und dein Agent können mitlesen.",
     {u"The chat with your AI is end-to-end encrypted. Only you and your agent can read it.",
      u"De chat met je AI is end-to-end versleuteld. Alleen jij en je agent kunnen meelezen.",
      u"Le chat avec ton IA est chiffré de bout en bout. Seuls toi et ton agent pouvez le lire.",
      u"El chat con tu IA está cifrado de extremo a extremo. Solo tú y tu agente podéis leerlo.",
      u"La chat con la tua IA è crittografata end-to-end. Solo tu e il tuo agente potete leggerla.",
      u"O chat com a sua IA é encriptado de ponta a ponta. Só você e o seu agente o podem ler."}},
    {u"Privates Modul · nur für deinen Account",
     {u"Private module · for your account only", u"Privémodule · alleen voor jouw account",
      u"Module privé · uniquement pour ton compte", u"Módulo privado · solo para tu cuenta",
      u"Modulo privato · solo per il tuo account", u"Módulo privado · apenas para a sua conta"}},
};

// The key backup screen, its dialogs and the banner of older messages that stay locked.
const FeatureMap kKeyBackupTexts = {
    {u"Schlüsselsicherung",
     {u"Key backup", u"Sleutelback-up", u"Sauvegarde des clés", u"Copia de seguridad de claves", u"Backup delle chiavi",
      u"Cópia de segurança das chaves"}},
    {u"Schlüsselsicherung ist aktiv",
     {u"Key backup is active", u"Sleutelback-up is actief", u"La sauvegarde des clés est active",
      u"La copia de seguridad de claves está activa", u"Il backup delle chiavi è attivo",
      u"A cópia de segurança das chaves está ativa"}},
    {u"Sicherung vorhanden — auf diesem Gerät noch nicht vollständig",
     {u"Backup exists — not yet complete on this device", u"Back-up aanwezig — op dit apparaat nog niet volledig",
      u"Sauvegarde existante — pas encore complète sur cet appareil",
      u"Copia existente — aún no completa en este dispositivo",
      u"Backup presente — non ancora completo su questo dispositivo",
      u"Cópia existente — ainda não completa neste dispositivo"}},
    {u"Keine Schlüsselsicherung eingerichtet",
     {u"No key backup set up", u"Geen sleutelback-up ingesteld", u"Aucune sauvegarde des clés configurée",
      u"No hay copia de seguridad de claves", u"Nessun backup delle chiavi configurato",
      u"Nenhuma cópia de segurança das chaves configurada"}},
    {u"Wofür der Recovery-Code da ist",
     {u"What the recovery code is for", u"Waarvoor de herstelcode dient", u"À quoi sert le code de récupération",
      u"Para qué sirve el código de recuperación", u"A cosa serve il codice di recupero",
      u"Para que serve o código de recuperação"}},
    {u"Dein Konto hat keine E-Mail-Adresse. Wenn du dein Passwort vergisst, setzt du es auf der Anmeldeseite mit "
     u"deinem Recovery-Code neu.\n\nDer Recovery-Code ist der Schlüssel deiner Schlüsselsicherung — es gibt nur "
     u"diesen einen. Er öffnet deine verschlüsselten Nachrichten auf einem neuen Gerät und setzt dein Passwort "
     u"zurück.\n\nBewahre ihn dort auf, wo du ihn ohne dieses Gerät wiederfindest, etwa im Passwort-Manager oder "
     u"ausgedruckt.",
     {u"Your account has no email address. If you forget your password, you reset it on the sign-in page with your "
      u"recovery code.\n\nThe recovery code is the key of your key backup — there is only this one. It opens your "
      u"encrypted messages on a new device and resets your password.\n\nKeep it where you will find it without this "
      u"device, for example in a password manager or printed out.",
      u"Je account heeft geen e-mailadres. Vergeet je je wachtwoord, dan stel je het op de aanmeldpagina opnieuw in "
      u"met je herstelcode.\n\nDe herstelcode is de sleutel van je sleutelback-up — er is er maar één. Hij opent je "
      u"versleutelde berichten op een nieuw apparaat en zet je wachtwoord terug.\n\nBewaar hem waar je hem zonder dit "
      u"apparaat terugvindt, bijvoorbeeld in een wachtwoordmanager of afgedrukt.",
      u"Ton compte n’a pas d’adresse e-mail. Si tu oublies ton mot de passe, tu le réinitialises sur la page de "
      u"connexion avec ton code de récupération.\n\nLe code de récupération est la clé de ta sauvegarde des clés — "
      u"il n’y en a qu’un. Il ouvre tes messages chiffrés sur un nouvel appareil et réinitialise ton mot de "
      u"passe.\n\nConserve-le là où tu le retrouveras sans cet appareil, par exemple dans un gestionnaire de mots de "
      u"passe ou imprimé.",
      u"Tu cuenta no tiene dirección de correo. Si olvidas tu contraseña, la restableces en la página de inicio de "
      u"sesión con tu código de recuperación.\n\nEl código de recuperación es la llave de tu copia de claves — solo "
      u"hay uno. Abre tus mensajes cifrados en un dispositivo nuevo y restablece tu contraseña.\n\nGuárdalo donde lo "
      u"encuentres sin este dispositivo, por ejemplo en un gestor de contraseñas o impreso.",
      u"Il tuo account non ha un indirizzo e-mail. Se dimentichi la password, la reimposti nella pagina di accesso "
      u"con il codice di recupero.\n\nIl codice di recupero è la chiave del backup delle chiavi — ce n’è uno solo. "
      u"Apre i tuoi messaggi cifrati su un nuovo dispositivo e reimposta la password.\n\nConservalo dove lo ritrovi "
      u"senza questo dispositivo, ad esempio in un gestore di password o stampato.",
      u"A sua conta não tem endereço de e-mail. Se esquecer a palavra-passe, redefine-a na página de início de "
      u"sessão com o seu código de recuperação.\n\nO código de recuperação é a chave da sua cópia de segurança — só "
      u"existe este. Abre as suas mensagens cifradas num dispositivo novo e redefine a palavra-passe.\n\nGuarde-o "
      u"onde o encontre sem este dispositivo, por exemplo num gestor de palavras-passe ou impresso."}},
    {u"Dieses Gerät kennt deinen Sicherungsschlüssel noch nicht. Gib ihn einmal zum Wiederherstellen ein — dann "
     u"gilt er auch für das Passwort.",
     {u"This device does not know your backup key yet. Enter it once to restore — then it also works for the "
      u"password.",
      u"Dit apparaat kent je back-upsleutel nog niet. Voer hem één keer in om te herstellen — dan geldt hij ook voor "
      u"het wachtwoord.",
      u"Cet appareil ne connaît pas encore ta clé de sauvegarde. Saisis-la une fois pour restaurer — elle vaudra "
      u"alors aussi pour le mot de passe.",
      u"Este dispositivo aún no conoce tu clave de copia. Introdúcela una vez para restaurar — así también servirá "
      u"para la contraseña.",
      u"Questo dispositivo non conosce ancora la tua chiave di backup. Inseriscila una volta per ripristinare — poi "
      u"varrà anche per la password.",
      u"Este dispositivo ainda não conhece a sua chave de cópia. Introduza-a uma vez para restaurar — depois também "
      u"serve para a palavra-passe."}},
    {u"Dieses Gerät hat noch keine Signaturidentität. Bis es eine hat, gelten deine anderen Geräte hier als nicht "
     u"bestätigt: Schlüsselringe nimmt es von ihnen nur auf eine eigene Anfrage an, und ihr Abnehmen eines Anrufs "
     u"beendet das Klingeln hier nicht.",
     {u"This device has no signing identity yet. Until it has one, your other devices count as unconfirmed here: it "
      u"takes key rings from them only in answer to its own request, and answering a call there does not stop the "
      u"ringing here.",
      u"Dit apparaat heeft nog geen ondertekeningsidentiteit. Tot het er een heeft, gelden je andere apparaten hier "
      u"als "
      u"niet bevestigd: sleutelringen neemt het van hen alleen aan op een eigen verzoek, en een oproep die daar wordt "
      u"aangenomen, stopt het bellen hier niet.",
      u"Cet appareil n’a pas encore d’identité de signature. Tant qu’il n’en a pas, tes autres appareils sont ici "
      u"considérés comme non confirmés : il n’accepte leurs trousseaux de clés qu’en réponse à sa propre demande, et "
      u"un appel décroché là-bas ne fait pas cesser la sonnerie ici.",
      u"Este dispositivo aún no tiene identidad de firma. Hasta que la tenga, tus otros dispositivos cuentan aquí como "
      u"no confirmados: solo acepta sus anillos de claves en respuesta a una solicitud propia, y contestar una llamada "
      u"allí no detiene el timbre aquí.",
      u"Questo dispositivo non ha ancora un’identità di firma. Finché non ne ha una, i tuoi altri dispositivi qui "
      u"contano come non confermati: accetta i loro anelli di chiavi solo in risposta a una propria richiesta, e "
      u"rispondere a una chiamata lì non ferma lo squillo qui.",
      u"Este dispositivo ainda não tem identidade de assinatura. Até ter uma, os seus outros dispositivos contam aqui "
      u"como não confirmados: só aceita os anéis de chaves deles em resposta a um pedido próprio, e atender uma "
      u"chamada lá não para o toque aqui."}},
    {u"Recovery-Code anzeigen",
     {u"Show recovery code", u"Herstelcode tonen", u"Afficher le code de récupération",
      u"Mostrar código de recuperación", u"Mostra codice di recupero", u"Mostrar código de recuperação"}},
    {u"Auf diesem Gerät hinterlegt — hinter der Gerätesperre",
     {u"Kept on this device — behind the device lock", u"Op dit apparaat bewaard — achter de apparaatvergrendeling",
      u"Conservé sur cet appareil — derrière le verrouillage", u"Guardado en este dispositivo — tras el bloqueo",
      u"Conservato su questo dispositivo — dietro il blocco", u"Guardado neste dispositivo — atrás do bloqueio"}},
    {u"Warum ist das wichtig?",
     {u"Why does this matter?", u"Waarom is dit belangrijk?", u"Pourquoi est-ce important ?",
      u"¿Por qué es importante?", u"Perché è importante?", u"Porque é importante?"}},
    {u"Deine Nachrichten werden Ende-zu-Ende-verschlüsselt. Das bedeutet, nur du und deine Gesprächspartner "
     u"können sie lesen.\n\nDie Schlüssel dafür sind auf deinem Gerät gespeichert. Wenn du dein Gerät verlierst "
     u"oder die App neu installierst, sind alle verschlüsselten Nachrichten unwiederbringlich verloren.\n\nMit "
     u"der Schlüsselsicherung werden deine Schlüssel verschlüsselt auf dem Server gesichert. So kannst du sie auf "
     u"einem neuen Gerät wiederherstellen.",
     {u"Your messages are end-to-end encrypted. That means only you and the people you talk to can read "
      u"them.\n\nThe keys for this are stored on your device. If you lose your device or reinstall the app, all "
      u"encrypted messages are lost for good.\n\nWith the key backup your keys are stored encrypted on the server. "
      u"So you can restore them on a new device.",
      u"Je berichten zijn end-to-end versleuteld. Alleen jij en je gesprekspartners kunnen ze lezen.\n\nDe sleutels "
      u"daarvoor staan op je apparaat. Verlies je je apparaat of installeer je de app opnieuw, dan zijn alle "
      u"versleutelde berichten voorgoed verloren.\n\nMet de sleutelback-up worden je sleutels versleuteld op de "
      u"server bewaard. Zo kun je ze op een nieuw apparaat herstellen.",
      u"Tes messages sont chiffrés de bout en bout. Seuls toi et tes interlocuteurs pouvez les lire.\n\nLes clés sont "
      u"stockées sur ton appareil. Si tu perds ton appareil ou réinstalles l’application, tous les messages chiffrés "
      u"sont définitivement perdus.\n\nAvec la sauvegarde des clés, tes clés sont conservées chiffrées sur le "
      u"serveur. Tu peux ainsi les restaurer sur un nouvel appareil.",
      u"Tus mensajes están cifrados de extremo a extremo. Solo tú y tus interlocutores podéis leerlos.\n\nLas claves "
      u"están guardadas en tu dispositivo. Si lo pierdes o reinstalas la app, todos los mensajes cifrados se pierden "
      u"para siempre.\n\nCon la copia de seguridad de claves, tus claves se guardan cifradas en el servidor. Así "
      u"puedes restaurarlas en un dispositivo nuevo.",
      u"I tuoi messaggi sono cifrati end-to-end. Solo tu e i tuoi interlocutori potete leggerli.\n\nLe chiavi sono "
      u"salvate sul tuo dispositivo. Se lo perdi o reinstalli l’app, tutti i messaggi cifrati vanno persi per "
      u"sempre.\n\nCon il backup delle chiavi, le tue chiavi sono salvate cifrate sul server. Così puoi ripristinarle "
      u"su un nuovo dispositivo.",
      u"As suas mensagens são cifradas de ponta a ponta. Só você e os seus interlocutores as podem ler.\n\nAs chaves "
      u"estão guardadas no seu dispositivo. Se o perder ou reinstalar a app, todas as mensagens cifradas perdem-se "
      u"para sempre.\n\nCom a cópia de segurança das chaves, as suas chaves ficam guardadas cifradas no servidor. "
      u"Assim pode restaurá-las num dispositivo novo."}},
    {u"Deine Schlüssel werden automatisch gesichert. Du kannst sie auf einem neuen Gerät mit deiner Passphrase "
     u"oder deinem Wiederherstellungsschlüssel wiederherstellen.",
     {u"Your keys are backed up automatically. You can restore them on a new device with your passphrase or your "
      u"recovery key.",
      u"Je sleutels worden automatisch geback-upt. Je kunt ze op een nieuw apparaat herstellen met je wachtwoordzin "
      u"of je herstelsleutel.",
      u"Tes clés sont sauvegardées automatiquement. Tu peux les restaurer sur un nouvel appareil avec ta phrase "
      u"secrète ou ta clé de récupération.",
      u"Tus claves se guardan automáticamente. Puedes restaurarlas en un dispositivo nuevo con tu frase de paso o tu "
      u"clave de recuperación.",
      u"Le tue chiavi vengono salvate automaticamente. Puoi ripristinarle su un nuovo dispositivo con la passphrase "
      u"o la chiave di recupero.",
      u"As suas chaves são guardadas automaticamente. Pode restaurá-las num dispositivo novo com a sua frase-passe "
      u"ou a sua chave de recuperação."}},
    {u"Sicherung einrichten",
     {u"Set up backup", u"Back-up instellen", u"Configurer la sauvegarde", u"Configurar copia", u"Configura backup",
      u"Configurar cópia"}},
    {u"Sicherung wiederherstellen",
     {u"Restore backup", u"Back-up herstellen", u"Restaurer la sauvegarde", u"Restaurar copia", u"Ripristina backup",
      u"Restaurar cópia"}},
    {u"Sicherung wiederhergestellt",
     {u"Backup restored", u"Back-up hersteld", u"Sauvegarde restaurée", u"Copia restaurada", u"Backup ripristinato",
      u"Cópia restaurada"}},
    {u"Gib deinen Recovery-Kit-Code, deinen Wiederherstellungsschlüssel oder deine frühere Passphrase ein — was "
     u"davon passt, findet die App selbst.",
     {u"Enter your recovery kit code, your recovery key or your earlier passphrase — the app finds out itself which "
      u"one fits.",
      u"Voer je herstelkitcode, je herstelsleutel of je eerdere wachtwoordzin in — de app zoekt zelf uit wat past.",
      u"Saisis ton code de kit de récupération, ta clé de récupération ou ton ancienne phrase secrète — l’app trouve "
      u"elle-même ce qui convient.",
      u"Introduce tu código del kit, tu clave de recuperación o tu frase de paso anterior — la app averigua sola "
      u"cuál sirve.",
      u"Inserisci il codice del kit, la chiave di recupero o la passphrase precedente — l’app capisce da sola quale "
      u"va bene.",
      u"Introduza o código do kit, a chave de recuperação ou a frase-passe anterior — a app descobre sozinha qual "
      u"serve."}},
    {u"Wiederherstellungsschlüssel",
     {u"Recovery key", u"Herstelsleutel", u"Clé de récupération", u"Clave de recuperación", u"Chiave di recupero",
      u"Chave de recuperação"}},
    {u"Dein Recovery-Code",
     {u"Your recovery code", u"Je herstelcode", u"Ton code de récupération", u"Tu código de recuperación",
      u"Il tuo codice di recupero", u"O seu código de recuperação"}},
    {u"Er stellt Konto-Zugang und verschlüsselte Nachrichten wieder her. Gib ihn niemandem weiter.",
     {u"It restores account access and encrypted messages. Never share it.",
      u"Hij herstelt accounttoegang en versleutelde berichten. Geef hem aan niemand.",
      u"Il rétablit l’accès au compte et les messages chiffrés. Ne le donne à personne.",
      u"Restaura el acceso a la cuenta y los mensajes cifrados. No se lo des a nadie.",
      u"Ripristina l’accesso all’account e i messaggi cifrati. Non darlo a nessuno.",
      u"Restaura o acesso à conta e as mensagens cifradas. Não o dê a ninguém."}},
    {u"Kopieren", {u"Copy", u"Kopiëren", u"Copier", u"Copiar", u"Copia", u"Copiar"}},
    {u"OK", {u"OK", u"OK", u"OK", u"Aceptar", u"OK", u"OK"}},
    {u"Wiederherstellungsschlüssel sichern",
     {u"Save recovery key", u"Herstelsleutel bewaren", u"Sauvegarder la clé de récupération",
      u"Guardar la clave de recuperación", u"Salva la chiave di recupero", u"Guardar a chave de recuperação"}},
    {u"Bewahren Sie diesen Schlüssel sicher auf! Ohne ihn können verschlüsselte Nachrichten nicht "
     u"wiederhergestellt werden.",
     {u"Keep this key safe! Without it, encrypted messages cannot be restored.",
      u"Bewaar deze sleutel veilig! Zonder hem kunnen versleutelde berichten niet worden hersteld.",
      u"Conservez cette clé en lieu sûr ! Sans elle, les messages chiffrés ne peuvent pas être restaurés.",
      u"¡Guarde esta clave en un lugar seguro! Sin ella no se pueden restaurar los mensajes cifrados.",
      u"Conservate questa chiave al sicuro! Senza di essa i messaggi cifrati non possono essere ripristinati.",
      u"Guarde esta chave em segurança! Sem ela, as mensagens cifradas não podem ser restauradas."}},
    {u"Authentifizierung fehlgeschlagen",
     {u"Authentication failed", u"Verificatie mislukt", u"Échec de l’authentification", u"Error de autenticación",
      u"Autenticazione non riuscita", u"Falha na autenticação"}},
    {u"Ältere Nachrichten bleiben zu, bis du deinen Wiederherstellungs-Code eingibst.",
     {u"Older messages stay locked until you enter your recovery code.",
      u"Oudere berichten blijven dicht tot je je herstelcode invoert.",
      u"Les anciens messages restent verrouillés jusqu’à ce que tu saisisses ton code de récupération.",
      u"Los mensajes antiguos siguen bloqueados hasta que introduzcas tu código de recuperación.",
      u"I messaggi meno recenti restano bloccati finché non inserisci il codice di recupero.",
      u"As mensagens antigas ficam bloqueadas até introduzir o seu código de recuperação."}},
    {u"Eingeben", {u"Enter", u"Invoeren", u"Saisir", u"Introducir", u"Inserisci", u"Introduzir"}},
    {u"Diese Einträge bleiben zu, bis du deinen Wiederherstellungs-Code eingibst.",
     {u"These entries stay locked until you enter your recovery code.",
      u"Deze items blijven dicht tot je je herstelcode invoert.",
      u"Ces entrées restent verrouillées jusqu’à ce que tu saisisses ton code de récupération.",
      u"Estas entradas siguen bloqueadas hasta que introduzcas tu código de recuperación.",
      u"Queste voci restano bloccate finché non inserisci il codice di recupero.",
      u"Estas entradas ficam bloqueadas até introduzir o seu código de recuperação."}},
    {u"Warte auf Datenfreigabe – einige Einträge sind auf diesem Gerät noch verschlüsselt.",
     {u"Waiting for data release – some entries are still encrypted on this device.",
      u"Wachten op vrijgave van gegevens – sommige items zijn op dit apparaat nog versleuteld.",
      u"En attente de la libération des données – certaines entrées sont encore chiffrées sur cet appareil.",
      u"Esperando la liberación de datos – algunas entradas siguen cifradas en este dispositivo.",
      u"In attesa del rilascio dei dati – alcune voci sono ancora cifrate su questo dispositivo.",
      u"À espera da libertação dos dados – algumas entradas ainda estão cifradas neste dispositivo."}},
    {u"Recovery-Code erneuern",
     {u"Renew recovery code", u"Herstelcode vernieuwen", u"Renouveler le code de récupération",
      u"Renovar el código de recuperación", u"Rinnova il codice di recupero", u"Renovar o código de recuperação"}},
    {u"Ein Code für alles",
     {u"One code for everything", u"Eén code voor alles", u"Un code pour tout", u"Un código para todo",
      u"Un codice per tutto", u"Um código para tudo"}},
    {u"Neuer Code, alter ungültig",
     {u"New code, old one invalid", u"Nieuwe code, oude ongeldig", u"Nouveau code, l’ancien n’est plus valable",
      u"Código nuevo, el anterior deja de valer", u"Nuovo codice, il vecchio non vale più",
      u"Código novo, o antigo deixa de valer"}},
    {u"Ein Code statt zwei",
     {u"One code instead of two", u"Eén code in plaats van twee", u"Un code au lieu de deux",
      u"Un código en lugar de dos", u"Un codice invece di due", u"Um código em vez de dois"}},
    {u"Du bekommst einen neuen Recovery-Code für Konto und Nachrichten. Dein bisheriger Code wird damit ungültig — "
     u"auch auf deinen anderen Geräten.\n\nDie Nachrichten auf diesem Gerät wandern in eine frische Sicherung. "
     u"Bewahre den neuen Code danach sicher auf.",
     {u"You get a new recovery code for account and messages. Your current code becomes invalid — on your other "
      u"devices too.\n\nThe messages on this device move into a fresh backup. Keep the new code safe afterwards.",
      u"Je krijgt een nieuwe herstelcode voor account en berichten. Je huidige code wordt daarmee ongeldig — ook op "
      u"je andere apparaten.\n\nDe berichten op dit apparaat gaan naar een verse back-up. Bewaar de nieuwe code "
      u"daarna veilig.",
      u"Tu reçois un nouveau code de récupération pour le compte et les messages. Ton code actuel devient invalide — "
      u"aussi sur tes autres appareils.\n\nLes messages de cet appareil passent dans une nouvelle sauvegarde. "
      u"Conserve ensuite le nouveau code en lieu sûr.",
      u"Recibes un nuevo código de recuperación para la cuenta y los mensajes. Tu código actual deja de valer — "
      u"también en tus otros dispositivos.\n\nLos mensajes de este dispositivo pasan a una copia nueva. Guarda "
      u"después el nuevo código en un lugar seguro.",
      u"Ricevi un nuovo codice di recupero per account e messaggi. Il codice attuale non vale più — anche sugli "
      u"altri dispositivi.\n\nI messaggi di questo dispositivo passano in un nuovo backup. Poi conserva il nuovo "
      u"codice al sicuro.",
      u"Recebe um novo código de recuperação para a conta e as mensagens. O código atual deixa de valer — também "
      u"nos seus outros dispositivos.\n\nAs mensagens deste dispositivo passam para uma cópia nova. Depois guarde o "
      u"novo código em segurança."}},
    {u"Bisher gab es zwei getrennte Geheimnisse: einen Code für dein Konto und einen für deine verschlüsselten "
     u"Nachrichten. Ab jetzt reicht EIN Code für beides — einmal sicher aufbewahren, fertig.\n\nDeine Nachrichten, "
     u"Geräte-Verifizierungen und Backups bleiben dabei vollständig erhalten. Nur deine bisherigen Codes werden "
     u"durch den neuen ersetzt.",
     {u"Until now there were two separate secrets: one code for your account and one for your encrypted messages. "
      u"From now on ONE code is enough for both — keep it safe once, done.\n\nYour messages, device verifications "
      u"and backups stay fully intact. Only your current codes are replaced by the new one.",
      u"Tot nu toe waren er twee aparte geheimen: een code voor je account en een voor je versleutelde berichten. "
      u"Vanaf nu is ÉÉN code genoeg voor beide — één keer veilig bewaren, klaar.\n\nJe berichten, "
      u"apparaatverificaties en back-ups blijven volledig behouden. Alleen je huidige codes worden door de nieuwe "
      u"vervangen.",
      u"Jusqu’ici il y avait deux secrets distincts : un code pour ton compte et un pour tes messages chiffrés. "
      u"Désormais UN code suffit pour les deux — à conserver une fois en lieu sûr, c’est tout.\n\nTes messages, "
      u"vérifications d’appareils et sauvegardes restent intacts. Seuls tes codes actuels sont remplacés par le "
      u"nouveau.",
      u"Hasta ahora había dos secretos separados: un código para tu cuenta y otro para tus mensajes cifrados. A "
      u"partir de ahora basta UN código para ambos — guárdalo una vez y listo.\n\nTus mensajes, verificaciones de "
      u"dispositivos y copias se conservan por completo. Solo tus códigos actuales se sustituyen por el nuevo.",
      u"Finora c’erano due segreti separati: un codice per l’account e uno per i messaggi cifrati. D’ora in poi "
      u"basta UN codice per entrambi — conservalo una volta al sicuro e basta.\n\nMessaggi, verifiche dei "
      u"dispositivi e backup restano intatti. Solo i codici attuali vengono sostituiti dal nuovo.",
      u"Até agora havia dois segredos separados: um código para a conta e outro para as mensagens cifradas. A partir "
      u"de agora basta UM código para ambos — guarde-o uma vez e pronto.\n\nAs suas mensagens, verificações de "
      u"dispositivos e cópias mantêm-se intactas. Só os códigos atuais são substituídos pelo novo."}},
    {u"Zum Umziehen brauchen wir einmalig dein bisheriges Geheimnis (Passphrase oder Recovery-Key deiner "
     u"Schlüsselsicherung):",
     {u"For the move we need your current secret once (passphrase or recovery key of your key backup):",
      u"Voor de overstap hebben we één keer je huidige geheim nodig (wachtwoordzin of herstelsleutel van je "
      u"sleutelback-up):",
      u"Pour le transfert, il nous faut une fois ton secret actuel (phrase secrète ou clé de récupération de ta "
      u"sauvegarde) :",
      u"Para el cambio necesitamos una vez tu secreto actual (frase de paso o clave de recuperación de tu copia):",
      u"Per il passaggio ci serve una volta il tuo segreto attuale (passphrase o chiave di recupero del backup):",
      u"Para a mudança precisamos uma vez do seu segredo atual (frase-passe ou chave de recuperação da cópia):"}},
    {u"Bisherige Passphrase oder Recovery-Key",
     {u"Current passphrase or recovery key", u"Huidige wachtwoordzin of herstelsleutel",
      u"Phrase secrète ou clé de récupération actuelle", u"Frase de paso o clave de recuperación actual",
      u"Passphrase o chiave di recupero attuale", u"Frase-passe ou chave de recuperação atual"}},
    {u"Neuen Code erzeugen",
     {u"Create new code", u"Nieuwe code maken", u"Créer un nouveau code", u"Crear código nuevo", u"Crea nuovo codice",
      u"Criar código novo"}},
    {u"Jetzt umstellen",
     {u"Switch now", u"Nu overstappen", u"Passer maintenant", u"Cambiar ahora", u"Passa ora", u"Mudar agora"}},
    {u"Dein Konto wird umgestellt …",
     {u"Your account is being switched …", u"Je account wordt omgezet …", u"Ton compte est en cours de passage …",
      u"Tu cuenta se está cambiando …", u"Il tuo account viene convertito …", u"A sua conta está a ser mudada …"}},
    {u"Geschafft — dein neuer Code",
     {u"Done — your new code", u"Gelukt — je nieuwe code", u"C’est fait — ton nouveau code", u"Listo — tu código nuevo",
      u"Fatto — il tuo nuovo codice", u"Feito — o seu código novo"}},
    {u"Dieser eine Code stellt ab jetzt deinen Konto-Zugang UND deine verschlüsselten Nachrichten wieder her. Deine "
     u"bisherigen Codes und Passphrasen sind damit ungültig.\n\nEr wird NUR EINMAL angezeigt — bewahre ihn sicher "
     u"auf (Passwort-Manager oder Ausdruck).",
     {u"From now on this one code restores your account access AND your encrypted messages. Your earlier codes and "
      u"passphrases are invalid now.\n\nIt is shown ONLY ONCE — keep it safe (password manager or printout).",
      u"Deze ene code herstelt vanaf nu je accounttoegang ÉN je versleutelde berichten. Je eerdere codes en "
      u"wachtwoordzinnen zijn nu ongeldig.\n\nHij wordt MAAR ÉÉN KEER getoond — bewaar hem veilig "
      u"(wachtwoordmanager of afdruk).",
      u"Ce code unique rétablit désormais l’accès à ton compte ET tes messages chiffrés. Tes anciens codes et "
      u"phrases secrètes ne sont plus valables.\n\nIl n’est affiché QU’UNE FOIS — conserve-le en lieu sûr "
      u"(gestionnaire de mots de passe ou impression).",
      u"Este único código restaura a partir de ahora el acceso a tu cuenta Y tus mensajes cifrados. Tus códigos y "
      u"frases anteriores dejan de valer.\n\nSe muestra SOLO UNA VEZ — guárdalo en un lugar seguro (gestor de "
      u"contraseñas o impreso).",
      u"Questo unico codice ripristina d’ora in poi l’accesso all’account E i messaggi cifrati. I codici e le "
      u"passphrase precedenti non valgono più.\n\nViene mostrato SOLO UNA VOLTA — conservalo al sicuro (gestore di "
      u"password o stampa).",
      u"Este único código restaura a partir de agora o acesso à conta E as mensagens cifradas. Os códigos e frases "
      u"anteriores deixam de valer.\n\nÉ mostrado SÓ UMA VEZ — guarde-o em segurança (gestor de palavras-passe ou "
      u"impressão)."}},
    {u"Ich habe meinen neuen Code sicher gespeichert",
     {u"I have saved my new code safely", u"Ik heb mijn nieuwe code veilig bewaard",
      u"J’ai conservé mon nouveau code en lieu sûr", u"He guardado mi código nuevo en un lugar seguro",
      u"Ho salvato il mio nuovo codice al sicuro", u"Guardei o meu código novo em segurança"}},
    {u"Fertig", {u"Done", u"Klaar", u"Terminé", u"Listo", u"Fatto", u"Concluído"}},
    {u"Bitte gib deine bisherige Passphrase oder deinen Recovery-Key ein.",
     {u"Please enter your current passphrase or recovery key.", u"Voer je huidige wachtwoordzin of herstelsleutel in.",
      u"Saisis ta phrase secrète ou ta clé de récupération actuelle.",
      u"Introduce tu frase de paso o tu clave de recuperación actual.",
      u"Inserisci la passphrase o la chiave di recupero attuale.",
      u"Introduza a sua frase-passe ou chave de recuperação atual."}},
    {u"Umzug fehlgeschlagen — stimmt die eingegebene Passphrase bzw. der Recovery-Key?\n\nGrund: {grund}",
     {u"Move failed — is the passphrase or recovery key you entered right?\n\nReason: {grund}",
      u"Overstap mislukt — klopt de ingevoerde wachtwoordzin of herstelsleutel?\n\nReden: {grund}",
      u"Échec du transfert — la phrase secrète ou la clé saisie est-elle correcte ?\n\nRaison : {grund}",
      u"Error en el cambio — ¿es correcta la frase de paso o la clave introducida?\n\nMotivo: {grund}",
      u"Passaggio non riuscito — la passphrase o la chiave inserita è giusta?\n\nMotivo: {grund}",
      u"A mudança falhou — a frase-passe ou a chave introduzida está certa?\n\nMotivo: {grund}"}},
    {u"Einrichtung fehlgeschlagen.\n\nGrund: {grund}",
     {u"Setup failed.\n\nReason: {grund}", u"Instellen mislukt.\n\nReden: {grund}",
      u"Échec de la configuration.\n\nRaison : {grund}", u"Error en la configuración.\n\nMotivo: {grund}",
      u"Configurazione non riuscita.\n\nMotivo: {grund}", u"A configuração falhou.\n\nMotivo: {grund}"}},
    {u"Server nicht erreichbar — der Nachrichten-Teil ist schon umgestellt, es fehlt nur noch der Konto-Teil. "
     u"Einfach erneut versuchen.\n\nGrund: {grund}",
     {u"Server not reachable — the messages part is already switched, only the account part is missing. Just try "
      u"again.\n\nReason: {grund}",
      u"Server niet bereikbaar — het berichtendeel is al omgezet, alleen het accountdeel ontbreekt nog. Probeer het "
      u"gewoon opnieuw.\n\nReden: {grund}",
      u"Serveur injoignable — la partie messages est déjà passée, il ne manque que la partie compte. Réessaie "
      u"simplement.\n\nRaison : {grund}",
      u"Servidor no disponible — la parte de mensajes ya está cambiada, solo falta la parte de la cuenta. Vuelve a "
      u"intentarlo.\n\nMotivo: {grund}",
      u"Server non raggiungibile — la parte dei messaggi è già convertita, manca solo la parte dell’account. "
      u"Riprova.\n\nMotivo: {grund}",
      u"Servidor inacessível — a parte das mensagens já está mudada, falta só a parte da conta. Tente "
      u"novamente.\n\nMotivo: {grund}"}},
    {u"Neu: Ein Code für alles",
     {u"New: one code for everything", u"Nieuw: één code voor alles", u"Nouveau : un code pour tout",
      u"Nuevo: un código para todo", u"Novità: un codice per tutto", u"Novo: um código para tudo"}},
    {u"Ersetze deine zwei Sicherheits-Codes durch einen einzigen, der Konto UND Nachrichten schützt. Dauert eine "
     u"Minute — nichts geht verloren.",
     {u"Replace your two security codes with a single one that protects account AND messages. Takes a minute — "
      u"nothing is lost.",
      u"Vervang je twee beveiligingscodes door één code die account ÉN berichten beschermt. Duurt een minuut — er "
      u"gaat niets verloren.",
      u"Remplace tes deux codes de sécurité par un seul qui protège le compte ET les messages. Une minute suffit — "
      u"rien n’est perdu.",
      u"Sustituye tus dos códigos de seguridad por uno solo que protege la cuenta Y los mensajes. Tarda un minuto — "
      u"no se pierde nada.",
      u"Sostituisci i tuoi due codici di sicurezza con uno solo che protegge account E messaggi. Ci vuole un minuto "
      u"— non si perde nulla.",
      u"Substitua os seus dois códigos de segurança por um só que protege a conta E as mensagens. Demora um minuto — "
      u"nada se perde."}},
    {u"Geräte", {u"Devices", u"Apparaten", u"Appareils", u"Dispositivos", u"Dispositivi", u"Dispositivos"}},
    {u"Dieses Gerät",
     {u"This device", u"Dit apparaat", u"Cet appareil", u"Este dispositivo", u"Questo dispositivo",
      u"Este dispositivo"}},
    {u"Gerätelimit erreicht. Entferne ein Gerät, um dich auf einem neuen anzumelden.",
     {u"Device limit reached. Remove a device to sign in on a new one.",
      u"Apparaatlimiet bereikt. Verwijder een apparaat om je op een nieuw aan te melden.",
      u"Limite d’appareils atteinte. Retire un appareil pour te connecter sur un nouveau.",
      u"Límite de dispositivos alcanzado. Quita un dispositivo para iniciar sesión en uno nuevo.",
      u"Limite di dispositivi raggiunto. Rimuovi un dispositivo per accedere da uno nuovo.",
      u"Limite de dispositivos atingido. Remova um dispositivo para iniciar sessão num novo."}},
    {u"Gerät entfernen",
     {u"Remove device", u"Apparaat verwijderen", u"Retirer l’appareil", u"Quitar dispositivo", u"Rimuovi dispositivo",
      u"Remover dispositivo"}},
    {u"Das Gerät wird aus deiner Geräteliste entfernt und zählt nicht mehr zu den vier Geräten ohne Bestätigung. "
     u"Eine dort noch offene Sitzung bleibt bestehen. Möchtest du fortfahren?",
     {u"The device is removed from your device list and no longer counts among the four devices without "
      u"confirmation. A session still open there stays. Do you want to continue?",
      u"Het apparaat wordt uit je apparatenlijst verwijderd en telt niet meer mee bij de vier apparaten zonder "
      u"bevestiging. Een daar nog open sessie blijft bestaan. Wil je doorgaan?",
      u"L’appareil est retiré de ta liste et ne compte plus parmi les quatre appareils sans confirmation. Une "
      u"session encore ouverte là-bas reste active. Veux-tu continuer ?",
      u"El dispositivo se quita de tu lista y ya no cuenta entre los cuatro dispositivos sin confirmación. Una "
      u"sesión aún abierta allí se mantiene. ¿Quieres continuar?",
      u"Il dispositivo viene rimosso dall’elenco e non conta più tra i quattro dispositivi senza conferma. Una "
      u"sessione ancora aperta lì resta attiva. Vuoi continuare?",
      u"O dispositivo é removido da sua lista e deixa de contar entre os quatro dispositivos sem confirmação. Uma "
      u"sessão ainda aberta lá mantém-se. Quer continuar?"}},
    {u"Entfernen", {u"Remove", u"Verwijderen", u"Retirer", u"Quitar", u"Rimuovi", u"Remover"}},
    {u"Nicht angemeldet",
     {u"Not signed in", u"Niet aangemeld", u"Non connecté", u"Sesión no iniciada", u"Non connesso",
      u"Sessão não iniciada"}},
};

// The Communities tab: the space rail's sheet and the opened space.
// The profile's account actions: renewing the contact link, changing the password.
const FeatureMap kProfileActionTexts = {
    {u"Link erneuern?",
     {u"Renew link?", u"Link vernieuwen?", u"Renouveler le lien ?", u"¿Renovar el enlace?", u"Rinnovare il link?",
      u"Renovar a ligação?"}},
    {u"Du bekommst einen neuen Kontaktlink und QR-Code. Der bisherige führt danach nicht mehr zu dir — auch nicht in "
     u"alten Nachrichten oder auf Ausdrucken. Deine Chats und Kontakte bleiben, wie sie sind.",
     {u"You get a new contact link and QR code. The old one will no longer lead to you — not even in old messages "
      u"or on printouts. Your chats and contacts stay as they are.",
      u"Je krijgt een nieuwe contactlink en QR-code. De oude leidt daarna niet meer naar jou — ook niet in oude "
      u"berichten of op afdrukken. Je chats en contacten blijven zoals ze zijn.",
      u"Tu reçois un nouveau lien de contact et un nouveau code QR. L’ancien ne mènera plus à toi — pas même dans "
      u"d’anciens messages ou sur des impressions. Tes discussions et contacts restent tels quels.",
      u"Recibirás un nuevo enlace de contacto y un nuevo código QR. El anterior ya no llevará a ti — tampoco en "
      u"mensajes antiguos ni en copias impresas. Tus chats y contactos se quedan como están.",
      u"Riceverai un nuovo link di contatto e un nuovo codice QR. Quello precedente non porterà più a te — nemmeno "
      u"nei vecchi messaggi o sulle stampe. Le tue chat e i tuoi contatti restano come sono.",
      u"Recebe uma nova ligação de contacto e um novo código QR. A anterior deixa de levar até si — também em "
      u"mensagens antigas ou em impressões. As suas conversas e contactos ficam como estão."}},
    {u"Link erneuern",
     {u"Renew link", u"Link vernieuwen", u"Renouveler le lien", u"Renovar enlace", u"Rinnova link",
      u"Renovar ligação"}},
    {u"Dein Link ist erneuert. Teile ab jetzt den neuen.",
     {u"Your link has been renewed. Share the new one from now on.", u"Je link is vernieuwd. Deel vanaf nu de nieuwe.",
      u"Ton lien est renouvelé. Partage désormais le nouveau.",
      u"Tu enlace se ha renovado. A partir de ahora comparte el nuevo.",
      u"Il tuo link è stato rinnovato. D’ora in poi condividi quello nuovo.",
      u"A sua ligação foi renovada. A partir de agora partilhe a nova."}},
    {u"Das Erneuern hat gerade nicht geklappt. Bitte versuche es noch einmal.",
     {u"Renewing did not work just now. Please try again.", u"Vernieuwen is net niet gelukt. Probeer het opnieuw.",
      u"Le renouvellement n’a pas fonctionné. Réessaie, s’il te plaît.",
      u"La renovación no ha funcionado. Inténtalo de nuevo.", u"Il rinnovo non è riuscito. Riprova.",
      u"A renovação não resultou. Tente novamente."}},
    {u"Aktuelles Passwort",
     {u"Current password", u"Huidig wachtwoord", u"Mot de passe actuel", u"Contraseña actual", u"Password attuale",
      u"Palavra-passe atual"}},
    {u"Neues Passwort",
     {u"New password", u"Nieuw wachtwoord", u"Nouveau mot de passe", u"Nueva contraseña", u"Nuova password",
      u"Nova palavra-passe"}},
    {u"Mind. 8 Zeichen, mit Groß-, Kleinbuchstabe und Ziffer",
     {u"At least 8 characters, with a capital, a small letter and a digit",
      u"Min. 8 tekens, met hoofdletter, kleine letter en cijfer",
      u"Au moins 8 caractères, avec majuscule, minuscule et chiffre",
      u"Mín. 8 caracteres, con mayúscula, minúscula y número", u"Almeno 8 caratteri, con maiuscola, minuscola e cifra",
      u"Mín. 8 caracteres, com maiúscula, minúscula e algarismo"}},
    {u"Neues Passwort bestätigen",
     {u"Confirm new password", u"Nieuw wachtwoord bevestigen", u"Confirmer le nouveau mot de passe",
      u"Confirmar nueva contraseña", u"Conferma nuova password", u"Confirmar nova palavra-passe"}},
    {u"Speichern", {u"Save", u"Opslaan", u"Enregistrer", u"Guardar", u"Salva", u"Guardar"}},
    {u"Passwort geändert",
     {u"Password changed", u"Wachtwoord gewijzigd", u"Mot de passe modifié", u"Contraseña cambiada",
      u"Password modificata", u"Palavra-passe alterada"}},
    {u"Passwortänderung fehlgeschlagen",
     {u"Password change failed", u"Wachtwoord wijzigen mislukt", u"Échec du changement de mot de passe",
      u"Error al cambiar la contraseña", u"Modifica della password non riuscita", u"Falha ao alterar a palavra-passe"}},
};

const FeatureMap kSpaceRailTexts = {
    {u"Benachrichtigungen einschalten",
     {u"Turn notifications on", u"Meldingen inschakelen", u"Activer les notifications", u"Activar notificaciones",
      u"Attiva le notifiche", u"Ativar notificações"}},
    {u"Benachrichtigungen ausschalten",
     {u"Turn notifications off", u"Meldingen uitschakelen", u"Désactiver les notifications",
      u"Desactivar notificaciones", u"Disattiva le notifiche", u"Desativar notificações"}},
    {u"Jede Nachricht in diesem Space meldet sich.",
     {u"Every message in this space notifies you.", u"Elk bericht in deze space geeft een melding.",
      u"Chaque message de cet espace te notifie.", u"Cada mensaje de este espacio te avisa.",
      u"Ogni messaggio in questo spazio ti avvisa.", u"Cada mensagem neste espaço notifica-o."}},
    {u"Neues zeigt nur noch ein Punkt in der App.",
     {u"New messages only show as a dot in the app.", u"Nieuwe berichten tonen alleen nog een punt in de app.",
      u"Les nouveautés ne s’affichent plus que par un point dans l’app.",
      u"Lo nuevo solo se muestra con un punto en la app.", u"Le novità compaiono solo come un punto nell’app.",
      u"As novidades só aparecem como um ponto na app."}},
    {u"Nicht alle Kanäle konnten umgestellt werden. Bitte versuche es noch einmal.",
     {u"Not all channels could be switched. Please try again.",
      u"Niet alle kanalen konden worden omgezet. Probeer het nog eens.",
      u"Tous les canaux n’ont pas pu être modifiés. Réessaie.",
      u"No se pudieron cambiar todos los canales. Inténtalo de nuevo.",
      u"Non è stato possibile modificare tutti i canali. Riprova.",
      u"Não foi possível alterar todos os canais. Tente novamente."}},
    {u"Wähle links einen Space aus",
     {u"Choose a space on the left", u"Kies links een space", u"Choisis un espace à gauche",
      u"Elige un espacio a la izquierda", u"Scegli uno spazio a sinistra", u"Escolha um espaço à esquerda"}},
    {u"Reihenfolge gespeichert",
     {u"Order saved", u"Volgorde opgeslagen", u"Ordre enregistré", u"Orden guardado", u"Ordine salvato",
      u"Ordem guardada"}},
    {u"Kein Space geöffnet",
     {u"No space is open", u"Geen space geopend", u"Aucun espace ouvert", u"Ningún espacio abierto",
      u"Nessuno spazio aperto", u"Nenhum espaço aberto"}},
};

// The reception state of background notifications: the settings card and the banner.
const FeatureMap kReceptionTexts = {
    {u"Der Empfang wurde von deinem Gerät beendet",
     {u"Your device stopped the reception", u"Je apparaat heeft de ontvangst beëindigd",
      u"Ton appareil a arrêté la réception", u"Tu dispositivo ha detenido la recepción",
      u"Il tuo dispositivo ha interrotto la ricezione", u"O seu dispositivo interrompeu a receção"}},
    {u"Manche Hersteller stoppen Hintergrunddienste, um Akku zu sparen. Nachrichten kommen weiterhin an — nur die "
     u"Benachrichtigung bleibt aus, bis du die App öffnest.",
     {u"Some manufacturers stop background services to save battery. Messages still arrive — only the notification "
      u"stays away until you open the app.",
      u"Sommige fabrikanten stoppen achtergronddiensten om de accu te sparen. Berichten komen nog steeds aan — alleen "
      u"de melding blijft uit tot je de app opent.",
      u"Certains fabricants arrêtent les services en arrière-plan pour économiser la batterie. Les messages arrivent "
      u"toujours — seule la notification reste absente jusqu’à ce que tu ouvres l’application.",
      u"Algunos fabricantes detienen los servicios en segundo plano para ahorrar batería. Los mensajes siguen "
      u"llegando — solo falta la notificación hasta que abras la app.",
      u"Alcuni produttori interrompono i servizi in background per risparmiare batteria. I messaggi continuano ad "
      u"arrivare — manca solo la notifica finché non apri l’app.",
      u"Alguns fabricantes param os serviços em segundo plano para poupar bateria. As mensagens continuam a chegar — "
      u"só a notificação fica em falta até abrir a app."}},
    {u"Empfang erneut starten",
     {u"Restart reception", u"Ontvangst opnieuw starten", u"Relancer la réception", u"Reiniciar la recepción",
      u"Riavvia la ricezione", u"Reiniciar a receção"}},
    {u"Akku-Einstellungen öffnen",
     {u"Open battery settings", u"Accu-instellingen openen", u"Ouvrir les paramètres de batterie",
      u"Abrir ajustes de batería", u"Apri impostazioni batteria", u"Abrir definições de bateria"}},
    {u"Der Empfang läuft, meldet sich aber nicht mehr",
     {u"Reception is running but no longer reports", u"De ontvangst loopt, maar meldt zich niet meer",
      u"La réception fonctionne mais ne répond plus", u"La recepción funciona, pero ya no responde",
      u"La ricezione è attiva ma non risponde più", u"A receção está ativa, mas já não responde"}},
    {u"Dein Gerät hat den Dienst vermutlich eingefroren. Eine Ausnahme von der Akku-Optimierung hilft dagegen.",
     {u"Your device has probably frozen the service. An exception from battery optimisation helps.",
      u"Je apparaat heeft de dienst waarschijnlijk bevroren. Een uitzondering op de accu-optimalisatie helpt.",
      u"Ton appareil a probablement gelé le service. Une exception à l’optimisation de la batterie aide.",
      u"Es probable que tu dispositivo haya congelado el servicio. Una excepción en la optimización de batería ayuda.",
      u"Probabilmente il dispositivo ha congelato il servizio. Un’eccezione all’ottimizzazione della batteria aiuta.",
      u"O seu dispositivo provavelmente congelou o serviço. Uma exceção à otimização da bateria ajuda."}},
    {u"Meldungen werden gerade nicht zugestellt",
     {u"Notifications are not being delivered right now", u"Meldingen worden momenteel niet bezorgd",
      u"Les notifications ne sont pas distribuées pour le moment", u"Las notificaciones no se entregan ahora mismo",
      u"Le notifiche non vengono recapitate al momento", u"As notificações não estão a ser entregues de momento"}},
    {u"Der Abruf wurde vom Server abgelehnt. Nachrichten kommen weiterhin an — nur die Benachrichtigung bleibt aus. "
     u"An deinem Gerät liegt es nicht.",
     {u"The server refused the request. Messages still arrive — only the notification stays away. It is not your "
      u"device.",
      u"De server heeft het ophalen geweigerd. Berichten komen nog steeds aan — alleen de melding blijft uit. Het ligt "
      u"niet aan je apparaat.",
      u"Le serveur a refusé la récupération. Les messages arrivent toujours — seule la notification reste absente. Ton "
      u"appareil n’y est pour rien.",
      u"El servidor rechazó la consulta. Los mensajes siguen llegando — solo falta la notificación. No es culpa de tu "
      u"dispositivo.",
      u"Il server ha rifiutato la richiesta. I messaggi continuano ad arrivare — manca solo la notifica. Non dipende "
      u"dal tuo dispositivo.",
      u"O servidor recusou o pedido. As mensagens continuam a chegar — só a notificação fica em falta. Não é do seu "
      u"dispositivo."}},
    {u"Benachrichtigungen sind für diese App ausgeschaltet",
     {u"Notifications are turned off for this app", u"Meldingen zijn uitgeschakeld voor deze app",
      u"Les notifications sont désactivées pour cette application",
      u"Las notificaciones están desactivadas para esta app", u"Le notifiche sono disattivate per questa app",
      u"As notificações estão desativadas para esta app"}},
    {u"Android zeigt nichts an, solange die Erlaubnis fehlt. Nachrichten kommen weiterhin an — du siehst sie, wenn du "
     u"die App öffnest.",
     {u"Android shows nothing while the permission is missing. Messages still arrive — you see them when you open the "
      u"app.",
      u"Android toont niets zolang de toestemming ontbreekt. Berichten komen nog steeds aan — je ziet ze wanneer je de "
      u"app opent.",
      u"Android n’affiche rien tant que l’autorisation manque. Les messages arrivent toujours — tu les vois en ouvrant "
      u"l’application.",
      u"Android no muestra nada mientras falte el permiso. Los mensajes siguen llegando — los verás al abrir la app.",
      u"Android non mostra nulla finché manca l’autorizzazione. I messaggi continuano ad arrivare — li vedi "
      u"quando apri l’app.",
      u"O Android não mostra nada enquanto faltar a permissão. As mensagens continuam a chegar — vê-las-á ao abrir a "
      u"app."}},
    {u"In den Einstellungen einschalten",
     {u"Turn on in settings", u"Inschakelen in de instellingen", u"Activer dans les paramètres",
      u"Activar en los ajustes", u"Attiva nelle impostazioni", u"Ativar nas definições"}},
    {u"Benachrichtigungen sind für diese App ausgeschaltet — tippen zum Einschalten",
     {u"Notifications are turned off for this app — tap to turn on",
      u"Meldingen zijn uitgeschakeld voor deze app — tik om in te schakelen",
      u"Les notifications sont désactivées pour cette application — touche pour les activer",
      u"Las notificaciones están desactivadas para esta app — toca para activarlas",
      u"Le notifiche sono disattivate per questa app — tocca per attivarle",
      u"As notificações estão desativadas para esta app — toque para ativar"}},
    {u"Benachrichtigungen kommen gerade nicht an",
     {u"Notifications are not arriving right now", u"Meldingen komen momenteel niet aan",
      u"Les notifications n’arrivent pas pour le moment", u"Las notificaciones no llegan ahora mismo",
      u"Le notifiche non arrivano al momento", u"As notificações não estão a chegar de momento"}},
};

// The one board list screen and its place dialog; each board family's own rows come from its
// folder through its registration.
const FeatureMap kBoardListTexts = {
    {u"Neues Brett",
     {u"New board", u"Nieuw bord", u"Nouveau tableau", u"Nuevo tablero", u"Nuova bacheca", u"Novo quadro"}},
    {u"z. B. Kundenprojekte, Reha-Patienten",
     {u"e.g. Client projects, rehab patients", u"bijv. Klantprojecten, revalidatiepatiënten",
      u"p. ex. Projets clients, patients en rééducation", u"p. ej. Proyectos de clientes, pacientes de rehabilitación",
      u"ad es. Progetti clienti, pazienti in riabilitazione", u"p. ex. Projetos de clientes, doentes de reabilitação"}},
    {u"Liste umbenennen",
     {u"Rename list", u"Lijst hernoemen", u"Renommer la liste", u"Renombrar lista", u"Rinomina elenco",
      u"Mudar o nome da lista"}},
    {u"„{kanal}\" ist kein geschützter Bereich",
     {u"“{kanal}” is not a protected area", u"„{kanal}” is geen beschermd gebied",
      u"« {kanal} » n’est pas une zone protégée", u"«{kanal}» no es un área protegida",
      u"«{kanal}» non è un’area protetta", u"«{kanal}» não é uma área protegida"}},
    {u"Trotzdem anlegen",
     {u"Create anyway", u"Toch aanmaken", u"Créer quand même", u"Crear de todos modos", u"Crea comunque",
      u"Criar mesmo assim"}},
    {u"Firmenkopf",
     {u"Company header", u"Bedrijfskop", u"En-tête de l’entreprise", u"Encabezado de empresa",
      u"Intestazione aziendale", u"Cabeçalho da empresa"}},
    {u"Brett bearbeiten",
     {u"Edit board", u"Bord bewerken", u"Modifier le tableau", u"Editar tablero", u"Modifica bacheca",
      u"Editar quadro"}},
    {u"Woher kommen die Rechnungen?",
     {u"Where do the invoices come from?", u"Waar komen de facturen vandaan?", u"D’où viennent les factures ?",
      u"¿De dónde vienen las facturas?", u"Da dove arrivano le fatture?", u"De onde vêm as faturas?"}},
    {u"Diesem Kanal beitreten?",
     {u"Join this channel?", u"Lid worden van dit kanaal?", u"Rejoindre ce canal ?", u"¿Unirte a este canal?",
      u"Entrare in questo canale?", u"Entrar neste canal?"}},
    {u"Umbenennen", {u"Rename", u"Hernoemen", u"Renommer", u"Renombrar", u"Rinomina", u"Mudar o nome"}},
    {u"Firma", {u"Company", u"Bedrijf", u"Entreprise", u"Empresa", u"Azienda", u"Empresa"}},
    {u"Anschrift", {u"Address", u"Adres", u"Adresse", u"Dirección", u"Indirizzo", u"Morada"}},
    {u"Zusatz", {u"Addition", u"Toevoeging", u"Complément", u"Complemento", u"Aggiunta", u"Complemento"}},
    {u"Mehrwertsteuer in Prozent",
     {u"VAT in percent", u"Btw in procent", u"TVA en pourcentage", u"IVA en porcentaje", u"IVA in percentuale",
      u"IVA em percentagem"}},
    {u"Bedingungen über der Unterschrift",
     {u"Terms above the signature", u"Voorwaarden boven de handtekening", u"Conditions au-dessus de la signature",
      u"Condiciones sobre la firma", u"Condizioni sopra la firma", u"Condições acima da assinatura"}},
    {u"Eine Mappe je …",
     {u"One folder per …", u"Eén map per …", u"Un dossier par …", u"Una carpeta por …", u"Una cartella per …",
      u"Uma pasta por …"}},
    {u"Projekt", {u"Project", u"Project", u"Projet", u"Proyecto", u"Progetto", u"Projeto"}},
    {u"Kunde", {u"Client", u"Klant", u"Client", u"Cliente", u"Cliente", u"Cliente"}},
    {u"Patient", {u"Patient", u"Patiënt", u"Patient", u"Paciente", u"Paziente", u"Doente"}},
    {u"Klient", {u"Client (care)", u"Cliënt", u"Bénéficiaire", u"Usuario", u"Assistito", u"Utente"}},
    {u"Wer den Kanal liest, sieht alle Mappen mit Namen. Für Personen gehört das Brett in einen eigenen Kanal, am "
     u"besten im geschützten Bereich.",
     {u"Whoever reads the channel sees all folders with their names. For people the board belongs in a channel of its "
      u"own, ideally in the protected area.",
      u"Wie het kanaal leest, ziet alle mappen met namen. Voor personen hoort het bord in een eigen kanaal, het liefst "
      u"in het beschermde gebied.",
      u"Qui lit le canal voit tous les dossiers avec leurs noms. Pour des personnes, le tableau va dans un canal à "
      u"part, de préférence dans la zone protégée.",
      u"Quien lee el canal ve todas las carpetas con sus nombres. Para personas, el tablero va en un canal propio, "
      u"mejor en el área protegida.",
      u"Chi legge il canale vede tutte le cartelle con i nomi. Per le persone la bacheca va in un canale a sé, meglio "
      u"nell’area protetta.",
      u"Quem lê o canal vê todas as pastas com os nomes. Para pessoas, o quadro fica num canal próprio, de preferência "
      u"na área protegida."}},
    {u"In diesem Space gibt es weder Kanäle noch Bereiche, an die sich etwas hängen liesse.",
     {u"This space has neither channels nor areas to attach anything to.",
      u"Deze space heeft geen kanalen of gebieden om iets aan te hangen.",
      u"Cet espace n’a ni canaux ni zones auxquels rattacher quelque chose.",
      u"Este espacio no tiene canales ni áreas a los que asignar nada.",
      u"Questo spazio non ha canali né aree a cui collegare qualcosa.",
      u"Este espaço não tem canais nem áreas a que associar algo."}},
    {u"hängt hier", {u"is here", u"hangt hier", u"est ici", u"está aquí", u"è qui", u"está aqui"}},
    {u"ganzer Bereich",
     {u"whole area", u"heel gebied", u"zone entière", u"área completa", u"intera area", u"área inteira"}},
    {u"nur als Gliederung",
     {u"outline only", u"alleen als indeling", u"structure seulement", u"solo como estructura", u"solo come struttura",
      u"só como estrutura"}},
};

// Links to a person: the question before a new chat, and a link that could not be followed.
const FeatureMap kDeepLinkTexts = {
    {u"Neuen Chat beginnen?",
     {u"Start a new chat?", u"Nieuwe chat beginnen?", u"Commencer une nouvelle discussion ?",
      u"¿Iniciar un chat nuevo?", u"Iniziare una nuova chat?", u"Iniciar uma nova conversa?"}},
    {u"Möchtest du einen Chat mit „{name}“ beginnen?",
     {u"Do you want to start a chat with “{name}”?", u"Wil je een chat met ‘{name}’ beginnen?",
      u"Veux-tu commencer une discussion avec « {name} » ?", u"¿Quieres iniciar un chat con «{name}»?",
      u"Vuoi iniziare una chat con «{name}»?", u"Queres iniciar uma conversa com «{name}»?"}},
    {u"Chat beginnen",
     {u"Start chat", u"Chat beginnen", u"Commencer la discussion", u"Iniciar chat", u"Inizia chat",
      u"Iniciar conversa"}},
    {u"Das hat nicht geklappt. Bitte die Person um ihren aktuellen Kontaktlink oder QR-Code.",
     {u"That didn’t work. Please ask the person for their current contact link or QR code.",
      u"Dat is niet gelukt. Vraag de persoon om de actuele contactlink of QR-code.",
      u"Cela n’a pas fonctionné. Demande à la personne son lien de contact ou son code QR actuel.",
      u"No ha funcionado. Pide a la persona su enlace de contacto o código QR actual.",
      u"Non ha funzionato. Chiedi alla persona il suo link di contatto o codice QR attuale.",
      u"Não resultou. Peça à pessoa o link de contacto ou código QR atual."}},
};

// The main settings screen and its text size sheet.
const FeatureMap kSettingsScreenTexts = {
    {u"Schriftgröße",
     {u"Text size", u"Tekstgrootte", u"Taille du texte", u"Tamaño del texto", u"Dimensione del testo",
      u"Tamanho do texto"}},
    {u"Konto & Sicherheit",
     {u"Account & security", u"Account & beveiliging", u"Compte et sécurité", u"Cuenta y seguridad",
      u"Account e sicurezza", u"Conta e segurança"}},
    {u"Benachrichtigungen",
     {u"Notifications", u"Meldingen", u"Notifications", u"Notificaciones", u"Notifiche", u"Notificações"}},
    {u"Nach Updates suchen",
     {u"Check for updates", u"Naar updates zoeken", u"Rechercher des mises à jour", u"Buscar actualizaciones",
      u"Cerca aggiornamenti", u"Procurar atualizações"}},
    {u"Du hast die neueste Fassung.",
     {u"You have the latest version.", u"Je hebt de nieuwste versie.", u"Tu as la version la plus récente.",
      u"Tienes la versión más reciente.", u"Hai la versione più recente.", u"Tens a versão mais recente."}},
    {u"Vorhanden, aber auf diesem Gerät nicht aufgeschlossen — dieses Gerät gilt als unbestätigt",
     {u"Present, but not unlocked on this device — this device counts as unverified",
      u"Aanwezig, maar op dit apparaat niet ontgrendeld — dit apparaat geldt als niet bevestigd",
      u"Présente, mais pas déverrouillée sur cet appareil — cet appareil est considéré comme non vérifié",
      u"Existe, pero no está desbloqueada en este dispositivo — este dispositivo se considera no verificado",
      u"Presente, ma non sbloccato su questo dispositivo — questo dispositivo è considerato non verificato",
      u"Existe, mas não está desbloqueada neste dispositivo — este dispositivo é considerado não verificado"}},
    {u"So sieht dein Text aus.",
     {u"This is how your text looks.", u"Zo ziet je tekst eruit.", u"Voici à quoi ressemble ton texte.",
      u"Así se ve tu texto.", u"Ecco come appare il tuo testo.", u"É assim que o teu texto fica."}},
    {u"Kleinere Zeilen wie Zeitstempel skalieren mit.",
     {u"Smaller lines such as time stamps scale along.", u"Kleinere regels zoals tijdstempels schalen mee.",
      u"Les lignes plus petites comme les horodatages suivent aussi.",
      u"Las líneas más pequeñas, como las marcas de tiempo, también se escalan.",
      u"Anche le righe più piccole come gli orari si adattano.",
      u"Linhas mais pequenas, como as horas, também acompanham."}},
    {u"Bitte bestätige deine Identität",
     {u"Please confirm your identity", u"Bevestig je identiteit", u"Merci de confirmer ton identité",
      u"Confirma tu identidad", u"Conferma la tua identità", u"Confirma a tua identidade"}},
};

// The debug protocol and the licence pages.
const FeatureMap kAboutTexts = {
    {u"Debug-Protokoll",
     {u"Debug log", u"Debuglogboek", u"Journal de débogage", u"Registro de depuración", u"Registro di debug",
      u"Registo de depuração"}},
    {u"Stand", {u"Status", u"Stand", u"État", u"Estado", u"Stato", u"Estado"}},
    {u"Was läuft womit",
     {u"What runs on which path", u"Wat loopt via welke weg", u"Ce qui passe par quelle voie", u"Qué va por qué vía",
      u"Cosa passa per quale via", u"O que passa por qual via"}},
    {u"Die letzten Zeilen (neueste zuerst)",
     {u"The latest lines (newest first)", u"De laatste regels (nieuwste eerst)",
      u"Les dernières lignes (les plus récentes d’abord)", u"Las últimas líneas (las más recientes primero)",
      u"Le ultime righe (le più recenti prima)", u"As últimas linhas (as mais recentes primeiro)"}},
    {u"(noch nichts aufgezeichnet)",
     {u"(nothing recorded yet)", u"(nog niets vastgelegd)", u"(rien d’enregistré pour l’instant)",
      u"(aún no se ha registrado nada)", u"(ancora nulla registrato)", u"(ainda nada registado)"}},
    {u"(leer)", {u"(empty)", u"(leeg)", u"(vide)", u"(vacío)", u"(vuoto)", u"(vazio)"}},
    {u"Leeren", {u"Clear", u"Leegmaken", u"Vider", u"Vaciar", u"Svuota", u"Limpar"}},
    {u"Protokoll kopiert",
     {u"Log copied", u"Logboek gekopieerd", u"Journal copié", u"Registro copiado", u"Registro copiato",
      u"Registo copiado"}},
    {u"Nativ-Unterbau",
     {u"Native foundation", u"Native basis", u"Socle natif", u"Base nativa", u"Base nativa", u"Base nativa"}},
    {u"Die Liste konnte nicht geladen werden: {grund}",
     {u"The list could not be loaded: {grund}", u"De lijst kon niet worden geladen: {grund}",
      u"La liste n’a pas pu être chargée : {grund}", u"No se pudo cargar la lista: {grund}",
      u"Impossibile caricare l’elenco: {grund}", u"Não foi possível carregar a lista: {grund}"}},
};

// The privacy screen's rows that go through the table.
const FeatureMap kPrivacyTexts = {
    {u"Space-Einladungen nur von Kontakten",
     {u"Space invitations only from contacts", u"Space-uitnodigingen alleen van contacten",
      u"Invitations aux espaces uniquement de mes contacts", u"Invitaciones a espacios solo de contactos",
      u"Inviti agli spazi solo dai contatti", u"Convites para espaços só de contactos"}},
    {u"Lädt dich jemand in einen Space ein, der nicht in deiner Kontaktliste steht, wird die Einladung still "
     u"verworfen — der Absender erfährt nichts davon. Über einen Einladungslink, den du selbst öffnest, kommst du "
     u"weiterhin überall hinein.",
     {u"If someone who is not in your contact list invites you to a space, the invitation is silently dropped — the "
      u"sender learns nothing of it. Through an invitation link you open yourself, you can still get in anywhere.",
      u"Nodigt iemand die niet in je contactenlijst staat je uit voor een space, dan wordt de uitnodiging stil "
      u"genegeerd — de afzender merkt er niets van. Via een uitnodigingslink die je zelf opent, kom je nog steeds "
      u"overal binnen.",
      u"Si quelqu’un qui n’est pas dans ta liste de contacts t’invite dans un espace, l’invitation est ignorée en "
      u"silence — l’expéditeur n’en sait rien. Avec un lien d’invitation que tu ouvres toi-même, tu peux toujours "
      u"entrer partout.",
      u"Si alguien que no está en tu lista de contactos te invita a un espacio, la invitación se descarta en "
      u"silencio — el remitente no se entera. Con un enlace de invitación que abras tú mismo, sigues pudiendo entrar "
      u"en cualquier sitio.",
      u"Se qualcuno che non è nella tua lista contatti ti invita in uno spazio, l’invito viene scartato in silenzio "
      u"— il mittente non ne sa nulla. Con un link d’invito che apri tu stesso puoi comunque entrare ovunque.",
      u"Se alguém que não está na sua lista de contactos o convidar para um espaço, o convite é descartado em "
      u"silêncio — o remetente não fica a saber. Através de um link de convite que abra você mesmo, continua a poder "
      u"entrar em qualquer lado."}},
    {u"Linkvorschau erzeugen",
     {u"Create link previews", u"Linkvoorbeelden maken", u"Créer des aperçus de liens",
      u"Crear vistas previas de enlaces", u"Crea anteprime dei link", u"Criar pré-visualizações de links"}},
    {u"Wenn du einen Link schreibst, ruft dein Gerät die Seite einmal ab und legt Titel und Bild in die Nachricht. "
     u"Wer sie liest, ruft nichts ab. Vor dem Senden kannst du die Vorschau wegnehmen.",
     {u"When you write a link, your device fetches the page once and puts its title and picture into the message. "
      u"Whoever reads it fetches nothing. Before sending you can remove the preview.",
      u"Als je een link schrijft, haalt je apparaat de pagina één keer op en zet titel en afbeelding in het bericht. "
      u"Wie het leest, haalt niets op. Voor het verzenden kun je het voorbeeld weghalen.",
      u"Quand tu écris un lien, ton appareil récupère la page une fois et met le titre et l’image dans le message. "
      u"Qui le lit ne récupère rien. Avant l’envoi, tu peux retirer l’aperçu.",
      u"Cuando escribes un enlace, tu dispositivo descarga la página una vez y pone el título y la imagen en el "
      u"mensaje. Quien lo lee no descarga nada. Antes de enviar puedes quitar la vista previa.",
      u"Quando scrivi un link, il tuo dispositivo scarica la pagina una volta e mette titolo e immagine nel "
      u"messaggio. Chi lo legge non scarica nulla. Prima dell’invio puoi togliere l’anteprima.",
      u"Quando escreve um link, o seu dispositivo obtém a página uma vez e coloca o título e a imagem na mensagem. "
      u"Quem a lê não obtém nada. Antes de enviar pode retirar a pré-visualização."}},
};

const std::initializer_list<const FeatureMap*> kFeatureMaps = {
    &kStartTexts,         &kCalendarTexts,   &kCommonTexts,         &kPlanningTexts,     &kGameAndListTexts,
    &kShellTexts,         &kSignInTexts,     &kSignUpTexts,         &kInviteTexts,       &kAvatarTexts,
    &kContactTexts,       &kChatInfoTexts,   &kHomeTexts,           &kChatTextTexts,     &kChatIndicatorTexts,
    &kBubbleTexts,        &kChatScreenTexts, &kRecoveryCodeTexts,   &kRequestInboxTexts, &kSignOutTexts,
    &kPluginTexts,        &kUmzugTexts,      &kComposerHelperTexts, &kKeyBackupTexts,    &kSpaceRailTexts,
    &kProfileActionTexts, &kReceptionTexts,  &kBoardListTexts,      &kDeepLinkTexts,     &kSettingsScreenTexts,
    &kAboutTexts,         &kPrivacyTexts};

void insertBlock(QHash<QString, TranslationRow>& table, TranslationBlock block) {
  for (const Entry& entry : block) {
    TranslationRow row;
    for (std::size_t i = 0; i < row.size(); ++i) row.at(i) = QString::fromUtf16(entry.row.at(i));
    table.insert(QString::fromUtf16(entry.key), row);
  }
}

QHash<QString, TranslationRow> buildTable() {
  QHash<QString, TranslationRow> table;
  for (const FeatureMap* map : kFeatureMaps) insertBlock(table, *map);
  return table;
}

QHash<QString, TranslationRow>& table() {
  static QHash<QString, TranslationRow> built = buildTable();
  return built;
}

}  // namespace

const QHash<QString, TranslationRow>& translationTable() { return table(); }

void addTranslations(TranslationBlock block) { insertBlock(table(), block); }

int translationColumn(const QString& code) {
  for (std::size_t i = 0; i < kTranslationCodes.size(); ++i) {
    if (code == QLatin1String(kTranslationCodes.at(i))) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace diz::ui
