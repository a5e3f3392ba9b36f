#pragma once

#include "backend/base/diz_message.h"
#include "backend/base/lifetime_token.h"
#include "chat/actions/message_action_rules.h"
#include "chat/actions/reactions.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace diz::chat {
class ChatProvider;
class KeyGiveUpRegistry;
}  // namespace diz::chat

namespace diz::chatview {

// The actions on one message of the open chat, for the action sheet and the reaction chips:
// which entries the message offers, the reactions, reply, forward, pin, copy (text and picture),
// edit, delete (for me, for everyone, or out of the send queue), saving a picture and the keys
// asked for again. The message is found by its event id (a local id while it is not sent) in the chat's
// timeline, so a sheet acts on what the chat holds now.
class MessageActions : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The open chat's ChatProvider.
  Q_PROPERTY(QObject* provider READ provider WRITE setProvider NOTIFY changed)
  // The message the sheet was opened for.
  Q_PROPERTY(QString eventId READ eventId WRITE setEventId NOTIFY changed)
  // The open chat's room.
  Q_PROPERTY(QString roomId READ roomId NOTIFY changed)
  Q_PROPERTY(QVariantMap entries READ entries NOTIFY changed)
  Q_PROPERTY(QStringList quickReactions READ quickReactions CONSTANT)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit MessageActions(QObject* parent = nullptr);
  ~MessageActions() override;

  QObject* provider() const;
  void setProvider(QObject* provider);
  chat::ChatProvider* chat() const;
  QString eventId() const { return m_eventId; }
  QString roomId() const;
  void setEventId(const QString& eventId);
  QStringList quickReactions() const { return chat::quickReactions(); }
  QVariantMap texts() const;

  // Which entries the message offers: keysAgain, reply, forward, pin, unpin, copyImage, copy,
  // edit, deleteForMe, deleteForEveryone, saveImage, report, retry, cancelSend (all false when the
  // chat does not hold it).
  QVariantMap entries() const;
  static QVariantMap entriesOf(const backend::DizMessage& message, const std::optional<QString>& ownUserId,
                               const chat::ActionRoomFacts& facts = {});
  // What the installed account knows of the message's room.
  static chat::ActionRoomFacts roomFactsOf(const backend::DizMessage& message);
  std::optional<backend::DizMessage> message(const QString& eventId) const;

  // The quick reactions and the picker's choice on the sheet's message.
  Q_INVOKABLE void sendReaction(const QString& key);
  Q_INVOKABLE void sendReactionTo(const QString& eventId, const QString& key);
  // A chip's tap.
  Q_INVOKABLE void toggleReaction(const QString& eventId, const QString& key);
  // Sets the chat's reply target; false when the chat does not hold the message.
  Q_INVOKABLE bool reply();
  Q_INVOKABLE void forward();
  Q_INVOKABLE void copyText();
  Q_INVOKABLE void requestKeysAgain();
  // Pins the message, or takes its pin off; failures are silent.
  Q_INVOKABLE void togglePin();
  // The picture onto the clipboard under its own type.
  Q_INVOKABLE void copyImage();
  // The edit dialog's first text: the message without its reply quote.
  Q_INVOKABLE QString editPrefill() const;
  // The edit dialog's "Speichern" with its text.
  Q_INVOKABLE void saveEdit(const QString& text);
  // The delete dialog's "Löschen".
  Q_INVOKABLE void deleteMessage(bool forEveryone);
  // The picture into the user's pictures folder, under a name no other file there has.
  Q_INVOKABLE void saveImage();
  // A failed own send: sent anew, or taken out of the queue with its echo.
  Q_INVOKABLE void retrySend();
  Q_INVOKABLE void cancelSend();

  QCoro::Task<void> runSendReaction(QString eventId, QString key);
  QCoro::Task<void> runToggleReaction(QString eventId, QString key);
  QCoro::Task<void> runRequestKeysAgain(QString eventId);
  QCoro::Task<void> runRetrySend(QString eventId);
  QCoro::Task<void> runCancelSend(QString eventId);
  QCoro::Task<void> runTogglePin(QString eventId);
  QCoro::Task<void> runCopyImage(QString eventId);
  QCoro::Task<void> runSaveEdit(QString eventId, QString text);
  QCoro::Task<void> runDeleteMessage(QString eventId, bool forEveryone);
  QCoro::Task<void> runSaveImage(QString eventId);
  const chat::ReactionSender& reactions() const { return m_reactions; }

 signals:
  void changed();

 private:
  static std::optional<QString> ownUserId();
  // Runs the step on a message the chat holds; a failure becomes a snack bar (of the error kind
  // when asked).
  QCoro::Task<void> runShowingFailure(QString eventId, std::function<QCoro::Task<void>()> step, bool asError = false);
  // The picture's bytes, whole; throws "Anhang nicht ladbar" when there are none.
  static QCoro::Task<QByteArray> downloadImage(backend::DizMessage message);

  QPointer<chat::ChatProvider> m_provider;
  QString m_eventId;
  chat::ReactionSender m_reactions;
  QMetaObject::Connection m_providerChanges;
  backend::LifetimeToken m_lifetime{"MessageActions"};
};

}  // namespace diz::chatview
