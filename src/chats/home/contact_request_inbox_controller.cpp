/*
 * Holds the pending contact requests as rows for the view and carries out accepting and dropping
 * them. The list is reloaded whenever the room mirror changes and again after each completed
 * action. Requests being accepted are tracked by room id in a separate set, which marks their rows
 * and blocks a second start. Dropping goes through a question that is opened first and then
 * answered. An accepted space leads on to the communities tab, after a bounded wait for the mirror
 * to show the join.
 */
#include "chats/home/contact_request_inbox_controller.h"

#include "backend/base/detached_task.h"
#include "backend/base/one_shot.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "chats/home/home_services.h"
#include "chats/home/home_tab_request.h"
#include "people/invites/account_invites.h"

namespace diz::home {

namespace {

using invites::AnnahmeAusgang;
using invites::ContactRequest;

constexpr int kCommunitiesTab = 1;

invites::ContactRequestService* installedRequests() {
  if (!backend::DizBackend::isInstalled()) return nullptr;
  invites::AccountInvites* invites = invites::AccountInvites::find(backend::DizBackend::instance().graph());
  return invites ? &invites->requests() : nullptr;
}

// Reading the list puts up with a missing service and gives no requests, but an action cannot, so
// it throws here. For accepting, runAccept() turns that into the failed outcome.
invites::ContactRequestService& requestsOrFail() {
  invites::ContactRequestService* requests = installedRequests();
  if (!requests) throw StateError(QStringLiteral("Anfragen sind noch nicht bereit"));
  return *requests;
}

bool joined(const std::optional<backend::DizRoom>& room) {
  return room && room->membership == backend::DizMembership::join;
}

}  // namespace

ContactRequestInboxController::ContactRequestInboxController(QObject* parent)
    : ContactRequestInboxController(installedParts(), parent) {}

ContactRequestInboxController::ContactRequestInboxController(Parts parts, QObject* parent)
    : QObject(parent), m_parts(std::move(parts)) {
  // Connected before the first refresh(). Without a mirror no change signal arrives, and the list
  // is reloaded only by direct calls of refresh().
  if (m_parts.mirror) {
    m_mirrorChanged =
        connect(m_parts.mirror, &backend::RoomMirror::changed, this, &ContactRequestInboxController::refresh);
  }
  refresh();
}

ContactRequestInboxController::Parts ContactRequestInboxController::installedParts() {
  Parts parts;
  parts.pending = [] {
    invites::ContactRequestService* requests = installedRequests();
    return requests ? requests->pendingRequests() : QList<ContactRequest>{};
  };
  parts.accept = [](ContactRequest request) { return requestsOrFail().accept(std::move(request)); };
  parts.dismiss = [](ContactRequest request) { return requestsOrFail().dismiss(std::move(request)); };
  parts.dismissAndBlock = [](ContactRequest request) { return requestsOrFail().dismissAndBlock(std::move(request)); };
  parts.room = [](const QString& roomId) -> std::optional<backend::DizRoom> {
    if (!backend::DizBackend::isInstalled()) return std::nullopt;
    return backend::DizBackend::instance().roomsFacade().room(roomId);
  };
  // Clock and mirror are taken once, unlike the functions above, which look up the backend on each
  // call. A controller built before the backend is installed therefore stays without both.
  if (backend::DizBackend::isInstalled()) {
    backend::AccountGraph& graph = backend::DizBackend::instance().graph();
    parts.clock = graph.clock();
    parts.mirror = &graph.roomMirror();
  }
  return parts;
}

// Keeps what stands before the first colon and removes one leading @, so "@anna:host" becomes
// "anna". An id without a colon is kept whole apart from the @.
QString ContactRequestInboxController::titleOf(const ContactRequest& request) {
  QString title = request.inviter.section(QLatin1Char(':'), 0, 0);
  if (title.startsWith(QLatin1Char('@'))) title.remove(0, 1);
  return title;
}

QString ContactRequestInboxController::subtitleOf(const ContactRequest& request) {
  const auto named = [&request](const QString& text) {
    // The room name goes in after translation, so the text given to translated() is the same for
    // every room. The copy is needed because replace() changes the string in place.
    return QString(text).replace(QStringLiteral("{name}"), request.roomName);
  };
  // The space test comes first, so an invitation to a space reads as one even if it is also marked
  // direct.
  if (request.isSpace) return named(translated(QStringLiteral("lädt dich in den Space „{name}\" ein")));
  if (!request.isDirect) return named(translated(QStringLiteral("lädt dich in die Gruppe „{name}\" ein")));
  return translated(QStringLiteral("möchte dir schreiben"));
}

QString ContactRequestInboxController::headOf(int count) {
  return translated(QStringLiteral("ANFRAGEN")) + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
}

QString ContactRequestInboxController::failedText() {
  return translated(QStringLiteral("Das Annehmen hat gerade nicht geklappt. Bitte versuche es noch einmal."));
}

QString ContactRequestInboxController::goneText() {
  return translated(QStringLiteral("Diese Anfrage gibt es nicht mehr — sie wurde zurückgezogen."));
}

QVariantList ContactRequestInboxController::requestRows() const {
  QVariantList rows;
  for (const ContactRequest& request : m_requests) {
    rows.append(QVariantMap{{QStringLiteral("roomId"), request.roomId},
                            {QStringLiteral("title"), titleOf(request)},
                            {QStringLiteral("subtitle"), subtitleOf(request)},
                            {QStringLiteral("isSpace"), request.isSpace},
                            {QStringLiteral("accepting"), m_accepting.contains(request.roomId)}});
  }
  return rows;
}

QString ContactRequestInboxController::dropBlockLabel() const {
  // A refresh can remove the request while its question is open; the label is then empty.
  const std::optional<ContactRequest> request = requestOf(m_dropRoomId);
  if (!request) return {};
  return QStringLiteral("Verwerfen und ") + titleOf(*request) + QStringLiteral(" blockieren");
}

QVariantMap ContactRequestInboxController::texts() const {
  return {
      {QStringLiteral("accept"), QStringLiteral("Annehmen")},
      {QStringLiteral("drop"), QStringLiteral("Verwerfen")},
      {QStringLiteral("dropExplanation"),
       QStringLiteral("Der Absender erfährt nichts davon — weder dass du die Anfrage gesehen noch dass du sie "
                      "verworfen hast.")},
      {QStringLiteral("dropSilently"), QStringLiteral("Still verwerfen")},
  };
}

// Returns a copy, which stays valid when refresh() replaces the list during an action.
std::optional<ContactRequest> ContactRequestInboxController::requestOf(const QString& roomId) const {
  for (const ContactRequest& request : m_requests) {
    if (request.roomId == roomId) return request;
  }
  return std::nullopt;
}

void ContactRequestInboxController::refresh() {
  const std::function<QList<ContactRequest>()> pending = m_parts.pending;
  QList<ContactRequest> requests = pending ? pending() : QList<ContactRequest>{};
  // The mirror also changes for reasons that leave the requests alone; the comparison keeps the
  // view from rebuilding its rows then.
  if (requests == m_requests) return;
  m_requests = std::move(requests);
  emit changed();
}

void ContactRequestInboxController::accept(const QString& roomId) {
  const std::optional<ContactRequest> request = requestOf(roomId);
  // A second tap while the first is still running ends here, until runAccept() takes the id out of
  // the set again.
  if (!request || m_accepting.contains(roomId)) return;
  m_accepting.insert(roomId);
  emit changed();
  backend::startDetached(runAccept(*request));
}

QCoro::Task<void> ContactRequestInboxController::runAccept(ContactRequest request) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::function<QCoro::Task<AnnahmeAusgang>(ContactRequest)> accept = m_parts.accept;
  AnnahmeAusgang outcome = AnnahmeAusgang::fehlgeschlagen;
  try {
    outcome = co_await accept(request);
  } catch (...) {
    // The service never fails; without one the request stays.
    outcome = AnnahmeAusgang::fehlgeschlagen;
  }
  guard.check();
  // The mark is removed and announced separately from refresh(): after a failure the list is
  // usually unchanged, refresh() then emits nothing, and the row would go on showing as being
  // accepted.
  m_accepting.remove(request.roomId);
  emit changed();
  refresh();
  switch (outcome) {
    case AnnahmeAusgang::fehlgeschlagen: showHomeSnack(failedText()); break;
    case AnnahmeAusgang::verfallen: showHomeSnack(goneText()); break;
    case AnnahmeAusgang::angenommen:
      // Only a space leads to a change of page; an accepted chat or group just ends the action. As
      // this may wait, the guard is checked again below and actionFinished comes only after the
      // wait.
      if (request.isSpace) co_await openAcceptedSpace(request.roomId);
      break;
  }
  guard.check();
  emit actionFinished();
}

