/*
 * Turns app links and scanned codes into an opened chat or space. Links from the source, the queue
 * and the scanner meet in handleLink, which puts them back while the session is not usable and
 * otherwise takes the user or the space path. The user path resolves a handle and finds or creates
 * the direct chat; the space path asks, joins and waits for the room to appear, with an invite
 * request as second way when there is a token. Effects outside go through the callables in
 * m_parts, which are tested before use. m_queue and m_openings hold the state that outlasts a
 * single link.
 */
#include "app/shell/deep_link_handler.h"

#include "app/shell/app_link_source.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "base/diz_error.h"
#include "log/dev_log.h"
#include "people/contact_code.h"
#include "people/direct_chat_service.h"
#include "ui/i18n.h"
#include "ui/user_error_text.h"

#include <QRegularExpression>
#include <QUrlQuery>

#include <array>
#include <utility>

namespace diz::app {

namespace {

void logLink(const QString& text) { log::devLog(QStringLiteral("DeepLink"), text); }

// Position alone ties a text to its language. The callers list German, English, Dutch, French,
// Spanish, Italian, Portuguese, and a new text must keep that order.
QString linkText(const std::array<const char16_t*, 7>& texts) {
  return ui::I18n::pickLocalized(ui::I18n::languageMap(texts));
}

QString userNotFoundText() {
  return linkText({u"Benutzer nicht gefunden", u"User not found", u"Gebruiker niet gevonden",
                   u"Utilisateur introuvable", u"Usuario no encontrado", u"Utente non trovato",
                   u"Usuário não encontrado"});
}

QString linkExpiredText() {
  return linkText({u"Einladungslink ist ungültig oder abgelaufen.", u"Invite link is invalid or expired.",
                   u"Uitnodigingslink is ongeldig of verlopen.", u"Le lien d’invitation est invalide ou a expiré.",
                   u"El enlace de invitación no es válido o ha caducado.",
                   u"Il link di invito non è valido o è scaduto.", u"O link de convite é inválido ou expirou."});
}

// A link is written by anyone: only references of the Matrix form go on to a join (no path
// step like ".." as a name).
bool isSpaceReference(const QString& id) {
  // "#team:host" passes. "#..:host" fails at the lookahead, which refuses names made of dots only,
  // and "#a/b:host" fails because neither part may hold a slash.
  static const QRegularExpression pattern(QStringLiteral("^[!#](?!\\.+:)[^\\s/:]+:[^\\s/]+$"));
  return pattern.match(id).hasMatch();
}

QString serverNameOf(const QString& userId) {
  // Cut at the first colon, so a port stays with the server: "@user1:host:8448" gives "host:8448".
  // An id without a colon gives an empty name, which resolveHandleToUserId treats as a missing own
  // id.
  const qsizetype colon = userId.indexOf(QLatin1Char(':'));
  return colon < 0 ? QString() : userId.mid(colon + 1);
}

}  // namespace

DeepLinkHandler::DeepLinkHandler(DeepLinkParts parts, QObject* parent) : QObject(parent), m_parts(std::move(parts)) {}

void DeepLinkHandler::start(AppLinkSource& source) {
  // A second start would connect again, and links would then be handled twice.
  if (m_started) throw StateError(QStringLiteral("Die Link-Quelle ist schon gesetzt"));
  m_started = true;
  m_source = &source;
  // Connected before the waiting links are taken, so a link reported in between has a receiver.
  // Each link runs as its own task, so several can be under way at once.
  connect(&source, &AppLinkSource::linkReceived, this,
          [this](const QString& address) { backend::startDetached(handleLink(address)); });
  const QStringList waiting = source.takeWaitingLinks();
  for (const QString& address : waiting) backend::startDetached(handleLink(address));
}

void DeepLinkHandler::enqueue(const QString& address) {
  // Duplicates are found by the exact text and only among waiting links; once the queue was
  // drained, the same address is accepted again.
  if (!parseAppLink(QUrl(address)) || m_queue.contains(address)) return;
  m_queue.append(address);
  drainQueue();
}

void DeepLinkHandler::drainQueue() {
  if (m_queue.isEmpty()) return;
  // An unset sessionUsable counts as not usable: the links stay queued.
  if (!(m_parts.sessionUsable && m_parts.sessionUsable())) return;
  // The queue is emptied before the loop, because handleLink runs up to its first wait inside it
  // and may put a link back through remember. Iterating m_queue itself would then change the list
  // under the loop.
  const QStringList queued = std::exchange(m_queue, {});
  for (const QString& address : queued) backend::startDetached(handleLink(address));
}

void DeepLinkHandler::remember(const QString& address) {
  // Unlike enqueue this does not drain: it is called just because the session is not usable, and a
  // later drainQueue picks the link up.
  if (!m_queue.contains(address)) m_queue.append(address);
}

void DeepLinkHandler::notify(const QString& text, std::chrono::milliseconds shownFor) const {
  if (m_parts.notify) m_parts.notify(text, shownFor);
}

void DeepLinkHandler::note(const QString& text) const {
  if (m_parts.debugNote) m_parts.debugNote(text);
}

QString DeepLinkHandler::ownServer() const {
  const std::optional<QString> own = m_parts.ownUserId ? m_parts.ownUserId() : std::nullopt;
  return own ? serverNameOf(*own) : QString();
}

QCoro::Task<void> DeepLinkHandler::pause(std::chrono::milliseconds duration) {
  // A shot nobody completes: the wait is the pause on the clock.
  [[maybe_unused]] const bool completed =
      co_await backend::OneShot::wait(std::make_shared<backend::OneShot>(), m_parts.clock, duration);
}

QString DeepLinkHandler::spaceRefOf(const QString& reference) {
  // A full id or alias passes unchanged; a bare "team" becomes "#team:" plus the default server.
  // The form is not checked here but in joinSpaceByLink.
  if (reference.startsWith(QLatin1Char('!')) || reference.startsWith(QLatin1Char('#'))) return reference;
  return QLatin1Char('#') + reference + QLatin1Char(':') + defaultHomeServerHost();
}

std::optional<QString> DeepLinkHandler::contactCodeOf(const QUrl& link) {
  const QUrlQuery query(link);
  if (!query.hasQueryItem(QStringLiteral("c"))) return std::nullopt;
  const QString code = query.queryItemValue(QStringLiteral("c"), QUrl::FullyDecoded);
  // An invalid code counts as no code, so the link still opens the person, only without it.
  if (!people::isValidContactCode(code)) return std::nullopt;
  return code;
}

std::optional<QString> DeepLinkHandler::scannedUserId(const QString& text, const QString& ownServer) {
  if (text.startsWith(QLatin1Char('@'))) {
    // "@user1:host" is taken as it is, while "@user1" and "user1" both become "@user1:" plus the
    // own server. Text with other characters, such as a space, and no leading "@" gives none.
    if (text.contains(QLatin1Char(':'))) return text;
    return QLatin1Char('@') + text.mid(1) + QLatin1Char(':') + ownServer;
  }
  static const QRegularExpression handle(QStringLiteral("^[a-zA-Z0-9._=-]+$"));
  if (handle.match(text).hasMatch()) return QLatin1Char('@') + text + QLatin1Char(':') + ownServer;
  return std::nullopt;
}

QCoro::Task<void> DeepLinkHandler::handleLink(QString address, LinkOrigin origin) {
  // Taken before the first wait and checked after it, before members are used again: the handler
  // may be gone by the time the coroutine resumes.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QUrl url(address);
  const std::optional<AppLink> link = parseAppLink(url);
  // The query may carry a token or a contact code: only that there is one is logged. A short
  // link's code opens a space to whoever has it: its path stays out of the log too.
  const bool shortLink = link && link->kind == QLatin1String("shortlink");
  logLink(QStringLiteral("handleLink: ") + url.scheme() + QStringLiteral("://") + url.host() +
          (shortLink ? QStringLiteral("/i/…") : url.path()) + (url.hasQuery() ? QStringLiteral("?…") : QString()));
  if (!link) {
    logLink(QStringLiteral("not a parseable link"));
    co_return;
  }
  // The segments of a short link are its code, so this line hides them just as the one above hides
  // the path.
  const QString shownSegments = shortLink ? QStringLiteral("[…]") : link->segments.join(QLatin1Char(','));
  logLink(QStringLiteral("parsed: type=") + link->kind + QStringLiteral(" segments=") + shownSegments);
  if (!(m_parts.sessionUsable && m_parts.sessionUsable())) {
    // Nothing has been done for the link yet, so the whole address is kept and handled from the
    // start later.
    remember(address);
    logLink(QStringLiteral("Sitzung noch nicht benutzbar — vorgemerkt"));
    co_return;
  }
  // first() below needs a list that is not empty.
  if (link->segments.isEmpty()) co_return;
  const QString first = link->segments.first();
  if (link->kind == QLatin1String("shortlink")) {
    // A copy in the coroutine's frame: the callable must outlive the wait even if m_parts goes
    // with the handler. The other callables that are awaited are copied for the same reason.
    const auto resolve = m_parts.resolveShortLink;
    if (!resolve) co_return;
    const std::optional<rooms::ShortLinkTarget> target = co_await resolve(first);
    guard.check();
    if (!target) {
      logLink(QStringLiteral("short link unknown or expired"));
      notify(linkExpiredText());
      co_return;
    }
    co_await joinSpaceByLink(spaceRefOf(target->spaceId), target->roleId, target->token);
  } else if (link->kind == QLatin1String("user")) {
    co_await openUserLink(first, contactCodeOf(url), origin);
  } else if (link->kind == QLatin1String("space")) {
    const QString token = QUrlQuery(url).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
    std::optional<QString> roleId;
    // The segments "team", "join", "r1" give the role "r1"; with only "team", "join", or another
    // word in the middle, there is no role.
    if (link->segments.size() > 2 && link->segments.at(1) == QLatin1String("join")) roleId = link->segments.at(2);
    // A missing query item reads as an empty string, so an absent and an empty token both become
    // none.
    std::optional<QString> givenToken;
    if (!token.isEmpty()) givenToken = token;
    co_await joinSpaceByLink(spaceRefOf(first), std::move(roleId), std::move(givenToken));
  }
}

QCoro::Task<void> DeepLinkHandler::openUserLink(QString handle, std::optional<QString> code, LinkOrigin origin) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<QString> user = co_await resolveHandleToUserId(handle, ownServer());
  guard.check();
  if (!user) {
    notify(userNotFoundText());
    co_return;
  }
  // The running opening of this user, held by value: the table may change during the wait.
  if (std::shared_ptr<backend::OneShot> running = m_openings.value(*user)) {
    // The running opening ends for sure (every path completes it); the limit only bounds it.
    [[maybe_unused]] const bool ended =
        co_await backend::OneShot::wait(std::move(running), m_parts.clock, std::chrono::minutes(10));
    co_return;
  }
  const auto opening = std::make_shared<backend::OneShot>();
  // No wait lies between the lookup above and this insert, so two links to one user cannot both
  // get here. The second waits for the first and ends without opening anything, which prevents a
  // second question and a second chat.
  m_openings.insert(*user, opening);
  std::exception_ptr failure;
  try {
    co_await openOrCreateUserChat(*user, std::move(code), origin);
  } catch (...) {
    // Kept instead of passed on at once, so that the entry is removed and the waiting links are
    // released first. Otherwise later links to this user would find an opening that never
    // completes and wait until the limit.
    failure = std::current_exception();
  }
  guard.check();
  // Removed only if the table still holds this very opening, and before complete(), so that a link
  // arriving after the release starts a new opening.
  if (m_openings.value(*user) == opening) m_openings.remove(*user);
  opening->complete();
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<std::optional<QString>> DeepLinkHandler::resolveHandleToUserId(QString handle, QString server) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  logLink(QStringLiteral("_resolveHandleToMxid handle=") + handle + QStringLiteral(" server=") + server);
  // A complete id is returned without asking whether the account exists.
  if (handle.startsWith(QLatin1Char('@')) && handle.contains(QLatin1Char(':'))) co_return handle;
  if (server.isEmpty()) {
    note(QStringLiteral("Einladungslink: eigene Kennung fehlt, nichts zu suchen"));
    co_return std::nullopt;
  }
  // The account of exactly that handle comes first: a display name is chosen by anyone.
  QStringList candidates{QLatin1Char('@') + handle + QLatin1Char(':') + server};
  // The handle as written is tried first. "Team" gives "@Team:host" and then "@team:host"; "team"
  // gives a single candidate, so the same profile is not asked for twice.
  const QString lower = QLatin1Char('@') + handle.toLower() + QLatin1Char(':') + server;
  if (lower != candidates.first()) candidates << lower;
  const auto profileExists = m_parts.profileExists;
  for (const QString& candidate : candidates) {
    if (!profileExists) break;
    bool exists = false;
    try {
      exists = co_await profileExists(candidate);
    } catch (...) {
      // A failed query counts as no profile: the next candidate and then the directory still get
      // their turn.
      exists = false;
    }
    guard.check();
    if (exists) {
      logLink(QStringLiteral("resolved via direct profile: ") + candidate);
      co_return candidate;
    }
  }
  const auto search = m_parts.searchUsers;
  if (search) {
    try {
      const QList<DeepLinkParts::DirectoryUser> found = co_await search(handle);
      guard.check();
      QStringList matches;
      for (const DeepLinkParts::DirectoryUser& user : found) {
        if (!user.displayName.isEmpty() && user.displayName.toLower() == handle.toLower()) matches << user.userId;
      }
      // Display names are not unique, so one is accepted only when exactly one user bears it,
      // compared without regard to case. Several matches end the search without a result rather
      // than picking one.
      if (matches.size() == 1) {
        logLink(QStringLiteral("resolved via displayName: ") + matches.first());
        co_return std::as_const(matches.first());
      }
      if (matches.size() > 1) {
        note(QStringLiteral("Einladungslink: ") + handle + QStringLiteral(" ist mehrdeutig (") +
             QString::number(matches.size()) + QStringLiteral(" Treffer)"));
        co_return std::nullopt;
      }
    } catch (...) {
      // A failing directory is reported for debugging only; for the user it ends like a handle
      // nobody has.
      if (m_parts.debugFallback) {
        m_parts.debugFallback(QStringLiteral("einladungslink:verzeichnis"),
                              backend::errorText(std::current_exception()));
      }
    }
  }
  note(QStringLiteral("Einladungslink: ") + handle + QStringLiteral(" nicht auflösbar (Verzeichnis und Profil leer)"));
  co_return std::nullopt;
}

