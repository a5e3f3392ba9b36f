#pragma once

#include "accounts/manage/linked_accounts_state.h"
#include "accounts/screens/account_tools.h"
#include "accounts/screens/confirm_question.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace diz::accounts {

// The screen "Verknüpfte Konten": the linked external sign-ins with their remove buttons (only
// with a passkey, else the note why), the providers that can still be linked, and the question
// before a link is removed.
class LinkedAccountsController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool hasPasskey READ hasPasskey NOTIFY changed)
  // Each: "provider" (the server's name), "label", "apple" (whether it is Apple's).
  Q_PROPERTY(QVariantList linked READ linked NOTIFY changed)
  // Each: "provider", "title" ("Mit Google verknüpfen"), "apple".
  Q_PROPERTY(QVariantList linkable READ linkable NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)
  Q_PROPERTY(diz::accounts::ConfirmQuestion* question READ question CONSTANT)

 public:
  // With the app's tools.
  explicit LinkedAccountsController(QObject* parent = nullptr);
  explicit LinkedAccountsController(AccountTools tools, QObject* parent = nullptr);

  bool loading() const { return m_state->loading(); }
  QString errorText() const { return m_state->errorText().value_or(QString()); }
  bool busy() const { return m_state->busy(); }
  bool hasPasskey() const { return m_state->hasPasskey(); }
  QVariantList linked() const;
  QVariantList linkable() const;
  QVariantMap texts() const;
  ConfirmQuestion* question() const { return m_question.get(); }
  LinkedAccountsState& state() const { return *m_state; }

  // The title of the screen and of the settings entry that opens it.
  static QString labelLinkedAccounts();

  // Once, when the screen is first shown.
  Q_INVOKABLE void start();
  // The retry button of the failed load.
  Q_INVOKABLE void retry();
  Q_INVOKABLE void link(const QString& provider);
  Q_INVOKABLE void unlink(const QString& provider);

 signals:
  void changed();

 private:
  // Before the state: its unlink asks this question.
  std::unique_ptr<ConfirmQuestion> m_question;
  std::unique_ptr<LinkedAccountsState> m_state;
  // The provider whose removal is asked, for the question in the current language.
  std::shared_ptr<QString> m_removing = std::make_shared<QString>();
  bool m_started = false;
};

}  // namespace diz::accounts
