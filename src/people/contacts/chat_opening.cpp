/*
 * Takes a tap on a person to a chat, or to a snack bar saying why not. openChatWithUser asks in a
 * fixed order: an existing direct chat, the new-account rule, the rule for direct chats, then
 * creation. It calls its parts without checking them, so withAppDefaults has to fill empty ones
 * first. The screen is held weakly and may vanish during a wait.
 */
#include "people/contacts/chat_opening.h"

#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "people/contacts/contacts_texts.h"
#include "people/contacts/screen_parts.h"
#include "people/new_account_messaging_rule.h"
#include "ui/navigation.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QVariantMap>

namespace diz::contacts {

ChatOpeningParts withAppDefaults(ChatOpeningParts parts, const QObject* screen) {
  if (!parts.directRoomIdWith) {
    parts.directRoomIdWith = [](const QString& userId) -> std::optional<QString> {
      // Asked at each call rather than when the parts are filled, so a backend installed later is
      // still found.
      if (!backend::DizBackend::isInstalled()) return std::nullopt;
      return backend::DizBackend::instance().graph().roomsFacade().directRoomIdWith(userId);
    };
  }
  if (!parts.mayMessage)
    parts.mayMessage = [](const QString& userId) { return people::NewAccountMessagingRule::mayMessage(userId); };
  if (!parts.mayStartDirectChatWith) parts.mayStartDirectChatWith = mayStartDirectChat;
  if (!parts.openOrCreateDirectChat) parts.openOrCreateDirectChat = openDirectChat;
  if (!parts.push) {
    // The QPointer turns null once the screen is destroyed, so a stored push holds no dangling
    // address; without a navigation the route is dropped.
    parts.push = [asking = QPointer<const QObject>(screen)](const QString& route) {
      if (ui::Navigation* navigation = ui::Navigation::of(asking)) navigation->push(route);
    };
  }
  // A part given only the plain snack bar reports its refusals there too.
  if (!parts.errorSnackBar)
    parts.errorSnackBar = parts.snackBar ? parts.snackBar : ui::hostSnackBar(ui::SnackBarHost::Kind::Error);
  // Has to follow errorSnackBar: the other way round snackBar would already be set there and the
  // Error kind would never be chosen.
  if (!parts.snackBar) parts.snackBar = ui::hostSnackBar(ui::SnackBarHost::Kind::Plain);
  if (!parts.errorText) parts.errorText = [](const std::exception_ptr& error) { return ui::userErrorText(error); };
  return parts;
}

QString chatRoute(const QString& roomId) {
  return ui::Navigation::address(QStringLiteral("/chat/:roomId"), QVariantMap{{QStringLiteral("roomId"), roomId}});
}

QCoro::Task<void> openChatWithUser(QPointer<QObject> screen, QString userId, ChatOpeningParts parts) {
  if (!screen) co_return;
  // An existing chat opens before any rule is asked, so the new-account rule does not close chats
  // already there.
  if (const std::optional<QString> existing = parts.directRoomIdWith(userId)) {
    parts.push(chatRoute(*existing));
    co_return;
  }
  if (!parts.mayMessage(userId)) {
    parts.errorSnackBar(contactsText(ContactsText::newAccountRule));
    co_return;
  }
  try {
    QCoro::Task<bool> check = parts.mayStartDirectChatWith(userId);
    const bool allowed = co_await std::move(check);
    if (!screen) co_return;
    if (!allowed) {
      parts.snackBar(contactLinkOnlyText());
      co_return;
    }
    QCoro::Task<QString> open = parts.openOrCreateDirectChat(userId);
    const QString roomId = co_await std::move(open);
    if (!screen) co_return;
    parts.push(chatRoute(roomId));
  } catch (const backend::ObjectGone&) {
    // The account went while the chat was being made: nothing is left to show it on.
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    // A throw skips the screen checks in the try block, so the check is needed again here.
    if (!screen) co_return;
    parts.errorSnackBar(contactsText(ContactsText::chatCreationFailed) + QStringLiteral(": ") + parts.errorText(error));
  }
}

}  // namespace diz::contacts
