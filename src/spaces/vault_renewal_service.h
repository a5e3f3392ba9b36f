#pragma once

// The renewal of protected sections' key rings after someone lost access: the due list kept in
// the preference "tresor_erneuerung_faellig" across restarts, the renewal on this device after
// the owner's check, and one notice per section and attempt.

#include "spaces/space_structure.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace diz::backend {
class PreferencesStore;
}

namespace diz::rooms {

struct AccessLossNotice {
  QString sectionName;
  bool renewed = false;
  // Empty when the caller names nobody.
  QString memberName;
};

// The name a notice gives a member by his user id alone: a display name from the member lists of
// the account's rooms, else the local part of the id (before the first ":", without the "@").
QString userDisplayName(const QString& userId);

// The text a notice is shown with, in the current language.
QString accessLossNoticeText(const AccessLossNotice& notice);

// The section's ring unlocked here after the owner's check ("Geschützter Bereich") and given
// a new epoch; false when it could not be opened or renewed.
QCoro::Task<bool> openSectionRingForRenewal(QString sectionId, QString spaceId);

class VaultRenewalService : public QObject {
  Q_OBJECT

 public:
  static inline const QString kDueKey = QStringLiteral("tresor_erneuerung_faellig");

  // Without preferences the due list lives in memory.
  explicit VaultRenewalService(std::shared_ptr<backend::PreferencesStore> preferences);

  QSet<QString> due() const { return m_due; }
  bool isDue(const QString& ringId) const { return m_due.contains(ringId); }
  void clearDue(const QString& ringId);
  void saveDue();
  // Reads the stored list once.
  void checkDue();

  // A member lost access to these sections through a role change.
  QCoro::Task<void> onAccessLost(QString spaceId, QString memberId, QStringList sectionIds,
                                 QList<SpaceSection> sections);
  // Roles were taken from a section with its own key.
  QCoro::Task<void> renewAfterRoleRemoval(QString sectionId, QStringList newRoles, QStringList previousRoles,
                                          QString spaceId);

 signals:
  void dueChanged();
  void notice(const diz::rooms::AccessLossNotice& notice);

 private:
  void publish(QSet<QString> due);

  std::shared_ptr<backend::PreferencesStore> m_preferences;
  QSet<QString> m_due;
  bool m_dueLoaded = false;
};

// The hook after a member's roles were reduced: the protected sections with their own key
// that the member reached through an old role and reaches through none of the new ones.
QStringList sectionsLostByRoleChange(const QList<SpaceSection>& sections, const QStringList& before,
                                     const QStringList& after, const std::function<bool(const QString&)>& hasOwnKey);

}  // namespace diz::rooms
