/*
 * Runs a media room over HTTP against a hub on this computer. connect joins and starts the loops:
 * pollEvents keeps the participant list current and reports changes, and one pollFrames for each
 * sink of a remote track fetches its pictures. publish switches an own track, whose pictures go
 * through onLocalFrame to the local sinks and, sealed, through uploadFrame to the hub. The polling
 * loops share m_connected and m_session and test both after each await, since the room may have
 * been left or destroyed meanwhile.
 */
#include "calls/loopback_media_room.h"

#include "calls/frame_sources.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "shared/http_client.h"
#include "shared/media_file.h"

#include <QBuffer>
#include <QMessageAuthenticationCode>
#include <QUrlQuery>
#include <QVideoFrame>
#include <QVideoSink>

namespace diz::calls {

namespace {

using backend::MediaEvent;
using backend::MediaEventKind;

// Invalid JSON and anything but an object become an empty object, so later lookups find no field
// instead of throwing.
Json parsedBody(const QByteArray& body) {
  Json parsed = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
  return parsed.is_object() ? parsed : Json::object();
}

QString jsonText(const Json& object, const char* name) {
  const auto it = object.find(name);
  return it != object.end() && it->is_string() ? toQString(it->get<std::string>()) : QString();
}

const shared::HttpHeaders& jsonHeaders() {
  static const shared::HttpHeaders headers{{QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
  return headers;
}

// Takes its arguments by value, because it goes on after the room that started it is gone. Errors
// are dropped, as nobody is left to tell.
QCoro::Task<void> leaveQuietly(std::shared_ptr<shared::HttpClient> http, QUrl url, QByteArray body) {
  try {
    co_await http->post(std::move(url), std::move(body), jsonHeaders());
  } catch (...) {
  }
}

// The sealing key of frames: HMAC-SHA-256 of its own label under the frame key's bytes, so that it
// differs from the check value the hub sees.
QByteArray frameSealKey(const QString& frameKey) {
  const QByteArray key = QByteArray::fromBase64(frameKey.toLatin1());
  return QMessageAuthenticationCode::hash(QByteArrayLiteral("diz-frame-seal"), key, QCryptographicHash::Sha256);
}

// Ties a sealed frame to its publisher and kind, for example "frame", "@anna:server" and "video"
// on three lines. Sealing and opening must build the same text, or the frame does not open.
QString frameLabel(const QString& identity, const QString& kind) {
  return QStringLiteral("frame\n") + identity + QLatin1Char('\n') + kind;
}

}  // namespace

QByteArray LoopbackMediaRoom::sealFrame(const QString& frameKey, const QString& identity, const QString& kind,
                                        const QByteArray& jpeg) {
  return shared::encryptFileBytes(frameLabel(identity, kind), jpeg, frameSealKey(frameKey));
}

QByteArray LoopbackMediaRoom::openFrame(const QString& frameKey, const QString& identity, const QString& kind,
                                        const QByteArray& sealed) {
  // Only the sealed layout: a plain picture or the older file layout is no frame.
  if (!shared::hasMediaMagic(sealed)) return {};
  try {
    return shared::decodeFile({}, frameLabel(identity, kind), sealed, frameSealKey(frameKey));
  } catch (const DizError&) {
    return {};
  }
}

LoopbackMediaRoom::LoopbackMediaRoom(QObject* parent) : MediaRoom(parent), m_http(shared::newHttpClient()) {}

LoopbackMediaRoom::~LoopbackMediaRoom() {
  // A room let go without disconnect still leaves the hub.
  if (m_connected && !m_session.isEmpty()) {
    // Everything the request needs is copied out first; the detached task must not touch the room
    // being destroyed. After disconnect m_connected is false, so the hub is not told twice.
    const std::shared_ptr<shared::HttpClient> http = m_http;
    const QUrl url = m_base.resolved(QUrl(QStringLiteral("leave")));
    const QByteArray body = QByteArray::fromStdString(Json{{"session", toStdString(m_session)}}.dump());
    backend::startDetached(leaveQuietly(http, url, body));
  }
}

// Goes to the hub at the join in place of the frame key itself. Equal keys give equal values: 32
// bytes, written as 64 hex digits.
QString LoopbackMediaRoom::frameCheckOf(const QString& frameKey) {
  const QByteArray key = QByteArray::fromBase64(frameKey.toLatin1());
  return QString::fromLatin1(
      QMessageAuthenticationCode::hash(QByteArrayLiteral("diz-frame-check"), key, QCryptographicHash::Sha256).toHex());
}

QCoro::Task<void> LoopbackMediaRoom::connect(QString url, QString token, backend::MediaRoomOptions options,
                                             QString frameKey) {
  Q_UNUSED(options);
  // Taken before the await and checked right after it, before any member is used: the room may be
  // destroyed while the answer is on its way.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (token.isEmpty()) throw StateError(QStringLiteral("Medienraum: kein Token"));
  QUrl base(url);
  // Compares the text of the host, so "localhost" is refused as well.
  if (!base.isValid() || base.host() != QLatin1String("127.0.0.1")) {
    throw StateError(QStringLiteral("Medienraum: keine Adresse auf diesem Rechner: ") + url);
  }
  // Resolving a relative address replaces whatever follows the last slash: "join" on "/hub" would
  // give "/join", on "/hub/" it gives "/hub/join".
  if (!base.path().endsWith(QLatin1Char('/'))) base.setPath(base.path() + QLatin1Char('/'));
  const std::shared_ptr<shared::HttpClient> http = m_http;
  const Json body{{"token", toStdString(token)}, {"frameCheck", toStdString(frameCheckOf(frameKey))}};
  const shared::HttpResponse answer = co_await http->post(base.resolved(QUrl(QStringLiteral("join"))),
                                                          QByteArray::fromStdString(body.dump()), jsonHeaders());
  guard.check();
  if (answer.status != 200) {
    throw StateError(QStringLiteral("Medienraum hat abgelehnt: ") + QString::number(answer.status));
  }
  const Json joined = parsedBody(answer.body);
  // The room's state changes only after the hub has accepted, so a refused join leaves it as it
  // was.
  m_base = base;
  m_frameKey = frameKey;
  m_session = jsonText(joined, "session");
  m_identity = jsonText(joined, "identity");
  m_participants.clear();
  // Those already in the room come with the answer to the join; later arrivals and changes come
  // through pollEvents. Without this list the room starts out empty.
  if (const auto others = joined.find("participants"); others != joined.end() && others->is_array()) {
    for (const Json& other : *others) {
      backend::MediaParticipant participant{jsonText(other, "identity"), jsonText(other, "metadata"), {}};
      if (const auto tracks = other.find("tracks"); tracks != other.end() && tracks->is_array()) {
        for (const Json& track : *tracks) {
          participant.publications.append(backend::MediaPublication{jsonText(track, "trackId"), jsonText(track, "kind"),
                                                                    false, track.value("subscribed", false)});
        }
      }
      m_participants.append(participant);
    }
  }
  // Must be set before the two starts below, because both loops end at once in a room that is not
  // connected. startFramePolls then serves the sinks that were attached before the join.
  m_connected = true;
  backend::startDetached(pollEvents());
  startFramePolls();
}

// Microphone, camera and screen share all come through here. The hub is asked first, and the local
// track changes only once it has agreed.
QCoro::Task<void> LoopbackMediaRoom::publish(QString kind, bool on) {
  if (!m_connected) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const Json body{{"session", toStdString(m_session)}, {"kind", toStdString(kind)}, {"on", on}};
  const std::shared_ptr<shared::HttpClient> http = m_http;
  const shared::HttpResponse answer = co_await http->post(m_base.resolved(QUrl(QStringLiteral("publish"))),
                                                          QByteArray::fromStdString(body.dump()), jsonHeaders());
  guard.check();
  if (answer.status != 200) throw StateError(QStringLiteral("Medienraum: Veröffentlichen abgelehnt"));
  if (!on) {
    // Drops the track together with its picture source, so no further pictures arrive; the loop
    // below then clears the sinks that showed it.
    m_local.erase(kind);
    for (const Attachment& shown : m_attachments) {
      if (shown.participant.isEmpty() && shown.kind == kind && shown.sink) shown.sink->setVideoFrame(QVideoFrame());
    }
    co_return;
  }
  LocalTrack& track = m_local[kind];
  track.trackId = jsonText(parsedBody(answer.body), "trackId");
  // Publishing a kind that is already on only renews its track id and keeps the running source.
  // Audio gets an entry but no picture source.
  if (track.source || (kind != QLatin1String("video") && kind != QLatin1String("screen"))) co_return;
  const QString label = m_identity.section(QLatin1Char(':'), 0, 0).mid(1);
  track.source =
      kind == QLatin1String("video") ? FrameSource::camera(label) : FrameSource::screen(label, m_screenSource);
  QObject::connect(track.source.get(), &FrameSource::frame, this,
                   [this, kind](const QImage& picture) { onLocalFrame(kind, picture); });
}

void LoopbackMediaRoom::onLocalFrame(const QString& kind, const QImage& picture) {
  const auto found = m_local.find(kind);
  if (found == m_local.end()) return;
  // Kept for a sink that is attached later, which then shows a picture at once. Own sinks get the
  // picture directly, not by way of the hub.
  found->second.last = picture;
  for (const Attachment& shown : m_attachments) {
    if (shown.participant.isEmpty() && shown.kind == kind && shown.sink)
      shown.sink->setVideoFrame(videoFrameOf(picture));
  }
  // One frame on its way at a time: a slow hub gets fewer frames, never a queue.
  if (!m_connected || found->second.uploading) return;
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  // A picture that cannot be encoded is skipped. The uploading flag is still unset here, so the
  // next picture gets its try.
  if (!picture.save(&buffer, "JPG", 75)) return;
  QByteArray sealed;
  try {
    sealed = sealFrame(m_frameKey, m_identity, kind, jpeg);
  } catch (const DizError&) {
    return;
  }
  // Set before the task starts and cleared by uploadFrame. With a picture every 100 ms and an
  // upload of 250 ms, the pictures at 100 and 200 ms are shown locally only, and the one at 300 ms
  // is sent.
  found->second.uploading = true;
  backend::startDetached(uploadFrame(kind, sealed));
}

QCoro::Task<void> LoopbackMediaRoom::uploadFrame(QString kind, QByteArray sealed) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::shared_ptr<shared::HttpClient> http = m_http;
  QUrl url = m_base.resolved(QUrl(QStringLiteral("frame")));
  url.setQuery(QUrlQuery{{QStringLiteral("session"), m_session}, {QStringLiteral("kind"), kind}});
  const shared::HttpHeaders headers{{QStringLiteral("Content-Type"), QStringLiteral("application/octet-stream")}};
  try {
    co_await http->post(url, sealed, headers);
  } catch (const std::exception&) {
    // A lost frame is followed by the next.
  }
  guard.check();
  // Looked up again, as the track may have been switched off during the await. The flag is cleared
  // after a failed upload too; otherwise this track would send nothing more.
  if (const auto found = m_local.find(kind); found != m_local.end()) found->second.uploading = false;
}

QList<backend::MediaPublication> LoopbackMediaRoom::localPublications() const {
  QList<backend::MediaPublication> published;
  for (const auto& [kind, track] : m_local)
    published.append(backend::MediaPublication{track.trackId, kind, false, false});
  return published;
}

QCoro::Task<void> LoopbackMediaRoom::switchCamera() {
  // Only the device behind the source changes; the track, its id and the signal connection stay,
  // so the hub need not be told.
  const auto found = m_local.find(QStringLiteral("video"));
  if (found == m_local.end() || !found->second.source) throw StateError(QStringLiteral("keine Kamera veröffentlicht"));
  // A device with one camera (or the test picture) keeps it.
  found->second.source->switchToNextCamera();
  co_return;
}

void LoopbackMediaRoom::attachVideoSink(const QString& participant, const QString& kind, QVideoSink* sink) {
  if (!sink) return;
  // A sink shows one track at a time, so a new binding replaces the old one. The replaced entry's
  // id is gone, which ends its poll after the answer it is waiting for.
  detachVideoSink(sink);
  // The number identifies this binding to its poll; a pointer into the list would not survive a
  // change of the list.
  m_attachments.append(Attachment{m_nextAttachment++, participant, kind, sink, false});
  QObject::connect(sink, &QObject::destroyed, this, [this, sink] {
    // By the time this signal comes, the guarded pointer may already be null, hence both tests.
    // The captured address is only compared, not used as an object.
    m_attachments.removeIf([sink](const Attachment& a) { return a.sink.isNull() || a.sink.data() == sink; });
  });
  if (participant.isEmpty()) {
    // An own track needs no poll: the sink gets the last picture now, and onLocalFrame supplies
    // those that follow.
    if (const auto found = m_local.find(kind); found != m_local.end() && !found->second.last.isNull()) {
      sink->setVideoFrame(videoFrameOf(found->second.last));
    }
    return;
  }
  // Does nothing before the join; connect then starts the poll for this sink.
  startFramePolls();
}

void LoopbackMediaRoom::detachVideoSink(QVideoSink* sink) {
  // Runs backwards, so that a removal does not shift the entries still to be looked at.
  for (qsizetype i = m_attachments.size() - 1; i >= 0; --i) {
    if (m_attachments.at(i).sink.data() != sink) continue;
    // Removes the connection made at the attach, so that attaching the same sink repeatedly does
    // not pile connections up.
    QObject::disconnect(sink, &QObject::destroyed, this, nullptr);
    m_attachments.removeAt(i);
  }
}

bool LoopbackMediaRoom::publishes(const QString& identity, const QString& kind) const {
  for (const backend::MediaParticipant& other : m_participants) {
    if (other.identity != identity) continue;
    for (const backend::MediaPublication& track : other.publications) {
      if (track.kind == kind) return true;
    }
  }
  return false;
}

// Gives null for a removed binding and also for one whose sink is gone. The pointer holds only
// until the list changes, so pollFrames asks again after each await.
LoopbackMediaRoom::Attachment* LoopbackMediaRoom::attachment(quint64 id) {
  for (Attachment& shown : m_attachments) {
    if (shown.id == id) return shown.sink ? &shown : nullptr;
  }
  return nullptr;
}

void LoopbackMediaRoom::startFramePolls() {
  if (!m_connected) return;
  for (Attachment& shown : m_attachments) {
    // Passes over own tracks, sinks that are gone and bindings whose poll still runs, so this may
    // be called after any change without starting a second poll.
    if (shown.participant.isEmpty() || shown.polling || !shown.sink) continue;
    shown.polling = true;
    backend::startDetached(pollFrames(shown.id));
  }
}

// Fetches one remote track's pictures for one binding until the room is left, the binding is gone
// or the hub has no such track. Each request names the last sequence number received: after a
// frame numbered 8 the next request asks for what comes after 8.
QCoro::Task<void> LoopbackMediaRoom::pollFrames(quint64 id) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::shared_ptr<shared::HttpClient> http = m_http;
  qint64 after = 0;
  while (m_connected) {
    const Attachment* shown = attachment(id);
    if (!shown) co_return;
    QUrl url = m_base.resolved(QUrl(QStringLiteral("frame")));
    url.setQuery(QUrlQuery{{QStringLiteral("session"), m_session},
                           {QStringLiteral("identity"), shown->participant},
                           {QStringLiteral("kind"), shown->kind},
                           {QStringLiteral("after"), QString::number(after)}});
    // Remembered because the room can be left and joined again during the await: m_connected is
    // then true once more, but this answer belongs to the old session.
    const QString session = m_session;
    shared::HttpResponse answer;
    bool failed = false;
    try {
      answer = co_await http->get(url, {}, std::chrono::seconds(30));
    } catch (...) {
      failed = true;
    }
    guard.check();
    Attachment* current = attachment(id);
    if (!current) co_return;
    // A 404 that crossed the publication's event on its way: the hub has the track by now.
    if (m_connected && m_session == session && !failed && answer.status == 404 &&
        publishes(current->participant, current->kind)) {
      // Asks again instead of giving up. When the publication's event was handled, this poll was
      // still marked as running, so startFramePolls passed it over; ending here would leave the
      // sink dark although the track exists.
      continue;
    }
    if (!m_connected || m_session != session || failed || (answer.status != 200 && answer.status != 204)) {
      // No such track (yet), another key or a lost hub: the sink goes dark; a later publication
      // of that participant starts the poll again.
      current->polling = false;
      current->sink->setVideoFrame(QVideoFrame());
      co_return;
    }
    // No new frame yet: the same question is put again with an unchanged number.
    if (answer.status == 204) continue;
    // Taken over before the frame is opened, so one that cannot be opened is not asked for again.
    after = answer.header("X-Frame-Seq").toLongLong();
    // A frame that does not open under the call's key (another key, another publisher's frame
    // passed off as this one's, altered on the way) shows nothing.
    const QByteArray jpeg = openFrame(m_frameKey, current->participant, current->kind, answer.body);
    QImage picture;
    // A frame that cannot be opened or decoded leaves the sink with the picture it had, and the
    // loop goes on.
    if (!jpeg.isEmpty() && picture.loadFromData(jpeg, "JPG")) current->sink->setVideoFrame(videoFrameOf(picture));
  }
  // Frees the binding for a new poll after the room has been left.
  if (Attachment* current = attachment(id)) current->polling = false;
}

QCoro::Task<void> LoopbackMediaRoom::setMicrophoneEnabled(bool on) { return publish(QStringLiteral("audio"), on); }
QCoro::Task<void> LoopbackMediaRoom::setCameraEnabled(bool on) { return publish(QStringLiteral("video"), on); }
QCoro::Task<void> LoopbackMediaRoom::setScreenShareEnabled(bool on) { return publish(QStringLiteral("screen"), on); }

QCoro::Task<void> LoopbackMediaRoom::setMetadata(QString metadata) {
  if (!m_connected) co_return;
  const Json body{{"session", toStdString(m_session)}, {"value", toStdString(metadata)}};
  const std::shared_ptr<shared::HttpClient> http = m_http;
  // Needs no lifetime guard, since no member is used after the await; the client is held by the
  // local copy.
  co_await http->post(m_base.resolved(QUrl(QStringLiteral("metadata"))), QByteArray::fromStdString(body.dump()),
                      jsonHeaders());
}

QCoro::Task<void> LoopbackMediaRoom::disconnect() {
  if (!m_connected) co_return;
  // Set before the await, so that the loops stop and the destructor sends no second leave while
  // this one is on its way.
  m_connected = false;
  const Json body{{"session", toStdString(m_session)}};
  const std::shared_ptr<shared::HttpClient> http = m_http;
  const QUrl url = m_base.resolved(QUrl(QStringLiteral("leave")));
  // Cleared only now, when the request body above already holds the session. Clearing the local
  // tracks below also lets their picture sources go.
  m_session.clear();
  m_frameKey.clear();
  m_participants.clear();
  m_local.clear();
  co_await http->post(url, QByteArray::fromStdString(body.dump()), jsonHeaders());
}

// Waits for the hub's events and applies them in the order of the answer. m_after is the highest
// sequence number handled so far and tells the hub where to go on.
QCoro::Task<void> LoopbackMediaRoom::pollEvents() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::shared_ptr<shared::HttpClient> http = m_http;
  while (m_connected) {
    QUrl url = m_base.resolved(QUrl(QStringLiteral("events")));
    url.setQuery(
        QUrlQuery{{QStringLiteral("session"), m_session}, {QStringLiteral("after"), QString::number(m_after)}});
    const QString session = m_session;
    shared::HttpResponse answer;
    bool failed = false;
    try {
      answer = co_await http->get(url, {}, std::chrono::seconds(30));
    } catch (...) {
      failed = true;
    }
    guard.check();
    // The room was left by its own side, or another session has begun: this loop ends without
    // reporting a disconnect.
    if (!m_connected || m_session != session) co_return;
    if (failed || answer.status != 200) {
      // A single failed request or unexpected status ends the connection; there is no second try.
      // The state is changed before the event goes out, so a receiver already sees a room that is
      // not connected.
      m_connected = false;
      m_participants.clear();
      emit mediaEvent(MediaEvent{MediaEventKind::disconnected, {}, {}});
      co_return;
    }
    const Json events = parsedBody(answer.body).value("events", Json::array());
    for (const Json& item : events) {
      // The number only grows: after 12 an event numbered 9 leaves it at 12, and one without a
      // number counts as 0.
      m_after = std::max<qint64>(m_after, item.value("seq", qint64(0)));
      if (jsonText(item, "ev") == QLatin1String("metadataChanged")) {
        applyMetadata(jsonText(item, "identity"), jsonText(item, "value"));
      } else {
        apply(jsonText(item, "ev"), jsonText(item, "identity"), jsonText(item, "trackId"), jsonText(item, "kind"));
      }
      // A receiver of the event may have left or even destroyed the room. The guard is asked
      // first, because m_connected may be read only while the room still exists.
      if (!guard.alive() || !m_connected) co_return;
    }
  }
}