QCoro::Task<void> DeepLinkHandler::openOrCreateUserChat(QString userId, std::optional<QString> code,
                                                        LinkOrigin origin) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const auto push = [this](const QString& route) {
    if (m_parts.push) m_parts.push(route);
  };
  bool reinviteAsked = false;
  try {
    const std::optional<QString> existing = m_parts.directRoomIdWith ? m_parts.directRoomIdWith(userId) : std::nullopt;
    logLink(QStringLiteral("_openOrCreateUserDm userId=") + userId + QStringLiteral(" existing=") +
            existing.value_or(QString()));
    if (existing) {
      const std::optional<QString> status =
          m_parts.membershipOf ? m_parts.membershipOf(*existing, userId) : std::nullopt;
      logLink(QStringLiteral("partner status in ") + *existing + QStringLiteral(": ") + status.value_or(QString()));
      // A partner who is in the room or still invited needs no new invite, so the chat opens
      // without a question. Any other status, an unknown one included, goes on to the re-invite.
      if (status == QLatin1String("join") || status == QLatin1String("invite")) {
        push(QStringLiteral("/chat/") + *existing);
        co_return;
      }
      const auto reinvite = m_parts.reinvite;
      // Without the room in the mirror there is nothing to invite back into, and the path goes on
      // to a new chat.
      if (reinvite && m_parts.roomInMirror && m_parts.roomInMirror(*existing)) {
        // Inviting the person back tells them this account: only when the user wants it.
        const bool wanted = co_await userWantsChatWith(userId, origin);
        guard.check();
        if (!wanted) co_return;
        // The user's yes also covers the new chat below: if the re-invite fails, the same question
        // is not asked again.
        reinviteAsked = true;
        bool reinvited = false;
        try {
          logLink(QStringLiteral("re-inviting ") + userId + QStringLiteral(" to ") + *existing);
          const std::optional<QString> own = m_parts.ownUserId ? m_parts.ownUserId() : std::nullopt;
          std::optional<QString> proof;
          // The proof is made from the link's code and the own id; if either is missing, the
          // re-invite goes out without one.
          if (own && !own->isEmpty() && code) proof = people::contactProof(*code, *own);
          co_await reinvite(*existing, userId, std::move(proof));
          reinvited = true;
        } catch (...) {
          logLink(QStringLiteral("re-invite failed: ") + backend::errorText(std::current_exception()) +
                  QStringLiteral(" — falling through to new room"));
        }
        guard.check();
        if (reinvited) {
          push(QStringLiteral("/chat/") + *existing);
          co_return;
        }
      }
    }
    // A new chat invites the person and tells them this account: whoever wrote the link (a
    // message, a shared text, a code), only when the user wants it.
    if (!reinviteAsked) {
      const bool wanted = co_await userWantsChatWith(userId, origin);
      guard.check();
      if (!wanted) co_return;
    }
    logLink(QStringLiteral("creating new DM with ") + userId);
    const auto create = m_parts.createDirectChat;
    if (!create) co_return;
    const QString room = co_await create(userId, code);
    guard.check();
    logLink(QStringLiteral("created DM roomId=") + room);
    push(QStringLiteral("/chat/") + room);
  } catch (const people::DirectChatInviteRejected&) {
    // Only whether the link had a code is noted, not the code itself.
    note(QStringLiteral("Profil-Link: Einladung abgelehnt (") +
         (code ? QStringLiteral("Link mit Code") : QStringLiteral("Link ohne Code")) + QLatin1Char(')'));
    notify(ui::I18n::translate(
        QStringLiteral("Das hat nicht geklappt. Bitte die Person um ihren aktuellen Kontaktlink oder QR-Code.")));
  } catch (...) {
    // Every other failure shows the same notice as an unknown user; the actual cause stands only
    // in the log.
    logLink(QStringLiteral("DM-Create FAILED: ") + backend::errorText(std::current_exception()));
    notify(userNotFoundText());
  }
}

