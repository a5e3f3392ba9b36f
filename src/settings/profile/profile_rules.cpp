/*
 * Decides on plain values, without state or backend access, what the handle dialog and the profile
 * show. A handle check moves from handleRuleRefusal to handleCheckRunning while the directory is
 * asked, then to handleCheckAnswered with the verdict that handleTaken helps to reach. The links
 * are built in steps, local part, web link, contact code, which the QR text and the shared text
 * combine differently.
 */
#include "settings/profile/profile_rules.h"

#include "people/contact_code.h"
#include "people/rooms/room_names.h"
#include "settings/profile/profile_texts.h"
#include "ui/i18n.h"
#include "ui/user_error_text.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace diz::profile {

QString normalisedHandle(const QString& typed) { return typed.trimmed().toLower(); }

// Upper case fails here, so text has to go through normalisedHandle first: "Ada" is refused, "ada"
// passes.
bool isValidHandle(const QString& handle) {
  static const QRegularExpression pattern(QStringLiteral("^[a-z0-9._]+$"));
  return handle.size() >= 3 && pattern.match(handle).hasMatch();
}

std::optional<HandleCheck> handleRuleRefusal(const QString& typed) {
  const QString handle = normalisedHandle(typed);
  // Length is tested first and after trimming: " a! " becomes "a!" and gets the length message,
  // while "a!b" gets the one about characters.
  if (handle.size() < 3) return HandleCheck{ui::I18n::translate(QStringLiteral("Mindestens 3 Zeichen")), false, false};
  if (!isValidHandle(handle)) return HandleCheck{profileText(ProfileText::onlyAllowedChars), false, false};
  return std::nullopt;
}

HandleCheck handleCheckRunning() { return {profileText(ProfileText::checkingAvailability), std::nullopt, true}; }

HandleCheck handleCheckAnswered(std::optional<bool> available) {
  // Tests whether there is an answer, not what it is: an optional holding false goes on to the
  // line below and means taken.
  if (!available) return {ui::labelError(), std::nullopt, false};
  return {profileText(*available ? ProfileText::handleAvailable : ProfileText::handleTaken), *available, false};
}

bool handleTaken(const QList<backend::DizUser>& found, const QString& ownUserId, const QString& handle) {
  const QString wanted = handle.toLower();
  for (const backend::DizUser& user : found) {
    // The own account may already carry the handle as its name, which must not make it taken.
    if (user.userId == ownUserId) continue;
    // Whole names are compared, so a search hit "adam" does not take "ada".
    if (user.displayName && user.displayName->toLower() == wanted) return true;
  }
  return false;
}

QString shownName(const std::optional<backend::DizUser>& profile, const QString& shortOwnName) {
  if (profile && profile->displayName && !profile->displayName->isEmpty()) return *profile->displayName;
  return shortOwnName;
}

QString handleLine(const std::optional<QString>& handle, const QString& shortOwnId) {
  if (handle) return QStringLiteral("@") + *handle;
  return shortOwnId;
}

QString shownHandle(const std::optional<QString>& stored, const std::optional<backend::DizUser>& fetched,
                    const std::optional<QString>& ownUserId) {
  if (stored) return *stored;
  if (fetched && fetched->displayName && !fetched->displayName->isEmpty()) return *fetched->displayName;
  if (ownUserId && !ownUserId->isEmpty()) return rooms::localpartOf(*ownUserId);
  return {};
}

std::optional<QString> profileLocalpart(const std::optional<QString>& ownUserId) {
  if (!ownUserId || !ownUserId->startsWith(QLatin1Char('@'))) return std::nullopt;
  const qsizetype colon = ownUserId->indexOf(QLatin1Char(':'));
  if (colon < 0) return std::nullopt;
  // For "@ada:example.org" the colon is at 4, so 3 characters from index 1 give "ada". The first
  // colon counts, which leaves a port in the server part alone.
  return ownUserId->mid(1, colon - 1);
}

QString profileWebLink(const QString& webHost, const QString& localpart) {
  return QStringLiteral("https://") + webHost + QStringLiteral("/invite/user/") +
         QString::fromLatin1(QUrl::toPercentEncoding(localpart));
}

QString withContactCode(const QString& link, const std::optional<QString>& code) {
  if (!people::isValidContactCode(code)) return link;
  QUrl url(link);
  QUrlQuery query(url);
  // Drops an older code first, so that "?c=old&x=1" ends as "?x=1&c=new" and not with two codes.
  query.removeAllQueryItems(QStringLiteral("c"));
  query.addQueryItem(QStringLiteral("c"), *code);
  url.setQuery(query);
  return url.toString(QUrl::FullyEncoded);
}

QString contactLinkForQr(const QString& webHost, const std::optional<QString>& ownUserId,
                         const std::optional<QString>& code, const QString& handleLine) {
  const std::optional<QString> localpart = profileLocalpart(ownUserId);
  if (!localpart) return handleLine;
  // Tested here too, because withContactCode would hand back the bare web link where the QR code
  // is to carry "@" and the local part.
  if (people::isValidContactCode(code)) return withContactCode(profileWebLink(webHost, *localpart), code);
  return QStringLiteral("@") + *localpart;
}

QString sharedProfileText(const QString& webHost, const std::optional<QString>& ownUserId,
                          const std::optional<QString>& code, const QString& shortOwnName) {
  const QString localpart = profileLocalpart(ownUserId).value_or(shortOwnName);
  return withContactCode(profileWebLink(webHost, localpart), code);
}

}  // namespace diz::profile
