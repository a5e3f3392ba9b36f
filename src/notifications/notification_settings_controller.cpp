/*
 * Backs the notification settings screen: it holds the values shown, takes the user's choices and
 * writes them through a set of replaceable functions, the Parts. A choice passes its checks, then
 * a run method sets the busy flag, awaits the write, reads the state back where needed and emits
 * changed and finished. Levels and preview mode are read at once by reload; the feed and reminder
 * switches need an await and come through readSwitches. Rule changes and the return to the
 * foreground also trigger a reload, but not while a step is running. Coroutines that touch members
 * after an await check a lifetime guard first.
 */
#include "notifications/notification_settings_controller.h"

#include "backend/account_data/account_data_cache.h"
#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "base/diz_error.h"
#include "notifications/account_notifications.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"

#include <QPointer>

#include <array>

namespace diz::notifications {

namespace {

using Texts = std::array<const char16_t*, 7>;

// The seven texts stand in a fixed order: German, English, Dutch, French, Spanish, Italian,
// Portuguese. A text in the wrong place shows up in the wrong language without any error.
QString text(const Texts& byLanguage) { return ui::I18n::pickLocalized(ui::I18n::languageMap(byLanguage)); }

// A first text of null marks a choice without a second line and gives an empty "line". kNoLine,
// whose pointers are all null, is meant for that.
QVariantMap choice(const Texts& title, const Texts& line) {
  return {{QStringLiteral("title"), text(title)}, {QStringLiteral("line"), line[0] ? text(line) : QString()}};
}

constexpr Texts kNoLine{};

// The signed-in account's services, or none.
AccountNotifications* installedServices() {
  // Tested before instance() is used. The services are looked up at each call and not kept, so a
  // controller does not hold on to those of an earlier account.
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return AccountNotifications::find(backend::DizBackend::instance().graph());
}

// The card's restart: the local notification service's step, then the screen drawn again when it
// is still shown (the card asks for the state again itself).
QCoro::Task<void> restartThenReload(std::function<QCoro::Task<void>()> restart,
                                    QPointer<NotificationSettingsController> screen) {
  // Both arguments are taken by value and live in the coroutine frame. The screen may close during
  // the restart; the QPointer is then null and the reload is left out.
  if (restart) co_await restart();
  if (screen) screen->reload();
}

// One function for the whole process. installedParts copies it, so a controller built before
// installForegroundFollow ran keeps the empty one and follows nothing.
NotificationSettingsController::ForegroundFollow& installedForegroundFollow() {
  static NotificationSettingsController::ForegroundFollow follow;
  return follow;
}

// For the writing parts: a read can fall back to a default, but a write without services has to
// fail so that the run methods do not take it for done.
AccountNotifications& requireServices() {
  AccountNotifications* services = installedServices();
  if (!services) throw StateError(QStringLiteral("Benachrichtigungen sind noch nicht bereit"));
  return *services;
}

}  // namespace

NotificationSettingsController::NotificationSettingsController(QObject* parent)
    : NotificationSettingsController(installedParts(), parent) {}

// The reception source copies its functions from m_parts, as parts has been moved from by then.
// This needs m_parts to be declared before m_receptionSource.
NotificationSettingsController::NotificationSettingsController(Parts parts, QObject* parent)
    : QObject(parent), m_parts(std::move(parts)), m_receptionSource(m_parts) {
  ReceptionActions actions;
  // A plain lambda, not a coroutine: it passes copies on to restartThenReload, so the running
  // restart does not depend on the card that holds this lambda.
  actions.restartReception = [restart = m_parts.restartReception, self = QPointer(this)] {
    return restartThenReload(restart, self);
  };
  actions.openBatterySettings = m_parts.openBatterySettings;
  m_reception = new ReceptionCardState(m_receptionSource, std::move(actions), this);
  backend::startDetached(m_reception->refresh());
  if (const auto follow = m_parts.followRules) {
    follow(this, [this] {
      // A running step may change several rules one after the other, and a reload in between would
      // show a half-written state. The level, master and preview steps reload themselves after
      // their write.
      if (!m_busy) reload();
    });
  }
  if (const auto follow = m_parts.followForeground) follow(this, [this] { redraw(); });
  // Fills levels and preview mode before the constructor returns.
  reload();
  backend::startDetached(readSwitches());
}

// Has to run before the controllers that should use it are created.
void NotificationSettingsController::installForegroundFollow(ForegroundFollow follow) {
  installedForegroundFollow() = std::move(follow);
}

void NotificationSettingsController::redraw() {
  // Only the reload waits for a running step to end; the reception card and the two switches are
  // asked again in either case.
  if (!m_busy) reload();
  backend::startDetached(m_reception->refresh());
  backend::startDetached(readSwitches());
}

// The card goes before the source it asks.
NotificationSettingsController::~NotificationSettingsController() { delete m_reception; }

// Copies just the two functions it needs, so later changes to the Parts do not reach it.
NotificationSettingsController::Reception::Reception(const Parts& parts)
    : m_state(parts.receptionState), m_open(parts.openSystemNotificationSettings) {}

QCoro::Task<DizPushZustand> NotificationSettingsController::Reception::state() {
  // The copy lives in the coroutine frame, so the function outlasts the await even if this object
  // does not. Without a function the reception counts as running.
  const auto read = m_state;
  if (!read) co_return DizPushZustand::laeuft;
  const DizPushZustand state = co_await read();
  co_return state;
}

QCoro::Task<void> NotificationSettingsController::Reception::openNotificationSettings() {
  const auto open = m_open;
  if (open) co_await open();
}

// The parts for the installed backend. Reads answer with a default when there are no services:
// default settings, the quiet space level, both switches on, reception running. Writes go through
// requireServices and throw instead.
NotificationSettingsController::Parts NotificationSettingsController::installedParts() {
  Parts parts;
  parts.load = [] {
    AccountNotifications* services = installedServices();
    return services ? services->settings().load() : NotificationSettings{};
  };
  // Completes with a bool: false means the level was not saved in full, and runLevel then shows
  // incompleteText.
  parts.setDirectLevel = [](NotificationLevel level) { return requireServices().settings().setDirectLevel(level); };
  parts.setGroupLevel = [](NotificationLevel level) { return requireServices().settings().setGroupLevel(level); };
  parts.setMasterEnabled = [](bool on) { return requireServices().settings().setMasterEnabled(on); };
  parts.setPreviewMode = [](NotificationPreviewMode mode) {
    return requireServices().settings().setNotificationPreviewMode(mode);
  };
  parts.spaceLevel = [] {
    AccountNotifications* services = installedServices();
    return services ? services->stille().settings().notifyLevel() : SpaceNotifyLevel::leise;
  };
  // Completes with the number of failures, which runSpaceLevel compares with 0.
  parts.setSpaceLevel = [](SpaceNotifyLevel level) { return requireServices().stille().setLevel(level); };
  // The device's feed switch, applied to the joined status rooms.
  parts.feedEnabled = []() -> QCoro::Task<bool> {
    AccountNotifications* services = installedServices();
    co_return services ? services->feed().feedNotificationsEnabled() : true;
  };
  parts.setFeedEnabled = [](bool on) { return requireServices().feed().setFeedNotifications(on); };
  // The device's reminder switch; planning reminders does nothing on this desktop.
  parts.remindersEnabled = []() -> QCoro::Task<bool> {
    AccountNotifications* services = installedServices();
    co_return services ? services->reminders().remindersEnabled() : true;
  };
  parts.setRemindersEnabled = [](bool on) { return requireServices().reminders().setEnabled(on); };
  // Completes at once: enableStep awaits it after notifications are switched on, and there is
  // nothing to ask for here.
  parts.enableNotifications = []() -> QCoro::Task<void> { co_return; };
  parts.receptionState = []() -> QCoro::Task<DizPushZustand> {
    AccountNotifications* services = installedServices();
    if (!services) co_return DizPushZustand::laeuft;
    const DizPushZustand state = co_await services->reception().state();
    co_return state;
  };
  parts.openSystemNotificationSettings = []() -> QCoro::Task<void> {
    if (AccountNotifications* services = installedServices()) co_await services->reception().openNotificationSettings();
  };
  parts.restartReception = []() -> QCoro::Task<void> { co_return; };
  parts.openBatterySettings = []() -> QCoro::Task<void> { co_return; };
  // Copied now, not looked up later like the services.
  parts.followForeground = installedForegroundFollow();
  parts.followRules = [](QObject* context, std::function<void()> changed) {
    // Without a backend there is no account data to watch, and this controller is not told of
    // later rule changes.
    if (!backend::DizBackend::isInstalled()) return;
    backend::AccountDataWatch& watch =
        backend::DizBackend::instance().graph().accountDataCache().watch(backend::PushRuleService::kType);
    // The context object ends the connection when the controller is destroyed, so the callback
    // cannot reach a deleted one.
    QObject::connect(&watch, &backend::AccountDataWatch::contentChanged, context,
                     [changed = std::move(changed)](const Json&) { changed(); });
  };
  return parts;
}

// For a level whose setter completes with false, and for a space level with failures or an
// exception. The master switch, the preview mode and the two device switches do not use it.
QString NotificationSettingsController::incompleteText() {
  return text(
      {u"Einstellung konnte nicht vollständig gespeichert werden. Sie wird beim nächsten App-Start automatisch "
       u"nachgezogen.",
       u"The setting could not be saved completely. It will be completed automatically at the next app start.",
       u"De instelling kon niet volledig worden opgeslagen. Ze wordt bij de volgende start van de app "
       u"automatisch aangevuld.",
       u"Le réglage n’a pas pu être entièrement enregistré. Il sera complété automatiquement au prochain "
       u"démarrage de l’app.",
       u"El ajuste no se pudo guardar por completo. Se completará automáticamente en el próximo inicio de la "
       u"app.",
       u"L’impostazione non è stata salvata completamente. Verrà completata automaticamente al prossimo avvio "
       u"dell’app.",
       u"A definição não pôde ser guardada por completo. Será concluída automaticamente no próximo arranque da "
       u"app."});
}

// Built anew at each call, so the texts follow the language set at that moment. The keys are the
// same in all languages.
QVariantMap NotificationSettingsController::texts() const {
  return {
      {QStringLiteral("title"), text({u"Benachrichtigungen", u"Notifications", u"Meldingen", u"Notifications",
                                      u"Notificaciones", u"Notifiche", u"Notificações"})},
      {QStringLiteral("master"),
       text({u"Benachrichtigungen aktiviert", u"Notifications enabled", u"Meldingen ingeschakeld",
             u"Notifications activées", u"Notificaciones activadas", u"Notifiche attivate", u"Notificações ativadas"})},
      {QStringLiteral("masterLine"),
       text({u"Master-Schalter für alle Push-Benachrichtigungen.", u"Master switch for all push notifications.",
             u"Hoofdschakelaar voor alle pushmeldingen.", u"Interrupteur principal pour toutes les notifications push.",
             u"Interruptor principal para todas las notificaciones push.",
             u"Interruttore principale per tutte le notifiche push.",
             u"Interruptor principal para todas as notificações push."})},
      {QStringLiteral("direct"),
       text({u"Direktnachrichten", u"Direct messages", u"Directe berichten", u"Messages directs", u"Mensajes directos",
             u"Messaggi diretti", u"Mensagens diretas"})},
      {QStringLiteral("groups"),
       text({u"Gruppen", u"Groups", u"Groepen", u"Groupes", u"Grupos", u"Gruppi", u"Grupos"})},
      {QStringLiteral("spaces"),
       text({u"Spaces", u"Spaces", u"Spaces", u"Espaces", u"Espacios", u"Spazi", u"Espaços"})},
      {QStringLiteral("spacesNote"),
       text({u"Gilt für alle Kanäle in deinen Spaces. Einen einzelnen Space oder Kanal stellst du um, indem du lange "
             u"darauf drückst. Anfragen und Tickets melden sich immer.",
             u"Applies to all channels in your spaces. To switch a single space or channel, press and hold it. "
             u"Requests and tickets always notify.",
             u"Geldt voor alle kanalen in je spaces. Een afzonderlijke space of een kanaal stel je om door er lang op "
             u"te drukken. Aanvragen en tickets melden zich altijd.",
             u"S’applique à tous les canaux de tes espaces. Pour changer un seul espace ou canal, appuie longuement "
             u"dessus. Les demandes et les tickets notifient toujours.",
             u"Se aplica a todos los canales de tus espacios. Para cambiar un solo espacio o canal, mantenlo pulsado. "
             u"Las solicitudes y los tickets siempre notifican.",
             u"Vale per tutti i canali dei tuoi spazi. Per cambiare un singolo spazio o canale, tienilo premuto. "
             u"Richieste e ticket notificano sempre.",
             u"Aplica-se a todos os canais dos teus espaços. Para mudar um único espaço ou canal, mantém-no premido. "
             u"Pedidos e tickets notificam sempre."})},
      {QStringLiteral("feed"), text({u"Feed", u"Feed", u"Feed", u"Fil", u"Feed", u"Feed", u"Feed"})},
      {QStringLiteral("feedSwitch"),
       text({u"Feed-Benachrichtigungen", u"Feed notifications", u"Feedmeldingen", u"Notifications du fil",
             u"Notificaciones del feed", u"Notifiche del feed", u"Notificações do feed"})},
      {QStringLiteral("feedLine"),
       text({u"Nur Erwähnungen — z.B. wenn jemand auf deinen Beitrag antwortet. Aus = komplett stumm.",
             u"Mentions only — e.g. when someone replies to your post. Off = completely silent.",
             u"Alleen vermeldingen — bijv. als iemand op je bericht reageert. Uit = volledig stil.",
             u"Mentions uniquement — p. ex. quand quelqu’un répond à ta publication. Désactivé = silence complet.",
             u"Solo menciones — p. ej. cuando alguien responde a tu publicación. Desactivado = silencio total.",
             u"Solo menzioni — ad es. quando qualcuno risponde al tuo post. Disattivato = silenzio totale.",
             u"Apenas menções — p. ex. quando alguém responde à tua publicação. Desligado = silêncio total."})},
      {QStringLiteral("reminders"), text({u"Erinnerungen", u"Reminders", u"Herinneringen", u"Rappels", u"Recordatorios",
                                          u"Promemoria", u"Lembretes"})},
      {QStringLiteral("remindersSwitch"),
       text({u"Termin-Erinnerungen", u"Appointment reminders", u"Afspraakherinneringen", u"Rappels de rendez-vous",
             u"Recordatorios de citas", u"Promemoria degli appuntamenti", u"Lembretes de compromissos"})},
      {QStringLiteral("remindersLine"),
       text({u"Meldet sich vor Terminen aus Modulen — etwa zwei Stunden vor einem Abflug. Gilt nur für dieses Gerät.",
             u"Notifies before appointments from modules — about two hours before a departure. Applies to this device "
             u"only.",
             u"Meldt zich vóór afspraken uit modules — zo’n twee uur voor een vertrek. Geldt alleen voor dit apparaat.",
             u"Notifie avant les rendez-vous des modules — environ deux heures avant un départ. S’applique uniquement "
             u"à cet appareil.",
             u"Avisa antes de las citas de los módulos — unas dos horas antes de una salida. Solo para este "
             u"dispositivo.",
             u"Avvisa prima degli appuntamenti dei moduli — circa due ore prima di una partenza. Vale solo per questo "
             u"dispositivo.",
             u"Avisa antes dos compromissos dos módulos — cerca de duas horas antes de uma partida. Aplica-se apenas a "
             u"este dispositivo."})},
      {QStringLiteral("preview"),
       text({u"Vorschau-Inhalt", u"Preview content", u"Voorbeeldinhoud", u"Contenu de l’aperçu",
             u"Contenido de la vista previa", u"Contenuto dell’anteprima", u"Conteúdo da pré-visualização"})},
      {QStringLiteral("previewLine"),
       text({u"Was in der Push-Benachrichtigung außerhalb der App zu sehen ist.",
             u"What the push notification shows outside the app.", u"Wat de pushmelding buiten de app toont.",
             u"Ce que la notification push montre en dehors de l’app.",
             u"Lo que muestra la notificación push fuera de la app.",
             u"Ciò che la notifica push mostra fuori dall’app.", u"O que a notificação push mostra fora da app."})},
      {QStringLiteral("footnote"),
       text({u"Hinweis: „Aus\" und „Nur Erwähnungen\" wirken auf Routine-Nachrichten. Direkte @-Erwähnungen lösen "
             u"jedoch immer eine Benachrichtigung aus, damit du wichtige Mentions nicht verpasst.",
             u"Note: “Off” and “Only when mentioned” apply to routine messages. Direct @-mentions always trigger a "
             u"notification, so you don’t miss important mentions.",
             u"Let op: „Uit” en „Alleen bij vermeldingen” gelden voor routineberichten. Directe @-vermeldingen geven "
             u"echter altijd een melding, zodat je belangrijke vermeldingen niet mist.",
             u"Remarque : « Désactivé » et « Seulement en cas de mention » s’appliquent aux messages courants. Les "
             u"@-mentions directes déclenchent toujours une notification, pour que tu ne rates aucune mention "
             u"importante.",
             u"Nota: «Desactivado» y «Solo con menciones» se aplican a los mensajes rutinarios. Las @-menciones "
             u"directas siempre generan una notificación, para que no te pierdas menciones importantes.",
             u"Nota: «Disattivato» e «Solo quando menzionato» valgono per i messaggi di routine. Le @-menzioni dirette "
             u"generano comunque sempre una notifica, così non perdi le menzioni importanti.",
             u"Nota: «Desligado» e «Apenas com menções» aplicam-se às mensagens de rotina. As @-menções diretas geram "
             u"sempre uma notificação, para que não percas menções importantes."})},
  };
}

// The position is the value: the chosen index is cast to NotificationLevel, so 0 has to be all, 1
// mentions only and 2 none. Reorder the enum and this list together.
QVariantList NotificationSettingsController::levelChoices() const {
  return {
      choice({u"Alle Nachrichten", u"All messages", u"Alle berichten", u"Tous les messages", u"Todos los mensajes",
              u"Tutti i messaggi", u"Todas as mensagens"},
             kNoLine),
      choice({u"Nur bei Erwähnungen", u"Only when mentioned", u"Alleen bij vermeldingen",
              u"Seulement en cas de mention", u"Solo con menciones", u"Solo quando menzionato", u"Apenas com menções"},
             kNoLine),
      choice({u"Aus", u"Off", u"Uit", u"Désactivé", u"Desactivado", u"Disattivato", u"Desligado"}, kNoLine),
  };
}

// Index 0 is the quiet level and 1 the loud one, as chooseSpaceLevel casts the index to
// SpaceNotifyLevel.
QVariantList NotificationSettingsController::spaceChoices() const {
  return {
      choice({u"Nur in der App anzeigen", u"Show in the app only", u"Alleen in de app tonen",
              u"Afficher uniquement dans l’app", u"Mostrar solo en la app", u"Mostra solo nell’app",
              u"Mostrar apenas na app"},
             {u"Kein Push. Ein Punkt zeigt, wo es Neues gibt.", u"No push. A dot shows where there is something new.",
              u"Geen push. Een stip toont waar iets nieuws is.", u"Pas de push. Un point indique où il y a du nouveau.",
              u"Sin push. Un punto muestra dónde hay novedades.",
              u"Nessun push. Un punto mostra dove c’è qualcosa di nuovo.",
              u"Sem push. Um ponto mostra onde há novidades."}),
      choice(
          {u"Alle Nachrichten", u"All messages", u"Alle berichten", u"Tous les messages", u"Todos los mensajes",
           u"Tutti i messaggi", u"Todas as mensagens"},
          {u"Kanäle melden sich wie Gruppen.", u"Channels notify like groups.", u"Kanalen melden zich zoals groepen.",
           u"Les canaux notifient comme les groupes.", u"Los canales notifican como los grupos.",
           u"I canali notificano come i gruppi.", u"Os canais notificam como os grupos."}),
  };
}

// In the order of NotificationPreviewMode: 0 full, 1 sender only, 2 none. The second line is a
// sample of what a notification shows in that mode.
QVariantList NotificationSettingsController::previewChoices() const {
  return {
      choice(
          {u"Sender + Inhalt", u"Sender + content", u"Afzender + inhoud", u"Expéditeur + contenu",
           u"Remitente + contenido", u"Mittente + contenuto", u"Remetente + conteúdo"},
          {u"Anna: Hey, was geht?", u"Anna: Hey, what’s up?", u"Anna: Hé, hoe gaat het?",
           u"Anna : Salut, quoi de neuf ?", u"Anna: Hola, ¿qué tal?", u"Anna: Ehi, come va?", u"Anna: Olá, tudo bem?"}),
      choice({u"Nur Sender", u"Sender only", u"Alleen afzender", u"Expéditeur uniquement", u"Solo remitente",
              u"Solo mittente", u"Apenas remetente"},
             {u"Anna hat geschrieben", u"Anna wrote", u"Anna heeft geschreven", u"Anna a écrit", u"Anna ha escrito",
              u"Anna ha scritto", u"Anna escreveu"}),
      choice({u"Nichts", u"Nothing", u"Niets", u"Rien", u"Nada", u"Niente", u"Nada"},
             {u"Neue Nachricht", u"New message", u"Nieuw bericht", u"Nouveau message", u"Nuevo mensaje",
              u"Nuovo messaggio", u"Nova mensagem"}),
  };
}

// Replaces the held values with the stored ones, including a space level that was only set ahead
// of its write. The feed and reminder switches are left alone. changed is emitted even when
// nothing differs.
void NotificationSettingsController::reload() {
  if (m_parts.load) m_settings = m_parts.load();
  if (m_parts.spaceLevel) m_spaceLevel = m_parts.spaceLevel();
  emit changed();
}

QCoro::Task<void> NotificationSettingsController::readSwitches() {
  // Taken before the first await. The check after each await has to come before the member is
  // written, as the screen may have closed meanwhile.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (const auto read = m_parts.feedEnabled) {
    const bool on = co_await read();
    guard.check();
    m_feedEnabled = on;
    // Emitted per switch, so the feed switch is shown without waiting for the reminders.
    emit changed();
  }
  if (const auto read = m_parts.remindersEnabled) {
    const bool on = co_await read();
    guard.check();
    m_remindersEnabled = on;
    emit changed();
  }
}

