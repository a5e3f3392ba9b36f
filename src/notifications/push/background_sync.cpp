/*
 * Catches up on messages with a single sync request to the home server and shows a notification
 * for each new one that passes the filters. Token, user id and position come from the secure store
 * and the preferences, which are reloaded because another process may have written them. The
 * position moves only at the end of a run, and the handled list shared with the push worker keeps
 * events recorded there from being announced again. The dispatcher binds the run to its task name;
 * errors end in the log, so the scheduler sees success either way.
 */
#include "notifications/push/background_sync.h"

#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/storage/preferences_store.h"
#include "backend/storage/secure_store.h"
#include "base/diz_error.h"
#include "log/dev_log.h"
#include "notifications/push/service_host.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QUrlQuery>

#include <exception>

namespace diz::notifications::push {

namespace {

using backend::errorText;

// The path must arrive percent-encoded: both halves are joined as encoded text and parsed
// strictly, so an escaped slash inside a room id stays part of its segment. Trailing slashes of
// the base go first, so a base path "/x/" and "/_matrix" give "/x/_matrix", not a double slash.
QUrl serverUrl(const QUrl& homeServer, const QString& encodedPath) {
  QString base = homeServer.toString(QUrl::FullyEncoded);
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return QUrl(base + encodedPath, QUrl::StrictMode);
}

// Both arguments are taken by value so that they live in the coroutine's frame while the secure
// store is being read.
QCoro::Task<shared::HttpHeaders> requestHeaders(std::shared_ptr<backend::SecureStore> secureStore, QString token) {
  QCoro::Task<shared::HttpHeaders> heading = pushClientHeaders(std::move(secureStore));
  shared::HttpHeaders headers = co_await std::move(heading);
  headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token);
  headers.insert(QStringLiteral("User-Agent"), QStringLiteral("DIZMessenger/Background"));
  co_return headers;
}

QString filterText() {
  // In a Matrix filter an empty types list matches no event, while a missing one matches all of
  // them, so the empty array has to be there.
  const QJsonObject nothing{{QStringLiteral("types"), QJsonArray()}, {QStringLiteral("limit"), 0}};
  // The limit holds per room: of 50 new messages in one room the server sends the newest 20, and
  // the stored position then moves past the others too.
  const QJsonObject messages{
      {QStringLiteral("types"), QJsonArray{QStringLiteral("m.room.message"), QStringLiteral("m.room.encrypted")}},
      {QStringLiteral("limit"), 20}};
  const QJsonObject room{{QStringLiteral("state"), nothing},
                         {QStringLiteral("timeline"), messages},
                         {QStringLiteral("ephemeral"), nothing},
                         {QStringLiteral("account_data"), nothing}};
  const QJsonObject filter{{QStringLiteral("room"), room},
                           {QStringLiteral("presence"), nothing},
                           {QStringLiteral("account_data"), nothing}};
  return QString::fromUtf8(QJsonDocument(filter).toJson(QJsonDocument::Compact));
}

// The one-line text of a message by its kind, before the preview mode.
QString textOf(const QJsonObject& event) {
  // Settled before the content is read: an encrypted event has no readable msgtype or body and
  // would otherwise end in the generic text below.
  if (event.value(QStringLiteral("type")).toString() == QStringLiteral("m.room.encrypted")) {
    return QStringLiteral("Verschlüsselte Nachricht");
  }
  const QJsonObject content = event.value(QStringLiteral("content")).toObject();
  const QString kind = content.value(QStringLiteral("msgtype")).toString();
  if (kind == QStringLiteral("m.image")) return QStringLiteral("Bild");
  if (kind == QStringLiteral("m.video")) return QStringLiteral("Video");
  if (kind == QStringLiteral("m.audio")) return QStringLiteral("Sprachnachricht");
  if (kind == QStringLiteral("m.file")) return QStringLiteral("Datei");
  const QString body = content.value(QStringLiteral("body")).toString();
  // Kinds not listed above, such as m.text, show their body; a missing or empty one gives the
  // generic text.
  return body.isEmpty() ? QStringLiteral("Neue Nachricht") : body;
}

// Counts only the structured m.mentions list, so a name typed into the body is no mention. A
// missing level on the way yields an empty object, and the answer is then false.
bool mentions(const QJsonObject& event, const QString& userId) {
  const QJsonValue ids = event.value(QStringLiteral("content"))
                             .toObject()
                             .value(QStringLiteral("m.mentions"))
                             .toObject()
                             .value(QStringLiteral("user_ids"));
  return ids.isArray() && ids.toArray().contains(userId);
}

}  // namespace

