/*
 * Runs one-to-one calls from invitation to hang-up. Invitations come in through the timeline, a
 * scan of the rooms' latest messages, a history search or the lock screen; they meet in
 * checkIncomingInvite, which lets onIncomingCall ring. Accepting or starting a call turns it into
 * the active one and hands it to connectMedia, whose room events then drive the stage or end the
 * call. A ringing call and an active call are held separately, and publish passes on whichever is
 * to be shown. Coroutines check the lifetime guard after a suspension before they touch members
 * again.
 */
#include "backend/calls/call_manager.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/base/one_shot.h"
#include "backend/calls/call_events.h"
#include "base/text.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

namespace diz::backend {

namespace {

// 30 attempts with a pause of 500 ms make 15 s of waiting, the figure that acceptFromLockScreen
// logs when it gives up. The time spent reading the history comes on top. Whoever changes one of
// the two numbers has to change that log text too.
constexpr int kLockScreenAttempts = 30;
constexpr std::chrono::milliseconds kLockScreenPause{500};
// The limit is inclusive: a room with 8 joined members rings, one with 9 does not.
constexpr qint64 kMaxRingingMembers = 8;

// An invalid time, or one at or before the epoch, counts as unknown. Callers then skip their age
// and order checks instead of treating the event as decades old.
std::optional<QDateTime> originTime(const DizMessage& message) {
  if (!message.time.isValid() || message.time.toMSecsSinceEpoch() <= 0) return std::nullopt;
  return message.time;
}

// A missing or non-string id gives none rather than an exception from the JSON library. endApplies
// reads none as "fits whatever call runs here".
std::optional<QString> callIdOf(const Json& content) {
  const auto it = content.find("call_id");
  if (it == content.end() || !it->is_string()) return std::nullopt;
  return toQString(it->get<std::string>());
}

// Absent and malformed keys both come back as an empty string, so callers need a single isEmpty
// test.
QString mediaKeyOf(const Json& content) {
  const auto it = content.find("com.diz.livekit.key");
  if (it == content.end() || !it->is_string()) return {};
  return toQString(it->get<std::string>());
}

bool isCallEnd(const QString& type) {
  return type == QLatin1String(kCallHangupType) || type == QLatin1String(kCallRejectType);
}

using SendToDevices = std::function<QCoro::Task<void>(QStringList, QString, Json)>;
using SetReadMarker = std::function<QCoro::Task<void>(QString, QString)>;

// Wraps a finished value in a task that does not use the manager, so the result stays valid even
// if the manager is destroyed before the caller awaits it.
QCoro::Task<std::optional<DizCall>> readyCall(std::optional<DizCall> call) { co_return call; }

// A free function with parameters taken by value, since it runs detached and may outlast the
// manager. A failed message is logged and does not hold up the acceptance.
QCoro::Task<void> tellOwnDevices(SendToDevices send, QStringList ownUser, Json content) {
  const QString type = QString::fromLatin1(kCallAnsweredType);
  try {
    co_await send(std::move(ownUser), type, std::move(content));
  } catch (...) {
    CallManager::logCall(QStringLiteral("Andere Geraete nicht benachrichtigt: ") + errorText(std::current_exception()));
  }
}

// Runs detached like tellOwnDevices: the ringing does not wait for the read marker, and a failure
// ends in the log.
QCoro::Task<void> markInvitationRead(SetReadMarker set, QString roomId, QString eventId) {
  try {
    co_await set(std::move(roomId), std::move(eventId));
  } catch (...) {
    CallManager::logCall(QStringLiteral("Lesemarke für die Einladung nicht gesetzt: ") +
                         errorText(std::current_exception()));
  }
}

}  // namespace

QString stageText(DizCallStage stage) {
  switch (stage) {
    case DizCallStage::ringing: return QStringLiteral("DizCallStage.ringing");
    case DizCallStage::connecting: return QStringLiteral("DizCallStage.connecting");
    case DizCallStage::connected: return QStringLiteral("DizCallStage.connected");
    // ended leaves the switch for the return below, which also gives a value outside the
    // enumeration a text.
    case DizCallStage::ended: break;
  }
  return QStringLiteral("DizCallStage.ended");
}

QString kindText(DizCallKind kind) {
  return kind == DizCallKind::video ? QStringLiteral("DizCallKind.video") : QStringLiteral("DizCallKind.voice");
}

CallManager::CallManager(Clock clock, QObject* parent) : QObject(parent), m_clock(std::move(clock)) {}

// The connections are cut while the members still exist; the base class would do so only after
// they are destroyed, and a signal in between would reach a half-dismantled manager.
CallManager::~CallManager() {
  for (const QMetaObject::Connection& connection : std::as_const(m_subscriptions)) disconnect(connection);
  disconnect(m_mediaListener);
}

void CallManager::logCall(const QString& text) {
  log::devLog(QStringLiteral("Anruf"), text);
  log::DebugLog::instance().note(QStringLiteral("Anruf: ") + text);
}

void CallManager::logScreenShare(const QString& text) {
  log::devLog(QStringLiteral("Teilen"), text);
  log::DebugLog::instance().note(QStringLiteral("Teilen: ") + text);
}

void CallManager::logRinging(const QString& text) {
  log::devLog(QStringLiteral("Klingeln"), text);
  log::DebugLog::instance().note(QStringLiteral("Klingeln: ") + text);
}

std::optional<QString> CallManager::ownUserId() const {
  // An unset port and an empty id are both turned into none, so an event with an empty sender is
  // not mistaken for one of our own.
  std::optional<QString> own = m_ports.ownUserId ? m_ports.ownUserId() : std::nullopt;
  if (!own || own->isEmpty()) return std::nullopt;
  return own;
}

void CallManager::start() {
  // Old connections go first, so that calling start again does not deliver each event twice.
  for (const QMetaObject::Connection& connection : std::as_const(m_subscriptions)) disconnect(connection);
  m_subscriptions.clear();
  if (m_ports.subscribe) m_subscriptions = m_ports.subscribe(*this);
  const auto start = m_lent.startRingingService;
  if (start) {
    // The ringing service keeps these callbacks beyond this function and may call them after the
    // manager is gone; the QPointer is null by then and the call does nothing.
    const QPointer<CallManager> self(this);
    start(
        [self](QString roomId, QString invitationId) {
          if (self) startDetached(self->acceptFromLockScreen(std::move(roomId), std::move(invitationId)));
        },
        [self](const QString& roomId) {
          if (self) self->endCallInRoom(roomId);
        });
  }
}

// Stops the ringing and forgets what was noted about earlier invitations, without telling the
// caller. An active call is not touched here; ending it is the work of hangUp.
void CallManager::reset() {
  for (const QMetaObject::Connection& connection : std::as_const(m_subscriptions)) disconnect(connection);
  m_subscriptions.clear();
  // Copied first, because setCall empties m_ringingCall and the room id is still needed for the
  // native call screen.
  const std::optional<DizCall> rang = m_ringingCall;
  setCall(std::nullopt);
  if (rang) {
    publish(m_activeCall);
    endNativeCallUi(rang->roomId);
  }
  m_endedCallIds.clear();
  m_seenInvitations.clear();
  m_roomInviteMarks.clear();
}

// The value is stored before the signal goes out, so a listener that reads it back during
// callChanged sees the new state.
void CallManager::publish(std::optional<DizCall> call) {
  m_published = std::move(call);
  emit callChanged();
}

// The single place where the ringing call changes, so the ringtone, the notification and the
// deadline follow it. It does not publish; callers do that once their other fields are set.
void CallManager::setCall(std::optional<DizCall> call) {
  m_ringingCall = std::move(call);
  // Every change gets a new number, and that is what disarms old deadlines, as no timer is
  // cancelled. Example: call A rings as generation 5, ends as 6, call B rings as 7; the timer of A
  // still carries 5 and onRingDeadline ignores it.
  ++m_ringGeneration;
  // Anything that does not ring silences the device and drops the id and time of the old
  // invitation. Callers that still need those two must copy them before calling setCall.
  if (!m_ringingCall || m_ringingCall->stage != DizCallStage::ringing) {
    m_ringingCallId.reset();
    m_ringingInviteTime.reset();
    if (const auto stop = m_lent.stopRingtone) stop();
    if (const auto withdraw = m_lent.withdrawNotification) withdraw();
    return;
  }
  const quint64 generation = m_ringGeneration;
  m_clock.callLater(kRingDeadline, this, [this, generation] { onRingDeadline(generation); });
  if (const auto ringtone = m_lent.startRingtone) ringtone();
  if (const auto show = m_lent.showNotification) show();
}

// Ends an unanswered call on this device only; no hang-up event is sent. The room id is copied
// since setCall clears the call it belongs to.
void CallManager::onRingDeadline(quint64 generation) {
  if (generation != m_ringGeneration || !m_ringingCall) return;
  const QString roomId = m_ringingCall->roomId;
  logCall(QStringLiteral("Klingel-Frist (") + QString::number(kRingDeadline.count()) +
          QStringLiteral(" s) abgelaufen in ") + roomId + QStringLiteral(" — verpasst"));
  setCall(std::nullopt);
  // Goes back to showing the active call if one runs, otherwise nothing.
  publish(m_activeCall);
  endNativeCallUi(roomId);
}

void CallManager::endNativeCallUi(const QString& roomId) {
  if (const auto end = m_lent.endNativeCallUi) end(roomId);
}

// Called after each change that sets or clears the active call here, so that the hook finds the
// new state.
void CallManager::notifyPush() {
  if (const auto hook = m_lent.pushCallHook) hook();
}

// Reports the end of a call at best effort: a failure is logged and swallowed, so callers that
// await it go on either way. After the await it uses no member, as logCall is static, and thus
// needs no lifetime guard.
QCoro::Task<void> CallManager::sendEnd(QString roomId, QString callId) {
  // The copy lies in the coroutine frame and keeps the callable alive across the suspension, even
  // if the ports are replaced meanwhile. The other port calls in coroutines do the same.
  const auto send = m_ports.sendEvent;
  if (!send) co_return;
  try {
    co_await send(std::move(roomId), QString::fromLatin1(kCallHangupType), callHangupContent(callId), false);
  } catch (...) {
    logCall(QStringLiteral("Ende nicht gemeldet: ") + errorText(std::current_exception()));
  }
}

QCoro::Task<std::optional<DizCall>> CallManager::startCall(QString roomId, DizCallKind kind) {
  // Answered without a coroutine of the manager: nothing is sent.
  if (m_activeCall) return readyCall(m_activeCall);
  return startNewCall(std::move(roomId), kind);
}

// Joins a call already waiting in the room before it sends an invitation of its own; otherwise two
// people calling each other at the same moment would end up with two calls. The call becomes
// active only after its invitation was sent, so a failed send leaves no call behind.
QCoro::Task<std::optional<DizCall>> CallManager::startNewCall(QString roomId, DizCallKind kind) {
  const LifetimeGuard guard = m_lifetime.guard();
  if (m_ringingCall && m_ringingCall->roomId == roomId) {
    logCall(QStringLiteral("Es klingelt hier bereits — beitreten statt neu starten"));
    co_await accept(m_ringingCall->id);
    guard.check();
    co_return std::optional<DizCall>(m_activeCall);  // a copy: g++ 12 moves a returned member
  }
  const bool found = co_await findInvitation(roomId);
  guard.check();
  // found alone is not enough: findInvitation reports true as soon as it has checked an
  // invitation, and that check may have decided against ringing.
  if (found && m_ringingCall && m_ringingCall->roomId == roomId) {
    logCall(QStringLiteral("Ein Anruf läuft in diesem Raum — beitreten"));
    co_await accept(m_ringingCall->id);
    guard.check();
    co_return std::optional<DizCall>(m_activeCall);  // a copy: g++ 12 moves a returned member
  }
  // Another start may have begun a call while the history was read.
  if (m_activeCall) {
    co_return std::optional<DizCall>(m_activeCall);  // a copy: g++ 12 moves a returned member
  }
  const QString callId = newCallId();
  const QString mediaKey = newMediaKey();
  const bool video = kind == DizCallKind::video;
  std::optional<QString> invitationId;
  try {
    const auto send = m_ports.sendEvent;
    // Thrown inside the try on purpose of flow: a missing port takes the same way as a failed
    // send, which is a log entry and an empty result.
    if (!send) throw StateError(QStringLiteral("DizBackend ist nicht gesetzt — beim Start install(...) aufrufen"));
    invitationId =
        co_await send(roomId, QString::fromLatin1(kCallInviteType), callInviteContent(callId, mediaKey, video), true);
  } catch (const ObjectGone&) {
    throw;
  } catch (...) {
    guard.check();
    logCall(QStringLiteral("Einladung nicht abgeschickt: ") + errorText(std::current_exception()));
    co_return std::nullopt;
  }
  guard.check();
  if (m_activeCall) {
    co_return std::optional<DizCall>(m_activeCall);  // a copy: g++ 12 moves a returned member
  }
  const std::optional<QString> own = ownUserId();
  std::optional<QString> partner;
  // Picks the partner: the room's direct partner if it names one, else the sole other member. With
  // the members own, A the partner is A; with own, A, B it stays open, and endApplies then accepts
  // an end from anyone but the own user.
  if (const std::optional<DizRoom> room = m_ports.room ? m_ports.room(roomId) : std::nullopt;
      room && room->directPartnerId && !room->directPartnerId->isEmpty()) {
    partner = room->directPartnerId;
  } else if (m_ports.members) {
    QList<DizUser> members = m_ports.members(roomId);
    // An empty list can mean that the members were not loaded yet, so they are fetched once before
    // the partner is worked out.
    if (members.isEmpty() && m_ports.loadMembers) {
      const auto load = m_ports.loadMembers;
      members = co_await load(roomId);
      guard.check();
    }
    QStringList others;
    for (const DizUser& member : std::as_const(members)) {
      if (member.userId != own.value_or(QString())) others.append(member.userId);
    }
    if (others.size() == 1) partner = others.constFirst();
  }
  std::optional<QString> partnerName;
  if (partner && m_ports.member) {
    if (const std::optional<DizUser> user = m_ports.member(roomId, *partner)) partnerName = user->displayName;
  }
  // An outgoing call is shown under its call id, an incoming one under the event id of its
  // invitation. Code that compares call ids with the other side must therefore use m_activeCallId,
  // not the id in here.
  const DizCall call{callId, roomId, DizCallStage::connecting, kind, false, partner, partnerName, false, video};
  m_activeCall = call;
  m_activeCallId = callId;
  // The local clock stands in for the time of the invitation event; endApplies allows for
  // kEndSlackMs when it compares this with the time of an end.
  m_activeCallStart = m_clock.now();
  // Clears a call that may be ringing from another room and stops its ringtone before the new call
  // is shown.
  setCall(std::nullopt);
  notifyPush();
  m_cameraOn = video;
  m_muted = false;
  publish(call);
  // The event id can be absent although the send did not fail; the call goes on, and ring gets an
  // empty id in that case.
  logCall(QStringLiteral("Einladung abgeschickt, Kennung ") +
          (invitationId && !invitationId->isEmpty() ? *invitationId : QStringLiteral("FEHLT")));
  if (const auto ring = m_lent.ring) ring(callId, invitationId.value_or(QString()), roomId, video);
  // Detached, so the caller gets the call back in the stage connecting and does not wait for the
  // media.
  startDetached(connectMedia(roomId, mediaKey, video));
  co_return std::optional<DizCall>(m_activeCall);  // a copy: g++ 12 moves a returned member
}

// Takes the call that is ringing now; the id passed in serves the log entry only. The media key is
// not kept while it rings, so the invitation is fetched once more to read it.
QCoro::Task<void> CallManager::accept(QString invitationId) {
  const LifetimeGuard guard = m_lifetime.guard();
  if (!m_ringingCall) {
    logCall(QStringLiteral("Annehmen ohne wartenden Anruf (") + invitationId + QStringLiteral(") — nichts geschieht"));
    co_return;
  }
  // A copy, since m_ringingCall may be cleared or replaced during the fetch; its id is compared
  // afterwards to notice that.
  const DizCall ringing = *m_ringingCall;
  logCall(QStringLiteral("Annehmen: ") + ringing.roomId);
  if (const std::optional<QString> own = ownUserId(); own && m_ports.sendToDevices) {
    // Sent before the key is known, so that the other devices fall silent without waiting for the
    // fetch.
    startDetached(
        tellOwnDevices(m_ports.sendToDevices, QStringList{*own}, callAnsweredContent(ringing.id, ringing.roomId)));
  }
  QString mediaKey;
  try {
    const auto fetch = m_ports.fetchEvent;
    std::optional<DizMessage> invite;
    if (fetch) invite = co_await fetch(ringing.roomId, ringing.id);
    if (invite) mediaKey = mediaKeyOf(*invite->content);
  } catch (const ObjectGone&) {
    throw;
  } catch (...) {
    logCall(QStringLiteral("Einladung nicht lesbar: ") + errorText(std::current_exception()));
  }
  guard.check();
  // Meanwhile the caller may have ended, another device taken it, or a newer call rung.
  if (!m_ringingCall || m_ringingCall->id != ringing.id) co_return;
  // A failed fetch, a missing event and an invitation without a key all arrive here with an empty
  // key. The call is then declined, which also reports the end to the caller.
  if (mediaKey.isEmpty()) {
    logCall(QStringLiteral("Einladung ohne Medienschlüssel — nicht angenommen"));
    co_await decline();
    co_return;
  }
  // Both values must be taken over before setCall, which clears them. Without a call id in the
  // invitation its event id is used; a missing time stays missing and switches off the time check
  // in endApplies.
  m_activeCallId = m_ringingCallId.value_or(ringing.id);
  m_activeCallStart = m_ringingInviteTime;
  setCall(std::nullopt);
  const bool video = ringing.kind == DizCallKind::video;
  const DizCall call{ringing.id,          ringing.roomId, DizCallStage::connecting,
                     ringing.kind,        true,           ringing.partnerId,
                     ringing.partnerName, false,          video};
  m_activeCall = call;
  notifyPush();
  m_cameraOn = video;
  m_muted = false;
  publish(call);
  co_await connectMedia(ringing.roomId, mediaKey, video);
}

// Ends the ringing call and reports it to the caller. An active call goes with it if it is in the
// same room or if nothing rings; one in another room runs on.
QCoro::Task<void> CallManager::decline() {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<DizCall> rang = m_ringingCall;
  // Read before setCall clears it, and kept for sendEnd, which runs only after the media have been
  // detached.
  const QString rangCallId = m_ringingCallId.value_or(rang ? rang->id : QString());
  setCall(std::nullopt);
  bool detach = false;
  if (m_activeCall && (!rang || m_activeCall->roomId == rang->roomId)) {
    logCall(QStringLiteral("Abgewiesen, aber es lief schon etwas — auch das beenden"));
    // The active state is cleared before the first await, so events that arrive during the
    // detaching no longer find a call to end.
    m_activeCall.reset();
    m_activeCallId.reset();
    m_activeCallStart.reset();
    notifyPush();
    detach = true;
  }
  publish(m_activeCall);
  if (rang) endNativeCallUi(rang->roomId);
  if (detach) co_await detachMedia();
  guard.check();
  if (rang) co_await sendEnd(rang->roomId, rangCallId);
}

// All state is taken out before the first await. A second run, for example from a media event,
// then finds no call and sends no further end. sendEndEvent is false when the other side ended the
// call, since answering an end with an end would be pointless.
QCoro::Task<void> CallManager::hangUp(bool sendEndEvent) {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<DizCall> ran = m_activeCall;
  const QString ranCallId = m_activeCallId.value_or(ran ? ran->id : QString());
  m_activeCall.reset();
  m_activeCallId.reset();
  m_activeCallStart.reset();
  setCall(std::nullopt);
  notifyPush();
  if (ran) endNativeCallUi(ran->roomId);
  publish(std::nullopt);
  co_await detachMedia();
  guard.check();
  // Awaited: a sign-out hangs up first and goes on only once the end is on its way.
  if (ran && sendEndEvent) co_await sendEnd(ran->roomId, ranCallId);
}

// The active call goes first: if one runs in the room it is hung up, and only otherwise is a
// ringing one declined.
void CallManager::endCallInRoom(const QString& roomId) {
  if (m_activeCall && m_activeCall->roomId == roomId) {
    startDetached(hangUp(true));
  } else if (m_ringingCall && m_ringingCall->roomId == roomId) {
    startDetached(decline());
  }
}

// Handles an acceptance that can arrive before the invitation has been synchronised. With a known
// room and id the invitation is fetched directly; if that does not make it ring, the history is
// searched repeatedly until it does or the attempts run out.
QCoro::Task<void> CallManager::acceptFromLockScreen(QString roomId, QString invitationId) {
  const LifetimeGuard guard = m_lifetime.guard();
  if (roomId.isEmpty()) {
    logCall(QStringLiteral("Am Sperrbildschirm angenommen, aber ohne Raum — verworfen"));
    co_return;
  }
  logCall(QStringLiteral("Am Sperrbildschirm angenommen: ") + roomId + QStringLiteral(" (Einladung ") +
          (invitationId.isEmpty() ? QStringLiteral("unbekannt") : invitationId) + QStringLiteral(")"));
  const std::optional<DizRoom> known = m_ports.room ? m_ports.room(roomId) : std::nullopt;
  if (!invitationId.isEmpty() && known) {
    // Marked as seen first, so that the scan and the timeline path do not check the same
    // invitation alongside this one.
    m_seenInvitations.insert(invitationId);
    // The sender is unknown here; the empty string makes checkIncomingInvite take it from the
    // fetched event.
    co_await checkIncomingInvite(*known, invitationId, QString());
    guard.check();
    if (m_ringingCall && m_ringingCall->roomId == roomId) {
      logCall(QStringLiteral("Einladung direkt geholt — annehmen"));
      co_await accept(m_ringingCall->id);
      co_return;
    }
  }
  for (int attempt = 0; attempt < kLockScreenAttempts; ++attempt) {
    if (m_ringingCall && m_ringingCall->roomId == roomId) {
      // The logged figure counts pauses only: in round 3 it is 3 times 500, so 1500 ms.
      logCall(QStringLiteral("Einladung gefunden nach ") + QString::number(attempt * kLockScreenPause.count()) +
              QStringLiteral(" ms — annehmen"));
      co_await accept(m_ringingCall->id);
      co_return;
    }
    // A found invitation goes straight into the next round, where the test at the top sees whether
    // it rings; the pause applies only when nothing was found.
    const bool found = co_await findInvitation(roomId);
    guard.check();
    if (!found) {
      // Nothing completes the shot: the wait is the pause on the clock.
      co_await OneShot::wait(std::make_shared<OneShot>(), m_clock, kLockScreenPause);
      guard.check();
    }
  }
  // Looked up again for the log alone, as the room may have become known during the attempts.
  const std::optional<DizRoom> room = m_ports.room ? m_ports.room(roomId) : std::nullopt;
  const QString latest = room && room->lastMessage ? room->lastMessage->eventType : QStringLiteral("keine");
  logCall(QStringLiteral("Annahme ohne passende Einladung in ") + roomId + QStringLiteral(" nach 15 s — Raum ") +
          (room ? QStringLiteral("bekannt") : QStringLiteral("nicht im Spiegel")) +
          QStringLiteral(", letzte Nachricht: ") + latest);
}

void CallManager::onAnsweredElsewhere(const QString& invitationId, const QString& roomId) {
  if (!m_ringingCall) return;
  // With an id the invitation must match exactly, so a late message about an older call does not
  // silence a new one in the same room. Without an id the room decides.
  const bool matches = invitationId.isEmpty() ? roomId == m_ringingCall->roomId : invitationId == m_ringingCall->id;
  if (!matches) return;
  logCall(QStringLiteral("Anderswo abgenommen — hier still"));
  setCall(std::nullopt);
  publish(m_activeCall);
  endNativeCallUi(roomId);
}

// Copies the mute and camera flags into the active call and publishes it. Without a stage the
// current one stays. If no call is active nothing happens, so late media events cannot bring an
// ended call back.
void CallManager::updateActiveCall(std::optional<DizCallStage> stage) {
  if (!m_activeCall) return;
  DizCall next = *m_activeCall;
  next.muted = m_muted;
  next.cameraOn = m_cameraOn;
  if (stage) next.stage = *stage;
  m_activeCall = next;
  publish(next);
}

// Decides whether an invitation may ring at all: no space, no room inside a space, no room with a
// special type, and not too many members.
bool CallManager::ringsInRoom(const DizRoom& room) {
  return !room.isSpace && room.parentSpaceIds.isEmpty() && (!room.roomType || room.roomType->isEmpty()) &&
         room.joinedMemberCount <= kMaxRingingMembers;
}

// Decides whether an end event belongs to the given call. Room and sender must fit; call id and
// time are compared only where both sides have them, so an end without these details still counts.
bool CallManager::endApplies(const EndMatch& call, const QString& roomId, const QString& sender,
                             const std::optional<QString>& endCallId, const std::optional<QDateTime>& endTime) {
  if (roomId != call.roomId) return false;
  const bool fromOwn = call.ownUserId && sender == *call.ownUserId;
  // A known partner must be the sender. If the partner is unknown, anyone but the own user will
  // do.
  const bool senderFits = call.partnerId ? sender == *call.partnerId : !fromOwn;
  // An end from the own user counts only while it rings: it means that another own device
  // declined. For an active call it is passed over.
  if (!senderFits && !(call.ringing && fromOwn)) {
    logCall(QStringLiteral("Ende von ") + sender + QStringLiteral(" übergangen — der Anruf läuft mit ") +
            call.partnerId.value_or(QStringLiteral("unbekannt")));
    return false;
  }
  if (endCallId && !endCallId->isEmpty() && !call.callId.isEmpty() && *endCallId != call.callId) {
    logCall(QStringLiteral("Ende für fremden Vorgang ") + *endCallId + QStringLiteral(" übergangen (hier läuft ") +
            call.callId + QStringLiteral(")"));
    return false;
  }
  if (!endTime || !call.start) return true;
  // msecsTo is positive when the end is older than the start: an end 5 s before the start gives
  // 5000 and is dropped if that exceeds kEndSlackMs. An end after the start gives a negative
  // number. The slack absorbs differences between the clocks involved.
  if (endTime->msecsTo(*call.start) > kEndSlackMs) {
    logCall(QStringLiteral("Ende von ") + endTime->toUTC().toString(Qt::ISODateWithMs) +
            QStringLiteral(" ist älter als der Anruf — gehört zu einem früheren"));
    return false;
  }
  return true;
}

// Sorts timeline events into invitations and ends and ignores the rest. The content is
// dereferenced for ends, so it has to be set there.
void CallManager::onTimelineEvent(const DizMessage& message, const QString& roomId) {
  if (message.eventType == QLatin1String(kCallInviteType)) {
    onInviteFromSync(roomId, message.eventId, message.senderId);
    return;
  }
  if (!isCallEnd(message.eventType)) return;
  onCallEnd(roomId, message.senderId, callIdOf(*message.content), originTime(message));
}

// Tries the ringing call first, then the active one. An end that fits neither leaves its call id
// in m_endedCallIds, because ends can overtake invitations: checkIncomingInvite then knows not to
// ring for it.
void CallManager::onCallEnd(const QString& roomId, const QString& sender, const std::optional<QString>& endCallId,
                            const std::optional<QDateTime>& endTime) {
  const std::optional<QString> own = ownUserId();
  if (m_ringingCall) {
    const EndMatch match{
        m_ringingCall->roomId, m_ringingCall->partnerId, own, true, m_ringingCallId.value_or(QString()),
        m_ringingInviteTime};
    if (endApplies(match, roomId, sender, endCallId, endTime)) {
      logCall(own && sender == *own
                  ? QStringLiteral("Anderswo abgelehnt — hier still")
                  : QStringLiteral("Gegenseite hat aufgelegt, bevor abgenommen wurde — Klingeln aus"));
      // Copied because setCall destroys the call that holds the room id.
      const QString ringingRoom = m_ringingCall->roomId;
      setCall(std::nullopt);
      publish(m_activeCall);
      endNativeCallUi(ringingRoom);
      return;
    }
  }
  if (m_activeCall) {
    const EndMatch match{m_activeCall->roomId, m_activeCall->partnerId, own, false, m_activeCallId.value_or(QString()),
                         m_activeCallStart};
    if (endApplies(match, roomId, sender, endCallId, endTime)) {
      logCall(
          QStringLiteral("Gegenseite hat ") +
          (m_activeCall->stage == DizCallStage::connected ? QStringLiteral("aufgelegt") : QStringLiteral("abgelehnt")) +
          QStringLiteral(" — auflegen, ohne selbst noch ein Ende zu melden"));
      // false, as the other side already knows that the call is over.
      startDetached(hangUp(false));
      return;
    }
  }
  if (endCallId && !endCallId->isEmpty()) m_endedCallIds.insert(*endCallId);
}

// Looks for invitations after each change of the backend: first a history search in rooms with
// unread notifications, then the scan of the latest messages. Both are skipped during an active
// call.
void CallManager::onBackendChange() {
  if (m_activeCall) {
    logCall(QStringLiteral("Einladung übergangen: es läuft noch ") + m_activeCall->roomId + QStringLiteral(" (") +
            stageText(m_activeCall->stage) +
            QStringLiteral("). Wenn das kein echtes Gespräch ist, hängt hier ein Rest."));
    return;
  }
  const QList<DizRoom> rooms = m_ports.rooms ? m_ports.rooms() : QList<DizRoom>();
  for (const DizRoom& room : rooms) {
    if (room.notificationCount == 0) continue;
    // A room that cannot ring needs no history search.
    if (!ringsInRoom(room)) continue;
    // The mark joins the latest event id and the notification count, for example "$abc|2". While
    // it stays the same the room is not searched again; a new message or another count gives a new
    // mark and a new search. Without it each backend change would read the history of each unread
    // room.
    const QString mark = (room.lastMessage ? room.lastMessage->eventId : QStringLiteral("null")) + QLatin1Char('|') +
                         QString::number(room.notificationCount);
    if (m_roomInviteMarks.value(room.roomId) == mark) continue;
    m_roomInviteMarks.insert(room.roomId, mark);
    startDetached(findInvitation(room.roomId));
  }
  scanLatestMessages();
}

// A cheap pass without reading any history: only the last message of a room is looked at. It stops
// after the first invitation worth checking, so one pass starts at most one check.
void CallManager::scanLatestMessages() {
  if (m_activeCall) return;
  const std::optional<QString> own = ownUserId();
  const qint64 now = m_clock.nowMs();
  const QList<DizRoom> rooms = m_ports.rooms ? m_ports.rooms() : QList<DizRoom>();
  for (const DizRoom& room : rooms) {
    if (!room.lastMessage || room.lastMessage->eventType != QLatin1String(kCallInviteType)) continue;
    const DizMessage& latest = *room.lastMessage;
    if (own && latest.senderId == *own) continue;
    if (m_seenInvitations.contains(latest.eventId)) continue;
    // Noted before the age test, so an outdated invitation is dismissed once and not weighed again
    // in each pass.
    m_seenInvitations.insert(latest.eventId);
    const std::optional<QDateTime> at = originTime(latest);
    if (at && now - at->toMSecsSinceEpoch() > kInvitationMaxAgeMs) continue;
    startDetached(checkIncomingInvite(room, latest.eventId, latest.senderId));
    return;
  }
}

// Takes an invitation from the timeline, unless a call is active or ringing, the own user sent it,
// or it is already known.
void CallManager::onInviteFromSync(const QString& roomId, const QString& invitationId, const QString& sender) {
  if (m_activeCall) {
    logCall(QStringLiteral("Einladung aus dem Abgleich übergangen (") + invitationId +
            QStringLiteral("): es läuft noch ") + m_activeCall->roomId + QStringLiteral(" (") +
            stageText(m_activeCall->stage) + QStringLiteral(")"));
    return;
  }
  if (m_ringingCall) {
    logCall(QStringLiteral("Einladung aus dem Abgleich übergangen (") + invitationId +
            QStringLiteral("): es klingelt schon für ") + m_ringingCall->roomId);
    return;
  }
  if (const std::optional<QString> own = ownUserId(); own && sender == *own) return;
  if (m_seenInvitations.contains(invitationId)) {
    logCall(QStringLiteral("Einladung aus dem Abgleich schon bekannt: ") + invitationId);
    return;
  }
  // Recorded before the check starts, because that check suspends and the same invitation may come
  // in by another path meanwhile.
  m_seenInvitations.insert(invitationId);
  const std::optional<DizRoom> room = m_ports.room ? m_ports.room(roomId) : std::nullopt;
  if (!room) {
    // Taken back when the room is not known yet; otherwise the invitation would count as handled
    // and could not ring once the room appears.
    m_seenInvitations.remove(invitationId);
    return;
  }
  logCall(QStringLiteral("Einladung aus dem Abgleich: ") + invitationId);
  startDetached(checkIncomingInvite(*room, invitationId, sender));
}

// Searches the history for an invitation from somebody else and checks it. The result says that
// one was found, not that it rings.
QCoro::Task<bool> CallManager::findInvitation(QString roomId) {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<DizRoom> room = m_ports.room ? m_ports.room(roomId) : std::nullopt;
  if (!room) {
    logCall(QStringLiteral("Raum ") + roomId + QStringLiteral(" nicht im Spiegel — Einladung nicht suchbar"));
    co_return false;
  }
  QList<DizMessage> messages;
  try {
    const auto history = m_ports.history;
    if (history) messages = co_await history(roomId);
  } catch (const ObjectGone&) {
    throw;
  } catch (...) {
    guard.check();
    logCall(QStringLiteral("Verlauf nicht lesbar: ") + errorText(std::current_exception()));
    co_return false;
  }
  guard.check();
  const std::optional<QString> own = ownUserId();
  // The first foreign invitation in the list decides. If it is too old the search ends, which
  // relies on the history being ordered from newest to oldest.
  for (const DizMessage& message : std::as_const(messages)) {
    if (message.eventType != QLatin1String(kCallInviteType)) continue;
    if (own && message.senderId == *own) continue;
    const std::optional<QDateTime> at = originTime(message);
    if (at) {
      const qint64 ageMs = m_clock.nowMs() - at->toMSecsSinceEpoch();
      if (ageMs > kInvitationMaxAgeMs) {
        logCall(QStringLiteral("Nur veraltete Einladungen in ") + roomId + QStringLiteral(" — neueste ist ") +
                QString::number(ageMs / 1000) + QStringLiteral(" s alt"));
        co_return false;
      }
    }
    logCall(QStringLiteral("Einladung im Verlauf gefunden: ") + message.eventId);
    // Marked for the other paths but not tested here: a history search checks an invitation again
    // even if it was seen before.
    m_seenInvitations.insert(message.eventId);
    co_await checkIncomingInvite(*room, message.eventId, message.senderId);
    co_return true;
  }
  logCall(QStringLiteral("Keine Einladung im Verlauf von ") + roomId + QStringLiteral(" (") +
          QString::number(messages.size()) + QStringLiteral(" Nachrichten angesehen)"));
  co_return false;
}

// The common check before anything rings. The parameters are taken by value because the coroutine
// often runs detached and references would dangle. Where a retry can help, the invitation is
// removed from m_seenInvitations; where the verdict is final, it stays there.
QCoro::Task<void> CallManager::checkIncomingInvite(DizRoom room, QString invitationId, QString sender) {
  const LifetimeGuard guard = m_lifetime.guard();
  if (!ringsInRoom(room)) {
    logCall(QStringLiteral("Einladung ") + invitationId + QStringLiteral(" übergangen — in ") + room.roomId +
            QStringLiteral(" wird nicht geklingelt (Kanal, Space oder ") + QString::number(room.joinedMemberCount) +
            QStringLiteral(" Mitglieder)"));
    co_return;
  }
  try {
    const auto fetch = m_ports.fetchEvent;
    std::optional<DizMessage> invite;
    if (fetch) invite = co_await fetch(room.roomId, invitationId);
    guard.check();
    // The event may be announced before it can be fetched, so the seen mark is withdrawn and a
    // later pass can try again.
    if (!invite) {
      m_seenInvitations.remove(invitationId);
      logCall(QStringLiteral("Einladung noch nicht abrufbar — später erneut"));
      co_return;
    }
    const Json& content = *invite->content;
    const auto marker = content.find("com.diz.livekit");
    // Only a JSON true counts as the marker; a string or a number does not. The invitation stays
    // marked as seen, since its content will not change.
    if (marker == content.end() || !marker->is_boolean() || !marker->get<bool>()) {
      logCall(QStringLiteral("Einladung ohne Kennzeichen — nicht angenommen (alter Bau auf der Gegenseite?)"));
      co_return;
    }
    // In an encrypted room a missing key is treated as temporary, and the seen mark is withdrawn
    // as above.
    if (mediaKeyOf(content).isEmpty() && room.isEncrypted) {
      m_seenInvitations.remove(invitationId);
      logCall(QStringLiteral("Einladung ohne Medienschlüssel — später erneut"));
      co_return;
    }
    const std::optional<QString> callId = callIdOf(content);
    // The counterpart to onCallEnd: the end came in first, so this call is already over. The id is
    // used up here, which keeps the set from growing with settled calls.
    if (callId && m_endedCallIds.contains(*callId)) {
      m_endedCallIds.remove(*callId);
      logCall(QStringLiteral("Einladung ") + invitationId + QStringLiteral(" übergangen — Vorgang ") + *callId +
              QStringLiteral(" war schon beendet, bevor sie geprüft wurde"));
      co_return;
    }
    const auto kind = content.find("diz_kind");
    // Anything other than the string "video", including a missing field, is taken as a voice call.
    const bool video = kind != content.end() && kind->is_string() && kind->get<std::string>() == "video";
    const QString from = sender.isEmpty() ? invite->senderId : sender;
    // A call that started meanwhile passes the invitation over, as the roads do.
    if (m_activeCall) co_return;
    onIncomingCall(room, invitationId, from, video, callId, originTime(*invite));
  } catch (const ObjectGone&) {
    throw;
  } catch (...) {
    // The guard comes first, as the next line changes a member. An unexpected failure then allows
    // a retry.
    guard.check();
    m_seenInvitations.remove(invitationId);
    logCall(QStringLiteral("Einladung nicht prüfbar: ") + errorText(std::current_exception()));
  }
}

// Makes the checked invitation the ringing call and shows it. The display name is optional;
// without one the call goes out with the sender's id alone.
void CallManager::onIncomingCall(const DizRoom& room, const QString& invitationId, const QString& sender, bool video,
                                 const std::optional<QString>& callId, const std::optional<QDateTime>& inviteTime) {
  std::optional<QString> partnerName;
  if (m_ports.member) {
    if (const std::optional<DizUser> user = m_ports.member(room.roomId, sender)) partnerName = user->displayName;
  }
  const DizCallKind kind = video ? DizCallKind::video : DizCallKind::voice;
  // The id is that of the invitation event, which accept later uses to fetch it. The camera is
  // shown as off even for video, since it starts only on acceptance.
  const DizCall call{invitationId, room.roomId, DizCallStage::ringing, kind, true, sender, partnerName, false, false};
  logCall(QStringLiteral("Eingehend von ") + sender + QStringLiteral(" in ") + room.roomId + QStringLiteral(" (") +
          (video ? QStringLiteral("Video") : QStringLiteral("Ton")) + QStringLiteral(") — es klingelt"));
  if (const auto mark = m_ports.setPrivateReadMarker) {
    startDetached(markInvitationRead(mark, room.roomId, invitationId));
  }
  setCall(call);
  // Set after setCall, which clears them for any call that is not ringing.
  m_ringingCallId = callId;
  m_ringingInviteTime = inviteTime;
  // Published after id and time are set, so a listener that reacts at once by accepting or
  // declining finds them complete.
  publish(call);
  if (const auto hook = m_overlayHook) hook(call);
}

// Fetches a token, builds the media room and connects it. After each suspension it tests whether
// the call or the room is still the one it began with, and stops quietly if not. A missing token
// or a failed connection hangs up and tells the other side.
QCoro::Task<void> CallManager::connectMedia(QString roomId, QString mediaKey, bool video) {
  const LifetimeGuard guard = m_lifetime.guard();
  const auto fetch = m_lent.fetchToken;
  // Without a token source the call stays active but has no media; it is not treated as a failure.
  if (!fetch) {
    logCall(QStringLiteral("Keine Medien in diesem Bau — der Anruf läuft ohne Ton und Bild"));
    co_return;
  }
  const std::optional<LiveKitToken> token = co_await fetch(roomId);
  guard.check();
  if (!token) {
    co_await hangUp(true);
    co_return;
  }
  // The call may have ended while the token was asked for.
  if (!m_activeCall || m_activeCall->roomId != roomId) co_return;
  // The error is kept as text because C++ does not allow co_await inside a catch handler; the
  // hang-up follows after the try.
  std::optional<QString> failure;
  try {
    const auto make = m_lent.makeMediaRoom;
    if (!make) throw StateError(QStringLiteral("kein Medienraum in diesem Bau"));
    if (m_mediaRoom) {
      // The old listener is cut before the old room disconnects. Otherwise its disconnected event
      // would reach onMediaEvent and hang up the new call.
      disconnect(m_mediaListener);
      startDetached(m_mediaRoom->disconnect());
      m_mediaRoom.reset();
    }
    m_mediaRoom = make();
    MediaRoom* room = m_mediaRoom.get();
    // Connected before the room is, so events raised while it connects are not lost.
    m_mediaListener = QObject::connect(room, &MediaRoom::mediaEvent, this, &CallManager::onMediaEvent);
    emit mediaChanged();
    co_await room->connect(token->url, token->token, MediaRoomOptions::oneToOne(), mediaKey);
    guard.check();
    // A hang-up or a newer connection may have taken the room away during the await. The raw
    // pointer is only compared here and is used again only if it still matches.
    if (m_mediaRoom.get() != room) co_return;
    // Reads the current flag, so a mute chosen while the connection was being set up takes effect.
    co_await room->setMicrophoneEnabled(!m_muted);
    guard.check();
    if (m_mediaRoom.get() != room) co_return;
    if (video) {
      co_await room->setCameraEnabled(true);
      guard.check();
      if (m_mediaRoom.get() == room) emit mediaChanged();
    }
    guard.check();
    // A partner already in the room publishes before we listened.
    if (m_mediaRoom.get() == room) {
      for (const MediaParticipant& participant : room->remoteParticipants()) {
        for (const MediaPublication& publication : participant.publications) {
          // One subscribed track is enough for connected; its trackSubscribed event may have
          // passed already.
          if (publication.subscribed) {
            updateActiveCall(DizCallStage::connected);
            co_return;
          }
        }
      }
    }
  } catch (const ObjectGone&) {
    throw;
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  guard.check();
  if (!failure) co_return;
  logCall(QStringLiteral("Verbindung fehlgeschlagen: ") + *failure);
  co_await hangUp(true);
}

// Translates room events into the state of the call. A subscribed track means connected, track and
// participant changes republish the current state, and the loss of the room or of the last partner
// hangs up.
void CallManager::onMediaEvent(const MediaEvent& event) {
  switch (event.kind) {
    case MediaEventKind::trackSubscribed: updateActiveCall(DizCallStage::connected); return;
    case MediaEventKind::trackUnsubscribed:
    case MediaEventKind::trackPublished:
    case MediaEventKind::trackUnpublished:
    case MediaEventKind::trackMuted:
    case MediaEventKind::trackUnmuted:
    case MediaEventKind::participantConnected: updateActiveCall(); return;
    case MediaEventKind::participantDisconnected:
      // The call goes on while somebody else is still in the room.
      if (!m_mediaRoom || m_mediaRoom->remoteParticipants().isEmpty()) {
        startDetached(hangUp(true));
      } else {
        updateActiveCall();
      }
      return;
    case MediaEventKind::disconnected: startDetached(hangUp(true)); return;
    case MediaEventKind::activeSpeakersChanged:
    case MediaEventKind::participantMetadataChanged: return;
  }
}

// Moves the room out of the manager first, so that running coroutines see it gone and the local
// pointer keeps it alive until the disconnect has finished. The flags are reset even when there
// was no room. After the await no member is used.
QCoro::Task<void> CallManager::detachMedia() {
  std::unique_ptr<MediaRoom> room = std::move(m_mediaRoom);
  m_muted = false;
  m_cameraOn = false;
  m_screenSharing = false;
  // Cut before the disconnect, so our own leaving does not come back as an event and start another
  // hang-up.
  disconnect(m_mediaListener);
  m_mediaListener = {};
  if (!room) co_return;
  emit mediaChanged();
  try {
    co_await room->disconnect();
  } catch (...) {
    logCall(QStringLiteral("Trennen: ") + errorText(std::current_exception()));
  }
}

namespace {

// Returns the first local track of the given kind as a copy, and none for a null room, which
// spares callers their own test.
std::optional<MediaPublication> ownTrack(const MediaRoom* room, const QString& kind) {
  if (!room) return std::nullopt;
  for (const MediaPublication& publication : room->localPublications()) {
    if (publication.kind == kind) return publication;
  }
  return std::nullopt;
}

}  // namespace

std::optional<MediaStream> CallManager::localVideoStream() const {
  const std::optional<MediaPublication> camera = ownTrack(m_mediaRoom.get(), QStringLiteral("video"));
  if (!camera) return std::nullopt;
  // The first field stays empty for the own camera; remoteVideoStream puts the participant's
  // identity there.
  return MediaStream{QString(), camera->trackId, camera->kind};
}

// A shared screen takes precedence over any camera. If A sends a camera and B a screen, the screen
// of B is returned although A comes first; without a screen it is the first subscribed camera.
std::optional<MediaStream> CallManager::remoteVideoStream() const {
  if (!m_mediaRoom) return std::nullopt;
  std::optional<MediaStream> camera;
  for (const MediaParticipant& participant : m_mediaRoom->remoteParticipants()) {
    for (const MediaPublication& publication : participant.publications) {
      if (!publication.subscribed) continue;
      if (publication.kind == QLatin1String("screen")) {
        return MediaStream{participant.identity, publication.trackId, publication.kind};
      }
      if (publication.kind == QLatin1String("video") && !camera) {
        camera = MediaStream{participant.identity, publication.trackId, publication.kind};
      }
    }
  }
  return camera;
}

QCoro::Task<void> CallManager::switchCamera() {
  const LifetimeGuard guard = m_lifetime.guard();
  MediaRoom* room = m_mediaRoom.get();
  // Also covers a missing room, since ownTrack finds nothing there; the pointer below is therefore
  // not null.
  if (!ownTrack(room, QStringLiteral("video"))) {
    logCall(QStringLiteral("Kamera wechseln: keine laufende Kameraspur"));
    co_return;
  }
  const QPointer<MediaRoom> held(room);
  std::optional<QString> failure;
  try {
    co_await held->switchCamera();
  } catch (const ObjectGone&) {
    throw;
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  guard.check();
  if (failure) logCall(QStringLiteral("Kamera wechseln: ") + *failure);
  // Published after a failure too, so the display matches the unchanged state.
  updateActiveCall();
}

// Returns whether a screen is being shared afterwards, so switching off gives false just as a
// failure does. The room comes as a QPointer, as it may be gone when this runs, and errors end
// here in the log.
QCoro::Task<bool> CallManager::shareScreen(QPointer<MediaRoom> room, bool on, QString sourceId) {
  try {
    if (on) {
      if (!room || !room->isConnected() || room->localIdentity().isEmpty()) {
        logScreenShare(QStringLiteral("Freigabe fehlgeschlagen: kein Medienraum mit eigenem Teilnehmer"));
        co_return false;
      }
      // The source is set before sharing is enabled, so that the share starts with it.
      room->setScreenSource(sourceId);
      co_await room->setScreenShareEnabled(true);
      logScreenShare(QStringLiteral("Freigabe laeuft (Broadcast nein, Schreibtisch)"));
      co_return true;
    }
    if (room) co_await room->setScreenShareEnabled(false);
    logScreenShare(QStringLiteral("Freigabe beendet"));
  } catch (...) {
    logScreenShare(QStringLiteral("Freigabe fehlgeschlagen: ") + errorText(std::current_exception()));
  }
  co_return false;
}

QCoro::Task<void> CallManager::setScreenShare(bool on) {
  const LifetimeGuard guard = m_lifetime.guard();
  const bool sharing = co_await shareScreen(QPointer<MediaRoom>(m_mediaRoom.get()), on, QString());
  guard.check();
  // Takes the outcome, not the request: if sharing was asked for and failed, the flag is false.
  m_screenSharing = sharing;
  logCall(QStringLiteral("Bildschirm teilen: ") + (sharing ? QStringLiteral("an") : QStringLiteral("aus")));
  updateActiveCall();
  emit mediaChanged();
}

void CallManager::toggleSpeaker() {
  // No sound leaves this build: the switch keeps its flag for the screen.
  m_speakerOn = !m_speakerOn;
  updateActiveCall();
}

// Shows the new state at once and corrects it if the room refuses. Without a room the flag alone
// changes.
QCoro::Task<void> CallManager::toggleCamera() {
  const LifetimeGuard guard = m_lifetime.guard();
  m_cameraOn = !m_cameraOn;
  updateActiveCall();
  const QPointer<MediaRoom> room(m_mediaRoom.get());
  std::optional<QString> failure;
  try {
    if (room) co_await room->setCameraEnabled(m_cameraOn);
  } catch (const ObjectGone&) {
    throw;
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  guard.check();
  if (failure) {
    logCall(QStringLiteral("Kamera: ") + *failure);
    // Flips back what was flipped before the await: off to on fails, so it is off again, and the
    // update below publishes that.
    m_cameraOn = !m_cameraOn;
  }
  updateActiveCall();
  emit mediaChanged();
}

// Works like toggleCamera, with the sense reversed at the room: m_muted true becomes
// setMicrophoneEnabled(false). A mute set while connecting is kept, since connectMedia reads the
// flag once the room is connected.
QCoro::Task<void> CallManager::toggleMicrophone() {
  const LifetimeGuard guard = m_lifetime.guard();
  m_muted = !m_muted;
  updateActiveCall();
  const QPointer<MediaRoom> room(m_mediaRoom.get());
  std::optional<QString> failure;
  try {
    if (room) co_await room->setMicrophoneEnabled(!m_muted);
  } catch (const ObjectGone&) {
    throw;
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  guard.check();
  if (failure) {
    logCall(QStringLiteral("Mikrofon: ") + *failure);
    m_muted = !m_muted;
  }
  updateActiveCall();
}

}  // namespace diz::backend

#include "moc_call_manager.cpp"  // NOLINT(bugprone-suspicious-include): moc output
