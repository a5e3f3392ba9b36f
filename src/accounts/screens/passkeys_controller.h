#pragma once

#include "accounts/passkeys/passkeys_state.h"
#include "accounts/screens/account_tools.h"
#include "accounts/screens/confirm_question.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace diz::accounts {

// The screen "Passwortlos anmelden (Passkey)": the account's passkeys, adding one on this
// device through the passkey ceremony, and removing one after the question.
class PasskeysController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool hasPasskeys READ hasPasskeys NOTIFY changed)
  // Each: "credentialId", "title" ("Passkey · 07.03.2026"), "thisDevice".
  Q_PROPERTY(QVariantList passkeys READ passkeys NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(QString heading READ heading NOTIFY changed)
  Q_PROPERTY(QString intro READ intro NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
  Q_PROPERTY(diz::accounts::ConfirmQuestion* question READ question CONSTANT)

 public:
  // With the app's tools; an empty ceremony: the app's passkey service and its failure texts.
  explicit PasskeysController(QObject* parent = nullptr);
  explicit PasskeysController(AccountTools tools, QObject* parent = nullptr);

  bool loading() const { return m_state->loadingList(); }
  bool busy() const { return m_state->busy(); }
  bool hasPasskeys() const { return !m_state->passkeys().isEmpty(); }
  QVariantList passkeys() const;
  QString errorText() const { return m_state->errorText().value_or(QString()); }
  QString heading() const;
  QString intro() const;
  QVariantMap texts() const;
  ConfirmQuestion* question() const { return m_question.get(); }
  PasskeysState& state() const { return *m_state; }

  Q_INVOKABLE void load();
  Q_INVOKABLE void add();
  Q_INVOKABLE void remove(const QString& credentialId);

 signals:
  void changed();

 private:
  std::unique_ptr<ConfirmQuestion> m_question;
  std::unique_ptr<PasskeysState> m_state;
};

}  // namespace diz::accounts
