#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/json.h"
#include "backend/base/lifetime_token.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class RoomsFacade;
class RoomStateAccess;
struct DizRoom;
}  // namespace diz::backend

namespace diz::chat {

// What the composer's "/support" in a room comes to: the ticket room to open, or the text to
// show (a German source for the translation, with its {name} placeholders).
struct SupportOutcome {
  std::optional<QString> ticketRoomId;
  QString message;
  QVariantMap values;
};

// What "/support" needs of the support desk: the space's configuration and requests channel, the
// member's open tickets, and the ticket request with its wait for the support bot's room.
class SupportService : public QObject {
  Q_OBJECT

 public:
  static constexpr int kDefaultTicketLimit = 3;
  static constexpr std::chrono::seconds kAnswerWait{30};
  static constexpr int kChannelChecks = 20;

  struct Parts {
    backend::RoomsFacade& rooms;
    backend::RoomStateAccess& state;
    std::function<std::optional<QString>()> ownUserId;
    // The configured support bot's full user id; empty: none is configured.
    std::function<QString()> supportBot;
    backend::Clock clock{};
    // A fresh request id; empty: a random UUID.
    std::function<QString()> newRequestId{};
  };

  explicit SupportService(Parts parts, QObject* parent = nullptr);
  ~SupportService() override;

  std::optional<Json> readSupportConfig(const QString& spaceId) const;
  // "max_open_tickets_per_user" when it is an integer above 0, else 3.
  int ticketLimitPerMember(const QString& spaceId) const;
  static int limitOf(const std::optional<Json>& config);
  // The space's ticket rooms opened by the signed-in user, newest first.
  QStringList myTicketRooms(const QString& spaceId, bool includeClosed) const;
  int openTicketCount(const QString& spaceId) const;
  // The configured channel, else the child channel named "anfragen".
  std::optional<QString> requestsChannelOf(const QString& spaceId) const;
  // True once the channel is joined (asked for at the support bot when needed).
  QCoro::Task<bool> ensureRequestsChannelJoined(QString spaceId, QString channelId);
  // The ticket room the support bot made for the request; fails with the texts of the flow.
  QCoro::Task<QString> requestSupportTicket(QString spaceId);
  // The room answers the request: its ticket marker or its "req:" topic names the request id,
  // and the configured support bot set it (an invited room: the bot invited to it).
  bool isTicketRoomFor(const QString& requestId, const backend::DizRoom& room) const;
  // The command in the room: its refusals, else the ticket request.
  QCoro::Task<SupportOutcome> runSupportCommand(QString roomId);

 private:
  struct Pending;
  void scan(const std::shared_ptr<Pending>& pending);
  QCoro::Task<void> joinAndComplete(std::shared_ptr<Pending> pending, QString roomId);

  Parts m_parts;
  backend::LifetimeToken m_lifetime{"SupportService"};
};

}  // namespace diz::chat
