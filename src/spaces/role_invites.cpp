/*
 * Builds, finds and checks role invitations held as state entries of a space, and turns them into
 * links and an expiry line. A new token goes two ways: its hash becomes the state key that
 * everyone in the space can read, while the token itself stays in this device's secure store and
 * in the links. Reading goes through invitesOfRole, which filters the raw entries by role;
 * validInvite then adds the stored tokens, and inviteTokenValid compares a presented token with
 * the keys. An invitation is withdrawn by writing an empty object over its entry, so empty content
 * has to count as no invitation wherever entries are read.
 */
#include "spaces/role_invites.h"

#include "backend/composition/account_graph.h"
#include "backend/state/room_state_access.h"
#include "backend/storage/secure_store.h"
#include "base/text.h"
#include "spaces/channel_visibility.h"
#include "spaces/space_backend.h"
#include "ui/i18n.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QUrl>

#include <algorithm>
#include <array>
#include <utility>

namespace diz::rooms {

namespace {

// What a URI component keeps unencoded besides letters, digits and "-._~".
const QByteArray kComponentKeeps = QByteArrayLiteral("!*'()");

// The result of toPercentEncoding is plain ASCII, so reading it as Latin-1 loses nothing. A slash
// in an id becomes "%2F" and cannot split the link's path.
QString encodeComponent(const QString& text) {
  return QString::fromLatin1(QUrl::toPercentEncoding(text, kComponentKeeps));
}

// The callers give the texts in the order German, English, Dutch, French, Spanish, Italian,
// Portuguese. A shorter list still compiles and leaves null pointers at its end, so each call has
// to name all seven.
QString label(const std::array<const char16_t*, 7>& texts) {
  return ui::I18n::pickLocalized(ui::I18n::languageMap(texts));
}

// Where this device keeps the token of an invitation it made.
QString tokenStoreKey(const QString& stateKey) {
  // The own user id is part of the key, so two accounts on one device do not share tokens.
  // Changing this format makes the tokens already kept unreachable.
  return QStringLiteral("diz_rolleneinladung_") + spaceOwnUserId() + QLatin1Char('_') + stateKey;
}

// The type is tested before the value is read, so a string or a fraction such as 1.5 yields none
// instead of a conversion error.
std::optional<qint64> integerExpiry(const Json& content) {
  const auto it = content.find("expires_at");
  if (it == content.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<qint64>();
}

}  // namespace

std::optional<QDateTime> RoleInvite::expiresAt() const {
  if (!expiresAtMs) return std::nullopt;
  return QDateTime::fromMSecsSinceEpoch(*expiresAtMs).toLocalTime();
}

// The comparison is strict: an invitation ending at 1000 is still valid when now is 1000 and
// expired at 1001. One without expiry never reaches the comparison.
bool RoleInvite::isExpired(const QDateTime& now) const { return expiresAtMs && *expiresAtMs < now.toMSecsSinceEpoch(); }

QString newInviteToken() {
  QByteArray bytes(16, '\0');
  QRandomGenerator* random = QRandomGenerator::system();
  // The bound of bounded() is exclusive, so 256 covers every byte value from 0 to 255.
  for (char& byte : bytes) byte = static_cast<char>(random->bounded(256));
  return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The token is hashed as the text the links carry, not as the 16 bytes behind it. Making and
// checking an invitation both come through here, so a change of form would invalidate every entry
// already written.
QString inviteTokenHash(const QString& token) {
  return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Only lower-case digits count, which is what toHex() writes. A token from newInviteToken has 22
// characters and so cannot be mistaken for a hash.
bool isHashedInviteKey(const QString& stateKey) {
  if (stateKey.size() != 64) return false;
  return std::all_of(stateKey.cbegin(), stateKey.cend(), [](QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
  });
}

QList<RoleInvite> invitesOfRole(const QMap<QString, Json>& states, const QString& roleId) {
  QList<RoleInvite> out;
  for (auto it = states.cbegin(); it != states.cend(); ++it) {
    const Json& content = it.value();
    // An empty object is what renew leaves behind for a withdrawn invitation; without this test
    // such entries would go on to the role lookup for nothing.
    if (it.key().isEmpty() || !content.is_object() || content.empty()) continue;
    const auto role = content.find("role_id");
    if (role == content.end() || !role->is_string() || toQString(role->get<std::string>()) != roleId) continue;
    out.append(RoleInvite{isHashedInviteKey(it.key()) ? QString() : it.key(), it.key(), integerExpiry(content)});
  }
  return out;
}

// Example at now = 600 with the expiries 500, none and 900: 500 is skipped as expired, the one
// without expiry becomes the best, and 900 does not replace it. Returns none for an empty list or
// when all have expired.
std::optional<RoleInvite> pickValidInvite(const QList<RoleInvite>& invites, const QDateTime& now) {
  std::optional<RoleInvite> best;
  for (const RoleInvite& invite : invites) {
    if (invite.isExpired(now)) continue;
    // One without expiry beats any with one; between two expiries the later wins.
    const bool better =
        !best || (best->expiresAtMs && (!invite.expiresAtMs || *invite.expiresAtMs > *best->expiresAtMs));
    if (better) best = invite;
  }
  return best;
}

// Tries every invitation of the role, since several can be valid at once. A state key copied from
// the space's state does not work as a token: hashing it gives a different value, and the
// comparison with the bare key is closed to keys of the hashed form.
bool inviteTokenValid(const QMap<QString, Json>& states, const QString& roleId, const QString& token,
                      const QDateTime& now) {
  if (token.isEmpty()) return false;
  const QString hash = inviteTokenHash(token);
  for (const RoleInvite& invite : invitesOfRole(states, roleId)) {
    if (invite.isExpired(now)) continue;
    if (invite.stateKey == hash) return true;
    // The older form: the token lay open to every member; only its expiry ends it.
    if (!isHashedInviteKey(invite.stateKey) && invite.stateKey == token && invite.expiresAtMs) return true;
  }
  return false;
}

QMap<QString, Json> RoleInviteService::readInvites(const QString& spaceId) {
  return spaceState().readStates(spaceId, kRoleInviteType);
}

// Older entries are passed over, so currentOrNew makes a hashed invitation instead of handing out
// a token that lies open in the state. The stored token is hashed again and must match its key
// before it is shown.
QCoro::Task<std::optional<RoleInvite>> RoleInviteService::validInvite(QString spaceId, QString roleId) {
  QList<RoleInvite> known;
  backend::SecureStore& store = spaceGraph().secureStore();
  // Taken by value because the token is filled in on the copy, which is then moved into the list.
  for (RoleInvite invite : invitesOfRole(readInvites(spaceId), roleId)) {
    if (!isHashedInviteKey(invite.stateKey) || invite.isExpired(spaceClock().now())) continue;
    const std::optional<QString> token = co_await store.read(tokenStoreKey(invite.stateKey));
    if (!token || inviteTokenHash(*token) != invite.stateKey) continue;
    invite.token = *token;
    known.append(std::move(invite));
  }
  // The clock is read again because the store reads above suspend, and an invitation may have run
  // out in the meantime.
  co_return pickValidInvite(known, spaceClock().now());
}

QCoro::Task<RoleInvite> RoleInviteService::create(QString spaceId, QString roleId, InviteValidity validity) {
  const QString token = newInviteToken();
  RoleInvite invite{token, inviteTokenHash(token), std::nullopt};
  Json content = Json::object();
  content["role_id"] = toStdString(roleId);
  // The validity is a duration, the entry holds a point in time: at nowMs 1000 one day gives 1000
  // + 86400000 = 86401000. Without a validity the field is left out, which readers take as no
  // expiry.
  if (validity) {
    invite.expiresAtMs = spaceClock().nowMs() + validity->count();
    content["expires_at"] = *invite.expiresAtMs;
  }
  // The token is stored before the entry is written. If the store throws, nothing has been
  // published whose token this device could not show again; a token left over from a failed state
  // write matches no entry and is ignored.
  co_await spaceGraph().secureStore().write(tokenStoreKey(invite.stateKey), token);
  co_await spaceState().writeState(std::move(spaceId), kRoleInviteType, invite.stateKey, std::move(content));
  co_return invite;
}

QCoro::Task<RoleInvite> RoleInviteService::renew(QString spaceId, QString roleId, InviteValidity validity) {
  // The list is complete before the first write, so the entries changing underneath do not disturb
  // the loop. Expired invitations are emptied too. The new one is created last, otherwise it could
  // be emptied with the rest.
  for (const RoleInvite& invite : invitesOfRole(readInvites(spaceId), roleId)) {
    co_await spaceState().writeState(spaceId, kRoleInviteType, invite.stateKey, Json::object());
    if (isHashedInviteKey(invite.stateKey)) co_await spaceGraph().secureStore().remove(tokenStoreKey(invite.stateKey));
  }
  co_return co_await create(std::move(spaceId), std::move(roleId), validity);
}

QCoro::Task<RoleInvite> RoleInviteService::currentOrNew(QString spaceId, QString roleId, InviteValidity validity) {
  if (std::optional<RoleInvite> valid = co_await validInvite(spaceId, roleId)) co_return std::as_const(*valid);
  // The ids may be moved only here: validInvite was given copies, and the arguments are not used
  // again.
  co_return co_await create(std::move(spaceId), std::move(roleId), validity);
}

// For "#name:server" the colon is at 5, so mid(1, 4) gives "name". An alias "#:server" yields an
// empty text, not none, which is why the web link tests for both.
std::optional<QString> aliasLocalpart(const std::optional<QString>& alias) {
  if (!alias || alias->isEmpty() || !alias->startsWith(QLatin1Char('#'))) return std::nullopt;
  const qsizetype colon = alias->indexOf(QLatin1Char(':'));
  if (colon < 0) return std::nullopt;
  return alias->mid(1, colon - 1);
}

std::optional<QString> roleInviteWebLink(const QString& spaceId, const QString& roleId,
                                         const std::optional<QString>& canonicalAlias,
                                         const std::optional<QString>& token) {
  if (!token) return std::nullopt;
  const std::optional<QString> name = aliasLocalpart(canonicalAlias);
  const QString place = name && !name->isEmpty() ? *name : encodeComponent(spaceId);
  QString link = QStringLiteral("https://") + kInviteWebHost + QStringLiteral("/invite/space/") + place +
                 QStringLiteral("/join/") + encodeComponent(roleId);
  // An absent token means no link at all, while an empty one gives a link without the query.
  if (!token->isEmpty()) link += QStringLiteral("?token=") + encodeComponent(*token);
  return link;
}

std::optional<QString> roleInviteDeepLink(const QString& spaceId, const QString& roleId,
                                          const std::optional<QString>& token) {
  if (!token) return std::nullopt;
  return QStringLiteral("diz://space/") + spaceId + QStringLiteral("/join/") + roleId + QStringLiteral("?token=") +
         encodeComponent(*token);
}

std::optional<QString> roleInviteShareLink(const std::optional<QString>& shortLink,
                                           const std::optional<QString>& webLink) {
  if (shortLink && !shortLink->isEmpty()) return shortLink;
  return webLink;
}

// A missing invitation reads like one without expiry. The expired case is decided before the date
// is formatted, so the date branch only sees an end that is not yet past.
InviteExpiryStatus inviteExpiryStatus(const std::optional<RoleInvite>& invite, const QDateTime& now) {
  const QString never = label({u"Kein Ablauf", u"No expiry", u"Geen vervaldatum", u"Pas d'expiration", u"Sin caducidad",
                               u"Nessuna scadenza", u"Sem expiração"});
  if (!invite) return {never, false};
  if (invite->isExpired(now)) {
    return {label({u"Abgelaufen", u"Expired", u"Verlopen", u"Expiré", u"Caducado", u"Scaduto", u"Expirado"}), true};
  }
  const std::optional<QDateTime> end = invite->expiresAt();
  if (!end) return {never, false};
  const QString prefix = label(
      {u"Läuft ab am ", u"Expires on ", u"Verloopt op ", u"Expire le ", u"Caduca el ", u"Scade il ", u"Expira em "});
  const QDate day = end->date();
  const QTime time = end->time();
  // Day, month, hour and minute are padded to two digits with zeros: 5 March 2025, 9:07 becomes
  // "05.03.2025 09:07".
  const QString date = QStringLiteral("%1.%2.%3 %4:%5")
                           .arg(day.day(), 2, 10, QLatin1Char('0'))
                           .arg(day.month(), 2, 10, QLatin1Char('0'))
                           .arg(day.year())
                           .arg(time.hour(), 2, 10, QLatin1Char('0'))
                           .arg(time.minute(), 2, 10, QLatin1Char('0'));
  return {prefix + date, false};
}

// The level is computed from a map holding just this role, so other roles of the space have no
// influence on the answer.
bool roleGrantedByLink(const SpaceRole& role) {
  return roleImpliedLevel(QMap<QString, SpaceRole>{{role.id, role}}, role.id) == 0;
}

}  // namespace diz::rooms
