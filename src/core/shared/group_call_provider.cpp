/*
 * Runs an account's group call: joins a media room, answers the views' questions about it and
 * takes it down again. The public switches start coroutines detached; one that touches the
 * provider after an await first checks a QPointer, since the provider can go meanwhile.
 * m_connecting covers the join and m_room is set only once the join succeeded, so a non-null
 * m_room means a running call. Room data comes through the Ports, devices and tokens through Lent;
 * their functions may be empty and are tested before use. A change is announced by the one signal
 * changed, after which the views read afresh.
 */
#include "shared/group_call_provider.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/calls/call_events.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "backend/timeline/room_timeline.h"
#include "log/dev_log.h"

#include <QGuiApplication>
#include <QScreen>

namespace diz::shared {

namespace {

const QString kNoMediaText =
    QStringLiteral("Für den Anruf werden Kamera und Mikrofon benötigt. Bitte erlaube den Zugriff.");
const QString kNotEncryptedText =
    QStringLiteral("Der Anruf lässt sich nicht verschlüsseln. Bitte noch einmal versuchen.");

// A value that is no object, a missing key and a field that is no string all give an empty string,
// so callers need only test isEmpty. The type is checked first because get would throw on a
// mismatch.
QString textField(const Json& object, const char* key) {
  if (!object.is_object()) return {};
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return {};
  return QString::fromStdString(found->get<std::string>());
}

// The account's rooms, read and written through its graph while it lives.
GroupCallProvider::Ports portsOf(backend::AccountGraph& graph) {
  // Weak, because the graph keeps the provider that holds these ports: a shared pointer here would
  // close a ring and neither would be freed. shared_from_this also requires that the graph is
  // already owned by a shared_ptr.
  const std::weak_ptr<backend::AccountGraph> account = graph.shared_from_this();
  GroupCallProvider::Ports ports;
  // The coroutine ports take their arguments by value, as a reference could dangle once they
  // suspend; the plain readers finish at once and take references. The locked pointer lives in the
  // coroutine's frame, so the graph stays alive until the awaited work is through.
  ports.writeState = [account](QString roomId, QString type, QString stateKey, Json content) -> QCoro::Task<void> {
    const std::shared_ptr<backend::AccountGraph> held = account.lock();
    if (!held) co_return;
    co_await held->roomStateAccess().writeState(std::move(roomId), std::move(type), std::move(stateKey),
                                                std::move(content));
  };
  ports.readState = [account](const QString& roomId, const QString& type) -> std::optional<Json> {
    const std::shared_ptr<backend::AccountGraph> held = account.lock();
    if (!held) return std::nullopt;
    return held->roomStateAccess().readState(roomId, type, QString());
  };
  ports.canWriteState = [account](const QString& roomId, const QString& type) {
    const std::shared_ptr<backend::AccountGraph> held = account.lock();
    return held && held->roomStateAccess().canWriteState(roomId, type);
  };
  ports.sendEventNow = [account](QString roomId, QString type, Json content) -> QCoro::Task<std::optional<QString>> {
    const std::shared_ptr<backend::AccountGraph> held = account.lock();
    if (!held) co_return std::nullopt;
    co_return co_await held->roomStateAccess().sendEvent(std::move(roomId), std::move(content), std::move(type), true);
  };
  ports.fetchEventContent = [account](QString roomId, QString eventId) -> QCoro::Task<std::optional<Json>> {
    const std::shared_ptr<backend::AccountGraph> held = account.lock();
    if (!held) co_return std::nullopt;
    const std::optional<backend::DizMessage> event =
        co_await held->roomsFacade().fetchEvent(std::move(roomId), std::move(eventId));
    if (!event) co_return std::nullopt;
    co_return *event->content;
  };
  ports.room = [account](const QString& roomId) -> std::optional<backend::DizRoom> {
    const std::shared_ptr<backend::AccountGraph> held = account.lock();
    if (!held) return std::nullopt;
    return held->roomsFacade().room(roomId);
  };
  ports.openTimeline = [account](QString roomId) -> QCoro::Task<std::shared_ptr<backend::RoomTimeline>> {
    const std::shared_ptr<backend::AccountGraph> held = account.lock();
    if (!held) co_return std::shared_ptr<backend::RoomTimeline>();
    co_return co_await held->roomsFacade().openTimeline(std::move(roomId));
  };
  ports.sendText = [account](QString roomId, QString text) -> QCoro::Task<void> {
    const std::shared_ptr<backend::AccountGraph> held = account.lock();
    if (!held) co_return;
    co_await held->roomsFacade().sendTextMessage(std::move(roomId), std::move(text));
  };
  ports.memberName = [account](const QString& roomId, const QString& userId) -> std::optional<QString> {
    const std::shared_ptr<backend::AccountGraph> held = account.lock();
    if (!held) return std::nullopt;
    const std::optional<backend::DizUser> member = held->roomsFacade().member(roomId, userId);
    // A blank name counts as none, which lets nameOf fall back to the identity. Trimming is only
    // for the test: " Ada " comes back with its spaces.
    if (!member || !member->displayName || member->displayName->trimmed().isEmpty()) return std::nullopt;
    return member->displayName;
  };
  ports.ownUserId = [account]() -> std::optional<QString> {
    const std::shared_ptr<backend::AccountGraph> held = account.lock();
    if (!held) return std::nullopt;
    return held->mirrorService().userId();
  };
  return ports;
}

bool isScreen(const backend::MediaPublication& publication) { return publication.kind == QLatin1String("screen"); }
bool isCamera(const backend::MediaPublication& publication) { return publication.kind == QLatin1String("video"); }
bool isAudio(const backend::MediaPublication& publication) { return publication.kind == QLatin1String("audio"); }

// The track of the first camera publication that is not muted; empty without one.
QString cameraTrackOf(const backend::MediaParticipant& participant) {
  for (const backend::MediaPublication& publication : participant.publications) {
    if (isCamera(publication) && !publication.muted) return publication.trackId;
  }
  return {};
}

// A participant without any audio publication counts as muted, since the loop finds nothing that
// speaks against it. One muted and one open audio track give false.
bool allAudioMuted(const backend::MediaParticipant& participant) {
  for (const backend::MediaPublication& publication : participant.publications) {
    if (isAudio(publication) && !publication.muted) return false;
  }
  return true;
}

}  // namespace

GroupCallProvider::GroupCallProvider(Ports ports, QObject* parent) : QObject(parent), m_ports(std::move(ports)) {}

// Only the state writer is there: with the other ports empty, names fall back to identities, no
// chat opens and ensureCallKey finds no room record and so gives no key.
GroupCallProvider::GroupCallProvider(StateWriter writeState, QObject* parent) : QObject(parent) {
  m_ports.writeState = std::move(writeState);
}

// Coroutines may still be suspended when this runs. The flag is shared with connectCall's frame
// and stays readable after the object is gone, so a join in progress learns of it before it turns
// the microphone on.
GroupCallProvider::~GroupCallProvider() {
  *m_alive = false;
  QObject::disconnect(m_chatSubscription);
  if (m_lent.keepDisplayOn && (m_room || m_connecting)) m_lent.keepDisplayOn(false);
}

// Makes the provider on first demand and leaves it with the graph, so an account has one and later
// calls get the same. The reference is good only until endAccountGroupCall or the graph's end;
// find looks without making one.
GroupCallProvider& GroupCallProvider::of(backend::AccountGraph& graph) {
  if (GroupCallProvider* kept = graph.kept<GroupCallProvider>()) return *kept;
  return graph.keep(std::make_shared<GroupCallProvider>(portsOf(graph)));
}

GroupCallProvider* GroupCallProvider::find(backend::AccountGraph& graph) { return graph.kept<GroupCallProvider>(); }

// The graph is held by value so that it outlives the awaits, among them the state write whose port
// locks the same graph. It uses find, as making a provider merely to leave would be pointless.
QCoro::Task<void> leaveAccountGroupCall(std::shared_ptr<backend::AccountGraph> graph) {
  const QPointer<GroupCallProvider> call = GroupCallProvider::find(*graph);
  if (call) co_await call->leaveCall();
}

// Lets go of the provider without leaving: its destructor writes no room state. Where the room's
// call mark should be cleared, leaveAccountGroupCall has to be awaited first.
void endAccountGroupCall(backend::AccountGraph& graph) { graph.release<GroupCallProvider>(); }

void GroupCallProvider::setLent(Lent lent) { m_lent = std::move(lent); }

backend::MediaRoomOptions GroupCallProvider::groupOptions() { return backend::MediaRoomOptions::group(); }

QString GroupCallProvider::localIdentity() const { return m_room ? m_room->localIdentity() : QString(); }

QStringList GroupCallProvider::remoteParticipants() const {
  QStringList all;
  if (!m_room) return all;
  for (const backend::MediaParticipant& participant : m_room->remoteParticipants()) all << participant.identity;
  return all;
}

// The own identity comes first, then the others in the media room's order. While the media room
// has no local identity yet, only the others are listed.
QStringList GroupCallProvider::participants() const {
  if (!m_room) return {};
  QStringList all;
  if (const QString local = m_room->localIdentity(); !local.isEmpty()) all << local;
  all << remoteParticipants();
  return all;
}

std::optional<backend::MediaParticipant> GroupCallProvider::remote(const QString& identity) const {
  if (!m_room) return std::nullopt;
  for (const backend::MediaParticipant& participant : m_room->remoteParticipants()) {
    if (participant.identity == identity) return participant;
  }
  return std::nullopt;
}

// The media identity is looked up as a user id in the call's room. Without a room record, a port
// or a usable name, the identity itself is shown, so the result is empty only for an empty
// identity or name.
QString GroupCallProvider::nameOf(const QString& identity) const {
  if (m_ports.memberName && m_roomRecord) {
    if (const std::optional<QString> name = m_ports.memberName(m_roomRecord->roomId, identity)) return *name;
  }
  return identity;
}

// The own row is built from this object's flags, the other rows from what the media room reports.
// cameraTrack holds a track id for others but the fixed word "local" for the own camera; empty
// means no picture to show.
QVariantList GroupCallProvider::participantList() const {
  QVariantList list;
  if (!m_room) return list;
  const QString local = m_room->localIdentity();
  if (!local.isEmpty()) {
    list.append(QVariantMap{{QStringLiteral("identity"), local},
                            {QStringLiteral("name"), nameOf(local)},
                            {QStringLiteral("local"), true},
                            {QStringLiteral("muted"), !m_microphoneOn},
                            {QStringLiteral("handRaised"), m_handRaised},
                            {QStringLiteral("cameraTrack"), m_cameraOn ? QStringLiteral("local") : QString()}});
  }
  for (const backend::MediaParticipant& participant : m_room->remoteParticipants()) {
    list.append(QVariantMap{{QStringLiteral("identity"), participant.identity},
                            {QStringLiteral("name"), nameOf(participant.identity)},
                            {QStringLiteral("local"), false},
                            {QStringLiteral("muted"), allAudioMuted(participant)},
                            {QStringLiteral("handRaised"), metadataRaisesHand(participant.metadata)},
                            {QStringLiteral("cameraTrack"), cameraTrackOf(participant)}});
  }
  return list;
}

// The remembered speaker may have left, as nothing clears m_activeSpeakerId on a departure; it is
// therefore looked up among those present. With A and B present and C remembered, the answer is A,
// the first of the others.
QString GroupCallProvider::speakerCandidate() const {
  if (!m_room) return {};
  const QList<backend::MediaParticipant> others = m_room->remoteParticipants();
  if (others.isEmpty()) return {};
  if (m_activeSpeakerId) {
    for (const backend::MediaParticipant& participant : others) {
      if (participant.identity == *m_activeSpeakerId) return participant.identity;
    }
  }
  return others.first().identity;
}

// Someone else's share goes before the own one, and of several the first in participant order
// wins. The own share has no track id, so a view has to go by the local flag.
std::optional<GroupCallProvider::Share> GroupCallProvider::screenShare() const {
  if (!m_room) return std::nullopt;
  for (const backend::MediaParticipant& participant : m_room->remoteParticipants()) {
    for (const backend::MediaPublication& publication : participant.publications) {
      // A track only this participant's key opens: one that is not subscribed shows nothing.
      if (isScreen(publication) && !publication.muted && publication.subscribed) {
        return Share{participant.identity, publication.trackId, false};
      }
    }
  }
  if (m_screenSharing) return Share{m_room->localIdentity(), QString(), true};
  return std::nullopt;
}

QVariantMap GroupCallProvider::screenShareMap() const {
  const std::optional<Share> share = screenShare();
  if (!share) return {};
  return {{QStringLiteral("identity"), share->identity},
          {QStringLiteral("trackId"), share->trackId},
          {QStringLiteral("local"), share->local}};
}

// Metadata comes from other participants, so it is parsed with exceptions off: broken text gives a
// discarded value, which is no object and reads as not raised. Only a real boolean counts;
// {"handRaised":"true"} gives false.
bool GroupCallProvider::metadataRaisesHand(const QString& metadata) {
  if (metadata.isEmpty()) return false;
  const Json parsed = Json::parse(metadata.toStdString(), nullptr, false);
  if (!parsed.is_object()) return false;
  const auto found = parsed.find("handRaised");
  return found != parsed.end() && found->is_boolean() && found->get<bool>();
}

// Other keys are kept: {"role":"host"} with raised = true still has its role and gains handRaised.
// Text that is empty, broken or no object is replaced by a fresh object.
QString GroupCallProvider::withHandRaised(const QString& metadata, bool raised) {
  Json object = Json::object();
  if (!metadata.isEmpty()) {
    Json parsed = Json::parse(metadata.toStdString(), nullptr, false);
    if (parsed.is_object()) object = std::move(parsed);
  }
  object["handRaised"] = raised;
  return QString::fromStdString(object.dump());
}

bool GroupCallProvider::isHandRaised(const QString& identity) const {
  if (m_room && identity == m_room->localIdentity()) return m_handRaised;
  const std::optional<backend::MediaParticipant> participant = remote(identity);
  return participant && metadataRaisesHand(participant->metadata);
}

// An identity the call does not know counts as muted, and without a call so does everyone. The own
// state comes from the flag, which switches before the media room has answered.
bool GroupCallProvider::isMuted(const QString& identity) const {
  if (m_room && identity == m_room->localIdentity()) return !m_microphoneOn;
  const std::optional<backend::MediaParticipant> participant = remote(identity);
  return !participant || allAudioMuted(*participant);
}

QVariantList GroupCallProvider::chatMessages() const {
  QVariantList list;
  if (!m_chatTimeline) return list;
  // When the own id is not known, no message is marked as own; comparing with an empty id instead
  // could match a message without a sender.
  const std::optional<QString> own = m_ports.ownUserId ? m_ports.ownUserId() : std::nullopt;
  const QList<backend::DizMessage> messages = m_chatTimeline->messageSnapshot();
  // The window is newest first; the panel lists the newest at the bottom.
  for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
    if (it->eventType != QLatin1String("m.room.message")) continue;
    list.append(QVariantMap{{QStringLiteral("sender"), it->senderId},
                            {QStringLiteral("body"), it->body},
                            {QStringLiteral("own"), own && it->senderId == *own}});
  }
  return list;
}

