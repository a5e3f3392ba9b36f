/*
 * Backs the invite links of a space with two controllers. InviteLinksController splits the space's
 * roles into those a link can grant and those named in a note. RoleInviteCardController serves one
 * role: opening its card loads the invite, from which the web link and the deep link are built on
 * demand, and then asks for a short link. Loading and renewing run as detached coroutines that
 * share m_invite, m_shortLink, m_loading and m_error and emit changed as they go.
 */
#include "spaces/tab/invite_links_controller.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "spaces/role_colour.h"
#include "spaces/short_link_service.h"
#include "spaces/space_structure.h"
#include "spaces/tab/space_texts.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include <algorithm>

namespace diz::spacenav {

namespace {

std::optional<backend::DizRoom> mirroredSpace(const QString& spaceId) {
  // instance() is asked for only when a backend is installed; refresh() and the loading coroutines
  // treat none as an unknown space.
  if (!backend::DizBackend::isInstalled()) return std::nullopt;
  return backend::DizBackend::instance().roomsFacade().room(spaceId);
}

// The account's clock, which the invitations were written by.
QDateTime accountNow() {
  if (!backend::DizBackend::isInstalled()) return QDateTime::currentDateTime();
  return backend::DizBackend::instance().graph().clock().now();
}

QString notFoundText() {
  return spaceText({u"Chat nicht gefunden", u"Chat not found", u"Chat niet gevonden", u"Discussion introuvable",
                    u"Chat no encontrado", u"Chat non trovata", u"Conversa não encontrada"});
}

}  // namespace

InviteLinksController::InviteLinksController(QObject* parent) : QObject(parent) {}

void InviteLinksController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  refresh();
}

QString InviteLinksController::personalNoteFor(const QStringList& names) {
  if (names.isEmpty()) return {};
  // The verb follows the number of names: one gives "Admin wird nicht per Link vergeben", two give
  // "Admin, Moderator werden nicht per Link vergeben".
  return names.join(QStringLiteral(", ")) + QLatin1Char(' ') +
         (names.size() == 1 ? QStringLiteral("wird") : QStringLiteral("werden")) +
         QStringLiteral(" nicht per Link vergeben — diese Rollen weist du in der Mitgliederliste persönlich zu.");
}

void InviteLinksController::refresh() {
  // Cleared before the roles are read, so an unknown space ends with no roles, an empty note and
  // m_found false.
  m_linkRoles.clear();
  m_personalNote.clear();
  m_found = mirroredSpace(m_spaceId).has_value();
  if (m_found) {
    QList<rooms::SpaceRole> sorted = rooms::spaceRoles(m_spaceId).values();
    // Highest position first; roles of equal position keep the map's order. The note names its
    // roles in the same order, since both lists are filled in one pass.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const rooms::SpaceRole& a, const rooms::SpaceRole& b) { return a.position > b.position; });
    QStringList personal;
    for (const rooms::SpaceRole& role : sorted) {
      if (!rooms::roleGrantedByLink(role)) {
        personal.append(role.name);
        continue;
      }
      m_linkRoles.append(QVariantMap{{QStringLiteral("id"), role.id},
                                     {QStringLiteral("name"), role.name},
                                     {QStringLiteral("color"), rooms::parseRoleColor(role.color)}});
    }
    m_personalNote = personalNoteFor(personal);
  }
  emit changed();
}

QVariantMap InviteLinksController::texts() const {
  return {
      {QStringLiteral("title"),
       spaceText({u"Einladungslinks", u"Invite links", u"Uitnodigingslinks", u"Liens d'invitation",
                  u"Enlaces de invitación", u"Link di invito", u"Links de convite"})},
      {QStringLiteral("notFound"), notFoundText()},
      {QStringLiteral("noRoles"), spaceText({u"Keine Rollen vorhanden", u"No roles available", u"Geen rollen",
                                             u"Aucun rôle", u"No hay roles", u"Nessun ruolo", u"Sem funções"})},
  };
}

RoleInviteCardController::RoleInviteCardController(QObject* parent) : QObject(parent) {}

void RoleInviteCardController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit changed();
}