// Emits only on a real change, so setting the same state twice does not redraw the screen.
void NotificationSettingsController::setBusy(bool busy) {
  if (m_busy == busy) return;
  m_busy = busy;
  emit changed();
}

// Does nothing without the part; a failure is passed on and handled by the caller.
QCoro::Task<void> NotificationSettingsController::enableStep() {
  if (const auto enable = m_parts.enableNotifications) co_await enable();
}

void NotificationSettingsController::setMaster(bool enabled) {
  // Tests only the busy flag, not levelsEnabled() as the level choices do.
  if (m_busy) return;
  backend::startDetached(runMaster(enabled));
}

void NotificationSettingsController::chooseDirectLevel(int level) {
  // The cast does not check its value, so the range test has to come first: 2 becomes none, while
  // 3 and -1 are ignored.
  if (!levelsEnabled() || level < 0 || level > 2) return;
  backend::startDetached(runLevel(true, NotificationLevel(level)));
}

void NotificationSettingsController::chooseGroupLevel(int level) {
  if (!levelsEnabled() || level < 0 || level > 2) return;
  // false selects the group setter in runLevel; checks and steps are those of the direct level.
  backend::startDetached(runLevel(false, NotificationLevel(level)));
}

void NotificationSettingsController::chooseSpaceLevel(int level) {
  if (!levelsEnabled() || level < 0 || level > 1) return;
  const SpaceNotifyLevel chosen = SpaceNotifyLevel(level);
  // Choosing the level already shown starts no write.
  if (chosen == m_spaceLevel) return;
  backend::startDetached(runSpaceLevel(chosen));
}

