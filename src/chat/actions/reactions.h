#pragma once

#include "backend/base/diz_message.h"
#include "backend/base/lifetime_token.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace diz::chat {

// The six reactions the action sheet and the picker offer first, in this order.
QStringList quickReactions();

// One chip under a message: the key, how many reacted with it, whether the own user did.
struct ReactionChipData {
  QString key;
  int count = 0;
  bool own = false;

  bool operator==(const ReactionChipData&) const = default;
};

// One chip per key in the message's order; keys without entries are left out.
QList<ReactionChipData> reactionChips(const backend::DizMessage& message, const QString& ownUserId);
// The first reaction event of the own user with the key; none when he has not reacted with it.
std::optional<QString> ownReactionEventId(const backend::DizMessage& message, const QString& key,
                                          const QString& ownUserId);
// What the user reads when a reaction could not be sent, by the error's text.
QString reactionFailureText(const QString& errorText);

// Sends reactions and takes the own ones back. A key of a message that is being toggled is not
// toggled again until that ends, so a double tap sends once.
class ReactionSender {
 public:
  using React = std::function<QCoro::Task<void>(QString roomId, QString eventId, QString key)>;
  using Redact = std::function<QCoro::Task<void>(QString roomId, QString eventId)>;
  using OwnUserId = std::function<std::optional<QString>()>;
  // A short notice for the user (the failure texts).
  using Notice = std::function<void(QString text, std::chrono::milliseconds shownFor)>;

  static constexpr std::chrono::milliseconds kNoticeShownFor{2000};

  struct Parts {
    React react;
    Redact redact;
    OwnUserId ownUserId;
    Notice notice{};
  };

  explicit ReactionSender(Parts parts);

  // Always sends, also a key the own user already gave. A failure becomes the notice.
  QCoro::Task<void> sendReaction(backend::DizMessage message, QString key);
  // Redacts the own reaction of the key (a failure is dropped) or sends the key. Ignored while
  // the same message and key are being toggled.
  QCoro::Task<void> toggleReaction(backend::DizMessage message, QString key);
  bool isToggling(const QString& eventId, const QString& key) const;

 private:
  QCoro::Task<void> runToggle(backend::DizMessage message, QString key);

  Parts m_parts;
  QSet<QString> m_toggling;
  backend::LifetimeToken m_lifetime{"ReactionSender"};
};

}  // namespace diz::chat