void RoleInviteCardController::setRoleId(const QString& roleId) {
  if (roleId == m_roleId) return;
  m_roleId = roleId;
  emit changed();
}

std::optional<QString> RoleInviteCardController::webLink() const {
  // The links carry the invite's token, so there are none before it is loaded. Built afresh on
  // each read, they follow a renewed token without being stored.
  if (!m_invite) return std::nullopt;
  const std::optional<backend::DizRoom> space = mirroredSpace(m_spaceId);
  return rooms::roleInviteWebLink(m_spaceId, m_roleId, space ? space->canonicalAlias : std::nullopt, m_invite->token);
}

std::optional<QString> RoleInviteCardController::deepLink() const {
  if (!m_invite) return std::nullopt;
  return rooms::roleInviteDeepLink(m_spaceId, m_roleId, m_invite->token);
}

// An error hides the links even when an invite is present, for instance after only the short link
// request failed.
bool RoleInviteCardController::hasLinks() const { return m_error.isEmpty() && deepLink() && shareLink().size() > 0; }

QString RoleInviteCardController::qrText() const {
  // Until a short link exists the QR code carries the deep link, whereas shareLink() is given the
  // web link.
  if (m_shortLink) return *m_shortLink;
  return deepLink().value_or(QString());
}

QString RoleInviteCardController::shareLink() const {
  return rooms::roleInviteShareLink(m_shortLink, webLink()).value_or(QString());
}

QString RoleInviteCardController::expiryLine() const {
  const QString label =
      spaceText({u"Ablauf", u"Expiry", u"Vervaldatum", u"Expiration", u"Caducidad", u"Scadenza", u"Expiração"});
  return label + QStringLiteral(": ") + rooms::inviteExpiryStatus(m_invite, accountNow()).text;
}

bool RoleInviteCardController::expired() const { return m_invite && m_invite->isExpired(accountNow()); }

QVariantList RoleInviteCardController::expiryChoices() const {
  // renew() compares against these ids; a new choice here needs a branch there, or picking it does
  // nothing.
  const auto choice = [](const char* id, const QString& label) {
    return QVariantMap{{QStringLiteral("id"), QString::fromLatin1(id)}, {QStringLiteral("label"), label}};
  };
  return {
      choice("1d", spaceText({u"1 Tag", u"1 day", u"1 dag", u"1 jour", u"1 día", u"1 giorno", u"1 dia"})),
      choice("7d", spaceText({u"7 Tage", u"7 days", u"7 dagen", u"7 jours", u"7 días", u"7 giorni", u"7 dias"})),
      choice("30d",
             spaceText({u"30 Tage", u"30 days", u"30 dagen", u"30 jours", u"30 días", u"30 giorni", u"30 dias"})),
      choice("never", spaceText({u"Nie", u"Never", u"Nooit", u"Jamais", u"Nunca", u"Mai", u"Nunca"})),
  };
}

QVariantMap RoleInviteCardController::texts() const {
  return {
      {QStringLiteral("share"), spaceText({u"Einladungslink teilen", u"Share invite link", u"Uitnodigingslink delen",
                                           u"Partager le lien d'invitation", u"Compartir enlace de invitación",
                                           u"Condividi link di invito", u"Partilhar link de convite"})},
      {QStringLiteral("copy"), spaceText({u"Link kopieren", u"Copy link", u"Link kopiëren", u"Copier le lien",
                                          u"Copiar enlace", u"Copia link", u"Copiar link"})},
      {QStringLiteral("copied"), spaceText({u"Link kopiert", u"Link copied", u"Link gekopieerd", u"Lien copié",
                                            u"Enlace copiado", u"Link copiato", u"Link copiado"})},
  };
}

void RoleInviteCardController::toggle() {
  m_open = !m_open;
  emit changed();
  // Runs on every opening; loadInvite() itself returns when an invite is there or on its way.
  // Closing doesn't stop a running load, so its result can be ready at the next opening.
  if (m_open) backend::startDetached(loadInvite());
}

