#pragma once

// Parts of the feed's screens that a test holds: the feed it reads, what the screens did as
// lines of text, the contacts, exclusions and default period, and the snack bars.

#include "coroutine_gate.h"
#include "test_text.h"

#include "base/diz_error.h"
#include "feed/feed_parts.h"
#include "people/contact_service.h"

#include <QBuffer>
#include <QImage>

namespace diz::feed {

using backend::DizMessage;
using backend::DizUser;
using diz::testing::CoroutineGate;

inline const QString kRoom = QStringLiteral("!status:hs");

inline DizMessage post(const char* id, const char* sender, const char* body, qint64 minute = 0) {
  DizMessage made;
  made.eventId = s(id);
  made.eventType = s("m.room.message");
  made.roomId = kRoom;
  made.senderId = s(sender);
  made.kind = backend::DizMessageKind::text;
  made.body = s(body);
  made.time = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + minute * 60'000, Qt::UTC);
  return made;
}

inline ReactionGroup group(const char* key, int count, std::optional<const char*> own = std::nullopt) {
  ReactionGroup made;
  made.key = s(key);
  made.count = count;
  if (own) made.ownEventId = s(*own);
  return made;
}

// What the screens did, and the feed they read.
// A picture of the given size and colour as PNG bytes.
inline QByteArray pngOf(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

struct Recorder {
  QList<FeedEntry> feed;
  int loads = 0;
  CoroutineGate* holdLoad = nullptr;
  QStringList calls;
  std::optional<QString> failPost;
  QList<DizUser> contacts;
  QStringList exclusions;
  Period defaultPeriod{24};
  QStringList snackBars;
  people::ContactChanges changes;
  // The media files by event id; a post without one fails to download.
  QHash<QString, QByteArray> pictures;

  FeedParts parts() {
    FeedParts parts;
    parts.loadFeed = [this]() -> QCoro::Task<QList<FeedEntry>> {
      ++loads;
      if (holdLoad) co_await holdLoad->wait();
      // A copy: the promise takes what it is given.
      QList<FeedEntry> copy = feed;
      co_return copy;
    };
    parts.hasOwnStatusRoom = [] { return true; };
    parts.syncFeedMembers = [this]() -> QCoro::Task<void> {
      calls.append(s("sync"));
      co_return;
    };
    parts.applyNotifications = [this]() -> QCoro::Task<void> {
      calls.append(s("notifications"));
      co_return;
    };
    parts.changes = &changes;
    parts.addReaction = [this](DizMessage message, QString key) -> QCoro::Task<void> {
      calls.append(s("react ") + message.eventId + QLatin1Char(' ') + key);
      co_return;
    };
    parts.removeReaction = [this](QString roomId, QString eventId) -> QCoro::Task<void> {
      calls.append(s("unreact ") + roomId + QLatin1Char(' ') + eventId);
      co_return;
    };
    parts.redact = [this](DizMessage message) -> QCoro::Task<void> {
      calls.append(s("redact ") + message.eventId);
      co_return;
    };
    parts.edit = [this](DizMessage message, QString text) -> QCoro::Task<void> {
      calls.append(s("edit ") + message.eventId + QLatin1Char(' ') + text);
      co_return;
    };
    parts.reply = [this](DizMessage message, QString text) -> QCoro::Task<void> {
      calls.append(s("reply ") + message.eventId + QLatin1Char(' ') + text);
      co_return;
    };
    parts.postText = [this](QString text, Period period) -> QCoro::Task<void> {
      calls.append(s("text ") + text + QLatin1Char(' ') + QString::number(period.count()));
      if (failPost) throw StateError(*failPost);
      co_return;
    };
    parts.postImage = [this](QByteArray bytes, QString name, QString caption, Period period) -> QCoro::Task<void> {
      calls.append(s("image ") + name + QLatin1Char(' ') + caption + QLatin1Char(' ') +
                   QString::number(period.count()) + (bytes.isEmpty() ? s(" leer") : QString()));
      co_return;
    };
    parts.defaultExpiry = [this] { return defaultPeriod; };
    parts.saveDefaultExpiry = [this](std::optional<Period> period) -> QCoro::Task<void> {
      calls.append(s("default ") + QString::number(period ? period->count() : -1));
      co_return;
    };
    parts.cachedExclusions = [this] { return exclusions; };
    parts.exclude = [this](QString id) -> QCoro::Task<void> {
      calls.append(s("exclude ") + id);
      co_return;
    };
    parts.include = [this](QString id) -> QCoro::Task<void> {
      calls.append(s("include ") + id);
      co_return;
    };
    parts.loadContacts = [this]() -> QCoro::Task<QList<DizUser>> {
      QList<DizUser> copy = contacts;
      co_return copy;
    };
    parts.member = [](const QString&, const QString& userId) -> std::optional<DizUser> {
      if (userId != s("@anna:hs")) return std::nullopt;
      DizUser anna;
      anna.userId = userId;
      anna.displayName = s("Anna");
      return anna;
    };
    parts.download = [this](DizMessage message) -> QCoro::Task<std::optional<QByteArray>> {
      if (!pictures.contains(message.eventId)) co_return std::nullopt;
      QByteArray bytes = pictures.value(message.eventId);
      co_return bytes;
    };
    parts.snackBar = [this](const QString& text) { snackBars.append(s("plain: ") + text); };
    parts.errorSnackBar = [this](const QString& text) { snackBars.append(s("error: ") + text); };
    return parts;
  }
};

}  // namespace diz::feed