QCoro::Task<void> ContactRequestInboxController::openAcceptedSpace(QString roomId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::function<std::optional<backend::DizRoom>(const QString&)> room = m_parts.room;
  const backend::Clock clock = m_parts.clock;
  // With no entry in the mirror there is nothing to wait for, and the page stays where it is.
  // Otherwise the room is read anew before each pause: one already joined causes no pause, and one
  // that never joins ends the loop once the counted pauses reach kJoinWait. The time is summed
  // from the pauses, not measured.
  if (!room || !room(roomId)) co_return;
  // The mirror shows the join with its next cycle; after the wait it goes on with what it shows.
  for (std::chrono::milliseconds waited{0}; waited < kJoinWait && !joined(room(roomId)); waited += kJoinPoll) {
    // A shot nobody completes: the wait is the poll's pause on the clock.
    [[maybe_unused]] const bool completed =
        co_await backend::OneShot::wait(std::make_shared<backend::OneShot>(), clock, kJoinPoll);
    guard.check();
  }
  guard.check();
  // Without a tab request object only the route changes.
  if (HomeTabRequest* tabs = HomeServices::current().tabRequest) tabs->request(kCommunitiesTab);
  goRoute(QStringLiteral("/"));
}

void ContactRequestInboxController::openDrop(const QString& roomId) {
  // An id that is no longer in the list opens no question and leaves one already open untouched.
  if (!requestOf(roomId)) return;
  m_dropRoomId = roomId;
  emit dropChanged();
}

void ContactRequestInboxController::answerDrop(const QString& answer) {
  if (m_dropRoomId.isEmpty()) return;
  // The id is cleared while the request is looked up, so the question closes on any answer and
  // cannot be answered twice. If the request has vanished in the meantime, nothing is run.
  const std::optional<ContactRequest> request = requestOf(std::exchange(m_dropRoomId, QString()));
  emit dropChanged();
  if (!request) return;
  // Only these two answers start a drop; any other just closes the question and keeps the request.
  if (answer == QLatin1String("weg")) {
    backend::startDetached(runDrop(*request, false));
  } else if (answer == QLatin1String("block")) {
    backend::startDetached(runDrop(*request, true));
  }
}

QCoro::Task<void> ContactRequestInboxController::runDrop(ContactRequest request, bool block) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::function<QCoro::Task<void>(ContactRequest)> drop = block ? m_parts.dismissAndBlock : m_parts.dismiss;
  // The request is moved away here and must not be used afterwards. Without a matching function
  // the run only reloads the list and reports its end.
  if (drop) co_await drop(std::move(request));
  guard.check();
  refresh();
  emit actionFinished();
}

}  // namespace diz::home

#include "moc_contact_request_inbox_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