void NotificationSettingsController::setFeed(bool enabled) {
  // The setter is tested here because runSwitch calls it without a test of its own.
  if (!levelsEnabled() || !m_parts.setFeedEnabled) return;
  // Set and announced ahead of the write, so the switch moves at once instead of after the await.
  m_feedEnabled = enabled;
  emit changed();
  backend::startDetached(runSwitch(m_parts.setFeedEnabled, enabled));
}

void NotificationSettingsController::setReminders(bool enabled) {
  // Depends on the busy flag alone, as the reminders are a switch of this device and not one of
  // the levels.
  if (m_busy || !m_parts.setRemindersEnabled) return;
  m_remindersEnabled = enabled;
  emit changed();
  backend::startDetached(runSwitch(m_parts.setRemindersEnabled, enabled));
}

void NotificationSettingsController::choosePreviewMode(int mode) {
  // The same guard as for the levels: 0 to 2 are the three modes, anything else is dropped before
  // the cast.
  if (m_busy || mode < 0 || mode > 2) return;
  backend::startDetached(runPreview(NotificationPreviewMode(mode)));
}

// The frame for most steps: busy on, step awaited, busy off, finished. The step is taken by value
// on purpose: the steps are coroutine lambdas whose captures live in the lambda object, and this
// frame keeps that object alive until the step is through. Called on a temporary, they would read
// freed captures after their first await.
QCoro::Task<void> NotificationSettingsController::runBusy(std::function<QCoro::Task<void>()> step) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // QCoro tasks start running when called, so the flag is set before the choosing method returns
  // and a second tap is already turned away.
  setBusy(true);
  try {
    co_await step();
  } catch (const backend::ObjectGone&) {
    // Passed on ahead of the general handler, since the lines below use members of an object that
    // no longer exists.
    throw;
  } catch (...) {
    // Not shown: the next start repairs the rules.
  }
  // Reached after a success and after a swallowed failure alike, so a failed write does not leave
  // the screen locked.
  guard.check();
  setBusy(false);
  // Emitted after the busy flag is down, so a listener can start the next step right away.
  emit finished();
}