void RoleInviteCardController::renew(const QString& choice) {
  if (m_loading) return;
  // For "never" the validity stays default-constructed, while "7d" makes it seven times kOneDay.
  // An id outside the four choices is ignored.
  rooms::InviteValidity validity;
  if (choice == QLatin1String("1d")) {
    validity = rooms::kOneDay;
  } else if (choice == QLatin1String("7d")) {
    validity = 7 * rooms::kOneDay;
  } else if (choice == QLatin1String("30d")) {
    validity = 30 * rooms::kOneDay;
  } else if (choice != QLatin1String("never")) {
    return;
  }
  backend::startDetached(renewInvite(validity));
}

void RoleInviteCardController::copyLink() {
  const QString link = shareLink();
  // Without a link the clipboard keeps its content and no confirmation is shown.
  if (link.isEmpty()) return;
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(link);
  ui::showSnack(QPointer<QObject>(this), texts().value(QStringLiteral("copied")).toString());
}

QCoro::Task<void> RoleInviteCardController::loadInvite() {
  if (m_invite || m_loading) co_return;
  // The coroutine runs detached and may outlast the controller, so guard.check() comes after a
  // wait and before members are touched again; it throws ObjectGone when the controller is gone.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!mirroredSpace(m_spaceId)) {
    m_error = notFoundText();
    emit changed();
    emit settled();
    co_return;
  }
  m_loading = true;
  m_error.clear();
  emit changed();
  std::optional<QString> failure;
  try {
    rooms::RoleInvite invite = co_await rooms::RoleInviteService::currentOrNew(m_spaceId, m_roleId);
    guard.check();
    m_invite = std::move(invite);
    // Loading ends here, before the short link is asked for, so the card can show the links it has
    // while the short one is still on its way.
    m_loading = false;
    emit changed();
    co_await fetchShortLink();
    guard.check();
  } catch (const backend::ObjectGone&) {
    // Passed on untouched: this isn't a failure to show, and there is no controller left to show
    // it on.
    throw;
  } catch (...) {
    failure = ui::userErrorText(std::current_exception());
  }
  // The service can also fail after the controller is gone, so the check comes before the error is
  // stored. If only the short link failed, m_invite stays set beside the error.
  guard.check();
  if (failure) {
    m_error = *failure;
    m_loading = false;
    emit changed();
  }
  emit settled();
}

QCoro::Task<void> RoleInviteCardController::renewInvite(rooms::InviteValidity validity) {
  if (!mirroredSpace(m_spaceId)) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_loading = true;
  m_error.clear();
  emit changed();
  std::optional<QString> failure;
  try {
    // The old invite stays in place until the new one has arrived, so a failed renewal leaves
    // m_invite as it was.
    rooms::RoleInvite invite = co_await rooms::RoleInviteService::renew(m_spaceId, m_roleId, validity);
    guard.check();
    m_invite = std::move(invite);
    m_loading = false;
    // The old short link was made for the former token. It is dropped before changed is emitted,
    // so no reader pairs it with the new invite.
    m_shortLink.reset();
    emit changed();
    co_await fetchShortLink();
    guard.check();
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = ui::userErrorText(std::current_exception());
  }
  guard.check();
  if (failure) {
    m_error = *failure;
    m_loading = false;
    emit changed();
  }
  emit settled();
}

QCoro::Task<void> RoleInviteCardController::fetchShortLink() {
  const std::optional<QString> longLink = webLink();
  if (!m_invite || !longLink) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<backend::DizRoom> space = mirroredSpace(m_spaceId);
  std::optional<QString> slug;
  if (space) slug = space->name;
  const std::optional<QDateTime> expiry = m_invite->expiresAt();
  const QString shortLink = co_await rooms::ShortLinkService::instance().create(expiry, *longLink, slug, m_spaceId,
                                                                                m_invite->token, m_roleId);
  guard.check();
  // Getting the long link back means there is no short one. m_shortLink then stays unset, and the
  // QR code keeps the deep link instead of switching to the web link.
  if (shortLink != *longLink) {
    m_shortLink = shortLink;
    emit changed();
  }
}

}  // namespace diz::spacenav

#include "moc_invite_links_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