void GroupCallProvider::connect(bool audioOnly, const QString& roomId, const QString& title) {
  backend::startDetached(connectCall(audioOnly, roomId, title));
}

// Joins in a fixed order: room record, chat, media permission, key, token, media room. The chat is
// optional, its failure is logged and the join goes on; a refused permission, a missing key in an
// encrypted room or a missing token ends it. Since m_room stays null until the end, m_connecting
// is what holds off a second join during the awaits.
QCoro::Task<void> GroupCallProvider::connectCall(bool audioOnly, QString roomId, QString title) {
  // A join under way or a call room: a second join would leak a media room.
  if (m_room || m_connecting) co_return;
  const QPointer<GroupCallProvider> self(this);
  const std::shared_ptr<bool> alive = m_alive;
  m_roomId = roomId;
  m_title = title;
  m_audioOnly = audioOnly;
  m_connecting = true;
  m_errorText.reset();
  m_handRaised = false;
  m_screenSharing = false;
  m_cameraOn = false;
  m_microphoneOn = true;
  m_ownMetadata.clear();
  emit changed();
  if (m_lent.keepDisplayOn) m_lent.keepDisplayOn(true);
  const auto fail = [self](const QString& text, bool sleep) {
    if (!self) return;
    self->m_connecting = false;
    self->m_errorText = text;
    if (sleep && self->m_lent.keepDisplayOn) self->m_lent.keepDisplayOn(false);
    emit self->changed();
  };

  m_roomRecord = m_ports.room ? m_ports.room(roomId) : std::nullopt;
  if (m_roomRecord && m_ports.openTimeline) {
    std::shared_ptr<backend::RoomTimeline> timeline;
    try {
      // Copied into the frame: the provider, and with it m_ports, can be destroyed while this is
      // suspended, and a lambda coroutine's captures live in the function object, not in its own
      // frame. The media request and the token fetch are copied for the same reason.
      const auto open = m_ports.openTimeline;
      timeline = co_await open(roomId);
    } catch (...) {
      log::devLog(QStringLiteral("GroupCallProvider: chat timeline: ") + backend::errorText(std::current_exception()));
    }
    if (!self) co_return;
    if (timeline) {
      m_chatTimeline = timeline;
      m_chatSubscription =
          QObject::connect(timeline.get(), &backend::RoomTimeline::changed, this, [this] { emit changed(); });
    }
  }

  // Asked before key and token, so a refusal ends the join with no key event sent to the room and
  // no token fetched.
  if (m_lent.requestMedia) {
    std::optional<QString> refused;
    try {
      const auto request = m_lent.requestMedia;
      co_await request(!audioOnly);
    } catch (...) {
      refused = backend::errorText(std::current_exception());
    }
    if (!self) co_return;
    if (refused) {
      log::devLog(QStringLiteral("GroupCallProvider: media permission denied: ") + *refused);
      fail(kNoMediaText, true);
      co_return;
    }
  }

  const std::optional<QString> key = co_await ensureCallKey(roomId);
  if (!self) co_return;
  // ensureCallKey answers null both for a plain room and for an encrypted one whose key could not
  // be had. The room record tells the two apart, and the second case stops here.
  const bool encrypted = m_roomRecord && m_roomRecord->isEncrypted;
  if (encrypted && !key) {
    fail(kNotEncryptedText, true);
    co_return;
  }

  std::optional<backend::LiveKitToken> token;
  if (m_lent.fetchToken) {
    const auto fetch = m_lent.fetchToken;
    token = co_await fetch(roomId, !audioOnly);
    if (!self) co_return;
  }
  if (!token || !m_lent.makeMediaRoom) {
    fail(QStringLiteral("Connection failed"), false);
    co_return;
  }
  std::unique_ptr<backend::MediaRoom> room = m_lent.makeMediaRoom();
  backend::MediaRoom* joining = room.get();
  std::optional<QString> failure;
  // During the join m_room is still null, so events of the joining room are dropped; the changed
  // signal at the end makes the views read its state in one go. Comparing the pointers also shuts
  // out events of a room that is no longer the current one.
  QObject::connect(joining, &backend::MediaRoom::mediaEvent, this, [this, joining](const backend::MediaEvent& event) {
    if (m_room.get() == joining) onMediaEvent(event);
  });
  try {
    co_await joining->connect(token->url, token->token, groupOptions(), key.value_or(QString()));
    // The provider may have gone while the connection was made. Then the frame ends here and frees
    // the media room it still owns, without opening the microphone.
    if (!*alive) co_return;
    co_await joining->setMicrophoneEnabled(true);
  } catch (...) {
    failure = backend::errorText(std::current_exception());
  }
  if (!self) co_return;
  // Handled after the try block because co_await is not allowed inside a catch handler. The
  // signals are cut before the disconnect is awaited, and the room stays in this frame, so a new
  // join may start meanwhile without meeting it.
  if (failure) {
    log::devLog(QStringLiteral("GroupCallProvider: connect error: ") + *failure);
    QObject::disconnect(joining, nullptr, this, nullptr);
    fail(QStringLiteral("Connection failed: ") + *failure, false);
    try {
      co_await joining->disconnect();
    } catch (...) {
      // The room is released all the same.
    }
    co_return;
  }
  // From here on events pass the handler above. No await lies between this and clearing
  // m_connecting, so no second join finds both unset.
  m_room = std::move(room);
  m_connecting = false;
  emit changed();
}

