#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace diz::contacts {

// What opening a chat with a person reaches: the account's direct chats and rules, the
// navigation and the snack bar. An empty part is filled with the app's by withAppDefaults.
struct ChatOpeningParts {
  std::function<std::optional<QString>(const QString& userId)> directRoomIdWith;
  std::function<bool(const QString& userId)> mayMessage;
  std::function<QCoro::Task<bool>(QString userId)> mayStartDirectChatWith;
  std::function<QCoro::Task<QString>(QString userId)> openOrCreateDirectChat;
  // Puts the route on top of the stack.
  std::function<void(QString route)> push;
  // Snack bars of 4 s; the second one reports a failure.
  std::function<void(QString text)> snackBar;
  std::function<void(QString text)> errorSnackBar;
  std::function<QString(std::exception_ptr error)> errorText;
};

// The installed backend's account, the snack bar, the error texts and the navigation of the
// engine that built `screen` where `parts` leaves a part empty.
ChatOpeningParts withAppDefaults(ChatOpeningParts parts, const QObject* screen = nullptr);

// "/chat/" + the room id, encoded as a path segment.
QString chatRoute(const QString& roomId);

// A tap on a person of a contact list: the existing direct chat, else the new-account rule and
// the contact rule, else a new direct chat; each refusal and a failure as a snack bar. Nothing
// happens on the screen once it is gone. Never fails.
QCoro::Task<void> openChatWithUser(QPointer<QObject> screen, QString userId, ChatOpeningParts parts);

}  // namespace diz::contacts
