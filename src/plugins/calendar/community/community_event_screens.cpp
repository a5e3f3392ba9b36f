/*
 * Turns the community event state of one room into rows of display text and sends the user's
 * actions on it to the CommunityEventService. A room change looks the room up, watches its three
 * state types and builds the rows; a later state change or a finished action builds them again
 * from scratch. No action edits a row itself, so the lists follow the service's state alone. The
 * form controller keeps a date and two clock times apart and joins them only when its result is
 * taken, which the events controller then proposes.
 */
#include "plugins/calendar/community/community_event_screens.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "plugins/calendar/community/community_event_service.h"
#include "plugins/framework/records/date_skeleton.h"
#include "plugins/framework/screens/plugin_labels.h"
#include "ui/app_language.h"
#include "ui/formats.h"
#include "ui/i18n.h"

#include <QHash>
#include <QPointer>
#include <QTimeZone>

#include <array>

namespace diz::plugins::calendar {

namespace {

using CommunityTexts = std::array<const char16_t*, 7>;

// The texts of a row stand in a fixed order: German, English, Dutch, French, Spanish, Italian,
// Portuguese. The position is the only link to the language, so a swapped pair shows the wrong
// language without an error. A row with fewer than seven texts still compiles and leaves null
// pointers at its end. The table is built at the first call and shared afterwards.
const QHash<QString, CommunityTexts>& communityWordTable() {
  static const QHash<QString, CommunityTexts> kCommunityWords{
      {QStringLiteral("title"),
       {u"Community-Veranstaltungen", u"Community Events", u"Community-evenementen", u"Événements communautaires",
        u"Eventos comunitarios", u"Eventi della community", u"Eventos da comunidade"}},
      {QStringLiteral("chatNotFound"),
       {u"Chat nicht gefunden", u"Chat not found", u"Chat niet gevonden", u"Discussion introuvable",
        u"Chat no encontrado", u"Chat non trovata", u"Conversa não encontrada"}},
      {QStringLiteral("propose"),
       {u"Veranstaltung vorschlagen", u"Propose event", u"Evenement voorstellen", u"Proposer un événement",
        u"Proponer evento", u"Proponi evento", u"Propor evento"}},
      {QStringLiteral("pendingApproval"),
       {u"Zur Freigabe", u"Pending approval", u"Wacht op goedkeuring", u"En attente de validation",
        u"Pendiente de aprobación", u"In attesa di approvazione", u"A aguardar aprovação"}},
      {QStringLiteral("yourProposals"),
       {u"Deine Vorschläge", u"Your proposals", u"Jouw voorstellen", u"Tes propositions", u"Tus propuestas",
        u"Le tue proposte", u"As tuas propostas"}},
      {QStringLiteral("upcoming"),
       {u"Kommende Veranstaltungen", u"Upcoming events", u"Komende evenementen", u"Événements à venir",
        u"Próximos eventos", u"Prossimi eventi", u"Próximos eventos"}},
      {QStringLiteral("noEvents"),
       {u"Noch keine Veranstaltungen. Schlag die erste vor!", u"No events yet. Propose the first one!",
        u"Nog geen evenementen. Stel het eerste voor!", u"Pas encore d’événements. Propose le premier !",
        u"Aún no hay eventos. ¡Propón el primero!", u"Ancora nessun evento. Proponi il primo!",
        u"Ainda não há eventos. Propõe o primeiro!"}},
      {QStringLiteral("delete"),
       {u"Löschen", u"Delete", u"Verwijderen", u"Supprimer", u"Eliminar", u"Elimina", u"Eliminar"}},
      {QStringLiteral("cancel"),
       {u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"}},
      {QStringLiteral("proposedBy"),
       {u"Eingetragen von ", u"Proposed by ", u"Voorgesteld door ", u"Proposé par ", u"Propuesto por ", u"Proposto da ",
        u"Proposto por "}},
      {QStringLiteral("yes"), {u"Zusagen", u"Going", u"Ik ga", u"Je participe", u"Asistiré", u"Partecipo", u"Vou"}},
      {QStringLiteral("maybe"), {u"Vielleicht", u"Maybe", u"Misschien", u"Peut-être", u"Quizás", u"Forse", u"Talvez"}},
      {QStringLiteral("no"),
       {u"Absagen", u"Not going", u"Ik ga niet", u"Je ne participe pas", u"No asistiré", u"Non partecipo", u"Não vou"}},
      {QStringLiteral("removeTitle"),
       {u"Veranstaltung entfernen?", u"Remove event?", u"Evenement verwijderen?", u"Supprimer l’événement ?",
        u"¿Eliminar evento?", u"Rimuovere l’evento?", u"Remover evento?"}},
      {QStringLiteral("approve"),
       {u"Freigeben", u"Approve", u"Goedkeuren", u"Valider", u"Aprobar", u"Approva", u"Aprovar"}},
      {QStringLiteral("reject"),
       {u"Ablehnen", u"Reject", u"Afwijzen", u"Refuser", u"Rechazar", u"Rifiuta", u"Rejeitar"}},
      {QStringLiteral("awaiting"),
       {u"Wartet auf Freigabe", u"Awaiting approval", u"Wacht op goedkeuring", u"En attente de validation",
        u"Esperando aprobación", u"In attesa di approvazione", u"A aguardar aprovação"}},
      {QStringLiteral("withdraw"),
       {u"Zurückziehen", u"Withdraw", u"Intrekken", u"Retirer", u"Retirar", u"Ritira", u"Retirar"}},
      {QStringLiteral("formTitle"), {u"Titel", u"Title", u"Titel", u"Titre", u"Título", u"Titolo", u"Título"}},
      {QStringLiteral("start"), {u"Beginn", u"Start", u"Begin", u"Début", u"Inicio", u"Inizio", u"Início"}},
      {QStringLiteral("end"), {u"Ende", u"End", u"Einde", u"Fin", u"Fin", u"Fine", u"Fim"}},
      {QStringLiteral("location"),
       {u"Ort (optional)", u"Location (optional)", u"Locatie (optioneel)", u"Lieu (facultatif)", u"Lugar (opcional)",
        u"Luogo (facoltativo)", u"Local (opcional)"}},
      {QStringLiteral("description"),
       {u"Beschreibung (optional)", u"Description (optional)", u"Beschrijving (optioneel)", u"Description (facultatif)",
        u"Descripción (opcional)", u"Descrizione (facoltativa)", u"Descrição (opcional)"}},
      {QStringLiteral("publish"),
       {u"Veröffentlichen", u"Publish", u"Publiceren", u"Publier", u"Publicar", u"Pubblica", u"Publicar"}},
      {QStringLiteral("submit"),
       {u"Zur Freigabe einreichen", u"Submit for approval", u"Ter goedkeuring indienen", u"Soumettre pour validation",
        u"Enviar para aprobación", u"Invia per approvazione", u"Enviar para aprovação"}},
      // Built around values.
      {QStringLiteral("counts"),
       {u"{yes} Zusagen · {maybe} vielleicht", u"{yes} going · {maybe} maybe", u"{yes} gaan · {maybe} misschien",
        u"{yes} participent · {maybe} peut-être", u"{yes} asisten · {maybe} quizás",
        u"{yes} partecipano · {maybe} forse", u"{yes} vão · {maybe} talvez"}},
      {QStringLiteral("removeText"),
       {u"„{title}“ wird für alle entfernt.", u"“{title}” will be removed for everyone.",
        u"‘{title}’ wordt voor iedereen verwijderd.", u"« {title} » sera supprimé pour tout le monde.",
        u"«{title}» se eliminará para todos.", u"«{title}» verrà rimosso per tutti.",
        u"«{title}» será removido para todos."}},
  };
  return kCommunityWords;
}

constexpr qint64 kCommunityDaySeconds = qint64(24) * 3600;

QString communityLanguageNow() { return ui::languageCode(ui::currentLanguage()); }

// An absent text becomes "", so a row carries the key either way.
QString communityOptionalText(const std::optional<QString>& text) { return text.value_or(QString()); }

}  // namespace

// Looks the row up by name and lets I18n pick the text for the language. The names are plain
// strings that the compiler does not check: a misspelt one yields an empty text.
QString communityWord(const QString& name) {
  const auto found = communityWordTable().constFind(name);
  if (found == communityWordTable().cend()) return {};
  return ui::I18n::pickLocalized(ui::I18n::languageMap(*found));
}

QString CommunityWords::of(const QString& name) { return communityWord(name); }

// The title is filled in where the sentence has "{title}", so each language keeps its own
// quotation marks and word order around it.
QString CommunityWords::removeQuestion(const QString& title) {
  return ui::I18n::fillPlaceholders(communityWord(QStringLiteral("removeText")), {{QStringLiteral("title"), title}});
}

// Only "yes" and "maybe" are compared; "no" and any other text, the empty one included, get the
// last colour.
QString CommunityWords::answerColour(const QString& status) {
  if (status == QLatin1String("yes")) return QStringLiteral("#2E9E5B");
  if (status == QLatin1String("maybe")) return QStringLiteral("#D9A425");
  return QStringLiteral("#C0453B");
}

namespace {

// The time in the system's zone, read once per screen build: the system's zone costs a look at
// the system's files each time, and a time in it converts without the C library's local time (a
// local time is taken as its date and clock).
QDateTime inZone(const QDateTime& time, const QTimeZone& zone) {
  // Without a usable zone the conversion falls back to Qt's own local time.
  if (!zone.isValid()) return time.toLocalTime();
  // Keeps date and clock and only attaches the zone, with no conversion. That is right only while
  // the zone passed in is the system's, as it is for the callers here; another zone would shift
  // the moment.
  if (time.timeSpec() == Qt::LocalTime) return QDateTime(time.date(), time.time(), zone);
  return time.toTimeZone(zone);
}

// Both moments are brought into the zone before their dates are compared, because the day border
// depends on the zone. 18:00 to 20:00 on one day gives the date once, then "18:00–20:00"; 22:00 to
// 01:00 gives a date before each of the two times.
QString formatEventTimeRangeIn(const QDateTime& start, const QDateTime& end, const QString& languageCode,
                               const QTimeZone& zone) {
  const QDateTime localStart = inZone(start, zone);
  const QDateTime localEnd = inZone(end, zone);
  const QString startDate = formatSkeleton("yMMMMEEEEd", localStart, languageCode, zone);
  const QString startTime = formatSkeleton("Hm", localStart, languageCode, zone);
  const QString endTime = formatSkeleton("Hm", localEnd, languageCode, zone);
  if (localStart.date() == localEnd.date()) {
    return startDate + QStringLiteral(" · ") + startTime + QStringLiteral("–") + endTime;
  }
  return startDate + QLatin1Char(' ') + startTime + QStringLiteral(" – ") +
         formatSkeleton("yMMMMEEEEd", localEnd, languageCode, zone) + QLatin1Char(' ') + endTime;
}

}  // namespace

// Looks up the system's zone on each call, which suits a single text; buildCommunityRows looks it
// up once and passes it to the inner function for its rows.
QString formatEventTimeRange(const QDateTime& start, const QDateTime& end, const QString& languageCode) {
  return formatEventTimeRangeIn(start, end, languageCode, QTimeZone::systemTimeZone());
}

QString formatEventTimeRange(const QDateTime& start, const QDateTime& end) {
  return formatEventTimeRange(start, end, communityLanguageNow());
}

// A display name of blanks counts as missing, while any other is returned untrimmed. Without one,
// "@user:host" loses its "@", the colon is then found at index 4 and "user" remains. A colon at
// index 0 would leave nothing to show, so such an id keeps all that follows the "@".
QString proposerNameOf(const QString& userId, const std::optional<QString>& displayName) {
  if (userId.isEmpty()) return userId;
  if (displayName && !displayName->trimmed().isEmpty()) return *displayName;
  const QString rest = userId.startsWith(QLatin1Char('@')) ? userId.mid(1) : userId;
  const qsizetype colon = rest.indexOf(QLatin1Char(':'));
  return colon > 0 ? rest.left(colon) : rest;
}

// With 2 and 1 the English text reads "2 going · 1 maybe". Refusals have no place in the line.
QString rsvpCountLine(int yes, int maybe) {
  return ui::I18n::fillPlaceholders(
      communityWord(QStringLiteral("counts")),
      {{QStringLiteral("yes"), QString::number(yes)}, {QStringLiteral("maybe"), QString::number(maybe)}});
}

// The names listed here must match the keys that buildCommunityRows puts into its rows; a new
// field has to be added in both places.
CommunityEventsController::CommunityEventsController(QObject* parent)
    : QObject(parent),
      m_requests({"key", "title", "time", "location", "proposer", "description"}),
      m_events({"key", "title", "time", "location", "proposer", "description", "counts", "answer"}) {}

// Setting the same id again does nothing, so it cannot be used to reload; rebuild() does that.
// Handlers of roomIdChanged run before start(), when roomFound and the rows still belong to the
// previous room. The changed signal follows once start() has run.
void CommunityEventsController::setRoomId(const QString& roomId) {
  if (roomId == m_roomId) return;
  m_roomId = roomId;
  emit roomIdChanged();
  start();
}

void CommunityEventsController::start() {
  // Cleared first, so the early return below leaves the room marked as not found.
  m_roomFound = false;
  if (m_roomId.isEmpty() || !backend::DizBackend::isInstalled()) {
    emit changed();
    return;
  }
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  m_roomFound = graph.roomsFacade().room(m_roomId).has_value();
  if (m_roomFound) {
    // Runs detached: the first build of the rows does not wait for it.
    backend::startDetached(CommunityEventService::of(graph).ensurePowerLevels(m_roomId));
    // The callback holds a weak pointer, so a notification that arrives after the controller is
    // gone does nothing.
    const QPointer<CommunityEventsController> self(this);
    // The assignment replaces the watch of the previous room.
    m_watch = std::make_unique<RoomStateWatch>(
        this, QStringList{kCommunityEventType, kCommunityRequestType, kCommunityRsvpType}, [self] {
          if (self) self->rebuild();
        });
    m_watch->setRooms({m_roomId});
    m_watch->watchChanges(graph.roomMirror());
  }
  // Also called for a room that was not found, where it empties both lists.
  rebuild();
}

// Depends on the moderator flag of the last build, so the title changes together with the rows
// through the changed signal.
QString CommunityEventsController::requestsTitle() const {
  return communityWord(m_moderator ? QStringLiteral("pendingApproval") : QStringLiteral("yourProposals"));
}

// A user who is not found as a member of the room is still named, by the shortened id.
QString proposerNameIn(backend::RoomsFacade& rooms, const QString& roomId, const QString& userId) {
  if (userId.isEmpty()) return userId;
  const std::optional<backend::DizUser> member = rooms.member(roomId, userId);
  return proposerNameOf(userId, member ? member->displayName : std::nullopt);
}

// Reads everything through the service and the rooms it is given and touches no controller, so the
// rows can be built without a screen. Language and zone are fixed for the whole build, which keeps
// the time texts of one build consistent.
CommunityScreenRows buildCommunityRows(CommunityEventService& service, backend::RoomsFacade& rooms,
                                       const QString& roomId, const QString& languageCode) {
  CommunityScreenRows rows;
  rows.moderator = service.isModerator(roomId);
  const QString own = service.ownUserId();
  const QTimeZone zone = QTimeZone::systemTimeZone();
  // Names already looked up in this build: a user who proposed five events costs one member
  // lookup. The cache ends with the build, so a changed display name shows at the next one.
  QHash<QString, QString> names;
  const auto nameOf = [&](const QString& userId) -> QString {
    const auto known = names.constFind(userId);
    if (known != names.cend()) return *known;
    return *names.insert(userId, proposerNameIn(rooms, roomId, userId));
  };
  for (const CommunityEvent& request : service.visibleRequests(roomId)) {
    // The proposer is named only to a moderator, and only for someone else's proposal. In the
    // other cases the text stays empty, which the screen takes as not shown.
    const bool namesProposer = rows.moderator && request.proposedBy != own;
    rows.requests.append(
        {{QStringLiteral("key"), request.id},
         {QStringLiteral("title"), request.title},
         {QStringLiteral("time"), formatEventTimeRangeIn(request.start, request.end, languageCode, zone)},
         {QStringLiteral("location"), communityOptionalText(request.location)},
         {QStringLiteral("proposer"), namesProposer ? nameOf(request.proposedBy) : QString()},
         {QStringLiteral("description"), communityOptionalText(request.description)}});
  }
  // Read once for the room and looked up per event below, instead of one read of the answers for
  // each event.
  const QHash<QString, RsvpMap> answers = service.rsvpsByEvent(roomId);
  const QList<CommunityEvent> upcoming = service.upcomingEvents(roomId);
  rows.events.reserve(upcoming.size());
  for (const CommunityEvent& event : upcoming) {
    // An event nobody has answered gets an empty map, which leads to zero counts and an empty own
    // answer.
    const RsvpMap ofEvent = answers.value(event.id);
    int yes = 0;
    int maybe = 0;
    // Refusals are passed over: the answers yes, yes, maybe, no give 2 and 1.
    for (const RsvpStatus status : ofEvent) {
      if (status == RsvpStatus::yes) ++yes;
      if (status == RsvpStatus::maybe) ++maybe;
    }
    // The map is keyed by user id. The own answer tells the screen which button to mark, and ""
    // stands for no answer yet.
    const auto mine = ofEvent.constFind(own);
    rows.events.append({{QStringLiteral("key"), event.id},
                        {QStringLiteral("title"), event.title},
                        {QStringLiteral("time"), formatEventTimeRangeIn(event.start, event.end, languageCode, zone)},
                        {QStringLiteral("location"), communityOptionalText(event.location)},
                        {QStringLiteral("proposer"), nameOf(event.proposedBy)},
                        {QStringLiteral("description"), communityOptionalText(event.description)},
                        {QStringLiteral("counts"), rsvpCountLine(yes, maybe)},
                        {QStringLiteral("answer"), mine != ofEvent.cend() ? rsvpStatusKey(*mine) : QString()}});
  }
  return rows;
}

// Without a found room there is no member to ask for, so the id comes back unchanged, with "@" and
// server.
QString CommunityEventsController::proposerName(const QString& userId) const {
  if (!m_roomFound || userId.isEmpty() || !backend::DizBackend::isInstalled()) return userId;
  return proposerNameIn(backend::DizBackend::instance().graph().roomsFacade(), m_roomId, userId);
}

// The single place where the lists are filled; start(), the watch and runAction() all end here.
// Both paths emit changed, also when the new rows equal the old ones.
void CommunityEventsController::rebuild() {
  if (!m_roomFound || !backend::DizBackend::isInstalled()) {
    m_requests.setRows({});
    m_events.setRows({});
    emit changed();
    return;
  }
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  const CommunityScreenRows rows =
      buildCommunityRows(CommunityEventService::of(graph), graph.roomsFacade(), m_roomId, communityLanguageNow());
  // The flag and both lists are set before changed is emitted, so a handler reads values of the
  // same build.
  m_moderator = rows.moderator;
  m_requests.setRows(rows.requests);
  m_events.setRows(rows.events);
  // Counts only builds from a found room, not the clearing above.
  ++m_builds;
  emit changed();
}

// The common frame of the actions: count up, run, report a failure, rebuild, count down. The
// function is taken by value for a reason: the captures of a coroutine lambda live in the lambda
// object, not in its coroutine. Held here until the action has finished, they stay valid across
// each suspension; a reference to the caller's object could dangle.
QCoro::Task<void> CommunityEventsController::runAction(std::function<QCoro::Task<void>()> action) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QPointer<QObject> self(this);
  ++m_inFlight;
  emit inFlightChanged();
  std::exception_ptr failure;
  try {
    QCoro::Task<void> running = action();
    co_await std::move(running);
  } catch (...) {
    // The exception is kept rather than handled here, so that success and failure both go through
    // the lifetime check below.
    failure = std::current_exception();
  }
  // Must come before members are used again: the controller may have been destroyed while the
  // action was suspended.
  guard.check();
  if (failure) showThemedErrorSnack(self, failure);
  // Runs after a failure as well, since an action may have changed part of the state before it
  // failed. It precedes the count down, so when inFlight returns to 0 the rows are already
  // rebuilt. Two overlapping actions take the count through 1, 2, 1, 0.
  rebuild();
  --m_inFlight;
  emit inFlightChanged();
}

// Starts the task without waiting for it; runAnswer() is the same action for a caller that wants
// to await its end.
void CommunityEventsController::answer(const QString& eventId, const QString& status) {
  backend::startDetached(runAnswer(eventId, status));
}

// The texts are taken by value because the coroutine outlives the call that started it.
QCoro::Task<void> CommunityEventsController::runAnswer(QString eventId, QString status) {
  const QString roomId = m_roomId;
  std::function<QCoro::Task<void>()> action = [roomId, eventId, status]() -> QCoro::Task<void> {
    CommunityEventService& service = CommunityEventService::of(backend::DizBackend::instance().graph());
    std::optional<RsvpStatus> chosen = rsvpStatusFromKey(status);
    // Choosing the same answer twice takes it back: with "yes" stored, another "yes" is reset to
    // none, while "maybe" replaces it. The stored answer is read when the action runs, not taken
    // from the row on the screen.
    if (chosen && service.ownRsvp(roomId, eventId) == chosen) chosen.reset();
    co_await service.setRsvp(roomId, eventId, chosen);
  };
  QCoro::Task<void> running = runAction(std::move(action));
  co_await std::move(running);
}

// The room id is copied before the action starts, so a switch to another room meanwhile does not
// redirect it. reject(), withdraw() and remove() are built the same way and differ only in the
// service call.
void CommunityEventsController::approve(const QString& eventId) {
  const QString roomId = m_roomId;
  std::function<QCoro::Task<void>()> action = [roomId, eventId]() -> QCoro::Task<void> {
    co_await CommunityEventService::of(backend::DizBackend::instance().graph()).approveRequest(roomId, eventId);
  };
  backend::startDetached(runAction(std::move(action)));
}

void CommunityEventsController::reject(const QString& eventId) {
  const QString roomId = m_roomId;
  std::function<QCoro::Task<void>()> action = [roomId, eventId]() -> QCoro::Task<void> {
    co_await CommunityEventService::of(backend::DizBackend::instance().graph()).rejectRequest(roomId, eventId);
  };
  backend::startDetached(runAction(std::move(action)));
}

void CommunityEventsController::withdraw(const QString& eventId) {
  const QString roomId = m_roomId;
  std::function<QCoro::Task<void>()> action = [roomId, eventId]() -> QCoro::Task<void> {
    co_await CommunityEventService::of(backend::DizBackend::instance().graph()).withdrawRequest(roomId, eventId);
  };
  backend::startDetached(runAction(std::move(action)));
}

void CommunityEventsController::remove(const QString& eventId) {
  const QString roomId = m_roomId;
  std::function<QCoro::Task<void>()> action = [roomId, eventId]() -> QCoro::Task<void> {
    co_await CommunityEventService::of(backend::DizBackend::instance().graph()).removeEvent(roomId, eventId);
  };
  backend::startDetached(runAction(std::move(action)));
}

void CommunityEventsController::propose(const QVariantMap& result) { backend::startDetached(runPropose(result)); }

QCoro::Task<void> CommunityEventsController::runPropose(QVariantMap result) {
  // The form gives an empty map for a blank title, and that ends here without an error or a
  // rebuild.
  if (result.isEmpty() || !m_roomFound) co_return;
  const QString roomId = m_roomId;
  std::function<QCoro::Task<void>()> action = [roomId, result]() -> QCoro::Task<void> {
    CommunityEventService& service = CommunityEventService::of(backend::DizBackend::instance().graph());
    // The arguments run in alphabetical order: description, end, location, start, title. Both
    // times share one type and so do the texts, so the compiler would not notice a swap of start
    // and end.
    QCoro::Task<QString> proposing = service.proposeEvent(
        roomId, result.value(QStringLiteral("description")).toString(),
        result.value(QStringLiteral("end")).toDateTime(), result.value(QStringLiteral("location")).toString(),
        result.value(QStringLiteral("start")).toDateTime(), result.value(QStringLiteral("title")).toString());
    const QString id = co_await std::move(proposing);
    // Publishing needs the id that the proposal returned, hence the two steps in this order. If
    // the proposal fails, nothing is approved; if only the approval fails, the proposal has
    // already been made and the error is shown.
    if (service.isModerator(roomId)) co_await service.approveRequest(roomId, id);
  };
  QCoro::Task<void> running = runAction(std::move(action));
  co_await std::move(running);
}

// The first values come from the system clock, because setClock() can only be called after
// construction. A clock set later takes effect with the next start().
CommunityEventFormController::CommunityEventFormController(QObject* parent) : QObject(parent) { start(); }

void CommunityEventFormController::start() {
  // The clock is read once, so the three dates come from the same moment even around midnight. At
  // 15:00 on the 10th the form shows the 11th and allows the 9th as its first day.
  const QDateTime moment = now();
  m_date = moment.addSecs(kCommunityDaySeconds).date();
  m_first = moment.addSecs(-kCommunityDaySeconds).date();
  m_last = moment.addDays(730).date();
  m_startMinutes = 18 * 60;
  m_endMinutes = 20 * 60;
  emit changed();
}

// Noon stands in for the day: in some zones a clock change skips midnight, while noon stays on the
// intended date.
QString CommunityEventFormController::dateText() const {
  return formatSkeleton("yMMMMEEEEd", QDateTime(m_date, QTime(12, 0)), communityLanguageNow(),
                        QTimeZone::systemTimeZone());
}

// The times are kept as minutes since midnight: 1110 splits into 18 and 30.
QString CommunityEventFormController::startText() const {
  return ui::formatTimeOfDay(m_startMinutes / 60, m_startMinutes % 60);
}

QString CommunityEventFormController::endText() const {
  return ui::formatTimeOfDay(m_endMinutes / 60, m_endMinutes % 60);
}

// A date that does not exist, such as 30 February, or one outside the range leaves the old date in
// place and sends no signal. The first and the last day are themselves allowed.
void CommunityEventFormController::setDate(int year, int month, int day) {
  const QDate date(year, month, day);
  if (!date.isValid() || date < m_first || date > m_last) return;
  m_date = date;
  emit changed();
}

// The start is not compared with the end here, so the two can be set in either order; result()
// settles how they relate.
void CommunityEventFormController::setStartTime(int hour, int minute) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return;
  m_startMinutes = hour * 60 + minute;
  emit changed();
}

// An end earlier than the start is accepted and stands for the following day.
void CommunityEventFormController::setEndTime(int hour, int minute) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return;
  m_endMinutes = hour * 60 + minute;
  emit changed();
}

// Joins the one date with both clock times into local times. The map is filled under the same keys
// that runPropose() reads, so a renamed key would reach the service as an empty value.
QVariantMap CommunityEventFormController::result(const QString& title, const QString& location,
                                                 const QString& description) const {
  const QString trimmed = title.trimmed();
  if (trimmed.isEmpty()) return {};
  const QDateTime start(m_date, QTime(m_startMinutes / 60, m_startMinutes % 60));
  QDateTime end(m_date, QTime(m_endMinutes / 60, m_endMinutes % 60));
  // 22:00 to 01:00 ends on the next day, three hours later. Equal times count as a full day: 20:00
  // to 20:00 lasts 24 hours, so the end is always after the start.
  if (end <= start) end = end.addSecs(kCommunityDaySeconds);
  return {{QStringLiteral("title"), trimmed},
          {QStringLiteral("location"), location.trimmed()},
          {QStringLiteral("description"), description.trimmed()},
          {QStringLiteral("start"), start},
          {QStringLiteral("end"), end}};
}

}  // namespace diz::plugins::calendar

#include "moc_community_event_screens.cpp"  // NOLINT(bugprone-suspicious-include): moc output