// Follows the room's active-call state to the key: with key_event_id "$e1" it fetches event $e1
// and reads the key from its content. If that gives none, it makes a key, sends it as an event and
// then names that event in the state. Null means a plain or unknown room, a missing right or port,
// or a failure.
QCoro::Task<std::optional<QString>> GroupCallProvider::ensureCallKey(QString roomId) {
  const std::optional<backend::DizRoom> record = m_ports.room ? m_ports.room(roomId) : std::nullopt;
  if (!record || !record->isEncrypted) co_return std::nullopt;
  // Working on a copy means no member is touched after an await, so this coroutine needs no check
  // that the provider still lives.
  const Ports ports = m_ports;
  try {
    const std::optional<Json> current = ports.readState ? ports.readState(roomId, kActiveCallType) : std::nullopt;
    const QString keyEventId = current ? textField(*current, "key_event_id") : QString();
    if (!keyEventId.isEmpty() && ports.fetchEventContent) {
      const std::optional<Json> event = co_await ports.fetchEventContent(roomId, keyEventId);
      const QString key = event ? textField(*event, "com.diz.livekit.key") : QString();
      if (!key.isEmpty()) co_return key;
    }
    // Only who may name the key in the room's call may make one: a key nobody else finds would
    // split the call.
    if (!ports.canWriteState || !ports.canWriteState(roomId, kActiveCallType)) co_return std::nullopt;
    if (!ports.sendEventNow || !ports.writeState) co_return std::nullopt;
    const QString key = backend::newMediaKey();
    Json keyContent = Json::object();
    keyContent["com.diz.livekit.key"] = key.toStdString();
    // The event goes first because the state has to name its id. Without an id nothing is written
    // to the state and the new key is not used.
    const std::optional<QString> eventId = co_await ports.sendEventNow(roomId, kCallKeyType, std::move(keyContent));
    if (!eventId || eventId->isEmpty()) co_return std::nullopt;
    // Starts from the current state so that its other fields survive; only key_event_id is set
    // anew. The key is returned once the write went through; if it throws, the caller gets null.
    Json content = current && current->is_object() ? *current : Json::object();
    content["key_event_id"] = eventId->toStdString();
    co_await ports.writeState(roomId, kActiveCallType, QString(), std::move(content));
    co_return key;
  } catch (...) {
    log::devLog(QStringLiteral("GroupCallProvider: Medienschlüssel fehlgeschlagen: ") +
                backend::errorText(std::current_exception()));
  }
  co_return std::nullopt;
}

