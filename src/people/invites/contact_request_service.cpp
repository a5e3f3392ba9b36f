/*
 * Filters the mirror's invitations down to those waiting for the user's answer and carries that
 * answer out. The ids dropped and the ids accepted in this run are the state all steps share; both
 * keep an answered room out of the next list. A drop takes effect in memory first, then the whole
 * set is written to the secure store. Coroutines that use members after a suspension take a
 * lifetime guard at their start and check it before going on.
 */
#include "people/invites/contact_request_service.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/mirror/room_mirror.h"
#include "backend/storage/secure_store.h"
#include "base/text.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

#include <stdexcept>

namespace diz::invites {

namespace {

const QString kTag = QStringLiteral("Anfragen");

}  // namespace

// Only the error's text is looked at, case-sensitively. A text with M_NOT_FOUND means gone and the
// request is dropped for good; a timeout without any of these marks leaves it in the inbox for
// another try.
bool isJoinGoneError(const QString& errorText) {
  return errorText.contains(QLatin1String("M_FORBIDDEN")) || errorText.contains(QLatin1String("M_BAD_STATE")) ||
         errorText.contains(QLatin1String("M_NOT_FOUND")) || errorText.contains(QLatin1String("No known servers"));
}

ContactRequestService::ContactRequestService(Parts parts) : m_parts(std::move(parts)) {}

// An empty list means nothing is stored, no value means it could not be read; text that is no JSON
// or no array ends in the second case.
QCoro::Task<std::optional<QStringList>> ContactRequestService::readDismissed(backend::SecureStore& store) {
  QStringList read;
  try {
    const std::optional<QString> stored = co_await store.read(kDismissedKey);
    if (stored && !stored->isEmpty()) {
      const Json list = Json::parse(toStdString(*stored));
      if (!list.is_array()) throw std::runtime_error("keine Liste");
      for (const Json& element : list) {
        // Foreign elements and duplicates are passed over instead of spoiling the list: ["!a:x",
        // 7, "!a:x", "!b:x"] gives !a:x and !b:x.
        if (!element.is_string()) continue;
        const QString id = toQString(element.get_ref<const std::string&>());
        if (!read.contains(id)) read.append(id);
      }
    }
  } catch (const backend::ObjectGone&) {
    // Passed on instead of being logged as unreadable, so that the waiting caller stops too.
    throw;
  } catch (...) {
    log::devLog(kTag, QStringLiteral("Verworfene nicht lesbar: ") + backend::errorText(std::current_exception()));
    co_return std::nullopt;
  }
  co_return read;
}

QCoro::Task<void> ContactRequestService::loadDismissed() {
  if (m_dismissedLoaded) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<QStringList> read = co_await readDismissed(m_parts.secureStore);
  guard.check();
  // A load that ran meanwhile (or a set taken from the start) counts; a second one changes nothing.
  if (m_dismissedLoaded) co_return;
  // An unreadable value becomes an empty set and still counts as loaded, so it is not read again
  // in this run.
  adoptDismissed(read.value_or(QStringList()));
}

void ContactRequestService::adoptDismissed(const QStringList& ids) {
  if (m_dismissedLoaded) return;
  m_dismissedLoaded = true;
  // A drop made while the read ran stays.
  for (const QString& id : ids) {
    // With B dropped during the read and A, B stored, the result is B, A.
    if (!m_dismissed.contains(id)) m_dismissed.append(id);
  }
}

void ContactRequestService::addDismissed(const QString& roomId) {
  if (!m_dismissed.contains(roomId)) m_dismissed.append(roomId);
}

// More than a read: it forgets acceptances the mirror has caught up with, and it may drop requests
// and start a save. Before the mirror is loaded the list is empty and nothing is changed.
QList<ContactRequest> ContactRequestService::pendingRequests() {
  QList<ContactRequest> requests;
  if (!m_parts.mirror.isLoaded()) return requests;
  const InviteRules& rules = m_parts.rules;
  for (const backend::DizRoom& room : m_parts.mirror.rooms()) {
    if (room.membership != backend::DizMembership::invite) {
      // The invitation is over in the mirror, so a later new one to the same room can show up
      // again.
      m_accepted.remove(room.roomId);
      continue;
    }
    // After a join the mirror may still say invite for a while; the accepted set hides the room
    // until then.
    if (m_accepted.contains(room.roomId) || room.isStatusRoom() || !rules.isContactRequest(room)) continue;
    const std::optional<QString> inviter = rules.inviterOfRoom(room);
    // An unset communitySpaceId compares unequal to every room id, so then no space is exempt.
    if (m_onlyContactsMayInviteToSpaces && room.isSpace && room.roomId != m_parts.communitySpaceId &&
        !rules.isKnownContact(inviter.value_or(QString()))) {
      // Saved only when the id is new, otherwise each call would write again. The drop lasts:
      // switching the privacy setting off later does not bring the request back, as the check
      // below still finds the id.
      if (!m_dismissed.contains(room.roomId)) {
        addDismissed(room.roomId);
        backend::startDetached(saveDismissed());
      }
      continue;
    }
    if (m_dismissed.contains(room.roomId) || !inviter) continue;
    requests.append(ContactRequest{room.roomId, *inviter, room.isSpace, room.isDirect, room.name});
  }
  return requests;
}

QCoro::Task<void> ContactRequestService::saveDismissed() {
  Json list = Json::array();
  for (const QString& id : m_dismissed) list.push_back(toStdString(id));
  // Complete before the suspension: an id added while the write runs is not in this text and needs
  // a save of its own.
  const QString text = toQString(list.dump());
  try {
    co_await m_parts.secureStore.write(kDismissedKey, text);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // The failure ends here, so the drop holds for this run and callers such as dismissAndBlock go
    // on.
    log::devLog(kTag, QStringLiteral("Verworfene nicht schreibbar: ") + backend::errorText(std::current_exception()));
  }
}

QCoro::Task<void> ContactRequestService::dismiss(ContactRequest request) {
  addDismissed(request.roomId);
  co_await saveDismissed();
}

QCoro::Task<void> ContactRequestService::dismissAndBlock(ContactRequest request) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QString inviter = request.inviter;
  // The drop comes before the block, so the request stays gone even if blocking fails; that
  // failure is passed to the caller.
  co_await dismiss(std::move(request));
  guard.check();
  const auto block = m_parts.block;
  if (block) co_await block(inviter);
}