QCoro::Task<bool> DeepLinkHandler::userWantsChatWith(QString userId, LinkOrigin origin) {
  const auto confirm = m_parts.confirmNewChat;
  bool wanted = false;
  // A missing question counts as a no, so no chat comes about without an answer. The origin
  // changes only the log text, not the decision.
  if (confirm) wanted = co_await confirm(userId);
  if (!wanted) {
    logLink(QStringLiteral("new DM declined: ") + userId +
            (origin == LinkOrigin::message ? QStringLiteral(" (link in a message)") : QString()));
  }
  co_return wanted;
}

QCoro::Task<void> DeepLinkHandler::joinSpaceByLink(QString reference, std::optional<QString> roleId,
                                                   std::optional<QString> token) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Checked before the reference reaches a lookup or a join. This one place covers space links as
  // well as the targets of short links.
  if (!isSpaceReference(reference)) {
    logLink(QStringLiteral("keine gültige Space-Referenz"));
    co_return;
  }
  const std::optional<QString> known = m_parts.findJoinedRoom ? m_parts.findJoinedRoom(reference) : std::nullopt;
  // A space already joined opens without a question; role and token are not used then.
  if (known) {
    const auto open = m_parts.openSpace;
    if (open) co_await open(*known);
    co_return;
  }
  // Joining is the user's decision, never the link's: without the question nothing is joined.
  const auto confirm = m_parts.confirmJoin;
  const auto join = m_parts.joinSpace;
  if (!confirm || !join) co_return;
  QString name = m_parts.spaceName ? m_parts.spaceName(reference) : QString();
  // The question must name something: without a known name it shows the reference, which is not
  // empty after the check above.
  if (name.isEmpty()) name = reference;
  const bool confirmed = co_await confirm(name);
  guard.check();
  if (!confirmed) {
    logLink(QStringLiteral("Beitritt abgelehnt: ") + reference);
    co_return;
  }
  const bool hasToken = token && !token->isEmpty();
  std::optional<QString> room;
  // The failure is carried out of the catch block because co_await is not allowed inside one, and
  // the second way below has to wait.
  std::exception_ptr failure;
  try {
    co_await join(reference, token);
    guard.check();
    room = co_await waitForJoinedSpace(reference);
    guard.check();
  } catch (...) {
    failure = std::current_exception();
  }
  // A role is requested only after the direct join worked and the room was seen, and only with a
  // token. If the request fails, that is logged and the space opens all the same.
  if (!failure && room && roleId && hasToken) {
    const auto ask = m_parts.sendRoleRequest;
    try {
      if (ask) co_await ask(*room, *roleId, *token);
    } catch (...) {
      logLink(QStringLiteral("role_request send failed: ") + backend::errorText(std::current_exception()));
    }
    guard.check();
  }
  if (failure) {
    // Without a token no invite can be requested, so the failed join is final and its error is
    // shown.
    if (!hasToken) {
      notify(ui::userErrorText(failure));
      co_return;
    }
    logLink(QStringLiteral("direct join failed (") + backend::errorText(failure) +
            QStringLiteral(") — trying bot invite"));
    notify(linkText({u"Einladung wird angefragt …", u"Requesting invite …", u"Uitnodiging wordt aangevraagd …",
                     u"Demande d’invitation …", u"Solicitando invitación …", u"Richiesta di invito …",
                     u"Solicitando convite …"}));
    room = co_await requestInviteViaBot(reference, *token);
    guard.check();
    // requestInviteViaBot shows its own notice for a request that failed or ran out of time; the
    // one below would come on top of it.
    if (!room) co_return;
  }
  // The join went through, but the room did not appear within the waiting time.
  if (!room) {
    notify(linkText({u"Chat nicht gefunden", u"Chat not found", u"Chat niet gevonden", u"Discussion introuvable",
                     u"Chat no encontrado", u"Chat non trovata", u"Conversa não encontrada"}));
    co_return;
  }
  const auto open = m_parts.openSpace;
  if (open) co_await open(*room);
}