void GroupCallProvider::onMediaEvent(const backend::MediaEvent& event) {
  if (!m_room) return;
  if (event.kind == backend::MediaEventKind::disconnected) {
    // The media server ended the call for this device: what stays is the idle provider.
    dropCallRoom();
    if (m_lent.keepDisplayOn) m_lent.keepDisplayOn(false);
    emit changed();
    return;
  }
  // Remembers the first active speaker who is not the own participant. [me, B, C] gives B, and a
  // following empty list or [me] leaves B in place, so the shown speaker does not vanish in a
  // pause.
  const QStringList speakers = m_room->activeSpeakers();
  const QString local = m_room->localIdentity();
  for (const QString& speaker : speakers) {
    if (speaker != local) {
      m_activeSpeakerId = speaker;
      break;
    }
  }
  emit changed();
}

void GroupCallProvider::toggleMicrophone() { backend::startDetached(switchMicrophone()); }

// The flag flips before the media room is asked, so the button reacts at once. A failure is only
// logged and does not turn the flag back, unlike the camera, whose flag changes only after
// success.
QCoro::Task<void> GroupCallProvider::switchMicrophone() {
  if (!m_room) co_return;
  const QPointer<GroupCallProvider> self(this);
  m_microphoneOn = !m_microphoneOn;
  backend::MediaRoom* room = m_room.get();
  const bool on = m_microphoneOn;
  emit changed();
  try {
    co_await room->setMicrophoneEnabled(on);
  } catch (...) {
    log::devLog(QStringLiteral("GroupCallProvider: Mikrofon: ") + backend::errorText(std::current_exception()));
  }
  if (self) emit self->changed();
}