QCoro::Task<AnnahmeAusgang> ContactRequestService::accept(ContactRequest request) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const auto join = m_parts.join;
  // Carries the error out of the handler: co_await is not allowed inside a catch block, and
  // dropping a request that is gone needs one.
  std::optional<QString> failure;
  try {
    if (!join) throw std::runtime_error("kein Beitritt möglich");
    co_await join(request.roomId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = backend::errorText(std::current_exception());
  }
  guard.check();
  if (failure) {
    const bool gone = isJoinGoneError(*failure);
    log::DebugLog::instance().note(QStringLiteral("Anfrage annehmen gescheitert") +
                                   (gone ? QStringLiteral(" (verfallen, ausgeblendet)") : QString()) +
                                   QStringLiteral(": ") + request.roomId + QStringLiteral(": ") + *failure);
    if (!gone) co_return AnnahmeAusgang::fehlgeschlagen;
    co_await dismiss(request);
    co_return AnnahmeAusgang::verfallen;
  }
  // Set as soon as the join succeeded and before the next suspension, so the inbox does not offer
  // the room again while m.direct is being written.
  m_accepted.insert(request.roomId);
  log::DebugLog::instance().note(QStringLiteral("Anfrage angenommen: ") + request.roomId);
  const auto recordDirect = m_parts.recordDirectChat;
  if (request.isDirect && !request.inviter.isEmpty() && recordDirect) {
    std::optional<QString> directFailure;
    try {
      co_await recordDirect(request.roomId, request.inviter);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      directFailure = backend::errorText(std::current_exception());
    }
    // The join stands, so a failed m.direct entry is only noted and the outcome remains
    // angenommen.
    if (directFailure) {
      log::DebugLog::instance().note(QStringLiteral("Anfrage: m.direct nicht geschrieben: ") + request.roomId +
                                     QStringLiteral(": ") + *directFailure);
    }
  }
  co_return AnnahmeAusgang::angenommen;
}

}  // namespace diz::invites
