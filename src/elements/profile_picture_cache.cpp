/*
 * Fetches avatars through a given look-up function and keeps the answers by user id. The in-flight
 * set stops a second question while the first is open, and the reset count tells a resumed fetch
 * whether its answer still counts.
 */
#include "elements/profile_picture_cache.h"

#include "backend/base/error_text.h"
#include "log/dev_log.h"

#include <exception>

namespace diz::elements {

ProfilePictureCache::ProfilePictureCache(AvatarLookup lookup, QObject* parent)
    : QObject(parent), m_lookup(std::move(lookup)) {}

ProfilePictureCache::~ProfilePictureCache() = default;

QCoro::Task<void> ProfilePictureCache::fetch(QString userId) {
  if (userId.isEmpty() || m_avatars.contains(userId) || m_inFlight.contains(userId)) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_inFlight.insert(userId);
  const int resetsBefore = m_resets;
  std::optional<QString> avatar;
  bool answeredHere = false;
  try {
    if (m_lookup) avatar = co_await m_lookup(userId);
    answeredHere = true;
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    log::devLog(QStringLiteral("Profilbild"),
                userId + QStringLiteral(" nicht abrufbar: ") + backend::errorText(std::current_exception()));
  }
  // Stands before the first use of a member after the suspension, since the object may have been
  // destroyed meanwhile.
  guard.check();
  // A reset meanwhile: what this look-up found belongs to what was reset.
  if (m_resets != resetsBefore) co_return;
  m_inFlight.remove(userId);
  // An empty optional is stored too, so contains() is true and the user is not asked again.
  if (answeredHere) m_avatars.insert(userId, avatar);
  raiseRevision();
  if (answeredHere) emit answered(userId);
}

void ProfilePictureCache::reset() {
  m_avatars.clear();
  m_inFlight.clear();
  ++m_resets;
  raiseRevision();
}

void ProfilePictureCache::raiseRevision() {
  ++m_revision;
  emit revisionChanged();
}

}  // namespace diz::elements

#include "moc_profile_picture_cache.cpp"  // NOLINT(bugprone-suspicious-include): moc output
