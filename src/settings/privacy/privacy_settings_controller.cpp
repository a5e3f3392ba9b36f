/*
 * Builds the rows of the privacy screen from a copy of the stored switches and carries out what
 * the user changes there. Reading and writing go through the functions in Parts, which install()
 * sets for the whole app and a controller copies when it is made. start() loads what needs waiting
 * for and ends in refresh(), which fills m_switches and m_learnedWords again and emits changed().
 * toggle() sends a row's key to one of three coroutines, because link previews and the online
 * status need more than a plain write. After a wait the coroutines check the lifetime guard before
 * going on with members.
 */
#include "privacy_settings_controller.h"

#include "backend/base/detached_task.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QScopeGuard>

#include <array>
#include <utility>

namespace diz::settings {

namespace {

// One set of functions for the whole process, created empty at the first call. Being a local
// static, it exists whenever install() or a constructor first asks for it, whatever the order in
// which other globals are set up.
PrivacySettingsController::Parts& installedParts() {
  static PrivacySettingsController::Parts parts;
  return parts;
}

// The order is German, English, Dutch, French, Spanish, Italian, Portuguese. A shorter list
// compiles too and leaves null pointers for the languages at the end.
QString pick(const std::array<const char16_t*, 7>& texts) {
  return ui::I18n::pickLocalized(ui::I18n::languageMap(texts));
}

// For texts that are written here in German alone: the German text itself is the key of the
// lookup, so changing a word of it also changes the key.
QString translated(const char16_t* german) { return ui::I18n::translate(QString::fromUtf16(german)); }

// A switch row before it becomes a QVariantMap. The key comes back from QML in toggle(), so it has
// to match the names tested there or in switchOfKey(); a key known to neither makes a switch that
// does nothing.
struct Row {
  const char* key;
  QString title;
  QString line;
  bool on;
};

}  // namespace

PrivacySettingsController::PrivacySettingsController(QObject* parent)
    : PrivacySettingsController(installedParts(), parent) {}

PrivacySettingsController::PrivacySettingsController(Parts parts, QObject* parent)
    : QObject(parent), m_parts(std::move(parts)) {
  // The first values are read right here, so the rows are filled before start() has run. A
  // function that is not set leaves its member at the default.
  if (m_parts.read) m_switches = m_parts.read();
  if (m_parts.learnedWordCount) m_learnedWords = m_parts.learnedWordCount();
  // Comes after the first reading; from then on a reported change of the settings reads everything
  // again through refresh().
  if (m_parts.follow) m_follow = m_parts.follow(this, [this] { refresh(); });
}

// The followed callback captures this, so the connection is cut before the members go.
PrivacySettingsController::~PrivacySettingsController() { QObject::disconnect(m_follow); }

// Takes effect for controllers made afterwards; one that already exists goes on with the copy it
// took in its constructor.
void PrivacySettingsController::install(Parts parts) { installedParts() = std::move(parts); }

void PrivacySettingsController::uninstall() { installedParts() = Parts{}; }

// Reads both values before the one signal, so QML never sees new switches beside an old word
// count. m_linkPreviews is left alone: it does not come from m_parts.read but is set in runStart()
// and changeLinkPreviews().
void PrivacySettingsController::refresh() {
  if (m_parts.read) m_switches = m_parts.read();
  if (m_parts.learnedWordCount) m_learnedWords = m_parts.learnedWordCount();
  emit changed();
}

QString PrivacySettingsController::title() const {
  return pick({u"Privatsphäre", u"Privacy", u"Privacy", u"Confidentialité", u"Privacidad", u"Privacy", u"Privacidade"});
}

// The phrases begin with a space because the number is put directly before them: 12 gives "12
// words learned" in English.
QString PrivacySettingsController::learnedWordsText(int count) {
  return QString::number(count) + pick({u" Wörter gelernt", u" words learned", u" woorden geleerd", u" mots appris",
                                        u" palabras aprendidas", u" parole apprese", u" palavras aprendidas"});
}

QString PrivacySettingsController::wordsDeletedText() {
  return pick({u"Gelernte Wörter gelöscht", u"Learned words deleted", u"Geleerde woorden gewist",
               u"Mots appris supprimés", u"Palabras aprendidas borradas", u"Parole apprese eliminate",
               u"Palavras aprendidas apagadas"});
}

// Returns 8, 9 or 10 rows. The eight main ones are always there, "keyboardSuggestions" joins them
// while the in-app keyboard is on, and "deleteLearnedWords" while the suggestions are on as well.
// Since the number of rows hangs on the switches, a change of m_switches has to be followed by
// changed().
QVariantList PrivacySettingsController::rows() const {
  const PrivacySwitches& s = m_switches;
  // The size is fixed by hand: a ninth row needs a higher number, and a number higher than the
  // rows given would add blank rows at the end.
  const std::array<Row, 8> main{{
      {"showOnlineStatus",
       pick({u"Online-Status anzeigen", u"Show online status", u"Onlinestatus tonen", u"Afficher le statut en ligne",
             u"Mostrar estado en línea", u"Mostra stato online", u"Mostrar estado online"}),
       pick({u"Andere können sehen, wann du zuletzt aktiv warst.", u"Others can see when you were last active.",
             u"Anderen kunnen zien wanneer je voor het laatst actief was.",
             u"Les autres peuvent voir quand tu étais actif pour la dernière fois.",
             u"Otros pueden ver cuándo estuviste activo por última vez.",
             u"Gli altri possono vedere quando sei stato attivo l’ultima volta.",
             u"Outros podem ver quando esteve ativo pela última vez."}),
       s.showOnlineStatus},
      {"contactVerifiedOnly",
       pick({u"Nur verifizierte Nutzer dürfen mich kontaktieren", u"Only verified users may contact me",
             u"Alleen geverifieerde gebruikers mogen contact met me opnemen",
             u"Seuls les utilisateurs vérifiés peuvent me contacter",
             u"Solo los usuarios verificados pueden contactarme", u"Solo gli utenti verificati possono contattarmi",
             u"Só utilizadores verificados podem contactar-me"}),
       pick({u"Kontaktanfragen von nicht verifizierten Nutzern werden ausgeblendet. Bestehende Chats bleiben.",
             u"Contact requests from unverified users are hidden. Existing chats stay.",
             u"Contactverzoeken van niet-geverifieerde gebruikers worden verborgen. Bestaande chats blijven.",
             u"Les demandes de contact d’utilisateurs non vérifiés sont masquées. Les discussions existantes restent.",
             u"Las solicitudes de contacto de usuarios no verificados se ocultan. Los chats existentes se mantienen.",
             u"Le richieste di contatto di utenti non verificati vengono nascoste. Le chat esistenti restano.",
             u"Os pedidos de contacto de utilizadores não verificados são ocultados. As conversas existentes "
             u"mantêm-se."}),
       s.contactVerifiedOnly},
      {"spaceInvitesOnlyFromContacts", translated(u"Space-Einladungen nur von Kontakten"),
       translated(
           u"Lädt dich jemand in einen Space ein, der nicht in deiner Kontaktliste steht, wird die Einladung still "
           u"verworfen — der Absender erfährt nichts davon. Über einen Einladungslink, den du selbst öffnest, kommst "
           u"du weiterhin überall hinein."),
       s.spaceInvitesOnlyFromContacts},
      {"sendReadReceipts",
       pick({u"Lesebestätigungen senden", u"Send read receipts", u"Leesbevestigingen verzenden",
             u"Envoyer des confirmations de lecture", u"Enviar confirmaciones de lectura", u"Invia conferme di lettura",
             u"Enviar confirmações de leitura"}),
       pick({u"Andere sehen, wann du ihre Nachrichten gelesen hast.", u"Others see when you have read their messages.",
             u"Anderen zien wanneer je hun berichten hebt gelezen.",
             u"Les autres voient quand tu as lu leurs messages.", u"Otros ven cuándo has leído sus mensajes.",
             u"Gli altri vedono quando hai letto i loro messaggi.", u"Os outros veem quando leu as mensagens deles."}),
       s.sendReadReceipts},
      {"keyboardIncognito",
       pick({u"Inkognito-Tastatur", u"Incognito keyboard", u"Incognitotoetsenbord", u"Clavier incognito",
             u"Teclado de incógnito", u"Tastiera in incognito", u"Teclado anónimo"}),
       pick({u"Die System-Tastatur lernt nichts aus deinen Eingaben — keine Personalisierung, keine Vorschläge, "
             u"keine Autokorrektur.",
             u"The system keyboard learns nothing from your input — no personalization, no suggestions, no "
             u"autocorrect.",
             u"Het systeemtoetsenbord leert niets van je invoer — geen personalisatie, geen suggesties, geen "
             u"autocorrectie.",
             u"Le clavier du système n’apprend rien de ta saisie — pas de personnalisation, pas de suggestions, pas "
             u"de correction automatique.",
             u"El teclado del sistema no aprende nada de lo que escribes — sin personalización, sin sugerencias, sin "
             u"autocorrección.",
             u"La tastiera di sistema non impara nulla da ciò che scrivi — nessuna personalizzazione, nessun "
             u"suggerimento, nessuna correzione automatica.",
             u"O teclado do sistema não aprende nada com o que escreve — sem personalização, sem sugestões, sem "
             u"correção automática."}),
       s.keyboardIncognito},
      {"blockScreenshots",
       pick({u"Screenshots blockieren", u"Block screenshots", u"Screenshots blokkeren", u"Bloquer les captures d’écran",
             u"Bloquear capturas de pantalla", u"Blocca screenshot", u"Bloquear capturas de ecrã"}),
       pick({u"Verhindert Screenshots und Bildschirmaufnahmen in der gesamten App — auch in Chats und Modulen",
             u"Prevents screenshots and screen recordings across the entire app — including chats and modules",
             u"Voorkomt screenshots en schermopnames in de hele app — ook in chats en modules",
             u"Empêche les captures et enregistrements d’écran dans toute l’application — y compris dans les "
             u"discussions et les modules",
             u"Impide capturas y grabaciones de pantalla en toda la app — también en chats y módulos",
             u"Impedisce screenshot e registrazioni dello schermo in tutta l’app — anche in chat e moduli",
             u"Impede capturas e gravações de ecrã em toda a app — também em conversas e módulos"}),
       s.blockScreenshots},
      {"linkPreviews", translated(u"Linkvorschau erzeugen"),
       translated(u"Wenn du einen Link schreibst, ruft dein Gerät die Seite einmal ab und legt Titel und Bild in die "
                  u"Nachricht. Wer sie liest, ruft nichts ab. Vor dem Senden kannst du die Vorschau wegnehmen."),
       m_linkPreviews},
      {"useInAppKeyboard",
       pick({u"In-App-Tastatur", u"In-app keyboard", u"In-app-toetsenbord", u"Clavier intégré", u"Teclado integrado",
             u"Tastiera integrata", u"Teclado integrado"}),
       pick({u"Eigene Tastatur statt der System-Tastatur beim Schreiben von Nachrichten — Tastendrücke verlassen die "
             u"App nie.",
             u"Built-in keyboard instead of the system keyboard when writing messages — keystrokes never leave the "
             u"app.",
             u"Eigen toetsenbord in plaats van het systeemtoetsenbord bij het schrijven van berichten — toetsaanslagen "
             u"verlaten de app nooit.",
             u"Un clavier propre au lieu du clavier du système pour écrire des messages — les frappes ne quittent "
             u"jamais l’application.",
             u"Teclado propio en lugar del teclado del sistema al escribir mensajes — las pulsaciones nunca salen de "
             u"la app.",
             u"Tastiera propria al posto di quella di sistema quando scrivi messaggi — i tasti premuti non lasciano "
             u"mai l’app.",
             u"Teclado próprio em vez do teclado do sistema ao escrever mensagens — as teclas premidas nunca saem da "
             u"app."}),
       s.useInAppKeyboard},
  }};
  QVariantList result;
  // The divider is drawn between the main rows: indexes 0 to 6 have one and index 7 has none. The
  // last row is the in-app keyboard's, so the indented rows that may follow belong to it without a
  // line between. Another row put at the end would break that grouping.
  for (std::size_t i = 0; i < main.size(); ++i) {
    const Row& row = main.at(i);
    result.append(QVariantMap{{QStringLiteral("key"), QString::fromLatin1(row.key)},
                              {QStringLiteral("title"), row.title},
                              {QStringLiteral("line"), row.line},
                              {QStringLiteral("on"), row.on},
                              {QStringLiteral("kind"), QStringLiteral("switch")},
                              {QStringLiteral("indented"), false},
                              {QStringLiteral("divider"), i + 1 < main.size()}});
  }
  // Suggestions come from the in-app keyboard, so with it off their row is left out, whatever the
  // stored value of keyboardSuggestions is.
  if (!s.useInAppKeyboard) return result;
  result.append(QVariantMap{
      {QStringLiteral("key"), QStringLiteral("keyboardSuggestions")},
      {QStringLiteral("title"),
       pick({u"Wortvorschläge", u"Word suggestions", u"Woordsuggesties", u"Suggestions de mots",
             u"Sugerencias de palabras", u"Suggerimenti di parole", u"Sugestões de palavras"})},
      {QStringLiteral("line"),
       pick({u"Die In-App-Tastatur merkt sich deine eigenen Wörter und schlägt sie beim Tippen vor. Alles bleibt "
             u"verschlüsselt auf diesem Gerät — Wörter mit Ziffern werden nie gelernt.",
             u"The in-app keyboard remembers your own words and suggests them as you type. Everything stays "
             u"encrypted on this device — words containing digits are never learned.",
             u"Het in-app-toetsenbord onthoudt je eigen woorden en stelt ze voor tijdens het typen. Alles blijft "
             u"versleuteld op dit apparaat — woorden met cijfers worden nooit geleerd.",
             u"Le clavier intégré retient tes propres mots et te les propose pendant la saisie. Tout reste chiffré "
             u"sur cet appareil — les mots contenant des chiffres ne sont jamais appris.",
             u"El teclado integrado recuerda tus propias palabras y te las sugiere al escribir. Todo queda cifrado en "
             u"este dispositivo — las palabras con dígitos nunca se aprenden.",
             u"La tastiera integrata ricorda le tue parole e te le suggerisce mentre scrivi. Tutto resta cifrato su "
             u"questo dispositivo — le parole con cifre non vengono mai apprese.",
             u"O teclado integrado memoriza as suas próprias palavras e sugere-as enquanto escreve. Tudo fica "
             u"cifrado neste dispositivo — palavras com algarismos nunca são aprendidas."})},
      {QStringLiteral("on"), s.keyboardSuggestions},
      {QStringLiteral("kind"), QStringLiteral("switch")},
      {QStringLiteral("indented"), true},
      {QStringLiteral("divider"), false}});
  // Reached with the keyboard on; with the suggestions off, the row for deleting the words is left
  // out too, even if m_learnedWords is above 0.
  if (!s.keyboardSuggestions) return result;
  // An action, not a switch: "on" is there so that the rows have the same keys. toggle() does
  // nothing for this key; the deletion runs through deleteLearnedWords().
  result.append(QVariantMap{
      {QStringLiteral("key"), QStringLiteral("deleteLearnedWords")},
      {QStringLiteral("title"), pick({u"Gelernte Wörter löschen", u"Delete learned words", u"Geleerde woorden wissen",
                                      u"Supprimer les mots appris", u"Borrar palabras aprendidas",
                                      u"Elimina parole apprese", u"Apagar palavras aprendidas"})},
      {QStringLiteral("line"), learnedWordsText(m_learnedWords)},
      {QStringLiteral("on"), false},
      {QStringLiteral("kind"), QStringLiteral("action")},
      {QStringLiteral("indented"), true},
      {QStringLiteral("divider"), false}});
  return result;
}

// Maps the keys of rows() to the switches that m_parts.set can write. "linkPreviews" is missing
// because it has its own setter, and "deleteLearnedWords" because it is no switch. The comparison
// is exact, including upper and lower case, and an unknown key gives none.
std::optional<PrivacySwitch> PrivacySettingsController::switchOfKey(const QString& key) {
  static const std::array<std::pair<const char*, PrivacySwitch>, 8> keys{{
      {"showOnlineStatus", PrivacySwitch::showOnlineStatus},
      {"contactVerifiedOnly", PrivacySwitch::contactVerifiedOnly},
      {"spaceInvitesOnlyFromContacts", PrivacySwitch::spaceInvitesOnlyFromContacts},
      {"sendReadReceipts", PrivacySwitch::sendReadReceipts},
      {"keyboardIncognito", PrivacySwitch::keyboardIncognito},
      {"blockScreenshots", PrivacySwitch::blockScreenshots},
      {"useInAppKeyboard", PrivacySwitch::useInAppKeyboard},
      {"keyboardSuggestions", PrivacySwitch::keyboardSuggestions},
  }};
  for (const auto& [name, which] : keys) {
    if (key == QLatin1String(name)) return which;
  }
  return std::nullopt;
}

// The queued call is bound to this object, so Qt drops it if the controller is destroyed before
// its turn comes.
void PrivacySettingsController::start() {
  // On a later turn of the event loop: after the screen's first frame.
  QMetaObject::invokeMethod(
      this, [this] { backend::startDetached(runStart()); }, Qt::QueuedConnection);
}

// The steps run one after the other, and a function that is not set is skipped. Each one is copied
// into a local first, so that it lives on in the coroutine's frame if the controller goes while it
// is waiting.
QCoro::Task<void> PrivacySettingsController::runStart() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (const auto enabled = m_parts.linkPreviewsEnabled) {
    const bool on = co_await enabled();
    guard.check();
    m_linkPreviews = on;
    // Announced at once, so the link preview row is right without waiting for the reload and the
    // dictionary.
    emit changed();
  }
  if (const auto reload = m_parts.reload) {
    co_await reload();
    guard.check();
  }
  if (const auto load = m_parts.ensureDictionaryLoaded) {
    co_await load();
    guard.check();
  }
  // Comes last, so that the switches are read after the reload and the words are counted after the
  // dictionary has been loaded.
  refresh();
  emit finished();
}

