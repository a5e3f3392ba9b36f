/*
 * Receives pushes from the ntfy topic on the home server, either over a held stream backed by
 * periodic polls or in a short visit that polls, waits and stops. Stream lines and poll answers
 * meet in processBody, which drops known events, looks for a text and shows the notification.
 * Position, handled ids and trace lie in the shared preferences, while m_claimed covers ids whose
 * processing is still under way. The object can be destroyed while a coroutine waits, so the
 * coroutines copy m_alive and test it after waiting, before they touch members again.
 */
#include "notifications/push/ntfy_service.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/transport_error.h"
#include "backend/storage/preferences_store.h"
#include "backend/storage/secure_store.h"
#include "base/diz_error.h"
#include "bridge/operations.h"
#include "log/dev_log.h"
#include "log/log_text.h"
#include "notifications/local/push_service.h"
#include "notifications/notif_cache.h"

#include <QCoroSignal>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocalSocket>
#include <QSet>
#include <QStringDecoder>
#include <QUrlQuery>

#include <exception>
#include <utility>

namespace diz::notifications::push {

namespace {

using backend::errorText;

// Has to be called inside a catch block, since there is no current exception outside one.
QString currentError() { return errorText(std::current_exception()); }

QString shortId(const QString& eventId) { return eventId.isEmpty() ? QStringLiteral("?") : log::shortEventId(eventId); }

// Waits for one emission.
class Pause : public QObject {
  Q_OBJECT
 signals:
  void done();
};

}  // namespace

// Id and receipt count only as a pair: if one is missing or empty, if there is no store or if
// reading throws, the fallback header is sent instead. Callers therefore get headers to go on with
// even when the secure store cannot be read.
QCoro::Task<shared::HttpHeaders> pushClientHeaders(std::shared_ptr<backend::SecureStore> secureStore) {
  try {
    if (secureStore) {
      QCoro::Task<std::optional<QString>> readingId = secureStore->read(kClientIdSecureKey);
      const std::optional<QString> id = co_await std::move(readingId);
      QCoro::Task<std::optional<QString>> readingReceipt = secureStore->read(kClientReceiptSecureKey);
      const std::optional<QString> receipt = co_await std::move(readingReceipt);
      if (id && receipt && !id->isEmpty() && !receipt->isEmpty()) {
        co_return shared::HttpHeaders{{QStringLiteral("X-DIZ-Client"), *id}, {QStringLiteral("X-DIZ-Beleg"), *receipt}};
      }
    }
  } catch (...) {
    log::devLog(QStringLiteral("[ClientBeleg] Spiegel nicht lesbar: ") + currentError());
  }
  co_return shared::HttpHeaders{{QStringLiteral("X-DIZ-Auth"), QString()}};
}

// Silence of 89,999 ms still counts as alive, 90,000 ms does not. Without any recorded activity
// the stream is dead, which is why the places that lose the stream reset that time.
bool streamAlive(const QDateTime& now, const std::optional<QDateTime>& lastStreamActivity) {
  return lastStreamActivity && lastStreamActivity->msecsTo(now) < 90000;
}

// The dead stream is tested first because reconnecting includes a catch-up anyway. With a live
// stream, a last catch-up 300,000 ms ago makes the next one due, and 299,999 ms does not.
DizPushAktion chooseAction(const QDateTime& now, const QDateTime& lastCatchUp,
                           const std::optional<QDateTime>& lastStreamActivity) {
  if (!streamAlive(now, lastStreamActivity)) return DizPushAktion::neuVerbindenUndNachlesen;
  if (lastCatchUp.msecsTo(now) >= 300000) return DizPushAktion::nachlesen;
  return DizPushAktion::nichts;
}

bool inCallWindow(const QDateTime& now, const QString& roomId, const QString& windowText) {
  // The text is the room id, a bar and a time in milliseconds. The last bar is the separator, so a
  // bar within the room id does no harm; a missing bar or an empty room id fails the test below.
  const qsizetype bar = windowText.lastIndexOf(QLatin1Char('|'));
  if (bar < 1) return false;
  if (windowText.left(bar) != roomId) return false;
  bool ok = false;
  const qint64 at = windowText.mid(bar + 1).toLongLong(&ok);
  if (!ok) return false;
  const qint64 since = now.toMSecsSinceEpoch() - at;
  // For "room|1000" the window covers 1000 to 31,000 inclusive. A time in the future gives a
  // negative difference and lies outside.
  return since >= 0 && since <= 30000;
}

struct NtfyService::Payload {
  QString sender;
  QString preview;
  QString roomId;
  QString eventId;
  QString ciphertext;
  QString sessionId;
  QString noCiphertextReason;
};

// The start time reads the clock from m_parts, not from the parameter already moved from, so
// m_parts has to be declared before m_startTime.
NtfyService::NtfyService(PushWorkerParts parts, ServiceHostCalls host, QObject* parent)
    : QObject(parent), m_parts(std::move(parts)), m_host(std::move(host)), m_startTime(m_parts.clock.now()) {}

// The flag is shared with suspended coroutines and outlives the object: once it is false, they
// return at their next test instead of using members that are gone.
NtfyService::~NtfyService() {
  *m_alive = false;
  if (m_stream) m_stream->cancel();
}

// Waits by the service's own clock, so whoever supplies the clock decides how time passes. The
// emitter lives in this frame until the signal resumes it; the service may be gone by then, so
// callers test their alive flag afterwards.
QCoro::Task<void> NtfyService::pause(std::chrono::milliseconds delay) {
  Pause pause;
  m_parts.clock.callLater(delay, &pause, [&pause] { emit pause.done(); });
  co_await qCoro(&pause, &Pause::done);
}

void NtfyService::trace(const QString& text) {
  // While bodies are processed their lines are written together at the end of the last one.
  if (m_bodiesRunning > 0) {
    // Lines from a poll or a short visit that fall into this time join the same batch, which keeps
    // the trace in order.
    m_pendingTrace.append(pushTraceLine(text));
    return;
  }
  appendPushTrace(*m_parts.preferences, text);
}

// The stored id asks ntfy for what came after that message. Without one, the last ten minutes are
// requested, so a first start does not bring up everything the server still holds.
QString NtfyService::since() const {
  const QString last = m_parts.preferences->getString(kLastMessageIdKey).value_or(QString());
  return last.isEmpty() ? QStringLiteral("10m") : last;
}

// A path in the home server's address is kept: "/x/" and topic "t" give "/x/ntfy/t/json". With
// poll=1 ntfy sends what it has and closes; without it the connection stays open for new messages.
QUrl NtfyService::topicUrl(const QString& topic, bool pollRequest) const {
  QUrl url = m_parts.homeServer;
  QString base = url.path();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  url.setPath(base + QStringLiteral("/ntfy/") + topic + QStringLiteral("/json"));
  QUrlQuery query;
  if (pollRequest) query.addQueryItem(QStringLiteral("poll"), QStringLiteral("1"));
  query.addQueryItem(QStringLiteral("since"), since());
  url.setQuery(query);
  return url;
}

void NtfyService::setStatusText(bool connected) {
  // After onDestroy has cleared m_running, a late stream event no longer changes the status text.
  if (!m_running || !m_host.setStatusText) return;
  m_host.setStatusText(QStringLiteral("Vynora"),
                       connected ? QStringLiteral("Verbunden") : QStringLiteral("Nicht verbunden — versuche erneut"));
}

// Decides the mode and starts the work detached, so the host's start does not wait for a
// connection or a poll. Notifications are set up before that, since the first line may already
// have to show one.
QCoro::Task<void> NtfyService::onStart() {
  const std::shared_ptr<bool> alive = m_alive;
  m_running = true;
  if (!m_notificationsSetUp) {
    try {
      co_await m_parts.notifications->initialize();
    } catch (...) {
      log::devLog(QStringLiteral("NtfyService: Benachrichtigungen nicht eingerichtet: ") + currentError());
    }
    if (!*alive) co_return;
    m_notificationsSetUp = true;
  }
  // Taken anew at each start, because the limit and the reported duration of a short visit are
  // measured from here.
  m_startTime = m_parts.clock.now();
  try {
    m_parts.preferences->reload();
    const bool fcm = m_parts.preferences->getString(kPushRouteKey) == QStringLiteral("fcm");
    const bool hold = m_parts.preferences->getBool(kHoldServiceKey).value_or(false);
    // A short visit needs both the route "fcm" and no wish to hold the service. "fcm" with the
    // hold set, another route or none at all leads to the held connection.
    m_mode = fcm && !hold ? DizDienstArt::kurzbesuch : DizDienstArt::dauerverbindung;
  } catch (...) {
    // With unreadable preferences the held connection is chosen, as it does not depend on a wake
    // from outside.
    m_mode = DizDienstArt::dauerverbindung;
  }
  if (m_mode == DizDienstArt::kurzbesuch) {
    trace(QStringLiteral("Kurzbesuch: angelaufen"));
    backend::startDetached(runShortVisit());
  } else {
    backend::startDetached(connectStream());
  }
}

// Replaces the held stream with a new one for the current topic. A refusal or an error is not
// thrown to the caller; retrying is left to onRepeatEvent.
QCoro::Task<void> NtfyService::connectStream() {
  // Opening can outlast a tick, and a second attempt in that time would leave two streams. While
  // the object lives, each way out below therefore has to clear the flag, or no later attempt
  // would get past this line.
  if (m_connecting) co_return;
  const std::shared_ptr<bool> alive = m_alive;
  m_connecting = true;
  try {
    if (m_stream) {
      // The old stream goes first, so the same line does not arrive over two connections.
      m_stream->cancel();
      m_stream.reset();
    }
    m_parts.preferences->reload();
    const QString topic = m_parts.preferences->getString(kTopicKey).value_or(QString());
    if (topic.isEmpty()) {
      m_connecting = false;
      co_return;
    }
    const QUrl url = topicUrl(topic, false);
    QCoro::Task<shared::HttpHeaders> heading = pushClientHeaders(m_parts.secureStore);
    const shared::HttpHeaders headers = co_await std::move(heading);
    if (!*alive) co_return;
    std::shared_ptr<shared::HttpClient> http = m_parts.http;
    QCoro::Task<std::shared_ptr<shared::HttpStream>> opening = http->stream(url, headers, kStreamHeadTimeout);
    std::shared_ptr<shared::HttpStream> opened = co_await std::move(opening);
    // The service was destroyed while the stream was opening, so neither the flag nor any other
    // member may be touched.
    if (!*alive) co_return;
    if (opened->status() != 200) {
      // The body of a refusal holds no push lines, so it is not connected to onStreamLine.
      opened->cancel();
      log::devLog(QStringLiteral("NtfyService: Strom abgelehnt (HTTP ") + QString::number(opened->status()) +
                  QLatin1Char(')'));
      // Stored as time, bar and status, for instance ending in "|403". The next successful poll
      // removes the entry.
      m_parts.preferences->setString(kLastPollErrorKey, QDateTime::currentDateTime().toString(Qt::ISODate) +
                                                            QLatin1Char('|') + QString::number(opened->status()));
      m_connecting = false;
      co_return;
    }
    // The first connection counts too, so the value is one higher than the number of actual
    // reconnects.
    ++m_reconnectCount;
    // Opening counts as activity: a quiet new stream gets its 90 seconds before the tick would
    // replace it.
    m_lastStreamActivity = m_parts.clock.now();
    setStatusText(true);
    m_stream = opened;
    // Kept beside the stream because the topic in the preferences may change while this connection
    // still delivers lines for the old one.
    m_streamTopic = topic;
    connect(opened.get(), &shared::HttpStream::line, this, &NtfyService::onStreamLine);
    connect(opened.get(), &shared::HttpStream::ended, this, &NtfyService::onStreamEnded);
    emit streamChanged();
  } catch (...) {
    if (!*alive) co_return;
    log::devLog(QStringLiteral("NtfyService: Verbindungsaufbau fehlgeschlagen: ") + currentError());
    // Without a last activity the next tick chooses to reconnect at once instead of waiting out
    // the 90 seconds.
    m_lastStreamActivity.reset();
    setStatusText(false);
    emit streamChanged();
  }
  m_connecting = false;
}

void NtfyService::onStreamLine(const QByteArray& line) {
  // Set before the line is examined, so that empty lines and keepalives also prove the connection
  // is up.
  m_lastStreamActivity = m_parts.clock.now();
  // Malformed UTF-8 ends the stream as an error.
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString text = decoder.decode(line);
  if (decoder.hasError()) {
    if (m_stream) m_stream->cancel();
    // Called directly so that the stream state falls back at once, whether or not cancelling
    // reports an end by itself.
    onStreamEnded(QStringLiteral("kein gültiges UTF-8"));
    return;
  }
  if (text.trimmed().isEmpty()) return;
  m_parts.preferences->reload();
  // Runs detached, so the next line can start its own body before this one is done; m_claimed
  // keeps the two from announcing the same event.
  backend::startDetached(processBody(text, m_streamTopic));
}

// Only clears the state. The missing activity time makes the next tick reconnect, which limits the
// attempts to the pace of the ticks.
void NtfyService::onStreamEnded(const QString& error) {
  if (error.isEmpty()) {
    log::devLog(QStringLiteral("NtfyService: Strom beendet"));
  } else {
    log::devLog(QStringLiteral("NtfyService: Strom gestört: ") + error);
  }
  m_stream.reset();
  m_lastStreamActivity.reset();
  setStatusText(false);
  emit streamChanged();
}

// Wraps pollOnce so that the counter and the signal follow each of its many exits, including
// failures, as long as the object lives.
QCoro::Task<int> NtfyService::poll() {
  const std::shared_ptr<bool> alive = m_alive;
  QCoro::Task<int> polling = pollOnce();
  const int notified = co_await std::move(polling);
  if (*alive) {
    ++m_pollsFinished;
    emit pollFinished(notified);
  }
  co_return notified;
}

// The result is the number of notifications shown, so 0 can mean no topic, a refused or failed
// request, or simply nothing new.
QCoro::Task<int> NtfyService::pollOnce() {
  const std::shared_ptr<bool> alive = m_alive;
  try {
    m_parts.preferences->reload();
    const QString topic = m_parts.preferences->getString(kTopicKey).value_or(QString());
    if (topic.isEmpty()) co_return 0;
    const QUrl url = topicUrl(topic, true);
    QCoro::Task<shared::HttpHeaders> heading = pushClientHeaders(m_parts.secureStore);
    const shared::HttpHeaders headers = co_await std::move(heading);
    if (!*alive) co_return 0;
    std::shared_ptr<shared::HttpClient> http = m_parts.http;
    QCoro::Task<shared::HttpResponse> request = http->get(url, headers, kPollTimeout);
    const shared::HttpResponse response = co_await std::move(request);
    if (!*alive) co_return 0;
    if (response.status == 200) {
      // Tested first so that an ordinary poll with no error to clear leaves the preferences
      // unwritten.
      if (m_parts.preferences->contains(kLastPollErrorKey)) m_parts.preferences->remove(kLastPollErrorKey);
      QString body;
      // From "text/plain; charset=utf-8" the part after the eight characters of "charset=" is
      // taken. A missing or unknown charset is read as UTF-8.
      const QByteArray type = response.header("Content-Type").toLower();
      const qsizetype charset = type.indexOf("charset=");
      std::optional<QStringConverter::Encoding> encoding =
          charset >= 0 ? QStringConverter::encodingForName(type.mid(charset + 8).trimmed().constData())
                       : std::optional<QStringConverter::Encoding>(QStringConverter::Utf8);
      QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
      body = decoder.decode(response.body);
      if (body.trimmed().isEmpty()) co_return 0;
      QCoro::Task<int> processing = processBody(body, topic);
      const int notified = co_await std::move(processing);
      co_return notified;
    }
    log::devLog(QStringLiteral("NtfyService: Abruf abgelehnt (HTTP ") + QString::number(response.status) +
                QLatin1Char(')'));
    trace(QStringLiteral("Abruf abgelehnt: HTTP ") + QString::number(response.status));
    m_parts.preferences->setString(kLastPollErrorKey, QDateTime::currentDateTime().toString(Qt::ISODate) +
                                                          QLatin1Char('|') + QString::number(response.status));
    co_return 0;
  } catch (...) {
    // An exception can also arrive after the object is gone, and trace would then use its members.
    if (!*alive) co_return 0;
    const QString error = currentError();
    log::devLog(QStringLiteral("NtfyService: poll error: ") + error);
    trace(QStringLiteral("Abruf gescheitert: ") + error);
    co_return 0;
  }
}

QCoro::Task<void> NtfyService::catchUp(bool quiet) {
  const std::shared_ptr<bool> alive = m_alive;
  // Set before the poll rather than after it, so ticks that come during a slow request do not
  // start another catch-up.
  m_lastCatchUp = m_parts.clock.now();
  QCoro::Task<int> polling = poll();
  const int n = co_await std::move(polling);
  if (!*alive) co_return;
  // Callers pass quiet after a reconnect or a wake, when finding something is expected. Only finds
  // beside a seemingly live stream count as missed by it.
  if (n > 0 && !quiet) {
    m_missedTotal += n;
    log::devLog(QStringLiteral("NtfyService: Nachlese fand ") + QString::number(n) +
                QStringLiteral(" Meldung(en), die der Strom verpasst hat (gesamt: ") + QString::number(m_missedTotal) +
                QStringLiteral(", Neuaufbauten: ") + QString::number(m_reconnectCount) + QLatin1Char(')'));
    // The totals are not reset, so a first find of one message and a later find of two reach the
    // threshold, and each later find repeats the notice.
    if (m_missedTotal >= 3 || m_reconnectCount >= 10) {
      log::devLog(
          QStringLiteral("NtfyService: ACHTUNG — die gehaltene Verbindung trägt die Zustellung offenbar "
                         "NICHT; es läuft über die Nachlese."));
    }
  }
}

QCoro::Task<void> NtfyService::heartbeat() {
  const QDateTime now = m_parts.clock.now();
  // Limits the write to one a minute even when the host ticks faster. The time is advanced before
  // writing, so a failed write is not repeated within the same minute.
  if (m_lastHeartbeat.msecsTo(now) < 60000) co_return;
  m_lastHeartbeat = now;
  try {
    m_parts.preferences->setInt(kHeartbeatKey, now.toMSecsSinceEpoch());
  } catch (...) {
    // A missed sign of life is made up by the next tick.
  }
}

// The host's tick, which drives all recovery: a short visit is only checked for its limit, while a
// held connection is reconnected or polled as its silence demands.
QCoro::Task<void> NtfyService::onRepeatEvent() {
  const std::shared_ptr<bool> alive = m_alive;
  co_await heartbeat();
  if (!*alive) co_return;
  const QDateTime now = m_parts.clock.now();
  if (m_mode == DizDienstArt::kurzbesuch) {
    // Ends a visit whose poll or pause is still going. When runShortVisit later reaches its own
    // finish, m_ended turns that call into a no-op.
    if (m_startTime.secsTo(now) >= kShortVisitLimit.count()) finish(QStringLiteral("Höchstdauer erreicht"));
    co_return;
  }
  switch (chooseAction(now, m_lastCatchUp, m_lastStreamActivity)) {
    case DizPushAktion::neuVerbindenUndNachlesen: {
      // The stream is opened first, so messages arriving during the poll are not lost between the
      // two. Both may ask from the same last id, and an event delivered twice is dropped in
      // processBody.
      QCoro::Task<void> connecting = connectStream();
      co_await std::move(connecting);
      if (!*alive) co_return;
      QCoro::Task<void> catching = catchUp(true);
      co_await std::move(catching);
      break;
    }
    case DizPushAktion::nachlesen: {
      QCoro::Task<void> catching = catchUp(false);
      co_await std::move(catching);
      break;
    }
    case DizPushAktion::nichts: break;
  }
}

void NtfyService::onDestroy(bool timedOut) {
  if (timedOut) {
    trace(
        QStringLiteral("Dienst vom System wegen ZEITGRENZE beendet (Android 15, Typ dataSync: 6 h je Tag) — "
                       "Diensttyp prüfen"));
  }
  // Cleared before the stream is cancelled, so an end reported by the cancel does not write a
  // status text for a service that is stopping.
  m_running = false;
  if (m_stream) {
    m_stream->cancel();
    m_stream.reset();
  }
}

QCoro::Task<void> NtfyService::onReceiveData(QString data) {
  if (data != kWakeData) co_return;
  if (m_mode == DizDienstArt::kurzbesuch) {
    // Set before the call: if a visit is already running, runShortVisit returns at once, and the
    // running one sees the flag and polls again.
    m_wakePending = true;
    QCoro::Task<void> visiting = runShortVisit();
    co_await std::move(visiting);
  } else {
    QCoro::Task<void> catching = catchUp(true);
    co_await std::move(catching);
  }
}

// Polls until a whole pause passes without a new wake, then ends the service through finish. Only
// one visit runs at a time, and none starts after the end.
QCoro::Task<void> NtfyService::runShortVisit() {
  if (m_shortVisitRunning || m_ended) co_return;
  const std::shared_ptr<bool> alive = m_alive;
  m_shortVisitRunning = true;
  try {
    for (;;) {
      // Cleared before the poll, not after it: a wake during the request may concern a message the
      // server's answer no longer included, so it has to survive until the test below.
      m_wakePending = false;
      QCoro::Task<int> polling = poll();
      const int n = co_await std::move(polling);
      if (!*alive) co_return;
      trace(QStringLiteral("Kurzbesuch: Abruf fertig, ") + QString::number(n) + QStringLiteral(" gemeldet"));
      if (m_wakePending) continue;
      co_await pause(kShortVisitPause);
      if (!*alive) co_return;
      if (!m_wakePending) break;
    }
  } catch (...) {
    // Without this reset a visit that failed would block all later ones.
    m_shortVisitRunning = false;
    throw;
  }
  m_shortVisitRunning = false;
  finish(QStringLiteral("abgeholt"));
}

// Both the end of a visit and the time limit come here, and only the first to get through stops
// the service.
void NtfyService::finish(const QString& reason) {
  if (m_ended) return;
  bool hold = false;
  try {
    // The wish to hold the service may have been set since the start. The short visit then turns
    // into the held connection, and m_ended stays false so that the service goes on working.
    m_parts.preferences->reload();
    hold = m_parts.preferences->getBool(kHoldServiceKey).value_or(false);
  } catch (...) {
    hold = false;
  }
  if (hold) {
    m_mode = DizDienstArt::dauerverbindung;
    backend::startDetached(connectStream());
    return;
  }
  m_ended = true;
  trace(QStringLiteral("Kurzbesuch: beendet (") + reason + QStringLiteral(", ") +
        QString::number(m_startTime.msecsTo(m_parts.clock.now())) + QStringLiteral(" ms)"));
  if (m_host.stopService) m_host.stopService();
}

void NtfyService::wakeApp(const QString& roomId) {
  if (m_parts.wakePortName.isEmpty()) return;
  // Nobody listens in the desktop build; a port without a listener is no error.
  QLocalSocket socket;
  socket.connectToServer(m_parts.wakePortName, QIODevice::WriteOnly);
  // A wait of 0 does not block the processing of the push: unless the connection stands at once,
  // the wake is dropped.
  if (!socket.waitForConnected(0)) return;
  // Compact JSON escapes line breaks inside strings, so the closing newline clearly marks the end
  // of the message.
  socket.write(QJsonDocument(QJsonObject{{QStringLiteral("weck"), roomId}}).toJson(QJsonDocument::Compact) + '\n');
  socket.flush();
  socket.disconnectFromServer();
}

// Looks the event up in the sealed cache kept in the preferences and returns its fields as
// strings. No entry, no key and a cache that does not open all give nothing, and processBody goes
// on to its other sources.
QCoro::Task<std::optional<QHash<QString, QString>>> NtfyService::previewEntry(QString eventId) {
  if (eventId.isEmpty()) co_return std::nullopt;
  const std::optional<QString> stored = m_parts.preferences->getString(NotifCache::kCacheKey);
  if (!stored || stored->isEmpty() || !m_parts.secureStore) co_return std::nullopt;
  const std::shared_ptr<bool> alive = m_alive;
  try {
    // Opened once per sealed text: the lines of a body look up the same cache.
    if (*stored != m_openedCacheText) {
      std::optional<QHash<QString, NotifCache::Entry>> entries;
      // The key already known is tried first. If it does not open the text, for instance because
      // the cache was sealed with a new one, the key is read from the secure store again.
      if (!m_cacheKey.isEmpty()) entries = NotifCache::open(*stored, m_cacheKey);
      if (!entries) {
        std::shared_ptr<backend::SecureStore> secure = m_parts.secureStore;
        QCoro::Task<std::optional<QString>> reading = secure->read(NotifCache::kSealKeyName);
        const std::optional<QString> key = co_await std::move(reading);
        if (!*alive || !key || key->isEmpty()) co_return std::nullopt;
        m_cacheKey = QByteArray::fromBase64(key->toLatin1());
        entries = NotifCache::open(*stored, m_cacheKey);
      }
      if (!entries) co_return std::nullopt;
      // Remembered only after a successful opening, so a text that failed to open is tried again
      // at the next lookup.
      m_openedCacheText = *stored;
      m_openedCache = std::move(*entries);
    }
    const auto found = m_openedCache.constFind(eventId);
    if (found == m_openedCache.constEnd()) co_return std::nullopt;
    QHash<QString, QString> entry{{QStringLiteral("sender"), found->sender},
                                  {QStringLiteral("body"), found->body},
                                  {QStringLiteral("room_id"), found->roomId},
                                  {QStringLiteral("ts"), found->ts}};
    // The two optional keys are present only when they apply, so a reader may take a missing one
    // as "no".
    if (!found->kind.isEmpty()) entry.insert(QStringLiteral("kind"), found->kind);
    if (found->suppress) entry.insert(QStringLiteral("suppress"), QStringLiteral("1"));
    co_return entry;
  } catch (...) {
    co_return std::nullopt;
  }
}

// Reads the pushed ciphertext with a session kept in the secure store and returns the event
// inside. Most dead ends leave a trace line with their reason, and the caller then falls back to a
// second look in the cache or the server's preview.
QCoro::Task<std::optional<QJsonObject>> NtfyService::selfDecryptPush(QString sessionId, QString ciphertext) {
  const std::shared_ptr<bool> alive = m_alive;
  try {
    const QString userId = m_parts.preferences->getString(kOwnUserIdKey).value_or(QString());
    if (userId.isEmpty()) {
      trace(QStringLiteral("Selbst lesen: keine Nutzerkennung"));
      co_return std::nullopt;
    }
    if (!m_parts.secureStore) {
      trace(QStringLiteral("Selbst lesen: Schlüsselbund im Dienst nicht lesbar: kein sicherer Speicher"));
      co_return std::nullopt;
    }
    std::optional<QString> stored;
    try {
      std::shared_ptr<backend::SecureStore> secure = m_parts.secureStore;
      QCoro::Task<std::optional<QString>> reading = secure->read(kSessionsSecureKey);
      stored = co_await std::move(reading);
    } catch (...) {
      trace(QStringLiteral("Selbst lesen: Schlüsselbund im Dienst nicht lesbar: ") + currentError());
      co_return std::nullopt;
    }
    if (!*alive) co_return std::nullopt;
    if (!stored) {
      trace(QStringLiteral("Selbst lesen: keine Sitzungen hinterlegt"));
      co_return std::nullopt;
    }
    // Unreadable JSON becomes an empty object and ends below as "(0 da)"; with twelve sessions and
    // no match the line says "(12 da)".
    const QJsonObject sessions = QJsonDocument::fromJson(stored->toUtf8()).object();
    const QJsonValue session = sessions.value(sessionId);
    if (!session.isObject()) {
      trace(QStringLiteral("Sitzung nicht hinterlegt (") + QString::number(sessions.size()) + QStringLiteral(" da)"));
      co_return std::nullopt;
    }
    const QString pickle = session.toObject().value(QStringLiteral("pickle")).toString();
    if (pickle.isEmpty()) {
      trace(QStringLiteral("Selbst lesen: Sitzung ohne Schluessel"));
      co_return std::nullopt;
    }
    // Started only once a session is at hand, so pushes without one do not load the library. The
    // flag is set after success, so a start that throws is tried again with the next push.
    if (!m_nativeReady) {
      if (m_parts.initNativeLibrary) {
        QCoro::Task<void> starting = m_parts.initNativeLibrary();
        co_await std::move(starting);
        if (!*alive) co_return std::nullopt;
      }
      m_nativeReady = true;
    }
    std::optional<QString> plain;
    // A supplied function takes the place of the bridge call; both get the same arguments and
    // answer with nothing when session and text do not match.
    if (m_parts.decrypt) {
      QCoro::Task<std::optional<QString>> decrypting = m_parts.decrypt(ciphertext, pickle, userId);
      plain = co_await std::move(decrypting);
    } else {
      QCoro::Task<std::optional<QString>> decrypting = bridge::nativeDecryptPushMessage(ciphertext, pickle, userId);
      plain = co_await std::move(decrypting);
    }
    if (!*alive) co_return std::nullopt;
    if (!plain) {
      trace(QStringLiteral("Selbst lesen: Sitzung passt nicht zum Text"));
      co_return std::nullopt;
    }
    const QJsonDocument event = QJsonDocument::fromJson(plain->toUtf8());
    if (!event.isObject()) co_return std::nullopt;
    co_return event.object();
  } catch (...) {
    if (*alive) trace(QStringLiteral("Selbst lesen fehlgeschlagen: ") + currentError());
    co_return std::nullopt;
  }
}

namespace {

// The fields of a payload read before one of another type; the rest keep their defaults.
void readPayload(const QString& message, QString& sender, QString& preview, QString& roomId, QString& eventId,
                 QString& ciphertext, QString& sessionId, QString& reason) {
  const QJsonDocument parsed = QJsonDocument::fromJson(message.toUtf8());
  // Plain text, or JSON that is not an object, serves whole as the preview.
  if (!parsed.isObject()) {
    preview = message;
    return;
  }
  const QJsonObject object = parsed.object();
  // The order matters, because reading stops at the first value that is not a string. With a
  // sender, a preview and the number 5 as room_id, the sender stays, the preview becomes the raw
  // text, and the event id is not read at all.
  const std::pair<const char*, QString*> fields[] = {
      {"sender", &sender},         {"preview", &preview},      {"room_id", &roomId},       {"event_id", &eventId},
      {"ciphertext", &ciphertext}, {"session_id", &sessionId}, {"kein_chiffrat", &reason},
  };
  for (const auto& [name, target] : fields) {
    const QJsonValue value = object.value(QLatin1String(name));
    if (value.isUndefined() || value.isNull()) continue;
    if (!value.isString()) {
      // The raw text serves as the server's preview.
      preview = message;
      return;
    }
    *target = value.toString();
  }
}

}  // namespace

void NtfyService::recordHandled(const QStringList& ids) {
  if (ids.isEmpty()) return;
  // Merged into the list as it is now, under the file's lock: another body or worker that
  // recorded meanwhile keeps its ids.
  m_parts.preferences->update([&] {
    QStringList handled = m_parts.preferences->getStringList(kHandledIdsKey).value_or(QStringList());
    // Covers the stored list only, so the ids passed in must not repeat among themselves;
    // processBody ensures that by checking its own recorded list.
    const QSet<QString> known(handled.begin(), handled.end());
    for (const QString& id : ids) {
      if (!known.contains(id)) handled.append(id);
    }
    if (handled.size() > kHandledIdsKept) handled = handled.mid(handled.size() - kHandledIdsKept);
    m_parts.preferences->setStringList(kHandledIdsKey, handled);
  });
}

// Handles one stream line or a whole poll answer and returns how many messages it announced; calls
// are not counted. For each line the text is sought in the cache, then by decryption, then after a
// wait in the cache again, and last in the server's preview. Bodies can overlap at each await, so
// shared state is claimed before the first of them.
QCoro::Task<int> NtfyService::processBody(QString body, QString topic) {
  const std::shared_ptr<bool> alive = m_alive;
  backend::PreferencesStore& preferences = *m_parts.preferences;
  LocalNotifications& notifications = *m_parts.notifications;
  int count = 0;
  std::optional<QString> lastId;
  QStringList recorded;
  // The ids this body holds until it wrote them; a body running beside it skips them.
  QStringList claimed;
  bool waited = false;
  // Has its counterpart after the outer handler; in between, trace collects its lines instead of
  // writing them.
  ++m_bodiesRunning;
  NotificationCounters counters(preferences);
  try {
    preferences.reload();
    const QStringList stored = preferences.getStringList(kHandledIdsKey).value_or(QStringList());
    const QSet<QString> handled(stored.begin(), stored.end());
    const QStringList lines = body.split(QLatin1Char('\n'));
    for (const QString& rawLine : lines) {
      if (!*alive) co_return count;
      const QString line = rawLine.trimmed();
      if (line.isEmpty()) continue;
      // The inner handler keeps a broken line to itself, and the lines after it are still
      // processed.
      try {
        const QJsonDocument parsed = QJsonDocument::fromJson(line.toUtf8());
        if (!parsed.isObject()) throw DizError(QStringLiteral("keine Push-Zeile: ") + line.left(80));
        const QJsonObject pushLine = parsed.object();
        const QString kind = pushLine.value(QStringLiteral("event")).toString();
        // Skipped before their id is noted, so that neither kind moves the stored position.
        if (kind == QStringLiteral("keepalive") || kind == QStringLiteral("open")) continue;
        // Noted before the line is judged, so the position also passes lines that are skipped as
        // known or fail further down.
        if (pushLine.value(QStringLiteral("id")).isString()) lastId = pushLine.value(QStringLiteral("id")).toString();
        const QString message = pushLine.value(QStringLiteral("message")).toString();
        QString sender;
        QString preview;
        QString roomId;
        QString eventId;
        QString ciphertext;
        QString sessionId;
        QString reason;
        readPayload(message, sender, preview, roomId, eventId, ciphertext, sessionId, reason);
        // A payload without a room still needs something to file the notification under, and the
        // topic takes that place.
        if (roomId.isEmpty()) roomId = topic;
        // Comes before the check for known events, so the app is woken for a repeated one as well.
        wakeApp(roomId);
        const QString sid = shortId(eventId);
        if (eventId.isEmpty()) {
          trace(QStringLiteral("Push ohne Ereigniskennung"));
        } else if (handled.contains(eventId) || recorded.contains(eventId) || m_claimed.contains(eventId)) {
          continue;
        }
        if (!eventId.isEmpty()) {
          // Claimed without an await since the check above, so no other body can slip in between
          // the two.
          m_claimed.insert(eventId);
          claimed.append(eventId);
        }
        const auto record = [&] {
          if (!eventId.isEmpty()) recorded.append(eventId);
        };

        QString text;
        bool textFound = false;
        bool fromCacheOrSelf = false;
        if (!eventId.isEmpty()) {
          QCoro::Task<std::optional<QHash<QString, QString>>> looking = previewEntry(eventId);
          const std::optional<QHash<QString, QString>> entry = co_await std::move(looking);
          if (!*alive) co_return count;
          if (!entry) {
            trace(sid + QStringLiteral(" nichts hinterlegt"));
          } else {
            trace(sid + QStringLiteral(" gefunden, Text ") +
                  (entry->value(QStringLiteral("body")).isEmpty() ? QStringLiteral("leer") : QStringLiteral("da")));
            // A suppressed event also takes down what the room already shows, and is recorded so
            // that a second delivery stays silent.
            if (entry->value(QStringLiteral("suppress")) == QStringLiteral("1")) {
              co_await cancelRoomNotification(notifications, roomId);
              record();
              continue;
            }
            if (entry->value(QStringLiteral("kind")) == QStringLiteral("call")) {
              QCoro::Task<void> ringing =
                  showCallNotification(notifications, preferences, entry->value(QStringLiteral("sender")), roomId);
              co_await std::move(ringing);
              record();
              continue;
            }
            text = entry->value(QStringLiteral("body"));
            // True even for an empty body: a cached entry outranks the server's preview, so unless
            // a text turns up later the generic one is shown.
            textFound = true;
            fromCacheOrSelf = !text.isEmpty();
          }
        }
        // Decryption needs both the text and the session id, so one alone is as good as none.
        const bool missingCipher = ciphertext.isEmpty() || sessionId.isEmpty();
        if (text.isEmpty() && missingCipher) {
          // Spells out in the trace why decryption is not possible. With a ciphertext but neither
          // session id nor preview, the line reads "ohne Vorschau: nur die Sitzungskennung, ohne
          // Klartext" and ends with the server's own reason.
          const QString a = preview.isEmpty() ? QStringLiteral("ohne Vorschau")
                                              : QStringLiteral("Text vom Server, kein Chiffrat nötig");
          const QString b = ciphertext.isEmpty() && sessionId.isEmpty() ? QStringLiteral("Chiffrat UND Sitzungskennung")
                            : ciphertext.isEmpty()                      ? QStringLiteral("nur das Chiffrat")
                                                                        : QStringLiteral("nur die Sitzungskennung");
          const QString c = preview.isEmpty() ? QStringLiteral("ohne Klartext (also verschlüsselt)")
                                              : QStringLiteral("MIT Klartext (also unverschlüsselt)");
          const QString d = reason.isEmpty() ? QStringLiteral("Gateway meldet nichts (alt?)") : reason;
          trace(sid + QLatin1Char(' ') + a + QStringLiteral(": ") + b + QStringLiteral(", ") + c +
                QStringLiteral(", Server sagt: ") + d);
        }
        if (text.isEmpty() && !missingCipher) {
          QCoro::Task<std::optional<QJsonObject>> reading = selfDecryptPush(sessionId, ciphertext);
          const std::optional<QJsonObject> event = co_await std::move(reading);
          if (!*alive) co_return count;
          if (event) {
            const QString type = event->value(QStringLiteral("type")).toString();
            // Only the invite rings. The other call signals, such as a hangup, are recorded below
            // without a notification, since they are not messages to read.
            if (type == QStringLiteral("m.call.invite")) {
              QCoro::Task<void> ringing = showCallNotification(notifications, preferences, sender, roomId);
              co_await std::move(ringing);
              trace(sid + QStringLiteral(" Anruf, selbst gelesen"));
              record();
              continue;
            }
            if (type.startsWith(QStringLiteral("m.call.")) || type.startsWith(QStringLiteral("org.matrix.call."))) {
              trace(sid + QStringLiteral(" Anruf-Signal, selbst gelesen"));
              record();
              continue;
            }
            const QJsonValue content = event->value(QStringLiteral("content"));
            const QString decrypted = content.toObject().value(QStringLiteral("body")).toString();
            // An event without a readable body, such as a reaction, leaves the text empty and goes
            // on to the fallbacks.
            if (content.isObject() && !decrypted.isEmpty()) {
              trace(sid + QStringLiteral(" selbst entschlüsselt"));
              text = decrypted;
              textFound = true;
              fromCacheOrSelf = true;
            }
          }
        }
        if (!fromCacheOrSelf && text.isEmpty()) {
          preferences.reload();
          const bool inWindow =
              inCallWindow(m_parts.clock.now(), roomId, preferences.getString(kCallWindowKey).value_or(QString()));
          // Waiting pays off in two cases: the push may belong to a current call, or it cannot be
          // read here at all. A failed decryption outside the call window goes straight on to the
          // preview.
          if (inWindow || missingCipher) {
            // One wait per body: it gives a running app the time to cache what it synced.
            if (!waited) {
              co_await pause(kPreviewWait);
              if (!*alive) co_return count;
              waited = true;
            }
            // The app writes the cache from its own process, so without the reload the second look
            // would see the old text.
            preferences.reload();
            QCoro::Task<std::optional<QHash<QString, QString>>> looking = previewEntry(eventId);
            const std::optional<QHash<QString, QString>> again = co_await std::move(looking);
            if (!*alive) co_return count;
            if (again && again->value(QStringLiteral("kind")) == QStringLiteral("call")) {
              const QString caller = again->value(QStringLiteral("sender"), sender);
              QCoro::Task<void> ringing = showCallNotification(notifications, preferences, caller, roomId);
              co_await std::move(ringing);
              trace(sid + QStringLiteral(" Anruf, nachgereicht"));
              record();
              continue;
            }
            if (again && !again->value(QStringLiteral("body")).isEmpty()) {
              text = again->value(QStringLiteral("body"));
              textFound = true;
            } else if (inWindow) {
              // Shortly after a call in the same room, an unreadable push is taken for part of
              // that call and recorded in silence. Outside the window it is announced, so that no
              // message is lost.
              trace(sid + QStringLiteral(" im Anruffenster verschluckt"));
              record();
              continue;
            } else {
              trace(sid + QStringLiteral(" unklar, wird gemeldet"));
            }
          }
        }
        // Applied last, so the mode overrides the text whichever source it came from.
        const QString mode = preferences.getString(kPreviewModeKey).value_or(QStringLiteral("full"));
        if (mode == QStringLiteral("none")) {
          text = QStringLiteral("Neue Nachricht");
        } else if (mode == QStringLiteral("senderOnly")) {
          text = QStringLiteral("hat geschrieben");
        } else {
          // The server's preview is used only when neither cache nor decryption answered.
          if (!textFound) text = preview;
          if (text.isEmpty()) text = QStringLiteral("Neue Nachricht");
        }
        // "Nichts": neither who wrote nor what.
        const QString title = mode == QStringLiteral("none") ? QString() : sender;
        QCoro::Task<void> showing = showMessageNotification(notifications, preferences, text, roomId, title, &counters);
        co_await std::move(showing);
        if (!*alive) co_return count;
        trace(sid + QStringLiteral(" gemeldet"));
        // Recorded only after showing succeeded. If that throws, the id stays out of the list, and
        // another delivery of the event can still be announced.
        record();
        ++count;
      } catch (...) {
        if (!*alive) co_return count;
        const QString error = currentError();
        log::devLog(QStringLiteral("NtfyService: parse error: ") + error);
        trace(QStringLiteral("Fehler beim Melden: ") + error);
      }
    }
    // Written once, after the last line: a service destroyed midway leaves the position alone, and
    // the next request brings the lines again.
    if (lastId) preferences.setString(kLastMessageIdKey, *lastId);
    recordHandled(recorded);
  } catch (...) {
    if (*alive) log::devLog(QStringLiteral("NtfyService: Verarbeitung fehlgeschlagen: ") + currentError());
  }
  if (*alive) {
    counters.commit(preferences);
    // Released only after recordHandled has stored the finished ids, so there is no moment in
    // which another body finds an event neither claimed nor recorded. Ids of failed lines become
    // free again here.
    for (const QString& id : claimed) m_claimed.remove(id);
    // Only the last body to finish writes the trace: with two running, the first takes the count
    // from 2 to 1 and leaves its lines waiting. The exchange empties the buffer in the same step.
    if (--m_bodiesRunning == 0) appendPushTraceLines(preferences, std::exchange(m_pendingTrace, {}));
    emit bodyProcessed(count);
  }
  co_return count;
}

}  // namespace diz::notifications::push

#include "ntfy_service.moc"

#include "moc_ntfy_service.cpp"  // NOLINT(bugprone-suspicious-include): moc output
