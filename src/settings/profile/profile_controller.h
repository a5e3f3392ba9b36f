#pragma once

#include "backend/base/backend_models.h"
#include "backend/base/lifetime_token.h"
#include "people/contacts/user_list_model.h"
#include "settings/profile/profile_parts.h"
#include "settings/profile/profile_rules.h"

#include <QtQml/qqmlregistration.h>
#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

// After Qt's headers: moc cannot parse <coroutine> when it comes first.
#include "people/avatar/pending_value.h"
#include "people/password_change.h"
#include "ui/pending_answer.h"

namespace diz::profile {

// The own profile tab: name, handle and picture of the account as others see them, its contact
// link with the QR code (share, renew), the password change, the contacts and the sign-out. It
// shows from the mirror at once, then from the server; every answer that comes back after the
// screen went changes nothing.
class ProfileController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // 0: loading, 1: the load failed, 2: the profile.
  Q_PROPERTY(int view READ view NOTIFY changed)
  Q_PROPERTY(QString ownUserId READ ownUserIdText NOTIFY changed)
  Q_PROPERTY(QString shownName READ shownName NOTIFY changed)
  Q_PROPERTY(QString handleLine READ handleLine NOTIFY changed)
  Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY changed)
  // The file of the picture picked on this device, as a URL; empty: the profile's picture.
  Q_PROPERTY(QString localAvatarUrl READ localAvatarUrl NOTIFY changed)
  Q_PROPERTY(bool verified READ verified NOTIFY changed)
  Q_PROPERTY(bool editingName READ editingName NOTIFY changed)
  Q_PROPERTY(QString nameDraft READ nameDraft WRITE setNameDraft NOTIFY nameDraftChanged)
  Q_PROPERTY(QString qrText READ qrText NOTIFY changed)
  Q_PROPERTY(diz::contacts::UserListModel* contacts READ contacts CONSTANT)
  Q_PROPERTY(QString contactsTitle READ contactsTitle NOTIFY changed)
  // The handle dialog's field and check.
  Q_PROPERTY(QString handleDraft READ handleDraft WRITE setHandleDraft NOTIFY handleCheckChanged)
  Q_PROPERTY(QString handleMessage READ handleMessage NOTIFY handleCheckChanged)
  Q_PROPERTY(bool handleAvailable READ handleAvailable NOTIFY handleCheckChanged)
  Q_PROPERTY(bool handleRefused READ handleRefused NOTIFY handleCheckChanged)
  Q_PROPERTY(bool handleChecking READ handleChecking NOTIFY handleCheckChanged)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
  // A confirmed sign-out runs: the account's last writes are still being finished.
  Q_PROPERTY(bool signingOut READ signingOut NOTIFY changed)

 public:
  // With the parts of the source (see setPartsSource), the rest the app's.
  explicit ProfileController(QObject* parent = nullptr);
  explicit ProfileController(ProfileParts parts, QObject* parent = nullptr);
  ~ProfileController() override;

  // What the screens made by QML start from; unset: all parts the app's.
  static void setPartsSource(std::function<ProfileParts()> source);
  // The preference of the picture picked on this device, kept per account.
  static QString localAvatarKey(const QString& userId);
  static inline const QString kLocalAvatarKey = QStringLiteral("localAvatarPath");

  int view() const;
  bool loading() const { return m_loading; }
  std::optional<QString> error() const { return m_error; }
  const std::optional<backend::DizUser>& profile() const { return m_profile; }
  QString ownUserIdText() const { return m_parts.ownUserId().value_or(QString()); }
  QString shownName() const;
  QString handleLine() const;
  std::optional<QString> handle() const { return m_handle; }
  QString avatarUrl() const;
  QString localAvatarUrl() const;
  std::optional<QString> localAvatarPath() const { return m_localAvatarPath; }
  bool verified() const { return m_verified; }
  bool editingName() const { return m_editingName; }
  QString nameDraft() const { return m_nameDraft; }
  void setNameDraft(const QString& text);
  QString qrText() const;
  contacts::UserListModel* contacts() { return &m_contacts; }
  QString contactsTitle() const;
  QString handleDraft() const { return m_handleDraft; }
  // Any edit clears the message and the verdict.
  void setHandleDraft(const QString& text);
  const HandleCheck& handleCheck() const { return m_handleCheck; }
  QString handleMessage() const { return m_handleCheck.message.value_or(QString()); }
  bool handleAvailable() const { return m_handleCheck.available == true; }
  bool handleRefused() const { return m_handleCheck.available == false; }
  bool handleChecking() const { return m_handleCheck.checking; }
  QVariantMap texts() const;

  Q_INVOKABLE void retry();
  Q_INVOKABLE void startEditingName();
  Q_INVOKABLE void cancelEditingName();
  Q_INVOKABLE void saveDisplayName();
  // Opens the handle dialog with the stored handle and no check.
  Q_INVOKABLE void editHandle();
  Q_INVOKABLE void checkHandle();
  Q_INVOKABLE void saveHandle();
  // The picture the picker brought: shown at once, then uploaded and made the account's.
  Q_INVOKABLE void changeAvatar(const QByteArray& bytes, const QString& mimeType, const QString& path);
  // The text "Profil teilen" hands on.
  Q_INVOKABLE QString shareText() const;
  Q_INVOKABLE void renewContactLink();
  Q_INVOKABLE void answerRenewal(bool renew);
  Q_INVOKABLE void changePassword();
  // The dialog's "Speichern": the refusal to show (the dialog stays), or "" when it closed.
  Q_INVOKABLE QString submitPasswords(const QString& current, const QString& next, const QString& confirmation);
  Q_INVOKABLE void cancelPasswords();
  Q_INVOKABLE void openContact(const QString& userId);
  Q_INVOKABLE void manageContacts();
  Q_INVOKABLE void confirmSignOut();
  Q_INVOKABLE void answerSignOut(bool signOut);
  bool signingOut() const { return m_signingOut; }

  // The operations behind the buttons, awaited by tests.
  QCoro::Task<void> load();
  QCoro::Task<void> loadContacts();
  void loadLocalAvatar();
  QCoro::Task<void> runSaveDisplayName();
  QCoro::Task<void> runCheckHandle();
  QCoro::Task<void> runSaveHandle();
  QCoro::Task<bool> isHandleAvailable(QString handle);
  QCoro::Task<void> runChangeAvatar(QByteArray bytes, QString mimeType, QString path);
  QCoro::Task<void> runRenewal();
  QCoro::Task<void> runPasswordChange();
  QCoro::Task<void> runSignOut();

 signals:
  void changed();
  void nameDraftChanged();
  void handleCheckChanged();
  void handleDialogRequested();
  void handleDialogClosed();
  void renewalDialogRequested();
  void passwordDialogRequested();
  void passwordDialogClosed();
  void signOutDialogRequested();

 private:
  void showHandleCheck(HandleCheck check);
  QString shortOwnName() const;

  ProfileParts m_parts;
  std::optional<backend::DizUser> m_profile;
  bool m_loading = true;
  std::optional<QString> m_error;
  bool m_editingName = false;
  QString m_nameDraft;
  std::optional<QString> m_localAvatarPath;
  std::optional<QString> m_handle;
  bool m_verified = false;
  contacts::UserListModel m_contacts;
  quint64 m_contactsRun = 0;
  QMetaObject::Connection m_contactSubscription;
  QString m_handleDraft;
  HandleCheck m_handleCheck;
  ui::PendingAnswer m_renewal;
  ui::PendingAnswer m_signOut;
  avatar::PendingValue<people::PasswordChoice> m_passwords;
  bool m_signingOut = false;
  // Last, so it is gone first: a wait that the members' end resumes finds the screen gone.
  backend::LifetimeToken m_lifetime{"ProfileController"};
};

}  // namespace diz::profile
