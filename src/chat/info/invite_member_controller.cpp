/*
 * Drives the invite sheet: typed text restarts a timer, its timeout runs a directory search, and a
 * chosen result is invited to the current room. Both coroutines hold a lifetime guard and check it
 * after waiting, before they touch the controller again. Outcomes reach the user through the
 * installed ChatInfoHooks, so these have to be set before the controller is built.
 */
#include "chat/info/invite_member_controller.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/rooms_facade.h"
#include "chat/info/chat_info_hooks.h"
#include "chat/info/chat_info_texts.h"
#include "chat/info/chat_member_model.h"
#include "elements/user_tile_entry.h"
#include "log/dev_log.h"
#include "people/block_service.h"
#include "people/direct_chat_service.h"
#include "people/rooms/room_names.h"

namespace diz::chatinfo {

namespace {

using backend::DizBackend;

const ChatInfoHooks& inviteHooks() { return ChatInfoHooks::current(); }

}  // namespace

InviteMemberController::InviteMemberController(QObject* parent) : QObject(parent), m_texts(chatInfoTexts()) {
  m_debounce.setSingleShot(true);
  m_debounce.setInterval(kDebounce);
  connect(&m_debounce, &QTimer::timeout, this, [this] { backend::startDetached(search(m_pendingQuery)); });
}

void InviteMemberController::setRoomId(const QString& roomId) {
  if (m_roomId == roomId) return;
  m_roomId = roomId;
  emit changed();
}

// Starting a running timer restarts it: with changes at 0 ms and 200 ms, one search runs at 500
// ms, with the later text.
void InviteMemberController::setQuery(const QString& query) {
  if (m_query == query) return;
  m_query = query;
  m_pendingQuery = query;
  m_debounce.start();
  emit changed();
}

QVariantList InviteMemberController::results() const {
  QVariantList out;
  for (const backend::DizUser& user : m_results) {
    out.append(QVariantMap{
        {QStringLiteral("userId"), user.userId},
        {QStringLiteral("name"), ChatMemberModel::nameOf(user)},
        {QStringLiteral("shortId"), rooms::shortUserId(user.userId)},
        {QStringLiteral("avatarUrl"), user.avatarUrl ? user.avatarUrl->toString() : QString()},
        {QStringLiteral("user"), elements::userTileEntry(user)},
    });
  }
  return out;
}

QString InviteMemberController::emptyText() const {
  return chatInfoText(m_query.isEmpty() ? "searchUsers" : "noUsersFound");
}

// The timer is stopped first, or a pending search would still run after the clearing.
void InviteMemberController::clear() {
  m_debounce.stop();
  m_query.clear();
  m_pendingQuery.clear();
  emit changed();
  backend::startDetached(search(QString()));
}

void InviteMemberController::invite(const QString& userId) { backend::startDetached(inviteFromSheet(userId)); }

// The query is taken by value, so the coroutine owns it while it waits.
QCoro::Task<void> InviteMemberController::search(QString query) {
  if (query.trimmed().isEmpty()) {
    m_results.clear();
    m_searching = false;
    emit changed();
    emit searched();
    co_return;
  }
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_searching = true;
  emit changed();
  QList<backend::DizUser> found;
  try {
    found = co_await people::searchUserDirectory(query);
  } catch (const backend::ObjectGone&) {
    // Has to stay ahead of the catch-all, which would log it as a failed search and carry on.
    throw;
  } catch (...) {
    // A failed search ends like one without hits: the spinner stops, the sheet says so.
    log::devLog(QStringLiteral("Einladen: Benutzersuche fehlgeschlagen: ") +
                backend::errorText(std::current_exception()));
  }
  guard.check();
  const std::optional<QString> own =
      DizBackend::isInstalled() ? DizBackend::instance().graph().mirrorService().userId() : std::nullopt;
  // Without a known own id the optional is empty, equals no user id, and nothing is removed.
  found.removeIf([&own](const backend::DizUser& user) { return own == user.userId; });
  m_results = std::move(found);
  m_searching = false;
  emit changed();
  emit searched();
}

QCoro::Task<void> InviteMemberController::inviteFromSheet(QString userId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Copied before the first wait, so a change of roomId meanwhile cannot send the invitation to
  // another room.
  const QString roomId = m_roomId;
  const std::optional<backend::DizRoom> room = DizBackend::instance().roomsFacade().room(roomId);
  // A space skips the contact rule. A room that is not found counts as no space and has to pass
  // it.
  bool allowed = room && room->isSpace;
  if (!allowed) {
    allowed = co_await people::DirectChatService::mayStartDirectChatWith(userId);
    guard.check();
  }
  if (!allowed) {
    inviteHooks().showSnackBar(inviteHooks().translated(kInviteRefused));
    co_return;
  }
  // The failure is kept until the guard has been checked, so success and error alike are reported
  // only afterwards.
  std::exception_ptr failure;
  try {
    co_await DizBackend::instance().roomsFacade().inviteUser(roomId, userId);
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  if (failure) {
    inviteHooks().showError(failure);
  } else {
    inviteHooks().showSuccess(chatInfoText("inviteSent"));
  }
}

}  // namespace diz::chatinfo

#include "moc_invite_member_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