void GroupCallProvider::enableCamera(const QString& deviceId) {
  backend::startDetached(switchCameraOn(deviceId.isEmpty() ? std::nullopt : std::optional<QString>(deviceId)));
}

// The chosen device is remembered, and an empty id means "as before": after "cam2", a call with ""
// opens cam2 again. Turning the camera on makes an audio call a video call, and m_audioOnly stays
// false even if the camera then fails or is switched off.
QCoro::Task<void> GroupCallProvider::switchCameraOn(std::optional<QString> deviceId) {
  if (!m_room) co_return;
  const QPointer<GroupCallProvider> self(this);
  if (m_audioOnly) {
    m_audioOnly = false;
    log::devLog(QStringLiteral("Gruppenanruf: von Ton auf Video erweitert"));
  }
  if (deviceId) m_cameraDeviceId = *deviceId;
  backend::MediaRoom* room = m_room.get();
  std::optional<QString> failure;
  try {
    const backend::MediaCapture capture{1920, 1080, 30, 3'000'000};
    co_await room->enableCamera(m_cameraDeviceId.value_or(QString()), capture);
  } catch (...) {
    failure = backend::errorText(std::current_exception());
  }
  if (!self) co_return;
  if (failure) {
    log::devLog(QStringLiteral("enableCamera failed: ") + *failure);
  } else {
    m_cameraOn = true;
  }
  emit changed();
}

