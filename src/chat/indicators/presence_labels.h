#pragma once

// The texts of a direct chat's presence line and of the typing line, in the app's seven
// languages ("de", "en", "nl", "fr", "es", "it", "pt"); an unknown code reads as English.

#include "backend/base/backend_models.h"
#include "backend/presence/presence_cache.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>

namespace diz::chat {

// How long after the last activity an online partner still counts as online.
inline constexpr std::chrono::seconds kRecentlyOnline{300};

// Online and active within the last 300 s; online without a known last activity counts too
// (the server reports no activity time for a user who is active right now).
bool isRecentlyOnline(const backend::PresenceEntry& entry, const QDateTime& now);
// "Online", else "Offline" without a last activity, else "Aktiv vor " + 6m / 1h / the date.
QString presenceLabel(const backend::PresenceEntry& entry, const QDateTime& now, const QString& languageCode);
// "Verschlüsselt"
QString labelEncrypted(const QString& languageCode);
// "Anna schreibt..." / "Anna, Ben schreiben..."; a user without a display name by his id.
QString typingText(const QList<backend::DizUser>& users, const QString& languageCode);

// The opacity of typing dot `dot` (0, 1, 2) at the animation value t (0 to 1, repeating): each
// dot brightens from 0.3 to 1 and fades back once per cycle, 0.2 of a cycle after the one before.
double typingDotOpacity(int dot, double t);

}  // namespace diz::chat
