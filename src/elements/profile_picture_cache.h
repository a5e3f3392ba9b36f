#pragma once

#include "backend/base/lifetime_token.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace diz::elements {

// The profile pictures of users by user id, for the avatars that know only the id: each
// profile is asked once. An entry of none means the profile has no picture (or the people
// service gave no profile); a look-up that failed otherwise leaves no entry, so a later fetch
// tries again. The revision rises after every finished look-up and every reset; avatars listen
// to it and look up again. Kept by one account (inside its avatar cache) and emptied at
// sign-out.
class ProfilePictureCache : public QObject {
  Q_OBJECT
  Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

 public:
  // The user's avatar URI, none when the profile or its picture is none; may fail.
  using AvatarLookup = std::function<QCoro::Task<std::optional<QString>>(QString userId)>;

  explicit ProfilePictureCache(AvatarLookup lookup, QObject* parent = nullptr);
  ~ProfilePictureCache() override;

  bool contains(const QString& userId) const { return m_avatars.contains(userId); }
  std::optional<QString> lookup(const QString& userId) const { return m_avatars.value(userId); }
  bool inFlight(const QString& userId) const { return m_inFlight.contains(userId); }
  // Nothing for an empty id, an id with an entry or one already in flight; else asks the
  // profile and stores its picture. Never fails.
  QCoro::Task<void> fetch(QString userId);
  // Empties the entries and the in-flight set and raises the revision; a look-up still under
  // way then stores nothing.
  void reset();
  int revision() const { return m_revision; }
  // How many resets there were: an avatar that waits for a look-up asks again after one.
  int resets() const { return m_resets; }

 signals:
  void revisionChanged();
  // A look-up stored an entry for the user.
  void answered(const QString& userId);

 private:
  void raiseRevision();

  AvatarLookup m_lookup;
  QHash<QString, std::optional<QString>> m_avatars;
  QSet<QString> m_inFlight;
  int m_revision = 0;
  int m_resets = 0;
  backend::LifetimeToken m_lifetime{"ProfilePictureCache"};
};

}  // namespace diz::elements