QCoro::Task<void> NotificationSettingsController::runLevel(bool direct, NotificationLevel level) {
  // Picks the setter now and copies it into the step, which then does not read the Parts again.
  return runBusy([this, set = direct ? m_parts.setDirectLevel : m_parts.setGroupLevel, level]() -> QCoro::Task<void> {
    const backend::LifetimeGuard guard = m_lifetime.guard();
    // Starts as false, so a missing setter is reported as incomplete as well.
    bool complete = false;
    if (set) complete = co_await set(level);
    guard.check();
    // Shows what was really stored before the message about an incomplete save appears.
    reload();
    if (!complete) ui::showSnack(this, incompleteText());
    // All messages and mentions only can both notify and so need the platform's consent step; none
    // does not.
    if (level != NotificationLevel::none) {
      co_await enableStep();
      guard.check();
    }
  });
}

QCoro::Task<void> NotificationSettingsController::runMaster(bool enabled) {
  return runBusy([this, enabled]() -> QCoro::Task<void> {
    const backend::LifetimeGuard guard = m_lifetime.guard();
    if (const auto set = m_parts.setMasterEnabled) co_await set(enabled);
    // The guard is checked before reload writes members, and again after the enable step.
    guard.check();
    reload();
    // Switching off needs no enable step.
    if (enabled) {
      co_await enableStep();
      guard.check();
    }
  });
}