void GroupCallProvider::disableCamera() { backend::startDetached(switchCameraOff()); }

// On failure m_cameraOn stays true, so the own row goes on showing the camera as running.
QCoro::Task<void> GroupCallProvider::switchCameraOff() {
  if (!m_room) co_return;
  const QPointer<GroupCallProvider> self(this);
  backend::MediaRoom* room = m_room.get();
  std::optional<QString> failure;
  try {
    co_await room->setCameraEnabled(false);
  } catch (...) {
    failure = backend::errorText(std::current_exception());
  }
  if (!self) co_return;
  if (failure) {
    log::devLog(QStringLiteral("disableCamera failed: ") + *failure);
  } else {
    m_cameraOn = false;
  }
  emit changed();
}

// A device query that throws reads as no cameras, so cameraList gives its view an empty list
// instead of an exception.
QList<CameraDevice> GroupCallProvider::listCameras() const {
  if (!m_lent.listCameras) return {};
  try {
    return m_lent.listCameras();
  } catch (...) {
    return {};
  }
}

QVariantList GroupCallProvider::cameraList() const {
  QVariantList list;
  for (const CameraDevice& camera : listCameras()) {
    list.append(QVariantMap{{QStringLiteral("deviceId"), camera.deviceId}, {QStringLiteral("label"), camera.label}});
  }
  return list;
}