QCoro::Task<std::optional<QString>> backgroundAccessToken(PushWorkerParts& parts) {
  // Without a secure store the older preference is not consulted either, and the run ends for lack
  // of a token.
  if (!parts.secureStore) co_return std::nullopt;
  std::shared_ptr<backend::SecureStore> secure = parts.secureStore;
  try {
    QCoro::Task<std::optional<QString>> reading = secure->read(kBackgroundTokenSecureKey);
    const std::optional<QString> stored = co_await std::move(reading);
    // An empty stored value counts as none and leads on to the older preference.
    if (stored && !stored->isEmpty()) co_return stored;
  } catch (...) {
    // A read error ends the lookup here. It does not fall back to the preference, unlike a store
    // that answers but holds nothing.
    log::devLog(QStringLiteral("BackgroundSync: Schlüsselbund nicht lesbar: ") + errorText(std::current_exception()));
    co_return std::nullopt;
  }
  parts.preferences->reload();
  const std::optional<QString> old = parts.preferences->getString(kBackgroundTokenKey);
  if (!old || old->isEmpty()) co_return std::nullopt;
  try {
    // Written to the secure store first and removed from the preferences only afterwards: if the
    // write throws, the old copy is still there and the next run tries the move again.
    QCoro::Task<void> writing = secure->write(kBackgroundTokenSecureKey, *old);
    co_await std::move(writing);
    parts.preferences->remove(kBackgroundTokenKey);
    log::devLog(QStringLiteral("BackgroundSync: Token in den Schlüsselbund gewandert"));
  } catch (...) {
    log::devLog(QStringLiteral("BackgroundSync: Umzug in den Schlüsselbund gescheitert: ") +
                errorText(std::current_exception()));
  }
  // Returned even when the move failed, so this run can still sync.
  co_return old;
}

// The cache is held by reference across the request, so the caller has to keep it alive until the
// task is done; runBackgroundSync does so by awaiting each lookup. The result is cached whether it
// came from the server or from the user id, so a member whose lookup failed costs one request per
// run, not one per message.
QCoro::Task<QString> backgroundMemberName(PushWorkerParts& parts, QString accessToken, QHash<QString, QString>& cache,
                                          QString roomId, QString userId) {
  const QString key = roomId + QLatin1Char('|') + userId;
  if (const auto found = cache.constFind(key); found != cache.constEnd()) co_return *found;
  // "@anna:host" is cut at the first colon to "@anna" and then loses the "@", which gives "anna".
  QString fallback = userId.section(QLatin1Char(':'), 0, 0);
  if (fallback.startsWith(QLatin1Char('@'))) fallback.remove(0, 1);
  QString name = fallback;
  try {
    const QUrl url =
        serverUrl(parts.homeServer,
                  QStringLiteral("/_matrix/client/v3/rooms/") + QString::fromLatin1(QUrl::toPercentEncoding(roomId)) +
                      QStringLiteral("/state/m.room.member/") + QString::fromLatin1(QUrl::toPercentEncoding(userId)));
    // A reference of its own keeps the client alive until the request has finished.
    std::shared_ptr<shared::HttpClient> http = parts.http;
    QCoro::Task<shared::HttpHeaders> heading = requestHeaders(parts.secureStore, accessToken);
    const shared::HttpHeaders headers = co_await std::move(heading);
    QCoro::Task<shared::HttpResponse> request = http->get(url, headers, std::chrono::milliseconds(10000));
    const shared::HttpResponse response = co_await std::move(request);
    if (response.status == 200) {
      const QString shown =
          QJsonDocument::fromJson(response.body).object().value(QStringLiteral("displayname")).toString();
      if (!shown.isEmpty()) name = shown;
    }
  } catch (...) {
    name = fallback;
  }
  cache.insert(key, name);
  co_return name;
}