// The two special keys are tested before the table. "showOnlineStatus" is in the table as well, so
// without its own branch the switch would be stored but the presence never set. An unknown key is
// ignored and no finished() follows.
void PrivacySettingsController::toggle(const QString& key, bool on) {
  if (key == QLatin1String("linkPreviews")) {
    backend::startDetached(changeLinkPreviews(on));
    return;
  }
  if (key == QLatin1String("showOnlineStatus")) {
    backend::startDetached(changeOnlineStatus(on));
    return;
  }
  if (const std::optional<PrivacySwitch> which = switchOfKey(key)) backend::startDetached(runSwitch(*which, on));
}

QCoro::Task<void> PrivacySettingsController::runSwitch(PrivacySwitch which, bool on) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // A failed write reaches the app's handler of uncaught errors; the record and the row stay.
  const auto finish = qScopeGuard([this, alive = m_lifetime.guard()] {
    if (alive.alive()) emit finished();
  });
  // m_switches is not changed here: the row takes its new value when refresh() reads the stored
  // switches again, which a change reported through m_parts.follow brings about.
  if (m_parts.set) co_await m_parts.set(which, on);
  guard.check();
}

// Two steps in a fixed order: the switch is stored first, then the presence is set to match. If
// storing throws, the presence is not touched. If setting the presence throws, the stored switch
// stays and the user is shown the error.
QCoro::Task<void> PrivacySettingsController::changeOnlineStatus(bool on) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Leaves with the coroutine, so finished() comes after a notice() sent further down.
  const auto finish = qScopeGuard([this, alive = m_lifetime.guard()] {
    if (alive.alive()) emit finished();
  });
  if (m_parts.set) co_await m_parts.set(PrivacySwitch::showOnlineStatus, on);
  guard.check();
  const auto setPresence = m_parts.setPresence;
  if (!setPresence) co_return;
  // Keeps the error beyond the catch block, so the guard can be checked before anything is shown.
  std::exception_ptr failure;
  try {
    co_await setPresence(on);
  } catch (const backend::ObjectGone&) {
    // This says that an object has gone, not that the presence failed, so it must not become an
    // error text.
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  if (!failure) co_return;
  const QString text = ui::userErrorText(failure);
  ui::SnackBarHost::instance().show(text, ui::SnackBarHost::Kind::Error);
  // Carries the same text as the snack bar, for listeners on the controller.
  emit notice(text);
}

// Unlike runSwitch(), this changes the row before the write: the value is kept in m_linkPreviews
// itself, and refresh() would not bring it in.
QCoro::Task<void> PrivacySettingsController::changeLinkPreviews(bool on) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_linkPreviews = on;
  emit changed();
  if (const auto set = m_parts.setLinkPreviews) {
    co_await set(on);
    guard.check();
  }
  emit finished();
}

void PrivacySettingsController::deleteLearnedWords() { backend::startDetached(clearLearnedWords()); }

// Waits for the dictionary to be loaded before clearing it, so that the clearing does not meet a
// load still under way. As in runStart(), the functions are copied into locals to last through the
// wait.
QCoro::Task<void> PrivacySettingsController::clearLearnedWords() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (const auto load = m_parts.ensureDictionaryLoaded) {
    co_await load();
    guard.check();
  }
  if (const auto clear = m_parts.clearDictionary) {
    co_await clear();
    guard.check();
  }
  // Reads the word count again after the clearing, so the row is up to date by the time the
  // message appears and finished() is sent.
  refresh();
  ui::SnackBarHost::instance().show(wordsDeletedText());
  emit notice(wordsDeletedText());
  emit finished();
}

}  // namespace diz::settings

#include "moc_privacy_settings_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