// Does not use runBusy, because a failure here has to reach the user. Going from quiet to loud
// with two failed rooms shows loud at once, then failures is 2, the message appears, the enable
// step runs and reload sets the level that is stored.
QCoro::Task<void> NotificationSettingsController::runSpaceLevel(SpaceNotifyLevel level) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_spaceLevel = level;
  setBusy(true);
  emit changed();
  bool incomplete = false;
  try {
    int failures = 0;
    // Without a setter the count stays 0 and the step passes as complete.
    if (const auto set = m_parts.setSpaceLevel) failures = co_await set(level);
    incomplete = failures > 0;
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // An exception is treated like a count above 0: the user sees the same message.
    incomplete = true;
  }
  guard.check();
  if (incomplete) ui::showSnack(this, incompleteText());
  // A try of its own: a failing enable step is not reported as an incomplete save, and the busy
  // flag is still released below.
  try {
    if (level == SpaceNotifyLevel::laut) co_await enableStep();
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
  }
  guard.check();
  // Read back before the flag drops, so the screen is not opened for input with the level assumed
  // at the start.
  reload();
  setBusy(false);
  emit finished();
}

// No reload afterwards: the caller has already set the member, and reload does not read these two
// switches. The setter is moved into the step, so it lives as long as the write.
QCoro::Task<void> NotificationSettingsController::runSwitch(std::function<QCoro::Task<void>(bool)> set, bool enabled) {
  return runBusy([set = std::move(set), enabled]() -> QCoro::Task<void> { co_await set(enabled); });
}

// Neither message nor enable step: the mode changes what a notification shows, not whether one
// comes. Without a setter only the reload happens, and the stored mode is shown again.
QCoro::Task<void> NotificationSettingsController::runPreview(NotificationPreviewMode mode) {
  return runBusy([this, mode]() -> QCoro::Task<void> {
    const backend::LifetimeGuard guard = m_lifetime.guard();
    if (const auto set = m_parts.setPreviewMode) co_await set(mode);
    guard.check();
    reload();
  });
}

}  // namespace diz::notifications

#include "moc_notification_settings_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