void LoopbackMediaRoom::applyMetadata(const QString& identity, const QString& metadata) {
  for (backend::MediaParticipant& participant : m_participants) {
    if (participant.identity != identity) continue;
    participant.metadata = metadata;
    // The return right after this matters: a receiver may change the participant list, so the loop
    // over it must not continue. An unknown identity reports nothing.
    emit mediaEvent(MediaEvent{MediaEventKind::participantMetadataChanged, identity, {}});
    return;
  }
}

void LoopbackMediaRoom::apply(const QString& kind, const QString& identity, const QString& trackId,
                              const QString& trackKind) {
  // Searches anew at each use, as pointers into the list do not outlast a change of it.
  const auto participant = [this, &identity]() -> backend::MediaParticipant* {
    for (backend::MediaParticipant& p : m_participants) {
      if (p.identity == identity) return &p;
    }
    return nullptr;
  };
  // Starts out as a participant's arrival; the other branches put in their own kind, and an
  // unknown kind returns without an event.
  MediaEvent out{MediaEventKind::participantConnected, identity, trackId};
  if (kind == QLatin1String("participantConnected")) {
    // Someone already listed from the join is not added twice, but the event is still reported.
    if (!participant()) m_participants.append(backend::MediaParticipant{identity, {}, {}});
  } else if (kind == QLatin1String("participantDisconnected")) {
    m_participants.removeIf([&identity](const backend::MediaParticipant& p) { return p.identity == identity; });
    out.kind = MediaEventKind::participantDisconnected;
  } else if (kind == QLatin1String("trackPublished")) {
    if (backend::MediaParticipant* p = participant()) p->publications.append({trackId, trackKind, false, false});
    out.kind = MediaEventKind::trackPublished;
    // Starts the polls of sinks that were bound to this track before it existed and had gone dark.
    startFramePolls();
  } else if (kind == QLatin1String("trackSubscribed")) {
    if (backend::MediaParticipant* p = participant()) {
      for (backend::MediaPublication& publication : p->publications) {
        if (publication.trackId == trackId) publication.subscribed = true;
      }
    }
    out.kind = MediaEventKind::trackSubscribed;
    startFramePolls();
  } else if (kind == QLatin1String("trackUnsubscribed")) {
    if (backend::MediaParticipant* p = participant()) {
      for (backend::MediaPublication& publication : p->publications) {
        if (publication.trackId == trackId) publication.subscribed = false;
      }
    }
    out.kind = MediaEventKind::trackUnsubscribed;
  } else if (kind == QLatin1String("trackUnpublished")) {
    if (backend::MediaParticipant* p = participant()) {
      p->publications.removeIf([&trackId](const backend::MediaPublication& t) { return t.trackId == trackId; });
    }
    out.kind = MediaEventKind::trackUnpublished;
  } else {
    return;
  }
  // Comes last, so receivers find the participant list already changed and no member is used here
  // after they have run.
  emit mediaEvent(out);
}

}  // namespace diz::calls

#include "moc_loopback_media_room.cpp"  // NOLINT(bugprone-suspicious-include): moc output