// A lent source function replaces the built-in list altogether, even when it returns nothing.
// Otherwise there is one entry per screen, with the screen's name in both fields.
QList<ScreenSource> GroupCallProvider::screenSources() const {
  if (m_lent.screenSources) return m_lent.screenSources();
  QList<ScreenSource> sources;
  for (const QScreen* screen : QGuiApplication::screens()) sources.append(ScreenSource{screen->name(), screen->name()});
  return sources;
}

void GroupCallProvider::setScreenShare(bool on, const QString& sourceId) {
  backend::startDetached(switchScreenShare(on, sourceId.isEmpty() ? std::nullopt : std::optional<QString>(sourceId)));
}

QCoro::Task<void> GroupCallProvider::switchScreenShare(bool on, std::optional<QString> sourceId) {
  if (!m_room) co_return;
  const QPointer<GroupCallProvider> self(this);
  backend::MediaRoom* room = m_room.get();
  // Becomes true only after enableScreenShare has returned; a stop, an error and an empty local
  // identity all leave it false. m_screenSharing takes the result at the end, so no share is shown
  // while the start is pending.
  bool sharing = false;
  try {
    if (on) {
      // Without an own participant there is nothing to share from.
      if (!room->localIdentity().isEmpty()) {
        const backend::MediaCapture capture{3840, 2160, 15, 12'000'000};
        co_await room->enableScreenShare(sourceId.value_or(QString()), capture);
        sharing = true;
        log::devLog(QStringLiteral("Teilen"), QStringLiteral("Freigabe laeuft (Broadcast nein, Schreibtisch)"));
      }
    } else {
      co_await room->setScreenShareEnabled(false);
      log::devLog(QStringLiteral("Teilen"), QStringLiteral("Freigabe beendet"));
    }
  } catch (...) {
    log::devLog(QStringLiteral("Teilen"),
                QStringLiteral("Freigabe fehlgeschlagen: ") + backend::errorText(std::current_exception()));
    sharing = false;
  }
  if (!self) co_return;
  m_screenSharing = sharing;
  emit changed();
}

void GroupCallProvider::toggleHandRaised() { backend::startDetached(switchHandRaised()); }

