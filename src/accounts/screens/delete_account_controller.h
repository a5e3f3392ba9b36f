#pragma once

#include "accounts/manage/account_deletion_state.h"
#include "accounts/screens/account_tools.h"
#include "accounts/screens/confirm_question.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace diz::accounts {

// The screen "Account löschen": the password and the confirmation box, the delete button, one
// button per linked external sign-in, and the question before either deletes.
class DeleteAccountController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
  Q_PROPERTY(bool passwordHidden READ passwordHidden WRITE setPasswordHidden NOTIFY changed)
  Q_PROPERTY(bool confirmed READ confirmed WRITE setConfirmed NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)
  Q_PROPERTY(bool canDeleteWithProvider READ canDeleteWithProvider NOTIFY changed)
  // Each: "provider" (its name), "label", "apple" (whether it is Apple's).
  Q_PROPERTY(QVariantList providerButtons READ providerButtons NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
  Q_PROPERTY(diz::accounts::ConfirmQuestion* question READ question CONSTANT)

 public:
  // With the app's tools.
  explicit DeleteAccountController(QObject* parent = nullptr);
  explicit DeleteAccountController(AccountTools tools, QObject* parent = nullptr);

  QString password() const { return m_state->password(); }
  void setPassword(const QString& password) { m_state->setPassword(password); }
  bool passwordHidden() const { return m_passwordHidden; }
  void setPasswordHidden(bool hidden);
  bool confirmed() const { return m_state->confirmed(); }
  void setConfirmed(bool confirmed) { m_state->setConfirmed(confirmed); }
  bool busy() const { return m_state->busy(); }
  bool canDelete() const { return m_state->canDeleteWithPassword(); }
  bool canDeleteWithProvider() const { return m_state->canDeleteWithProvider(); }
  QVariantList providerButtons() const;
  QVariantMap texts() const;
  ConfirmQuestion* question() const { return m_question.get(); }
  AccountDeletionState& state() const { return *m_state; }

  // "Mit Apple bestätigen und löschen" for "apple", the Google label for every other name.
  static QString providerButtonLabel(const QString& provider);

  // Once, when the screen opens: the linked external sign-ins.
  Q_INVOKABLE void start();
  Q_INVOKABLE void deleteWithPassword();
  Q_INVOKABLE void deleteWithProvider(const QString& provider);

 signals:
  void changed();

 private:
  // Before the state: its confirmation asks this question.
  std::unique_ptr<ConfirmQuestion> m_question;
  std::unique_ptr<AccountDeletionState> m_state;
  bool m_passwordHidden = true;
  bool m_started = false;
};

}  // namespace diz::accounts