// The parts are taken by value and stay in this frame for the whole run, which the reference
// parameters of the two helpers above rely on.
QCoro::Task<void> runBackgroundSync(PushWorkerParts parts) {
  try {
    QCoro::Task<std::optional<QString>> reading = backgroundAccessToken(parts);
    const std::optional<QString> token = co_await std::move(reading);
    parts.preferences->reload();
    const QString userId = parts.preferences->getString(kBackgroundUserKey).value_or(QString());
    const std::optional<QString> since = parts.preferences->getString(kBackgroundSinceKey);
    if (!token || userId.isEmpty()) co_return;

    QUrl url = serverUrl(parts.homeServer, QStringLiteral("/_matrix/client/v3/sync"));
    QUrlQuery query;
    // With a timeout of 0 the server answers at once instead of holding the request until
    // something happens.
    query.addQueryItem(QStringLiteral("timeout"), QStringLiteral("0"));
    // Encoded by hand because QUrlQuery leaves characters such as "+" as they are, which a server
    // may read as a space. The position below is treated the same way.
    query.addQueryItem(QStringLiteral("filter"), QString::fromLatin1(QUrl::toPercentEncoding(filterText())));
    // Keeps this request from showing the user as online.
    query.addQueryItem(QStringLiteral("set_presence"), QStringLiteral("offline"));
    if (since && !since->isEmpty())
      query.addQueryItem(QStringLiteral("since"), QString::fromLatin1(QUrl::toPercentEncoding(*since)));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    std::shared_ptr<shared::HttpClient> http = parts.http;
    QCoro::Task<shared::HttpHeaders> heading = requestHeaders(parts.secureStore, *token);
    const shared::HttpHeaders headers = co_await std::move(heading);
    QCoro::Task<shared::HttpResponse> request = http->get(url, headers, std::chrono::milliseconds(25000));
    const shared::HttpResponse response = co_await std::move(request);
    // The position stays where it was, so the next run asks for the same stretch again.
    if (response.status != 200) co_return;
    const QJsonObject answer = QJsonDocument::fromJson(response.body).object();
    const QString nextBatch = answer.value(QStringLiteral("next_batch")).toString();
    // An answer without next_batch must not overwrite the position: an empty one would turn the
    // next run into a first run, which announces nothing.
    const auto storePosition = [&] {
      if (!nextBatch.isEmpty()) parts.preferences->setString(kBackgroundSinceKey, nextBatch);
    };
    // The first run only fixes the position.
    if (!since || since->isEmpty()) {
      // Without a position the answer holds existing history rather than news, so its messages are
      // not announced.
      storePosition();
      co_return;
    }
    const QJsonValue rooms = answer.value(QStringLiteral("rooms"));
    if (!rooms.isObject()) {
      storePosition();
      co_return;
    }
    const QJsonObject joined = rooms.toObject().value(QStringLiteral("join")).toObject();
    try {
      co_await parts.notifications->initialize();
    } catch (...) {
      // A failed set-up does not end the run. Should showing a notification then throw as well,
      // the outer handler leaves the position unchanged.
      log::devLog(QStringLiteral("BackgroundSync: Benachrichtigungen nicht eingerichtet: ") +
                  errorText(std::current_exception()));
    }
    // The remainder stays below 2,000,000,000, which leaves room under the int limit of
    // 2,147,483,647 for counting up within the run. Second 2,000,000,005 would start at 5.
    int nextId = static_cast<int>(QDateTime::currentSecsSinceEpoch() % 2000000000);
    // Read again because the request may have taken up to 25 seconds, in which the settings or the
    // handled list can have changed.
    parts.preferences->reload();
    const bool feedNotifications = parts.preferences->getBool(kFeedNotificationsKey).value_or(true);
    const QStringList feedRooms = parts.preferences->getStringList(kFeedRoomsKey).value_or(QStringList());
    const QStringList handledList = parts.preferences->getStringList(kHandledIdsKey).value_or(QStringList());
    QSet<QString> handled(handledList.begin(), handledList.end());
    const QString mode = parts.preferences->getString(kPreviewModeKey).value_or(QStringLiteral("full"));
    QStringList added;
    QHash<QString, QString> names;
    // The rooms in the answer's order (QJsonObject sorts its keys).
    QStringList roomOrder;
    // This second parse serves the key order alone; the events are still read from the Qt object.
    // With exceptions switched off, broken text gives a discarded value, which is_object turns
    // away, and the order stays empty.
    const Json ordered =
        Json::parse(response.body.constData(), response.body.constData() + response.body.size(), nullptr, false);
    if (ordered.is_object() && ordered.contains("rooms") && ordered["rooms"].is_object() &&
        ordered["rooms"].contains("join") && ordered["rooms"]["join"].is_object()) {
      for (const auto& item : ordered["rooms"]["join"].items()) roomOrder.append(QString::fromStdString(item.key()));
    }
    for (const QString& roomId : roomOrder) {
      const QJsonValue room = joined.value(roomId);
      const bool statusRoom = feedRooms.contains(roomId);
      // With feed notifications off these rooms are skipped whole, mentions included; with them
      // on, only events that mention the user get through further down.
      if (statusRoom && !feedNotifications) continue;
      const QJsonArray events =
          room.toObject().value(QStringLiteral("timeline")).toObject().value(QStringLiteral("events")).toArray();
      for (const auto& value : events) {
        const QJsonObject event = value.toObject();
        const QString type = event.value(QStringLiteral("type")).toString();
        if (type != QStringLiteral("m.room.message") && type != QStringLiteral("m.room.encrypted")) continue;
        const QString sender = event.value(QStringLiteral("sender")).toString();
        // The user's own messages, for example those sent from another device, come back in the
        // sync and are not news.
        if (sender.isEmpty() || sender == userId) continue;
        const QString eventId = event.value(QStringLiteral("event_id")).toString();
        if (!eventId.isEmpty() && handled.contains(eventId)) continue;
        if (statusRoom && !mentions(event, userId)) continue;
        QString text = textOf(event);
        if (mode == QStringLiteral("none")) {
          text = QStringLiteral("Neue Nachricht");
        } else if (mode == QStringLiteral("senderOnly")) {
          text = QStringLiteral("hat geschrieben");
        }
        // "Nichts": neither who wrote nor what.
        QString name = QStringLiteral("Vynora");
        // The name lookup is left out as well in this mode, so no request is spent on a name that
        // is not shown.
        if (mode != QStringLiteral("none")) {
          QCoro::Task<QString> naming = backgroundMemberName(parts, *token, names, roomId, sender);
          name = co_await std::move(naming);
        }
        LocalNotification notification;
        notification.id = nextId++;
        notification.channel = kMessagesChannel;
        notification.title = name;
        notification.body = text;
        notification.payload = roomId;
        co_await parts.notifications->show(std::move(notification));
        // Noted only once show has returned. The set also catches an event that occurs twice in
        // the same answer; an event without an id cannot be recognised again.
        if (!eventId.isEmpty()) {
          added.append(eventId);
          handled.insert(eventId);
        }
      }
    }
    if (!added.isEmpty()) {
      parts.preferences->update([&] {
        // Read afresh inside the update instead of reusing the list from the start of the run, so
        // ids the push worker has recorded since then are kept.
        QStringList stored = parts.preferences->getStringList(kHandledIdsKey).value_or(QStringList());
        const QSet<QString> known(stored.begin(), stored.end());
        for (const QString& id : added) {
          if (!known.contains(id)) stored.append(id);
        }
        // New ids are at the end, so the oldest fall away: with three more than kHandledIdsKept,
        // the first three go.
        if (stored.size() > kHandledIdsKept) stored = stored.mid(stored.size() - kHandledIdsKept);
        parts.preferences->setStringList(kHandledIdsKey, stored);
      });
    }
    // Stored after notifying: a run that fails on the way offers the rest again next time.
    storePosition();
  } catch (...) {
    log::devLog(QStringLiteral("BackgroundSync: error: ") + errorText(std::current_exception()));
  }
}

void callbackDispatcher(BackgroundTaskScheduler& scheduler, const PushWorkerParts& parts) {
  // The closure owns a copy of the parts and has to outlive a running task, because a coroutine
  // lambda reads its captures from the closure object.
  scheduler.setExecutor([parts](QString taskName) -> QCoro::Task<bool> {
    if (taskName == kBackgroundTaskName) {
      QCoro::Task<void> running = runBackgroundSync(parts);
      co_await std::move(running);
    }
    // True says only that the executor finished: an unknown task name does nothing, and a failed
    // sync has already been logged and swallowed.
    co_return true;
  });
}

QCoro::Task<void> BackgroundSyncService::registerTask() { co_return; }

}  // namespace diz::notifications::push