// Builds on the metadata of the last toggle, which connectCall clears: the first toggle publishes
// {"handRaised":true}, the second {"handRaised":false}. Views hear of it only when the publishing
// has ended, well or badly.
QCoro::Task<void> GroupCallProvider::switchHandRaised() {
  if (!m_room) co_return;
  const QPointer<GroupCallProvider> self(this);
  m_handRaised = !m_handRaised;
  m_ownMetadata = withHandRaised(m_ownMetadata, m_handRaised);
  backend::MediaRoom* room = m_room.get();
  const QString metadata = m_ownMetadata;
  try {
    co_await room->setMetadata(metadata);
  } catch (...) {
    // The hand shows here all the same; the next toggle publishes again.
  }
  if (self) emit self->changed();
}

void GroupCallProvider::sendChatMessage(const QString& text) { backend::startDetached(sendChat(text)); }

// "  hi " is sent as "hi", and blank text or a missing room record sends nothing. The room id is
// copied into the port's parameter, so the record may be reset while the sending runs.
QCoro::Task<void> GroupCallProvider::sendChat(QString text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty() || !m_roomRecord || !m_ports.sendText) co_return;
  const auto send = m_ports.sendText;
  try {
    co_await send(m_roomRecord->roomId, trimmed);
  } catch (...) {
    // Dropped: the chat panel shows what arrived.
  }
}

void GroupCallProvider::leave() { backend::startDetached(leaveCall()); }

// Brings the provider back to idle without awaiting anything; the timeline closes detached. The
// members are emptied with exchange before their old values are used, so code that runs meanwhile
// finds them null. It emits nothing and leaves the display alone: both are the caller's part.
void GroupCallProvider::dropCallRoom() {
  QObject::disconnect(m_chatSubscription);
  if (std::shared_ptr<backend::RoomTimeline> timeline = std::exchange(m_chatTimeline, nullptr)) {
    backend::startDetached(timeline->close());
  }
  // onMediaEvent can get here from inside a signal of this very room, so deleting it on the spot
  // would destroy the sender in mid-signal. When leaveCall calls, it has already taken m_room and
  // this block is skipped.
  if (std::unique_ptr<backend::MediaRoom> room = std::exchange(m_room, nullptr)) {
    QObject::disconnect(room.get(), nullptr, this, nullptr);
    backend::MediaRoom* leaving = room.release();
    // Released once its disconnect is through.
    leaving->deleteLater();
  }
  m_roomRecord.reset();
  m_errorText.reset();
  m_activeSpeakerId.reset();
  m_connecting = false;
  m_handRaised = false;
  m_screenSharing = false;
  m_cameraOn = false;
}

QCoro::Task<void> GroupCallProvider::leaveCall() {
  if (!m_room) co_return;
  const QPointer<GroupCallProvider> self(this);
  backend::MediaRoom* room = m_room.get();
  const QString roomId = m_roomId;
  // The last one out clears the room's active-call state by writing an empty object. With even one
  // other participant left the state stays, as their call goes on.
  if (room->remoteParticipants().isEmpty() && m_ports.writeState) {
    const StateWriter write = m_ports.writeState;
    try {
      co_await write(roomId, kActiveCallType, QString(), Json::object());
    } catch (...) {
      // The call ends all the same; the room's mark goes stale with its age.
    }
  }
  // During the write the provider may have gone, or the server's disconnect or a second leave may
  // have dropped the room. Only if the same room is still current is there anything left to take
  // down.
  if (!self || self->m_room.get() != room) co_return;
  // Taken out before dropCallRoom, so that the frame owns the room until its disconnect has ended.
  // The provider is idle and has said so before that await, and nothing after it touches the
  // provider, so no further check is needed.
  std::unique_ptr<backend::MediaRoom> leaving = std::move(self->m_room);
  QObject::disconnect(leaving.get(), nullptr, self, nullptr);
  self->dropCallRoom();
  if (self->m_lent.keepDisplayOn) self->m_lent.keepDisplayOn(false);
  emit self->changed();
  try {
    co_await leaving->disconnect();
  } catch (...) {
    log::devLog(QStringLiteral("GroupCallProvider: Trennen: ") + backend::errorText(std::current_exception()));
  }
}

}  // namespace diz::shared

#include "moc_group_call_provider.cpp"  // NOLINT(bugprone-suspicious-include): moc output
