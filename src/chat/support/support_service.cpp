/*
 * Turns "/support" in a room into a ticket room made by the support bot. runSupportCommand checks
 * the room, its space, the requests channel and the ticket limit; requestSupportTicket then joins
 * that channel, posts a request with a fresh id and waits until a room answers it or the time runs
 * out. The wait hangs on one Pending, shared by the waiting coroutine, the room change handler,
 * the timer and a running join. The coroutines take a lifetime guard before their first suspension
 * and check it after each await that returns, before they touch the service again.
 */
#include "chat/support/support_service.h"

#include "backend/base/backend_models.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/base/one_shot.h"
#include "backend/services/rooms_changes.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "log/dev_log.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <utility>

namespace diz::chat {

namespace {

const QString kTicketType = QStringLiteral("com.diz.ticket");
const QString kConfigType = QStringLiteral("com.diz.support.config");
const QString kTopicType = QStringLiteral("m.room.topic");

// What "/support" answers instead of a ticket (texts of the translation table), made outside the
// coroutine.
const QString kSupportOnlyInChannel = QStringLiteral("\"/support\" funktioniert nur im Support-Channel eines Spaces.");
const QString kSupportNoSpace = QStringLiteral("Space nicht gefunden.");
const QString kSupportNoChannel = QStringLiteral("Dieser Space hat keinen Support-Channel.");
const QString kSupportOtherChannel = QStringLiteral("\"/support\" bitte im Support-Channel verwenden.");

// Leaves ticketRoomId empty, which is what tells a refusal from an opened ticket. The {name}
// placeholders stay in the message; their values travel beside it so that the text can still be
// translated.
SupportOutcome supportRefusal(const QString& message, QVariantMap values = {}) {
  SupportOutcome outcome;
  outcome.message = message;
  outcome.values = std::move(values);
  return outcome;
}

SupportOutcome supportLimitReached(int open, int limit) {
  return supportRefusal(QStringLiteral("Du hast bereits {count} offene Tickets ({limit} Maximum). Schließe ein "
                                       "bestehendes Ticket, bevor du ein neues eröffnest."),
                        {{QStringLiteral("count"), open}, {QStringLiteral("limit"), limit}});
}

SupportOutcome supportNotOpened(const QString& error) {
  return supportRefusal(QStringLiteral("Ticket konnte nicht eröffnet werden: {error}"),
                        {{QStringLiteral("error"), error}});
}

SupportOutcome supportOpened(const QString& roomId) {
  SupportOutcome outcome;
  outcome.ticketRoomId = roomId;
  return outcome;
}

// Nothing for a missing key, a value that is no string, or content that is no object. An empty
// optional is unequal to any string, so callers can compare the result directly and a missing
// field counts as a mismatch.
std::optional<QString> textAt(const Json& content, const char* key) {
  if (!content.is_object()) return std::nullopt;
  const auto it = content.find(key);
  if (it == content.end() || !it->is_string()) return std::nullopt;
  return toQString(it->get<std::string>());
}

}  // namespace

// One request waiting for the bot's room: completed once, by the first scan that finds it, or
// failed by the time-out.
struct SupportService::Pending {
  // Goes out with the request and comes back in the bot's room, as the marker's "request_id" or in
  // the topic.
  QString requestId;
  std::shared_ptr<backend::OneShot> done = std::make_shared<backend::OneShot>();
  // Whoever completes the wait tests isDone() first and sets either this or the failure before
  // complete(), so the resumed coroutine finds just one of the two.
  std::optional<QString> roomId;
  std::optional<QString> failure;
  // True while joinAndComplete runs, so that further room changes don't start a second join.
  bool joining = false;
  QMetaObject::Connection changes;
};

SupportService::SupportService(Parts parts, QObject* parent) : QObject(parent), m_parts(std::move(parts)) {}

SupportService::~SupportService() = default;

std::optional<Json> SupportService::readSupportConfig(const QString& spaceId) const {
  return m_parts.state.readState(spaceId, kConfigType, QString());
}

int SupportService::ticketLimitPerMember(const QString& spaceId) const { return limitOf(readSupportConfig(spaceId)); }

int SupportService::limitOf(const std::optional<Json>& config) {
  if (!config || !config->is_object()) return kDefaultTicketLimit;
  const auto it = config->find("max_open_tickets_per_user");
  if (it == config->end() || !it->is_number_integer()) return kDefaultTicketLimit;
  const qint64 limit = it->get<qint64>();
  // The cap comes before the narrowing to int: 5 stays 5, 5000000000 becomes 1000000, and 0 or -2
  // gives the default of 3.
  return limit > 0 ? int(std::min<qint64>(limit, 1'000'000)) : kDefaultTicketLimit;
}

QStringList SupportService::myTicketRooms(const QString& spaceId, bool includeClosed) const {
  // The list is also empty while nobody is signed in or the room mirror isn't loaded, and
  // openTicketCount() is 0 then.
  const std::optional<QString> own = m_parts.ownUserId ? m_parts.ownUserId() : std::nullopt;
  if (!own || !m_parts.rooms.isMirrorLoaded()) return {};
  std::vector<std::pair<QDateTime, QString>> tickets;
  for (const backend::DizRoom& room : m_parts.rooms.allRooms()) {
    if (room.isSpace) continue;
    const std::optional<Json> ticket = m_parts.state.readState(room.roomId, kTicketType, QString());
    // An empty object counts as no ticket marker.
    if (!ticket || !ticket->is_object() || ticket->empty()) continue;
    if (textAt(*ticket, "parent_space") != spaceId || textAt(*ticket, "opened_by") != *own) continue;
    // Only the exact status "closed" hides a ticket; one without a status counts as open and so
    // towards the limit.
    if (!includeClosed && textAt(*ticket, "status") == QLatin1String("closed")) continue;
    // A missing or unreadable time gives an invalid date; the ticket is kept and sorted behind the
    // dated ones.
    const QDateTime opened = QDateTime::fromString(textAt(*ticket, "opened_at").value_or(QString()), Qt::ISODateWithMs);
    tickets.emplace_back(opened, room.roomId);
  }
  // Validity is compared before the times, so undated tickets gather at the end. Tickets of equal
  // time keep the order of allRooms().
  std::stable_sort(tickets.begin(), tickets.end(), [](const auto& a, const auto& b) {
    if (a.first.isValid() != b.first.isValid()) return a.first.isValid();
    return a.first > b.first;
  });
  QStringList ids;
  for (const auto& [opened, id] : tickets) ids << id;
  return ids;
}

int SupportService::openTicketCount(const QString& spaceId) const { return int(myTicketRooms(spaceId, false).size()); }

// The configured id is returned without a look at the mirror, so the room may still be unknown
// here; ensureRequestsChannelJoined() copes with that.
std::optional<QString> SupportService::requestsChannelOf(const QString& spaceId) const {
  const std::optional<Json> config = readSupportConfig(spaceId);
  if (config) {
    if (std::optional<QString> configured = textAt(*config, "anfragen_channel_id");
        configured && !configured->isEmpty()) {
      return configured;
    }
  }
  // Fallback by exact, case-sensitive name; the first match in the order of allRooms() wins.
  for (const backend::DizRoom& room : m_parts.rooms.allRooms()) {
    if (room.parentSpaceIds.contains(spaceId) && room.name == QLatin1String("anfragen")) return room.roomId;
  }
  return std::nullopt;
}

QCoro::Task<bool> SupportService::ensureRequestsChannelJoined(QString spaceId, QString channelId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Reads the mirror anew at each call, because the membership can change while the coroutine is
  // suspended. The captured channelId is the coroutine's own parameter and lives as long as its
  // frame.
  const auto membership = [this, &channelId]() -> std::optional<backend::DizMembership> {
    const std::optional<backend::DizRoom> room = m_parts.rooms.room(channelId);
    if (!room) return std::nullopt;
    return room->membership;
  };
  std::optional<backend::DizMembership> state = membership();
  // A room the mirror doesn't know has no membership, which differs from both values, so it takes
  // this path and the bot is asked for an invitation.
  if (state != backend::DizMembership::join && state != backend::DizMembership::invite) {
    const QString bot = m_parts.supportBot ? m_parts.supportBot() : QString();
    const std::optional<QString> own = m_parts.ownUserId ? m_parts.ownUserId() : std::nullopt;
    if (bot.isEmpty() || !own) co_return false;
    QStringList recipients;
    recipients.append(bot);
    Json content = Json::object();
    content["space"] = toStdString(spaceId);
    content["target_user_id"] = toStdString(*own);
    const QString eventType = QStringLiteral("com.diz.anfragen.invite_request");
    co_await m_parts.rooms.sendToDevices(recipients, eventType, content);
    guard.check();
    // Waits for the invitation by polling: at most 20 looks, each followed by a one-second wait if
    // it finds nothing, about 20 seconds in all.
    for (int check = 0; check < kChannelChecks; ++check) {
      state = membership();
      if (state == backend::DizMembership::join || state == backend::DizMembership::invite) break;
      QTimer wait;
      wait.setSingleShot(true);
      wait.start(std::chrono::seconds(1));
      co_await wait;
      guard.check();
    }
  }
  if (state == backend::DizMembership::invite) {
    try {
      co_await m_parts.rooms.join(channelId);
      guard.check();
      // A join that returned counts as joined at once, without waiting for the mirror to show it.
      // If it throws, the state stays at invite and the result is false.
      state = backend::DizMembership::join;
    } catch (const backend::ObjectGone&) {
      // Passed on so that the handler below doesn't report a destroyed service as a mere failed
      // join.
      throw;
    } catch (...) {
      log::devLog(QStringLiteral("Anfragen-Kanal: Beitritt scheiterte — ") +
                  backend::errorText(std::current_exception()));
    }
  }
  co_return state == backend::DizMembership::join;
}

bool SupportService::isTicketRoomFor(const QString& requestId, const backend::DizRoom& room) const {
  const QString bot = m_parts.supportBot ? m_parts.supportBot() : QString();
  // Without a configured bot no room can answer, since each test below compares a sender or
  // inviter with its id.
  if (bot.isEmpty()) return false;
  const QString topic = QStringLiteral("req:") + requestId;
  if (room.membership == backend::DizMembership::invite) {
    // Before joining only the invitation tells who stands behind the room.
    return room.inviterId == bot && room.topic == topic;
  }
  if (room.membership != backend::DizMembership::join) return false;
  // The sender is read along with the content because the request id alone proves nothing: a
  // marker naming the right id but set by another user is not accepted.
  const backend::StateSenderMap tickets = m_parts.state.readStatesWithSender(room.roomId, kTicketType);
  if (const auto it = tickets.constFind(QString());
      it != tickets.cend() && it->sender == bot && textAt(it->content, "request_id") == requestId) {
    return true;
  }
  // Second chance for a joined room whose marker is absent or doesn't match: for the id "ab12" the
  // bot's topic must be exactly "req:ab12".
  const backend::StateSenderMap topics = m_parts.state.readStatesWithSender(room.roomId, kTopicType);
  const auto it = topics.constFind(QString());
  return it != topics.cend() && it->sender == bot && textAt(it->content, "topic") == topic;
}

// Runs on each room change and once after sending. It does nothing once the request is settled,
// while a join runs, or before the mirror is loaded.
void SupportService::scan(const std::shared_ptr<Pending>& pending) {
  if (pending->done->isDone() || pending->joining || !m_parts.rooms.isMirrorLoaded()) return;
  for (const backend::DizRoom& room : m_parts.rooms.allRooms()) {
    if (!isTicketRoomFor(pending->requestId, room)) continue;
    if (room.membership == backend::DizMembership::invite) {
      // Set before the task starts, because a QCoro task runs at once up to its first suspension
      // and may reset the flag before startDetached() returns.
      pending->joining = true;
      backend::startDetached(joinAndComplete(pending, room.roomId));
      return;
    }
    // The room id must be in place before complete(), as the waiting coroutine reads it when it
    // resumes.
    pending->roomId = room.roomId;
    pending->done->complete();
    return;
  }
}

// Holds the Pending by shared pointer, so it stays valid even if the request ends during the join.
QCoro::Task<void> SupportService::joinAndComplete(std::shared_ptr<Pending> pending, QString roomId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  try {
    co_await m_parts.rooms.join(roomId);
    guard.check();
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // A later change tries again.
    pending->joining = false;
    log::devLog(QStringLiteral("Support: Beitritt zum Ticket-Raum scheiterte — ") +
                backend::errorText(std::current_exception()));
    co_return;
  }
  pending->joining = false;
  // The time-out may have settled the request during the join; its failure then stands, although
  // the room is now joined.
  if (pending->done->isDone()) co_return;
  pending->roomId = roomId;
  pending->done->complete();
}

QCoro::Task<QString> SupportService::requestSupportTicket(QString spaceId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<QString> own = m_parts.ownUserId ? m_parts.ownUserId() : std::nullopt;
  if (!own) throw DizError(QStringLiteral("Not logged in"));
  if (!m_parts.rooms.room(spaceId)) throw DizError(QStringLiteral("Space nicht gefunden."));
  const std::optional<QString> channel = requestsChannelOf(spaceId);
  if (!channel) throw DizError(QStringLiteral("Kein Anfragen-Channel im Space — Support-Modul nicht aktiv?"));
  const bool joined = co_await ensureRequestsChannelJoined(spaceId, *channel);
  guard.check();
  if (!joined) {
    throw DizError(
        QStringLiteral("Der Anfragen-Kanal ist gerade nicht erreichbar. Bitte in einem Moment noch einmal versuchen."));
  }
  auto pending = std::make_shared<Pending>();
  pending->requestId =
      m_parts.newRequestId ? m_parts.newRequestId() : QUuid::createUuid().toString(QUuid::WithoutBraces);
  // The change handler and the timer hold only weak pointers, so neither keeps a finished request
  // alive, and a late call finds nothing to do.
  const std::weak_ptr<Pending> weak = pending;
  // Connected before the request is sent, so that a room arriving while the send is still under
  // way is noticed.
  pending->changes = connect(&m_parts.rooms.changes(), &backend::RoomsChanges::changed, this, [this, weak] {
    if (const std::shared_ptr<Pending> held = weak.lock()) scan(held);
  });
  // Ends the connection on every way out, exceptions included. It refers to a field of the
  // Pending, so it must be declared after the shared pointer and thus destroyed before it.
  struct Disconnect {
    explicit Disconnect(QMetaObject::Connection& connection) : connection(connection) {}
    ~Disconnect() { QObject::disconnect(connection); }
    QMetaObject::Connection& connection;
  };
  const Disconnect disconnectAtEnd(pending->changes);
  Json request = Json::object();
  request["requesting_user_id"] = toStdString(*own);
  request["request_id"] = toStdString(pending->requestId);
  const QString requestType = QStringLiteral("com.diz.ticket.request");
  co_await m_parts.rooms.sendEvent(*channel, requestType, request);
  guard.check();
  scan(pending);
  // The 30 seconds start after the send, so joining the requests channel doesn't use them up. If
  // the scan above already found the room, the timer later does nothing.
  m_parts.clock.callLater(kAnswerWait, this, [weak] {
    const std::shared_ptr<Pending> held = weak.lock();
    if (!held || held->done->isDone()) return;
    held->failure = QStringLiteral("Timeout — Support-Bot hat nicht geantwortet.");
    held->done->complete();
  });
  // The signal is awaited only while the wait is open; one emitted before this line would not come
  // again and the coroutine would hang.
  if (!pending->done->isDone()) co_await qCoro(pending->done.get(), &backend::OneShot::done);
  guard.check();
  // Tested first, because roomId is empty after a time-out.
  if (pending->failure) throw DizError(*pending->failure);
  co_return std::as_const(*pending->roomId);
}

QCoro::Task<SupportOutcome> SupportService::runSupportCommand(QString roomId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<backend::DizRoom> room = m_parts.rooms.room(roomId);
  if (!room || room->parentSpaceIds.isEmpty()) co_return supportRefusal(kSupportOnlyInChannel);
  // Of several parent spaces only the first counts, for the channel as well as for the limit.
  const QString spaceId = room->parentSpaceIds.first();
  if (!m_parts.rooms.room(spaceId)) co_return supportRefusal(kSupportNoSpace);
  const std::optional<QString> channel = requestsChannelOf(spaceId);
  if (!channel) co_return supportRefusal(kSupportNoChannel);
  if (*channel != roomId) co_return supportRefusal(kSupportOtherChannel);
  const int open = openTicketCount(spaceId);
  const int limit = ticketLimitPerMember(spaceId);
  // With a limit of 3, two open tickets allow another and three don't. The test comes before the
  // request, so a refused command sends nothing to the bot.
  if (open >= limit) co_return supportLimitReached(open, limit);
  std::exception_ptr failure;
  QString ticket;
  try {
    ticket = co_await requestSupportTicket(spaceId);
    guard.check();
  } catch (const backend::ObjectGone&) {
    // Other errors of the request become the outcome's text; only the end of the service leaves as
    // an exception.
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) co_return supportNotOpened(backend::errorText(failure));
  co_return supportOpened(ticket);
}

}  // namespace diz::chat

#include "moc_support_service.cpp"  // NOLINT(bugprone-suspicious-include): moc output