QCoro::Task<std::optional<QString>> DeepLinkHandler::waitForJoinedSpace(QString reference) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const auto find = m_parts.findJoinedRoom;
  if (!find) co_return std::nullopt;
  // Looks before the first pause and once more when the limit is reached: with a poll of 1 s and a
  // limit of 3 s it would look four times, at 0, 1, 2 and 3 s. The time counted is the sum of the
  // pauses, not the clock.
  for (std::chrono::milliseconds waited{0};; waited += kJoinPoll) {
    if (const std::optional<QString> room = find(reference)) co_return room;
    if (waited >= kJoinWait) co_return std::nullopt;
    co_await pause(kJoinPoll);
    guard.check();
  }
}

QCoro::Task<std::optional<QString>> DeepLinkHandler::requestInviteViaBot(QString reference, QString token) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<QString> own = m_parts.ownUserId ? m_parts.ownUserId() : std::nullopt;
  const auto send = m_parts.sendInviteRequest;
  // The request carries the own id, so without one nothing is sent, and no notice is shown.
  if (!own || own->isEmpty() || !send) co_return std::nullopt;
  try {
    co_await send(reference, token, *own);
  } catch (...) {
    logLink(QStringLiteral("invite_request send failed: ") + backend::errorText(std::current_exception()));
    // The notice uses members, so the check has to come before it; the log line above does not
    // need the handler.
    guard.check();
    notify(linkText({u"Einladung konnte nicht angefragt werden.", u"Could not request invite.",
                     u"Uitnodiging kon niet worden aangevraagd.", u"Impossible de demander une invitation.",
                     u"No se pudo solicitar la invitación.", u"Impossibile richiedere l’invito.",
                     u"Não foi possível solicitar o convite."}));
    co_return std::nullopt;
  }
  guard.check();
  // The bare count is added to milliseconds, so kBotWait must stay a duration in milliseconds.
  const qint64 deadline = m_parts.clock.nowMs() + kBotWait.count();
  const auto join = m_parts.joinSpace;
  while (m_parts.clock.nowMs() < deadline) {
    // The pause comes first to leave time for the invite. The deadline is tested only at the start
    // of a round, so the last round, with its own wait for the room, may end after it.
    co_await pause(kBotPoll);
    guard.check();
    try {
      if (join) co_await join(reference, token);
      guard.check();
      const std::optional<QString> room = co_await waitForJoinedSpace(reference);
      guard.check();
      if (room) co_return room;
    } catch (...) {
      // The bot may not have invited yet: the next round tries again.
    }
  }
  notify(linkExpiredText());
  co_return std::nullopt;
}

