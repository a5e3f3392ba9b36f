/*
 * Gives QML the shared rules for naming and marking users, mostly by passing calls on to the
 * functions that hold them. The calls that depend on the account first check that a backend is
 * installed and have an answer for when none is. Only the colour needs the instance, for its
 * theme.
 */
#include "elements/elements.h"

#include "backend/composition/diz_backend.h"
#include "chats/account_chat_list.h"
#include "chats/chat_list_service.h"
#include "elements/avatar_text.h"
#include "people/rooms/room_names.h"
#include "people/verification_badge_service.h"
#include "shared/engine_objects.h"
#include "shared/theme.h"

#include <QQmlEngine>

namespace diz::elements {

namespace {

// shortUserId without an account: nothing to ask for the own handle.
QString plainShortId(const QString& userId) {
  if (userId.isEmpty()) return {};
  // The search starts after the first character, so the result is never empty: "@anna:example.org"
  // gives "@anna", and an id without a colon stays whole.
  const qsizetype colon = userId.indexOf(QLatin1Char(':'), 1);
  return colon < 0 ? userId : userId.left(colon);
}

}  // namespace

QString Elements::initials(const QString& name) { return userInitials(name); }

Elements::Elements(const shared::Theme* theme, QObject* parent) : QObject(parent), m_theme(theme) {}

Elements* Elements::create(QQmlEngine* engine, QJSEngine*) {
  // Created without a parent, since the QML engine takes ownership of the singleton it gets here.
  return new Elements(shared::providedTo<shared::Theme>(engine));
}

QColor Elements::colour(const QString& name) const {
  // The QPointer is null when no theme was given or it has been destroyed; the default theme
  // values then supply the colour.
  return avatarColour(name, m_theme ? m_theme->primary() : shared::ThemeValues{}.primary);
}

QString Elements::countText(int count) { return chatlist::countBadgeText(count); }

bool Elements::isVerified(const QString& userId) {
  if (userId.isEmpty() || !backend::DizBackend::isInstalled()) return false;
  const people::VerificationBadgeService* badges = chatlist::badgeServiceOf(backend::DizBackend::instance().graph());
  return badges && badges->isVerified(userId);
}

QString Elements::userTitle(const QString& userId, const QString& displayName) {
  if (!displayName.trimmed().isEmpty()) return displayName;
  // A blank display name falls back to the short id without its leading "@", so "anna" for
  // "@anna:example.org" while no backend is installed.
  QString name = userSubtitle(userId);
  if (name.startsWith(QLatin1Char('@'))) name.remove(0, 1);
  return name;
}

QString Elements::userSubtitle(const QString& userId) {
  if (!backend::DizBackend::isInstalled()) return plainShortId(userId);
  return rooms::shortUserId(userId);
}

}  // namespace diz::elements

#include "moc_elements.cpp"  // NOLINT(bugprone-suspicious-include): moc output