QCoro::Task<void> DeepLinkHandler::handleScannedCode(QPointer<QObject> scanner, QrScanTarget* target,
                                                     QStringList codes) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // handling lets one code through per scan: a further report while the first is being worked on
  // ends here.
  if (!scanner || !target || target->handling) co_return;
  // Only the first code counts; value(0) gives an empty text for an empty list.
  const QString text = codes.value(0);
  if (text.isEmpty()) co_return;
  target->handling = true;
  target->stopCamera();
  // The QPointer turns null when the scanner object is deleted; target is then left alone.
  const auto close = [scanner, target] {
    if (scanner) target->closeScanner();
  };
  try {
    const QUrl url(text, QUrl::StrictMode);
    if (url.isValid() && parseAppLink(url)) {
      // Closed before the link is handled, so that its questions and the new page do not meet an
      // open scanner.
      close();
      co_await handleLink(text);
      co_return;
    }
    const std::optional<QString> own = m_parts.ownUserId ? m_parts.ownUserId() : std::nullopt;
    const std::optional<QString> user = scannedUserId(text, own ? serverNameOf(*own) : QString());
    if (!user) {
      notify(linkText({u"Ungültiger QR-Code", u"Invalid QR code", u"Ongeldige QR-code", u"Code QR invalide",
                       u"Código QR no válido", u"Codice QR non valido", u"Código QR inválido"}),
             kScanNoticeTime);
      close();
      co_return;
    }
    // The own code opens no chat with oneself; the scanner just closes.
    if (own && *user == *own) {
      close();
      co_return;
    }
    const std::optional<QString> existing = m_parts.directRoomIdWith ? m_parts.directRoomIdWith(*user) : std::nullopt;
    QString room;
    // The scanner goes before the question about a new chat.
    close();
    // A known direct chat opens at once; only a new one needs the user's consent.
    if (existing) {
      room = *existing;
    } else {
      const auto create = m_parts.createDirectChat;
      // Caught below in this method, so the user sees a notice instead of nothing happening.
      if (!create) throw StateError(QStringLiteral("Kein Direktchat möglich"));
      const bool wanted = co_await userWantsChatWith(*user, LinkOrigin::elsewhere);
      guard.check();
      if (!wanted) co_return;
      // A scanned plain id brings no contact code, so the chat is created without one.
      room = co_await create(*user, std::nullopt);
      guard.check();
    }
    if (m_parts.push) m_parts.push(QStringLiteral("/chat/") + room);
  } catch (...) {
    logLink(QStringLiteral("scan failed: ") + backend::errorText(std::current_exception()));
    notify(userNotFoundText(), kScanNoticeTime);
    close();
  }
}

}  // namespace diz::app

#include "moc_deep_link_handler.cpp"  // NOLINT(bugprone-suspicious-include): moc output
